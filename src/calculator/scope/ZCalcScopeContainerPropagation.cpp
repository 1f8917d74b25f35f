#include "calculator/scope/ZCalcScopeContainer.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ICalculationTransactionInfo.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcSymbolDependencyMap.h"

#include <cmath>

namespace ZCalcScopeContainerPropagationNs {

bool IsMultiValued(const symbol* sym)
{
    return sym != nullptr && ZCalcParserLib::IsMultiValueData(sym->symbolType);
}

bool IsModelRangeValidity(ZCalcParserLib::ExpressionValidity validity)
{
    return validity >= ZCalcParserLib::kValidityModelRangeBadCount
        && validity <= ZCalcParserLib::kValidityModelRangeMisplaced;
}

} // namespace ZCalcScopeContainerPropagationNs

QVector<int> ZCalcScopeContainer::SlotsWithUnassignedDependencyOn(symbol* sym) const
{
    QVector<int> found;
    for (int i = 0; i < mExpressions.size(); ++i) {
        const ZCalcScopedExpression* slot = mExpressions[i];
        if (slot != nullptr && slot->OwnsUnassignedDependencies()
            && ZCalcNodeHelper::SymbolArrayDependsOnSymbol(slot->GetDependencies(), sym, false))
            found.append(i);
    }
    return found;
}

std::shared_ptr<const ZCalcSymbolDependencyMap> ZCalcScopeContainer::PropagationMap()
{
    if (!mPropagationMap || !mPropagationMap->IsCurrent(mSymbols.get())) {
        mPropagationMap = std::make_shared<ZCalcSymbolDependencyMap>(mSymbols.get(), true);
        mPropagationSlots.clear();
    }
    return mPropagationMap;
}

int ZCalcScopeContainer::AssignmentSlotOf(symbol* sym, int hint)
{
    // What GetAssignmentExpressionIndex answers: a tree is held by one slot.
    if (sym != nullptr && sym->symbolType != ZCalcParserLib::kSymbolFunction && sym->definition != nullptr
        && hint >= 0 && hint < mExpressions.size() && mExpressions[hint] != nullptr
        && mExpressions[hint]->GetRootNode() == sym->definition)
        return hint;
    bool isDefinition = false;
    return GetAssignmentExpressionIndex(sym, false, isDefinition);
}

void ZCalcScopeContainer::SymbolModified(
    symbol* sym, SymbolModificationReason reason, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    if (sym == nullptr)
        return;
    if (sym->isDataSourceSymbol == 0 && sym->counterpart != nullptr
        && sym->counterpart->isDataSourceSymbol != 0)
        SymbolModified(sym->counterpart, reason, transaction);
    {
        // Cycles have no element, so they are never reached here.
        const std::shared_ptr<const ZCalcSymbolDependencyMap> map = PropagationMap();
        const QVector<symbol*> order = map->DependentsInOrder(sym);
        if (!order.isEmpty()) {
            // The slots the dependents were found in last time, checked
            // before each use.
            QVector<int> slotIndexes = mPropagationSlots.value(sym);
            slotIndexes.resize(order.size());
            for (int i = 0; i < order.size(); ++i) {
                slotIndexes[i] = AssignmentSlotOf(order[i], slotIndexes[i]);
                ReevaluateSymbolAt(slotIndexes[i], order[i], sym, reason, transaction);
            }
            mPropagationSlots.insert(sym, slotIndexes);
        }
    }
    for (int index : SlotsWithUnassignedDependencyOn(sym))
        ReevaluateExpression(index, transaction);
    NotifyDirtyListeners();
}

void ZCalcScopeContainer::ReevaluateSymbol(symbol* dependent, symbol* changed,
    SymbolModificationReason reason, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    bool isDefinition = false;
    ReevaluateSymbolAt(GetAssignmentExpressionIndex(dependent, false, isDefinition), dependent, changed,
        reason, transaction);
}

