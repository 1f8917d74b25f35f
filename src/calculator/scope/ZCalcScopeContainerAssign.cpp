#include "calculator/scope/ZCalcScopeContainer.h"

#include "calculator/parser/ICalculationManager.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcDataSourceManager.h"

#include "base/log/ZAssert.h"
#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ICalculationTransactionInfo.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"

namespace ZCalcScopeContainerAssignNs {

bool IsAnyAssignment(const ASTNode* root)
{
    return root != nullptr
        && (root->nodeType == ZCalcParserLib::kNodeAssignment
            || root->nodeType == ZCalcParserLib::kNodeBadAssignment);
}

bool IsReversal(const ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    return transaction != nullptr && transaction->IsAReversalTransaction();
}

ZCalcParserLib::PreferredSourceBehavior Behavior(
    const ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    return transaction != nullptr ? transaction->GetBehavior() : ZCalcParserLib::kSourceBehaviorDefault;
}

// Set by the parser driver when the target had to be made anew in the scope.
constexpr uint64_t kBehaviorTargetMadeInScope = uint64_t(1) << 24;

} // namespace ZCalcScopeContainerAssignNs

int ZCalcScopeContainer::PrepareForExpressionAssignment(
    int index, ASTNode* root, bool allowMove, bool recycling, int& otherIndex)
{
    otherIndex = -1;
    if (!ZCalcScopeContainerAssignNs::IsAnyAssignment(root))
        return 0;
    symbol* target = root->left.sym;
    bool isDefinition = false;
    otherIndex = GetAssignmentExpressionIndex(target, true, isDefinition);
    if (index >= 0 && index == otherIndex)
        return 3;
    if (otherIndex >= 0) {
        if (allowMove)
            return 5;
        if (mDuplicateAssignmentQueryEvent.HasDelegates()) {
            ZCalcDuplicateAssignmentQueryEventArgs args(target != nullptr ? target->name : nullptr);
            mDuplicateAssignmentQueryEvent.Fire(this, &args);
            return args.allowMove ? 5 : 4;
        }
    }
    return recycling ? 2 : 1;
}

int ZCalcScopeContainer::AssignExpression(int index, ZCalcExpression* expression, symbol*, bool allowMove,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction, int& storedIndex)
{
    if (expression == nullptr)
        return 1;
    int other = -1;
    const int assignment = PrepareForExpressionAssignment(index, expression->root, allowMove, false, other);
    if (transaction != nullptr)
        transaction->SetScope(mScope);
    switch (assignment) {
    case 0:
    case 1: {
        const bool wasEmpty = IsExpressionEmpty(index);
        storedIndex = VerifyExpressionIndex(index, assignment == 0);
        if (storedIndex < 0)
            return 1;
        AddToDirtyList(storedIndex, false);
        if (wasEmpty)
            DefineNewExpression(storedIndex, expression, sourceId, transaction);
        else
            RedefineNewExpression(storedIndex, expression, sourceId, transaction);
        if (transaction != nullptr)
            transaction->SetScopeExpressionIndex(storedIndex);
        NotifyDirtyListeners();
        return 0;
    }
    case 3:
        storedIndex = VerifyExpressionIndex(index, false);
        if (storedIndex < 0)
            return 1;
        RedefineExpression(storedIndex, expression, sourceId, transaction);
        if (transaction != nullptr)
            transaction->SetScopeExpressionIndex(storedIndex);
        AddToDirtyList(storedIndex, true);
        return 0;
    case 4:
        storedIndex = VerifyExpressionIndex(index, false);
        return storedIndex < 0 ? 1 : 2;
    case 5:
        if (index < 0 || index >= mExpressions.size() || other < 0 || other >= mExpressions.size())
            return 1;
        AddToDirtyList(index, false);
        AddToDirtyList(other, false);
        RedefineExpressionAtIndex(other, index, expression, sourceId, transaction);
        storedIndex = index;
        if (transaction != nullptr)
            transaction->SetScopeExpressionIndex(index);
        NotifyDirtyListeners();
        return 0;
    default:
        return 1;
    }
}

