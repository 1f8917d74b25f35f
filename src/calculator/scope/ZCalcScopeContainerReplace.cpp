// Replacing one symbol by another in every calculation of a scope (renames,
// replaced data sources) and the mementos that make a rename reversible.
#include "calculator/scope/ZCalcScopeContainer.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/ZCalcTransactionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcContainerManager.h"

#include <QSet>

namespace ZCalcScopeContainerReplaceNs {

bool HasSymbolSlot(ZCalcParserLib::NodeType type)
{
    using namespace ZCalcParserLib;
    return type == kNodeReference || type == kNodeUserFunctionCall || type == kNodeFunctionDeclaration
        || type == kNodeAssignment || type == kNodeBadAssignment;
}

// The tree a replacement works on: the right side of an assignment when the
// target is to be kept.
ASTNode* ReplacementRoot(ASTNode* root, bool skipAssignmentTarget)
{
    if (root != nullptr && skipAssignmentTarget && root->nodeType == ZCalcParserLib::kNodeAssignment)
        return root->right.node;
    return root;
}

} // namespace ZCalcScopeContainerReplaceNs

bool ZCalcScopeContainer::RecReplaceSymbol(ASTNode* node, symbol* oldSymbol, symbol* newSymbol)
{
    namespace Ns = ZCalcScopeContainerReplaceNs;
    if (node == nullptr)
        return false;
    // Walked with an explicit stack: trees of long sums are deep.
    bool changed = false;
    QVector<ASTNode*> pending { node };
    while (!pending.isEmpty()) {
        ASTNode* current = pending.takeLast();
        if (current == nullptr)
            continue;
        if (Ns::HasSymbolSlot(current->nodeType)) {
            if (current->left.sym == oldSymbol) {
                current->left.sym = newSymbol;
                changed = true;
            }
            if (oldSymbol != nullptr && oldSymbol->definition == current
                && oldSymbol->symbolType != ZCalcParserLib::kSymbolFunction) {
                oldSymbol->definition = nullptr;
                if (newSymbol != nullptr)
                    newSymbol->definition = current;
            }
        }
        if (ZCalcParserLib::UsesRightNode(current))
            pending.append(current->right.node);
        if (ZCalcParserLib::UsesLeftNode(current))
            pending.append(current->left.node);
    }
    return changed;
}

bool ZCalcScopeContainer::HasSymbolDependency(int index, symbol* sym, symlist** entry) const
{
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    if (slot == nullptr || sym == nullptr)
        return false;
    if (ZCalcSymbolArray* dependencies = slot->GetDependencies())
        return dependencies->ContainsSymbol(sym);
    symbol* assigned = slot->GetAssignedSymbol(false);
    if (assigned == nullptr || assigned->symbolType == ZCalcParserLib::kSymbolFunction)
        return false;
    for (symlist* item = assigned->dependencies; item != nullptr; item = item->next) {
        if (item->sym == sym) {
            if (entry != nullptr)
                *entry = item;
            return true;
        }
    }
    return false;
}

bool ZCalcScopeContainer::ReplaceSymbolDependency(symlist* list, symbol* oldSymbol, symbol* newSymbol)
{
    for (symlist* item = list; item != nullptr; item = item->next) {
        if (item->sym == oldSymbol) {
            item->sym = newSymbol;
            return true;
        }
    }
    return false;
}