void ZCalcScopeContainer::ReevaluateSymbolAt(int k, symbol* dependent, symbol* changed,
    SymbolModificationReason reason, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    using namespace ZCalcParserLib;
    ZCalcScopedExpression* slot = GetScopedExpression(k);
    if (slot == nullptr || slot->GetCalcExpression() == nullptr)
        return;
    ZCalcExpression* expression = slot->GetCalcExpression();
    const ExpressionValidity oldValidity = expression->resultInfo.validity;

    if ((reason == kModificationValueChanged || reason == kModificationRedefined) && changed != nullptr
        && changed->symbolType == kSymbolValue) {
        ZCalcValidator validator;
        if (dependent->symbolType == kSymbolModelRange) {
            validator.UnevaluateExpression(expression->root, true);
            validator.updateTree = false;
            expression->ValidateExpression(validator, nullptr, true);
            if (IsValidExpression(validator.validity)
                || ZCalcScopeContainerPropagationNs::IsModelRangeValidity(validator.validity))
                slot->ReevaluateExpression(true);
        } else if (dependent->symbolType == kSymbolParameter) {
            const ResultType before = expression->GetExpressionType(true);
            expression->ValidateExpression(validator, nullptr, true);
            if (validator.resultType == kResultNone) {
                slot->ClearStrings();
            } else {
                bool becameNone = false;
                if (ExpressionTypeHasChanged(before, validator.resultType, becameNone))
                    RedefineExpressionSymbol(k, dependent, transaction, false);
                expression->RestoreExpressionEvaluationState();
                slot->ReevaluateExpression(ZCalcScopeContainerPropagationNs::IsMultiValued(dependent));
                if (expression->GetExpressionType(true) == validator.resultType)
                    AddToDirtyList(k, false);
            }
        } else {
            const bool multiValued = ZCalcScopeContainerPropagationNs::IsMultiValued(dependent);
            const ExpressionValidity validity = slot->GetExpressionValidity();
            validator.UnevaluateExpression(expression->root, true);
            if (validity == kValidityUndefinedSymbol)
                slot->RevalidateExpression(ZCalculationSupport::kReasonSymbolChanged);
            if (slot->IsExpressionValid(true)) {
                TestValidityRestoration(dependent, k, reason, transaction);
                slot->ReevaluateExpression(multiValued);
                AddToDirtyList(k, false);
            }
        }
        return;
    }

    bool proceed = true;
    if (reason == kModificationTypeChanged) {
        ZCalcValidator validator;
        validator.updateTree = false;
        validator.Validate(expression->root, nullptr, nullptr, nullptr, nullptr);
        bool becameNone = false;
        bool hasCorresponding = false;
        if (ExpressionTypeHasChanged(
                expression, validator.resultType, transaction, becameNone, hasCorresponding)) {
            RedefineExpressionSymbol(k, dependent, transaction, hasCorresponding);
            AddToDirtyList(k, false);
            proceed = false;
        } else if (validator.resultType == kResultNone) {
            if (!IsValidExpression(validator.validity) && IsValidExpression(slot->GetExpressionValidity())) {
                const ExpressionValidity before = slot->GetExpressionValidity();
                slot->RevalidateExpression(ZCalculationSupport::kReasonSymbolChanged, true);
                if (transaction != nullptr && slot->GetExpressionValidity() != before)
                    transaction->SetDependentExpressionChanged(true);
            }
            slot->ClearStrings();
            return;
        }
    }
    if (proceed) {
        TestValidityRestoration(dependent, k, reason, transaction);
        expression->RefreshExpression(slot);
        AddToDirtyList(k, false);
        if (!IsValidExpression(slot->GetExpressionValidity()))
            dependent->symbolType = kSymbolUndefined;
    }
    if (oldValidity != kValidityValid && transaction != nullptr
        && slot->GetExpressionValidity() == kValidityValid)
        transaction->SetDependentExpressionChanged(true);
}