int ZCalcScopeContainer::InsertExpression(int index, ZCalcExpression* expression, symbol*, bool allowMove,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction, int& storedIndex)
{
    if (expression == nullptr)
        return 1;
    const bool recycling = transaction != nullptr && transaction->GetRecylingDeletedSymbol();
    int other = -1;
    const int assignment
        = PrepareForExpressionAssignment(mExpressions.size(), expression->root, allowMove, recycling, other);
    if (transaction != nullptr)
        transaction->SetScope(mScope);
    if (assignment == 4)
        return 2;
    storedIndex = VerifyExpressionIndex(index, false);
    if (storedIndex < 0)
        return 1;
    InsertScopedExpression(storedIndex, new ZCalcScopedExpression(this, new ZCalcExpression()));
    AddIndicesToDirtyList(storedIndex);
    if (assignment <= 2) {
        if (assignment == 2)
            DefineNewExpressionForDeletedSymbol(storedIndex, expression, sourceId, transaction);
        else
            DefineNewExpression(storedIndex, expression, sourceId, transaction);
        NotifyDirtyListeners();
        // An undo put the calculation back: its mementos may follow it.
        ZCalcParserLib::ICalculationManager* manager = ZCalcParserLib::CalculationManager();
        if (manager != nullptr && transaction != nullptr
            && transaction->GetBehavior() == ZCalcParserLib::kSourceBehaviorUndo)
            manager->NotifyExpressionRestored(
                GetExpressionAccess(storedIndex), mOwner != nullptr ? mOwner->GetCurrentScope() : mScope);
        return 0;
    }
    const int position = other >= storedIndex ? other + 1 : other;
    if (index < 0 || index >= mExpressions.size() || position < 0 || position >= mExpressions.size())
        return 1;
    AddToDirtyList(index, false);
    AddToDirtyList(position, false);
    RedefineExpressionAtIndex(position, index, expression, sourceId, transaction);
    NotifyDirtyListeners();
    return 0;
}

int ZCalcScopeContainer::SetNewExpression(ZCalcExpression* expression, int& storedIndex)
{
    if (expression == nullptr)
        return 1;
    ASTNode* root = expression->root;
    bool isDefinition = false;
    if (ZCalcScopeContainerAssignNs::IsAnyAssignment(root)
        && GetAssignmentExpressionIndex(root->left.sym, true, isDefinition) >= 0)
        return 1;
    storedIndex = VerifyExpressionIndex(-1, true);
    AddToDirtyList(storedIndex, false);
    expression->DetermineDependencies();
    mExpressions[storedIndex]->SetExpression(expression, false);
    return 0;
}

int ZCalcScopeContainer::AddAssignmentExpression(
    ZCalcExpression* expression, symbol*, const ExperimentUID&, int& storedIndex)
{
    storedIndex = -1;
    if (expression == nullptr || expression->root == nullptr
        || expression->root->nodeType != ZCalcParserLib::kNodeBadAssignment)
        return 1;
    if (!expression->dataSourceId.isNull())
        expression->AdoptCalcDataSource(ExperimentUID(expression->dataSourceId), false);
    int k = GetEmptyExpressionIndex();
    ZCalcScopedExpression* slot = nullptr;
    if (k < 0) {
        slot = new ZCalcScopedExpression(this, expression);
        mExpressions.append(slot);
        k = mExpressions.size() - 1;
    } else if (k == mExpressions.size() - 1) {
        // The trailing empty slot stays last.
        slot = new ZCalcScopedExpression(this, expression);
        InsertScopedExpression(k, slot);
    } else {
        slot = mExpressions[k];
        slot->SetExpression(expression, false);
    }
    expression->SetCalculationMeasurementExpression(slot);
    storedIndex = k;
    AddToDirtyList(k, false);
    NotifyDirtyListeners();
    return 0;
}