int ZCalcScopeContainer::ReplaceSymbol(
    symbol* oldSymbol, symbol* newSymbol, bool useMemento, bool skipAssignmentTarget)
{
    namespace Ns = ZCalcScopeContainerReplaceNs;
    if (oldSymbol == nullptr || newSymbol == nullptr || oldSymbol == newSymbol)
        return 0;
    const int count = mExpressions.size();
    int changedCount = 0;
    // A copy: reparsing a slot may not touch the memento being replayed.
    const ScopedSymbolMemento* newest = useMemento ? GetRecentMemento() : nullptr;
    const ScopedSymbolMemento memento = newest != nullptr ? *newest : ScopedSymbolMemento();
    if (newest != nullptr && oldSymbol->scope == mScope) {
        oldSymbol->symbolType = memento.symbolType;
        oldSymbol->dataSourceId = memento.targetSourceId;
    }
    QSet<symbol*> reparsed;
    for (int i = 0; i < count && i < mExpressions.size(); ++i) {
        ZCalcScopedExpression* slot = mExpressions[i];
        if (slot == nullptr)
            continue;
        symlist* entry = nullptr;
        if (newest != nullptr && memento.expressionTexts.contains(i)) {
            ReparseExpressionDueToNameChange(i, oldSymbol, newSymbol, memento.expressionTexts.value(i),
                memento.expressionSourceIds.value(i));
            if (ZCalcScopedExpression* again = GetScopedExpression(i)) {
                if (symbol* assigned = again->GetAssignedSymbol(false))
                    reparsed.insert(assigned);
            }
        } else if (HasSymbolDependency(i, oldSymbol, &entry)) {
            ASTNode* root = Ns::ReplacementRoot(slot->GetRootNode(), skipAssignmentTarget);
            if (RecReplaceSymbol(root, oldSymbol, newSymbol)) {
                slot->ClearStrings();
                if (entry != nullptr)
                    entry->sym = newSymbol;
                else if (ZCalcSymbolArray* dependencies = slot->GetDependencies())
                    dependencies->ReplaceSymbol(oldSymbol, newSymbol);
                AddToDirtyList(i, false);
                ZCalcExpressionHelper::NotifyExpressionTextChanged(slot->GetDataSourceID());
                ++changedCount;
            }
        } else if (slot->GetAssignedSymbol(false) == oldSymbol) {
            ASTNode* root = Ns::ReplacementRoot(slot->GetRootNode(), skipAssignmentTarget);
            if (RecReplaceSymbol(root, oldSymbol, newSymbol)) {
                slot->OnAssignedSymbolChanged();
                AddToDirtyList(i, false);
            }
        } else if (slot->OwnsFailedAssignment(oldSymbol)) {
            if (ASTNode* root = slot->GetRootNode())
                root->left.sym = newSymbol;
            slot->ClearStrings();
            AddToDirtyList(i, false);
        }
    }
    for (symbol* sym = mSymbols->NextSymbol(nullptr); sym != nullptr; sym = mSymbols->NextSymbol(sym)) {
        if (sym->symbolType == ZCalcParserLib::kSymbolFunction || reparsed.contains(sym))
            continue;
        ReplaceSymbolDependency(sym->dependencies, oldSymbol, newSymbol);
    }
    mRootSlots.clear();
    NotifyDirtyListeners();
    return changedCount;
}

bool ZCalcScopeContainer::SwitchDataSymbol(symbol* oldSymbol, symbol* newSymbol)
{
    if (oldSymbol == nullptr || newSymbol == nullptr)
        return false;
    bool any = false;
    for (int i = 0; i < mExpressions.size(); ++i) {
        ZCalcScopedExpression* slot = mExpressions[i];
        symlist* entry = nullptr;
        if (slot == nullptr || !HasSymbolDependency(i, oldSymbol, &entry))
            continue;
        any = true;
        ASTNode* root = ZCalcScopeContainerReplaceNs::ReplacementRoot(slot->GetRootNode(), true);
        if (!RecReplaceSymbol(root, oldSymbol, newSymbol))
            continue;
        slot->ClearStrings();
        if (entry != nullptr)
            entry->sym = newSymbol;
        else if (ZCalcSymbolArray* dependencies = slot->GetDependencies())
            dependencies->ReplaceSymbol(oldSymbol, newSymbol);
        AddToDirtyList(i, false);
        ZCalcExpressionHelper::NotifyExpressionTextChanged(slot->GetDataSourceID());
        if (ZCalcExpression* expression = slot->GetCalcExpression())
            expression->RefreshExpression(slot);
    }
    NotifyDirtyListeners();
    return any;
}

int ZCalcScopeContainer::ReparseExpressionDueToNameChange(
    int index, symbol*, symbol*, const QString& text, const ExperimentUID& sourceId)
{
    if (mOwner == nullptr)
        return 0;
    ZCalcTransactionInfo transaction(ZCalcParserLib::kSourceBehaviorUndo);
    mOwner->ClearParseState(true);
    mOwner->ParseFromString(text, false);
    mOwner->SaveExpressionToContainer(GetScopeType(), index, true, sourceId, &transaction);
    return 0;
}