void ZCalcScopeContainer::ReevaluateExpression(
    int index, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    using namespace ZCalcParserLib;
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    if (slot == nullptr || slot->GetCalcExpression() == nullptr)
        return;
    const ExpressionResultInfo old = *slot->GetResultInfo();
    ZCalcValidator validator;
    slot->ValidateExpression(validator, nullptr, true);
    const ExpressionResultInfo& now = *slot->GetResultInfo();
    const bool valueChanged
        = old.resultValue != now.resultValue || std::isnan(old.resultValue) || std::isnan(now.resultValue);
    const bool typeChanged = old.resultType != now.resultType;
    if (!typeChanged && old.validity == now.validity && !valueChanged)
        return;
    if (transaction != nullptr
        && (old.resultType == kResultSingleValue || now.resultType == kResultSingleValue)
        && (typeChanged || valueChanged))
        transaction->SetDependentExpressionChanged(true);
    slot->HandleResultInfoChange(old);
    AddToDirtyList(index, false);
}

int ZCalcScopeContainer::SymbolInvalidated(
    symbol* sym, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    if (sym == nullptr)
        return 0;
    int count = 0;
    {
        ZCalcSymbolDependencyMap map(mSymbols.get(), true);
        ZCalcSymbolArray dependents;
        int ready = 0;
        if (map.GetDependencyCount() > 0 && map.FindDependentSymbols(sym, dependents, ready)) {
            for (int i = 0; i < dependents.GetSymbolCount(); ++i) {
                symbol* dependent = dependents[i];
                const int k = InvalidateExpression(dependent, sym, false, false);
                dependent->symbolType = ZCalcParserLib::kSymbolParameter;
                ++count;
                if (transaction == nullptr || k < 0)
                    continue;
                transaction->SetDependentExpressionChanged(true);
                if (!dependent->dataSourceId.isNull()) {
                    transaction->AddInvalidatedSymbol(dependent, dependent->dataSourceId);
                    if (!transaction->GetCorrespondingDataSourceID(dependent->dataSourceId).isNull())
                        RedefineExpressionSymbol(k, dependent, transaction, false);
                }
            }
        }
    }
    const bool reversal = transaction != nullptr && transaction->IsAReversalTransaction();
    for (int index : SlotsWithUnassignedDependencyOn(sym)) {
        mExpressions[index]->InvalidateExpression(sym, false, reversal, false);
        AddToDirtyList(index, false);
        ++count;
    }
    NotifyDirtyListeners();
    return count;
}

int ZCalcScopeContainer::InvalidateExpression(symbol* dependent, symbol* changed, bool recoverable, bool)
{
    if (dependent == nullptr || dependent->symbolType == ZCalcParserLib::kSymbolFunction
        || dependent->definition == nullptr)
        return -1;
    for (int i = 0; i < mExpressions.size(); ++i) {
        ZCalcScopedExpression* slot = mExpressions[i];
        if (slot != nullptr && slot->GetRootNode() == dependent->definition) {
            slot->InvalidateExpression(changed, recoverable, false, true);
            return i;
        }
    }
    return -1;
}

void ZCalcScopeContainer::RedefineExpressionSymbol(
    int index, symbol* sym, ZCalcParserLib::ICalculationTransactionInfo* transaction, bool force)
{
    using namespace ZCalcParserLib;
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    if (slot == nullptr || slot->GetCalcExpression() == nullptr || sym == nullptr)
        return;
    ZCalcExpression* expression = slot->GetCalcExpression();
    const ExperimentUID oldId = sym->dataSourceId;
    const ResultType oldType = expression->GetExpressionType(true);

    ExperimentUID newId;
    bool fromInvalidated = false;
    if (transaction != nullptr) {
        newId = transaction->GetCorrespondingDataSourceID(oldId);
        if (newId.isNull()) {
            newId = transaction->GetInvalidatedDataSourceID(sym);
            fromInvalidated = !newId.isNull();
        }
    }
    ZCalcValidator validator;
    expression->ValidateExpression(validator, nullptr, true);
    if (newId.isNull() && validator.resultType != kResultNone) {
        ExperimentUID from = oldId;
        QueryMorphedSourceID(oldType, validator.resultType, from, newId);
    }
    if (!slot->IsExpressionValid(true) && !force) {
        if (transaction != nullptr)
            transaction->AddInvalidatedSymbol(sym, oldId);
        sym->symbolType = kSymbolUndefined;
        return;
    }

    bool created = false;
    bool skipMorph = false;
    if (newId.isNull()) {
        if (transaction == nullptr || !transaction->GetDeferSourceCreation())
            created = expression->CreateCalcDataSource(false);
    } else if (fromInvalidated && transaction != nullptr && transaction->IsAReversalTransaction()) {
        slot->RestoreExpressionValidity(true);
        skipMorph = true;
    } else {
        ZCalcExpressionHelper::RecoverCalculationDataSource(newId);
        expression->AdoptCalcDataSource(newId, false);
    }
    if (slot->IsExpressionValid(true))
        expression->SetCalculationMeasurementExpression(slot);
    else
        SymbolInvalidated(sym, transaction);
    if (created)
        expression->CommitCalcDataSource();
    if (!skipMorph) {
        expression->PrepareForMorphing(oldId);
        AddMorphedDataSourceIDTriplet(oldType, oldId, expression);
        const PreferredSourceBehavior behavior
            = transaction != nullptr ? transaction->GetBehavior() : kSourceBehaviorDefault;
        expression->NotifyMorphedDataSource(
            oldId, behavior, true, transaction != nullptr && transaction->GetRenameIsPending());
    }
    if (newId.isNull()) {
        if (transaction != nullptr)
            transaction->AddSourceChange(oldId, sym->dataSourceId);
    } else {
        sym->dataSourceId = newId;
    }
}