symbol* ZCalcScopeContainer::HandleExpressionChanged(int index, SymbolModificationReason,
    bool setMeasurementExpression, ZCalcParserLib::ICalculationTransactionInfo* transaction, bool& modified)
{
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    if (slot == nullptr)
        return nullptr;
    symbol* sym = slot->GetAssignedSymbol(true);
    modified = true;
    if (slot->GetRootNode() == nullptr)
        return sym;
    if (setMeasurementExpression)
        slot->GetCalcExpression()->SetCalculationMeasurementExpression(slot);
    const ZCalcParserLib::ExpressionValidity validity = slot->GetExpressionValidity();
    if (!ZCalcParserLib::IsValidExpression(validity) && sym != nullptr) {
        sym->symbolType = validity == ZCalcParserLib::kValidityEmptyAssignment
            ? ZCalcParserLib::kSymbolUndefined
            : ZCalcParserLib::kSymbolParameter;
        SymbolInvalidated(sym, transaction);
    }
    return sym;
}

int ZCalcScopeContainer::DefineNewExpression(int index, ZCalcExpression* expression,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    return Define(index, expression, sourceId, transaction, false);
}

int ZCalcScopeContainer::DefineNewExpressionForDeletedSymbol(int index, ZCalcExpression* expression,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    return Define(index, expression, sourceId, transaction, true);
}

int ZCalcScopeContainer::Define(int index, ZCalcExpression* expression, const ExperimentUID& sourceId,
    ZCalcParserLib::ICalculationTransactionInfo* transaction, bool deletedSymbol)
{
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    if (!Z_EXPECTS(slot != nullptr && expression != nullptr))
        return 0;
    bool typeChanged = false;
    ExperimentUID oldId;
    if (deletedSymbol) {
        if (symbol* assigned = expression->GetAssignmentSymbol()) {
            typeChanged = expression->GetExpressionType(true) != ZCalcParserLib::kResultSingleValue;
            if (symbol* old = LookupSymbol(assigned->name))
                oldId = old->dataSourceId;
        }
    }
    const bool createDataSource = mCreatesDataSources && expression->ShouldCreateDataSource();
    bool created = false;
    if (createDataSource) {
        if (sourceId.isNull()) {
            created = expression->CreateCalcDataSource(false);
        } else {
            expression->AdoptCalcDataSource(sourceId, false);
            ZCalcDataSourceManager* symbols = mOwner != nullptr ? mOwner->GetDataSourceManager() : nullptr;
            if (symbols != nullptr)
                symbols->AssociateScopedSymbolWithDataSymbol(expression->GetAssignmentSymbol());
        }
    }
    expression->DetermineDependencies();
    QList<ZExpressionDataDependencyInfo> newDataSets;
    expression->GetExpressionDataSetDependencies(newDataSets);
    slot->SetExpression(expression, false);

    SymbolModificationReason reason = kModificationDefined;
    if (typeChanged) {
        created = HandleSourceTypeChanged(
            index, expression, ZCalcParserLib::kResultSingleValue, oldId, created, true, transaction);
        reason = kModificationTypeChanged;
    }
    bool modified = false;
    symbol* sym = HandleExpressionChanged(index, reason, !typeChanged, transaction, modified);
    QList<ZExpressionDataDependencyInfo> none;
    HandleChangedDataSetDependencies(none, newDataSets);
    if (created)
        expression->CommitCalcDataSource();
    if (sym != nullptr) {
        sym->dataSourceId = slot->GetDataSourceID();
        SymbolModified(sym, reason, transaction);
    }
    if (typeChanged)
        expression->DeleteMorphedDataSource(oldId, ZCalcScopeContainerAssignNs::Behavior(transaction));
    return 0;
}

int ZCalcScopeContainer::RedefineNewExpression(int index, ZCalcExpression* expression,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    return Redefine(RedefineKind::kNew, index, index, expression, sourceId, transaction);
}