bool ZCalcScopeContainer::PushScopedSymbolMemento(symbol* scoped, symbol* target)
{
    if (scoped == nullptr || target == nullptr)
        return false;
    ScopedSymbolMemento* memento = nullptr;
    for (int i = 0; i < mExpressions.size(); ++i) {
        ZCalcScopedExpression* slot = mExpressions[i];
        if (slot == nullptr || slot->GetAssignedSymbol(false) == scoped
            || !HasSymbolDependency(i, target, nullptr))
            continue;
        if (memento == nullptr) {
            memento = new ScopedSymbolMemento;
            memento->symbolType = target->symbolType;
            memento->targetName = target->name != nullptr ? QByteArray(target->name) : QByteArray();
            memento->targetSourceId = target->dataSourceId;
            memento->scopedName = scoped->name != nullptr ? QByteArray(scoped->name) : QByteArray();
            memento->scopedSourceId = scoped->dataSourceId;
            target->value = scoped->value;
            mMementos.append(memento);
        }
        memento->expressionTexts.insert(i, slot->GetExpressionString(0u));
        memento->expressionSourceIds.insert(i, slot->GetDataSourceID());
    }
    return memento != nullptr;
}

bool ZCalcScopeContainer::PopScopedSymbolMemento(symbol*, symbol*)
{
    if (mMementos.isEmpty())
        return false;
    delete mMementos.takeLast();
    return true;
}

bool ZCalcScopeContainer::MatchesScopedSymbolMemento(symbol* sym, const QString& newName) const
{
    const ScopedSymbolMemento* memento = GetRecentMemento();
    if (memento == nullptr || sym == nullptr)
        return false;
    return sym->dataSourceId == memento->scopedSourceId && newName.toUtf8() == memento->scopedName
        && sym->name != nullptr && memento->targetName == sym->name;
}

bool ZCalcScopeContainer::RecomputeRecentMementoExpressions(symbol*, symbol*)
{
    const ScopedSymbolMemento* memento = GetRecentMemento();
    if (memento == nullptr || memento->expressionTexts.isEmpty())
        return false;
    const QList<int> indexes = memento->expressionTexts.keys(); // ascending
    for (int k : indexes)
        RevisitExpressionDueToNameChange(k, nullptr, nullptr);
    return true;
}

int ZCalcScopeContainer::RevisitExpressionDueToNameChange(int index, symbol*, symbol*)
{
    using namespace ZCalcParserLib;
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    ZCalcExpression* expression = slot != nullptr ? slot->GetCalcExpression() : nullptr;
    if (expression == nullptr)
        return 0;
    symbol* assigned = slot->GetAssignedSymbol(false);
    const ExperimentUID oldId = assigned != nullptr ? assigned->dataSourceId : ExperimentUID();
    ExperimentUID newId;
    const ResultType oldType = expression->GetExpressionType(true);
    bool morphed = false;
    ZCalcValidator validator;
    slot->ValidateExpression(validator, nullptr, true);
    if (validator.resultType != kResultNone) {
        if (validator.resultType == oldType) {
            newId = oldId;
        } else {
            morphed = true;
            ExperimentUID from = oldId;
            QueryMorphedSourceID(oldType, validator.resultType, from, newId);
        }
    }
    const bool valid = IsValidExpression(slot->GetExpressionValidity());
    if (!valid) {
        if (assigned != nullptr)
            assigned->symbolType = kSymbolUndefined;
        return 0;
    }
    bool created = false;
    if (newId.isNull()) {
        created = expression->CreateCalcDataSource(false);
    } else {
        ZCalcExpressionHelper::RecoverCalculationDataSource(newId);
        expression->AdoptCalcDataSource(newId, false);
    }
    expression->SetCalculationMeasurementExpression(slot);
    if (created)
        expression->CommitCalcDataSource();
    if (morphed) {
        expression->PrepareForMorphing(oldId);
        AddMorphedDataSourceIDTriplet(oldType, oldId, expression);
        expression->NotifyMorphedDataSource(oldId, kSourceBehaviorDefault, true, false);
    }
    if (!newId.isNull() && assigned != nullptr)
        assigned->dataSourceId = newId;
    return 0;
}

void ZCalcScopeContainer::NotifyContainersOfInvalidSymbols(ZCalcContainerManager* manager)
{
    if (manager == nullptr)
        return;
    for (symbol* sym = mSymbols->NextSymbol(nullptr); sym != nullptr; sym = mSymbols->NextSymbol(sym))
        manager->OnSymbolToBeInvalidated(sym, mScope);
}