void ZCalcScopeContainer::TestValidityRestoration(symbol* sym, int index, SymbolModificationReason reason,
    ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    if (transaction == nullptr || (reason != kModificationRedefined && reason != kModificationDefined)
        || !transaction->IsAReversalTransaction())
        return;
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    if (slot != nullptr && transaction->GetInvalidatedDataSourceID(sym) == slot->GetDataSourceID())
        slot->RestoreExpressionValidity(true);
}

void ZCalcScopeContainer::InvalidateDataSymbol(symbol* dataSymbol, bool recoverable)
{
    if (dataSymbol == nullptr)
        return;
    {
        // Circular calculations are invalidated too.
        ZCalcSymbolDependencyMap map(mSymbols.get(), false);
        ZCalcSymbolArray dependents;
        int ready = 0;
        map.FindDependentSymbols(dataSymbol, dependents, ready);
        for (int i = 0; i < dependents.GetSymbolCount(); ++i) {
            InvalidateExpression(dependents[i], dataSymbol, recoverable, false);
            if (!recoverable)
                ZCalcNodeHelper::RemoveSymbolDependency(dependents[i], dataSymbol);
        }
    }
    for (int index : SlotsWithUnassignedDependencyOn(dataSymbol)) {
        mExpressions[index]->InvalidateExpression(dataSymbol, recoverable, false, false);
        AddToDirtyList(index, false);
    }
    NotifyDirtyListeners();
}

void ZCalcScopeContainer::EradicateDataSymbol(symbol* dataSymbol)
{
    if (dataSymbol == nullptr)
        return;
    for (symbol* sym = mSymbols->NextSymbol(nullptr); sym != nullptr; sym = mSymbols->NextSymbol(sym)) {
        if (sym->symbolType != ZCalcParserLib::kSymbolFunction)
            ZCalcNodeHelper::RemoveSymbolDependency(sym, dataSymbol);
    }
    for (ZCalcScopedExpression* slot : qAsConst(mExpressions)) {
        if (slot != nullptr && slot->OwnsUnassignedDependencies())
            slot->GetDependencies()->RemoveSymbol(dataSymbol);
    }
}

bool ZCalcScopeContainer::OnDataSetNameChanged(const ExperimentUID& sourceId, const ExperimentUID& dataSetId)
{
    for (int i = 0; i < mExpressions.size(); ++i) {
        ZCalcScopedExpression* slot = mExpressions[i];
        if (slot == nullptr || slot->GetCalcExpression() == nullptr)
            continue;
        QList<ZExpressionDataDependencyInfo> dataSets;
        slot->GetCalcExpression()->GetExpressionDataSetDependencies(dataSets);
        for (const ZExpressionDataDependencyInfo& info : qAsConst(dataSets)) {
            if (info.sourceId == sourceId && info.dataSetId == dataSetId) {
                slot->ClearStrings();
                AddToDirtyList(i, false);
                break;
            }
        }
    }
    return NotifyDirtyListeners();
}