int ZCalcScopeContainer::RedefineExpression(int index, ZCalcExpression* expression,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    return Redefine(RedefineKind::kSame, index, index, expression, sourceId, transaction);
}

int ZCalcScopeContainer::RedefineExpressionAtIndex(int from, int to, ZCalcExpression* expression,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    return Redefine(RedefineKind::kMove, from, to, expression, sourceId, transaction);
}

int ZCalcScopeContainer::Redefine(RedefineKind kind, int from, int to, ZCalcExpression* expression,
    const ExperimentUID& sourceId, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    using namespace ZCalcParserLib;
    ZCalcScopedExpression* oldSlot = GetScopedExpression(from);
    ZCalcScopedExpression* slot = GetScopedExpression(to);
    if (!Z_EXPECTS(oldSlot != nullptr && slot != nullptr && expression != nullptr))
        return 0;
    ZCalcExpression* old = oldSlot->GetCalcExpression();
    const bool createDataSource = mCreatesDataSources && expression->ShouldCreateDataSource();

    // 1. What the slots held.
    symbol* oldSymbol = kind == RedefineKind::kSame ? nullptr : slot->GetAssignedSymbol(true);
    const ExperimentUID oldId = old != nullptr ? old->dataSourceId : ExperimentUID();
    ZCalcSymbolArray oldSymbols;
    oldSlot->GetExpressionDependencies(oldSymbols);
    ZCalcSymbolArray targetSymbols;
    QList<ZExpressionDataDependencyInfo> oldDataSets;
    if (old != nullptr)
        old->GetExpressionDataSetDependencies(oldDataSets);
    if (kind == RedefineKind::kMove) {
        slot->GetExpressionDependencies(targetSymbols);
        if (slot->GetCalcExpression() != nullptr) {
            QList<ZExpressionDataDependencyInfo> more;
            slot->GetCalcExpression()->GetExpressionDataSetDependencies(more);
            oldDataSets += more;
        }
    }

    // 2. The target made anew in the scope stays marked.
    if (kind != RedefineKind::kNew && old != nullptr
        && (old->resultInfo.behaviorFlags & ZCalcScopeContainerAssignNs::kBehaviorTargetMadeInScope) != 0)
        expression->SetExpressionFlags(
            static_cast<unsigned long>(ZCalcScopeContainerAssignNs::kBehaviorTargetMadeInScope), 0);

    // 3. The data source.
    bool typeChanged = false;
    bool created = false;
    bool adopted = false;
    bool keepSymbolType = true;
    ResultType oldType = old != nullptr ? old->GetExpressionType(true) : kResultNone;
    ResultType newType = kResultNone;
    auto compareAndDrop = [&] {
        ZCalcExpressionHelper::AbortExpressionEvaluation(oldId);
        bool becameNone = false;
        const bool changed
            = ExpressionTypeHasChanged(old, expression, sourceId, oldType, newType, becameNone);
        oldSlot->DeleteExpression(true);
        return changed;
    };
    if (createDataSource) {
        if (!sourceId.isNull()) {
            typeChanged = compareAndDrop();
            expression->AdoptCalcDataSource(sourceId, false);
        } else if (oldId.isNull()) {
            created = expression->CreateCalcDataSource(false);
        } else if (!compareAndDrop()) {
            expression->AdoptCalcDataSource(oldId, false);
            adopted = true;
        } else if (kind != RedefineKind::kMove
            && ZCalcScopeContainerAssignNs::Behavior(transaction) == kSourceBehaviorKeepSource) {
            expression->ConvertToBadAssignmentExpression(true);
            expression->AdoptCalcDataSource(oldId, false);
            keepSymbolType = false;
            adopted = true;
        } else {
            typeChanged = true;
            ExperimentUID earlier;
            ExperimentUID from = oldId;
            if (kind != RedefineKind::kNew && QueryMorphedSourceID(oldType, newType, from, earlier)) {
                expression->AdoptCalcDataSource(earlier, true);
                if (transaction != nullptr)
                    transaction->SetUsesPreviouslyMorphedID(true);
            } else {
                created = expression->CreateCalcDataSource(false);
            }
        }
    }

    // 4. A moved assignment leaves an empty slot behind.
    const bool reversal = ZCalcScopeContainerAssignNs::IsReversal(transaction);
    if (kind == RedefineKind::kMove) {
        const ExpressionConfigurationInfo config
            = oldSlot->GetConfigInfo() != nullptr ? *oldSlot->GetConfigInfo() : ExpressionConfigurationInfo();
        oldSlot->SetExpression(new ZCalcExpression(config, nullptr, kValidityIncomplete), reversal);
        if (ZCalcScopeContainerAssignNs::Behavior(transaction) == kSourceBehaviorEdit
            && slot->GetCalcExpression() != nullptr)
            slot->GetCalcExpression()->RemoveDataSource(true);
    }

    // 5. The slot takes the new expression. Whether a redefinition without
    // data sources changed the result type is read first: taking the new
    // expression destroys the old one.
    expression->DetermineDependencies();
    QList<ZExpressionDataDependencyInfo> newDataSets;
    expression->GetExpressionDataSetDependencies(newDataSets);
    bool sameSlotTypeChanged = false;
    if (kind == RedefineKind::kSame && !mCreatesDataSources) {
        bool becameNone = false;
        ResultType a = kResultNone;
        ResultType b = kResultNone;
        sameSlotTypeChanged = ExpressionTypeHasChanged(old, expression, ExperimentUID(), a, b, becameNone);
    }
    slot->SetExpression(expression, reversal);

    // 6. Why dependants change.
    SymbolModificationReason reason
        = kind == RedefineKind::kNew ? kModificationDefined : kModificationRedefined;
    if (sameSlotTypeChanged)
        reason = kModificationTypeChanged;
    if (typeChanged) {
        created = HandleSourceTypeChanged(to, expression, oldType, oldId, created, true, transaction);
        reason = kModificationTypeChanged;
    }

    // 7. The assigned symbol.
    bool modified = false;
    symbol* sym = HandleExpressionChanged(to, reason, !typeChanged, transaction, modified);
    if (kind != RedefineKind::kMove && sym != nullptr && !keepSymbolType && sym->counterpart != nullptr)
        sym->symbolType = sym->counterpart->symbolType;

    // 8.-9. Monitors, and the symbol the slot no longer assigns.
    HandleChangedDataSetDependencies(oldDataSets, newDataSets);
    if (oldSymbol != nullptr && oldSymbol != sym) {
        // A rename in place: the other calculations follow the new name when
        // the edit asks for it.
        if (kind == RedefineKind::kNew && transaction != nullptr && sym != nullptr
            && transaction->GetNameChangeBehavior() == ZCalcParserLib::kNameChangeReplaceSymbol
            && ReplaceSymbol(oldSymbol, sym, false, true) > 0)
            transaction->SetDependentExpressionChanged(true);
        if (kind == RedefineKind::kNew && adopted && sym != nullptr) {
            expression->NotifyDataSourceNameChanged();
            SymbolModified(sym, kModificationRedefined, transaction);
            modified = false;
        } else {
            oldSymbol->symbolType = kSymbolUndefined;
            SymbolInvalidated(oldSymbol, nullptr);
            ZCalcNodeHelper::DestroySymbolList(oldSymbol->dependencies);
            oldSymbol->dependencies = nullptr;
        }
    }

    // 10.-13.
    RemoveOrphanedSymbols(oldSymbols, transaction);
    if (kind == RedefineKind::kMove)
        RemoveOrphanedSymbols(targetSymbols, transaction);
    if (created)
        expression->CommitCalcDataSource();
    if (sym != nullptr && modified)
        SymbolModified(sym, reason, transaction);
    if (typeChanged)
        expression->DeleteMorphedDataSource(oldId, ZCalcScopeContainerAssignNs::Behavior(transaction));
    return 0;
}
