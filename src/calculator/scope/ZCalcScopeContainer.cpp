#include "calculator/scope/ZCalcScopeContainer.h"

#include "calculator/scope/ZCalcDataSourceManager.h"

#include "calculator/ZCalculatorLog.h"
#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/ICalculationTransactionInfo.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ICalcSymbolLookup.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcSymbolDependencyMap.h"
#include "calculator/xml/ZCalcSaveOpenHelper.h"

#include <algorithm>

ZCalcScopeContainer::ZCalcScopeContainer(ZCalcParserLib::ScopeType scope, bool createsDataSources)
    : mScope(scope)
    , mSymbols(std::make_unique<ZCalcSymbolContainer>())
    , mCreatesDataSources(createsDataSources)
{ }

ZCalcScopeContainer::~ZCalcScopeContainer()
{
    // The owner parser may be gone already: emptying the scope does not
    // reach it.
    mOwner = nullptr;
    FreeScopedResources(false);
}

// ---------------------------------------------------------------- interface

symbol* ZCalcScopeContainer::LookupSymbol(const char* name)
{
    return name != nullptr ? mSymbols->Lookup(name) : nullptr;
}

ZCalculationSupport::ICalculationExpression* ZCalcScopeContainer::GetExpression(int index)
{
    return GetScopedExpression(index);
}

ZCalcParserLib::ICalculationExpressionAccess* ZCalcScopeContainer::GetExpressionAccess(int index)
{
    return GetScopedExpression(index);
}

int ZCalcScopeContainer::NumSymbols()
{
    return mSymbols->GetNumSymbols();
}

int ZCalcScopeContainer::NumExpressions()
{
    return mExpressions.size();
}

bool ZCalcScopeContainer::IsExpressionEmpty(int index)
{
    const ZCalcScopedExpression* slot = GetScopedExpression(index);
    return slot == nullptr || !slot->OwnsValidNode();
}

int ZCalcScopeContainer::GetEmptyExpressionIndex()
{
    for (int i = 0; i < mExpressions.size(); ++i) {
        const ZCalcScopedExpression* slot = mExpressions[i];
        if (slot != nullptr && slot->GetCalcExpression() != nullptr && slot->GetRootNode() == nullptr)
            return i;
    }
    return -1;
}

int ZCalcScopeContainer::InsertEmptyExpression(int index)
{
    const int count = mExpressions.size();
    const int verified = VerifyExpressionIndex(index, false);
    if (mExpressions.size() != count)
        return 0;
    if (verified < 0)
        return 1;
    ZCalcParserLib::ExpressionConfigurationInfo config;
    if (mOwner != nullptr)
        mOwner->GetExpressionConfiguration(config);
    auto* expression = new ZCalcExpression(config, nullptr, ZCalcParserLib::kValidityEmpty);
    InsertScopedExpression(index, new ZCalcScopedExpression(this, new ZCalcExpression()));
    AddIndicesToDirtyList(index);
    DefineNewExpression(index, expression, ZData::NullDataSourceID, nullptr);
    NotifyDirtyListeners();
    return 0;
}

int ZCalcScopeContainer::MoveExpression(int from, int to)
{
    const int count = mExpressions.size();
    if (from < 0 || from >= count || to == from || to < 0 || to > count)
        return -1;
    ZCalcScopedExpression* slot = mExpressions.takeAt(from);
    int result = 0;
    if (to < from) {
        mExpressions.insert(to, slot);
        AddIndicesToDirtyList(to, from);
        result = to;
    } else {
        mExpressions.insert(to - 1, slot);
        AddIndicesToDirtyList(from, to - 1);
        result = to - 1;
    }
    NotifyDirtyListeners();
    return result;
}

bool ZCalcScopeContainer::RemoveExpression(
    int index, bool keepDataSource, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    if (index < 0 || index >= mExpressions.size())
        return false;
    if (slot != nullptr && slot->GetCalcExpression() != nullptr) {
        ZCalcSymbolArray dependencies;
        slot->GetExpressionDependencies(dependencies);
        QList<ZExpressionDataDependencyInfo> dataSets;
        slot->GetCalcExpression()->GetExpressionDataSetDependencies(dataSets);
        symbol* assigned = slot->GetAssignedSymbol(false);
        slot->RemoveExpression(keepDataSource, keepDataSource);
        if (assigned != nullptr)
            HandleOldSymbol(assigned, transaction);
        RemoveOrphanedSymbols(dependencies, transaction);
        QList<ZExpressionDataDependencyInfo> none;
        HandleChangedDataSetDependencies(dataSets, none);
    } else {
        qCDebug(lcCalculator) << "Unexpected state in RemoveExpression() where old scoped expression doesn't "
                                 "contain an expression!";
    }
    // Orphan removal may have taken slots out; the slot is found again.
    const int position = IndexOfScopedExpression(slot);
    if (mExpressions.size() > 1 && position >= 0)
        DeleteSlotAt(position);
    AddIndicesToDirtyList(std::min(index, std::max(0, mExpressions.size() - 1)));
    NotifyDirtyListeners();
    return true;
}

int ZCalcScopeContainer::GetDataSourceExpressionIndex(const ExperimentUID& id)
{
    for (int i = 0; i < mExpressions.size(); ++i) {
        if (mExpressions[i] != nullptr && mExpressions[i]->GetDataSourceID() == id)
            return i;
    }
    return -1;
}

int ZCalcScopeContainer::GetAssignmentExpressionIndex(
    symbol* sym, bool includeBadAssignments, bool& isDefinition)
{
    if (sym == nullptr)
        return -1;
    if (sym->symbolType != ZCalcParserLib::kSymbolFunction && sym->definition != nullptr) {
        const int index = FindSlotOfRoot(sym->definition);
        if (index >= 0)
            isDefinition = true;
        return index;
    }
    if (!includeBadAssignments)
        return -1;
    for (int i = 0; i < mExpressions.size(); ++i) {
        const ASTNode* root = mExpressions[i] != nullptr ? mExpressions[i]->GetRootNode() : nullptr;
        if (root != nullptr && root->nodeType == ZCalcParserLib::kNodeBadAssignment
            && root->left.sym == sym) {
            isDefinition = false;
            return i;
        }
    }
    return -1;
}

int ZCalcScopeContainer::FindSlotOfRoot(const ASTNode* root)
{
    // A tree belongs to one expression, so the slot holding it is unique.
    auto verified = [this, root](int index) {
        return index >= 0 && index < mExpressions.size() && mExpressions[index] != nullptr
            && mExpressions[index]->GetRootNode() == root;
    };
    const int cached = mRootSlots.value(root, -1);
    if (verified(cached))
        return cached;
    mRootSlots.clear();
    for (int i = 0; i < mExpressions.size(); ++i) {
        if (const ASTNode* slotRoot = mExpressions[i] != nullptr ? mExpressions[i]->GetRootNode() : nullptr)
            mRootSlots.insert(slotRoot, i);
    }
    const int found = mRootSlots.value(root, -1);
    return verified(found) ? found : -1;
}

bool ZCalcScopeContainer::SetExpressionConfiguration(
    int index, const ZCalcParserLib::ExpressionConfigurationInfo& info, bool isReversal)
{
    ZCalcScopedExpression* slot = GetScopedExpression(index);
    const ZCalcParserLib::ExpressionConfigurationInfo* current
        = slot != nullptr ? slot->GetConfigInfo() : nullptr;
    if (current == nullptr || current->usesDecimalComma != info.usesDecimalComma)
        return false;
    bool valueChanged = false;
    const bool changed = slot->SetConfiguration(info, isReversal, valueChanged);
    if (changed && valueChanged) {
        AddToDirtyList(index, false);
        NotifyDirtyListeners();
    }
    return changed;
}

int ZCalcScopeContainer::NumModifiedExpressions()
{
    return mModifiedIndices.size();
}

int ZCalcScopeContainer::GetModifiedExpressionIndex(int k)
{
    return k >= 0 && k < mModifiedIndices.size() ? mModifiedIndices[k] : -1;
}

void ZCalcScopeContainer::FreeScopedResources(bool removeDataSources)
{
    // A calculation the parser still holds may name this scope's symbols,
    // which are freed below.
    if (mOwner)
        mOwner->ClearParseState();
    ClearExpressions(removeDataSources);
    if (removeDataSources) {
        QList<ExperimentUID> ids;
        mSymbols->GetSymbolDataSourceIDs(ids);
        for (const ExperimentUID& id : ids)
            ZCalcExpressionHelper::RemoveCalculationDataSource(id, false);
    }
    mDependencyMap.reset();
    mSuspendingSymbol = nullptr;
    mSymbols->ClearSymbols();
    mMorphedIDTriplets.clear();
    qDeleteAll(mMementos);
    mMementos.clear();
}

// ---------------------------------------------------------------- symbols

symbol* ZCalcScopeContainer::AddNewSymbol(const char* name)
{
    if (name == nullptr)
        return nullptr;
    bool created = false;
    symbol* sym = mSymbols->Lookup(name, true, created);
    if (sym != nullptr && created)
        sym->scope = mScope;
    return sym;
}

bool ZCalcScopeContainer::EnumerateSymbols(QStringList& names) const
{
    bool any = false;
    for (symbol* sym = mSymbols->NextSymbol(nullptr); sym != nullptr; sym = mSymbols->NextSymbol(sym)) {
        names << QString::fromUtf8(sym->name);
        any = true;
    }
    return any;
}

void ZCalcScopeContainer::InitializeSymbols(ZCalcParserLib::SymbolType type, double value)
{
    for (symbol* sym = mSymbols->NextSymbol(nullptr); sym != nullptr; sym = mSymbols->NextSymbol(sym)) {
        sym->symbolType = type;
        sym->value = value;
    }
}

bool ZCalcScopeContainer::IsEmpty()
{
    if (mSymbols->GetNumSymbols() != 0)
        return false;
    for (int i = 0; i < mExpressions.size(); ++i) {
        if (!IsExpressionEmpty(i))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- slots

ZCalcScopedExpression* ZCalcScopeContainer::GetScopedExpression(int index) const
{
    return index >= 0 && index < mExpressions.size() ? mExpressions[index] : nullptr;
}

int ZCalcScopeContainer::IndexOfScopedExpression(const ZCalcScopedExpression* slot) const
{
    if (slot == nullptr)
        return -1;
    for (int i = 0; i < mExpressions.size(); ++i) {
        if (mExpressions[i] == slot)
            return i;
    }
    return -1;
}

int ZCalcScopeContainer::GetBadAssignmentExpressionIndex(symbol* sym, bool anyType)
{
    if (sym == nullptr || (!anyType && sym->symbolType != ZCalcParserLib::kSymbolUndefined))
        return -1;
    for (int i = 0; i < mExpressions.size(); ++i) {
        if (mExpressions[i] != nullptr && mExpressions[i]->OwnsFailedAssignment(sym))
            return i;
    }
    return -1;
}

int ZCalcScopeContainer::GetOriginExpressionIndex(int origin)
{
    for (int i = 0; i < mExpressions.size(); ++i) {
        if (mExpressions[i] != nullptr && mExpressions[i]->GetOriginIndex() == origin)
            return i;
    }
    return -1;
}

int ZCalcScopeContainer::VerifyExpressionIndex(int index, bool create)
{
    if (index >= 0 && index < mExpressions.size())
        return index;
    if (index < 0 || create) {
        mExpressions.append(new ZCalcScopedExpression(this, new ZCalcExpression()));
        return mExpressions.size() - 1;
    }
    return -1;
}

void ZCalcScopeContainer::InsertScopedExpression(int index, ZCalcScopedExpression* slot)
{
    mExpressions.insert(std::clamp(index, 0, static_cast<int>(mExpressions.size())), slot);
}

void ZCalcScopeContainer::DeleteSlotAt(int index)
{
    ZCalcScopedExpression* slot = mExpressions.takeAt(index);
    // An entry past the new end would name no slot.
    const int count = mExpressions.size();
    mModifiedIndices.erase(std::remove_if(mModifiedIndices.begin(), mModifiedIndices.end(),
                               [count](int32_t entry) { return entry >= count; }),
        mModifiedIndices.end());
    if (count < mModifiedFlags.size())
        mModifiedFlags[count] = 0;
    delete slot;
}

bool ZCalcScopeContainer::RemoveEmptyExpression(int index)
{
    if (!IsExpressionEmpty(index) || index < 0 || index >= mExpressions.size())
        return true;
    DeleteSlotAt(index);
    AddIndicesToDirtyList(index);
    return true;
}

bool ZCalcScopeContainer::TrimEmptyExpressions(bool interior, bool trailing, bool keepLast)
{
    int n = mExpressions.size();
    if (n == 0)
        return false;
    bool removed = false;
    if (keepLast && IsExpressionEmpty(n - 1))
        --n;
    if (trailing) {
        while (n > 0 && IsExpressionEmpty(n - 1)) {
            DeleteSlotAt(n - 1);
            removed = true;
            --n;
            if (n == 0)
                return true;
        }
    }
    if (interior) {
        int i = 0;
        while (i < n) {
            if (IsExpressionEmpty(i)) {
                DeleteSlotAt(i);
                removed = true;
                --n;
            } else {
                ++i;
            }
        }
    }
    return removed;
}

void ZCalcScopeContainer::ClearExpressions(bool removeDataSources)
{
    ClearModifiedExpressionIndices();
    const int count = mExpressions.size();
    for (int i = 0; i < count && !mExpressions.isEmpty(); ++i) {
        ZCalcScopedExpression* slot = mExpressions.takeFirst();
        if (removeDataSources && slot != nullptr && slot->GetCalcExpression() != nullptr)
            slot->GetCalcExpression()->RemoveDataSource(false);
        delete slot;
    }
}

// ---------------------------------------------------------------- dirty list

void ZCalcScopeContainer::MarkModified(int index)
{
    mModifiedIndices.append(index);
    if (index >= mModifiedFlags.size())
        mModifiedFlags.resize(std::max(index + 1, static_cast<int>(mExpressions.size())));
    mModifiedFlags[index] = 1;
}

void ZCalcScopeContainer::AddToDirtyList(int index, bool notify)
{
    if (index < 0 || index >= mExpressions.size() || IsModified(index))
        return;
    MarkModified(index);
    if (mExpressions[index] != nullptr)
        mExpressions[index]->ClearStrings();
    if (notify && !mDependencyMap)
        NotifyDirtyListeners();
}

void ZCalcScopeContainer::AddIndicesToDirtyList(int first, int last)
{
    if (first >= mExpressions.size())
        return;
    const int end = std::min(last, static_cast<int>(mExpressions.size()) - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        if (!IsModified(i))
            MarkModified(i);
        if (mExpressions[i] != nullptr)
            mExpressions[i]->ClearStrings();
    }
}

void ZCalcScopeContainer::AddIndicesToDirtyList(int first)
{
    AddIndicesToDirtyList(first, mExpressions.size() - 1);
}

bool ZCalcScopeContainer::NotifyDirtyListeners()
{
    if (mModifiedIndices.isEmpty())
        return false;
    if (mExpressionsModifiedEvent.HasDelegates())
        mExpressionsModifiedEvent.Fire(this);
    ClearModifiedExpressionIndices();
    return true;
}

void ZCalcScopeContainer::ClearModifiedExpressionIndices()
{
    for (int32_t index : qAsConst(mModifiedIndices))
        mModifiedFlags[index] = 0;
    mModifiedIndices.clear();
}

// ---------------------------------------------------------------- orphans

void ZCalcScopeContainer::RemoveOrphanedSymbols(
    const ZCalcSymbolArray& symbols, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    if (symbols.IsEmpty())
        return;
    const int oldCount = mExpressions.size();
    int firstChanged = oldCount + 1;
    ZCalcSymbolDependencyMap map(mSymbols.get(), true);
    for (int i = 0; i < symbols.GetSymbolCount(); ++i) {
        symbol* sym = symbols[i];
        if (sym == nullptr || sym->symbolType != ZCalcParserLib::kSymbolUndefined)
            continue;
        if (transaction != nullptr && !transaction->OwnsPendingDataSourceID(sym->dataSourceId))
            continue;
        if (map.HasDependentSymbol(sym))
            continue;
        bool used = false;
        for (int k = 0; k < mExpressions.size() && !used; ++k) {
            const ZCalcScopedExpression* slot = mExpressions[k];
            used = slot != nullptr && slot->OwnsUnassignedDependencies()
                && slot->GetDependencies()->ContainsSymbol(sym);
        }
        if (used)
            continue;
        const int k = GetBadAssignmentExpressionIndex(sym, false);
        if (k < 0)
            continue;
        firstChanged = std::min(firstChanged, k);
        DeleteSlotAt(k);
        mSymbols->DeleteSymbol(sym, false);
    }
    if (firstChanged < mExpressions.size())
        AddIndicesToDirtyList(firstChanged);
    else if (firstChanged < oldCount && !mExpressions.isEmpty())
        // Only slots at the end went: the new last slot shows the change.
        AddToDirtyList(mExpressions.size() - 1, false);
}

void ZCalcScopeContainer::HandleChangedDataSetDependencies(
    QList<ZExpressionDataDependencyInfo>& oldList, QList<ZExpressionDataDependencyInfo>& newList)
{
    // Each data-set dependency keeps a name-change monitor alive; all
    // increments come first so a kept dependency never drops its monitor.
    ZCalcDataSourceManager* symbols = mOwner != nullptr ? mOwner->GetDataSourceManager() : nullptr;
    if (symbols == nullptr)
        return;
    for (const ZExpressionDataDependencyInfo& entry : qAsConst(newList))
        symbols->IncrementDataSetNameChangeMonitor(entry.sourceId, entry.dataSetId);
    for (const ZExpressionDataDependencyInfo& entry : qAsConst(oldList))
        symbols->DecrementDataSetNameChangeMonitor(entry.sourceId, entry.dataSetId);
}

void ZCalcScopeContainer::HandleOldSymbol(
    symbol* sym, ZCalcParserLib::ICalculationTransactionInfo* transaction)
{
    if (sym == nullptr || sym->symbolType == ZCalcParserLib::kSymbolFunction)
        return;
    sym->symbolType = ZCalcParserLib::kSymbolUndefined;
    SymbolInvalidated(sym, transaction);
    ZCalcNodeHelper::DestroySymbolList(sym->dependencies);
    sym->dependencies = nullptr;
}

void ZCalcScopeContainer::ShowContainerDependenciesDiagram(IDiagramScene*) { }

// ---------------------------------------------------------------- referencers

bool ZCalcScopeContainer::IdentifyReferencersOfSymbol(
    symbol* sym, int exceptIndex, QList<ExperimentUID>& referencers)
{
    if (sym == nullptr || sym->dataSourceId.isNull())
        return false;
    bool found = false;
    for (int i = 0; i < mExpressions.size(); ++i) {
        ZCalcScopedExpression* slot = mExpressions[i];
        if (i == exceptIndex || slot == nullptr)
            continue;
        const ExperimentUID id = slot->GetExpressionDataSourceID();
        if (id.isNull())
            continue;
        QList<ZExpressionDataDependencyInfo> inputs;
        slot->GetExpressionDataDependencies(inputs);
        const bool reads = std::any_of(inputs.cbegin(), inputs.cend(),
            [&](const ZExpressionDataDependencyInfo& input) { return input.sourceId == sym->dataSourceId; });
        if (!reads)
            continue;
        found = true;
        if (!referencers.contains(id))
            referencers.append(id);
    }
    return found;
}

// ---------------------------------------------------------------- suspension

symbol* ZCalcScopeContainer::FindDataSourceSymbol(const ExperimentUID& sourceId) const
{
    ZCalcParserLib::ICalcSymbolLookup* lookup = mOwner != nullptr ? mOwner->GetSymbolLookup() : nullptr;
    return lookup != nullptr ? lookup->FindDataSource(sourceId) : nullptr;
}

bool ZCalcScopeContainer::BeginSuspendingDependentExpressionEvaluation(const ExperimentUID& sourceId)
{
    symbol* source = FindDataSourceSymbol(sourceId);
    if (source == nullptr || mSuspendingSymbol != nullptr)
        return false;
    if (!mDependencyMap)
        mDependencyMap = std::make_unique<ZCalcSymbolDependencyMap>(mSymbols.get(), true);
    if (mDependencyMap->ContainsDependency(source, false)
        || (source->counterpart != nullptr
            && mDependencyMap->ContainsDependency(source->counterpart, false))) {
        mSuspendingSymbol = source;
        return true;
    }
    mDependencyMap.reset();
    return false;
}

bool ZCalcScopeContainer::EndSuspendingDependentExpressionEvaluation(const ExperimentUID& sourceId)
{
    if (!mDependencyMap || mSuspendingSymbol == nullptr
        || FindDataSourceSymbol(sourceId) != mSuspendingSymbol)
        return false;
    for (int i = 0; i < mDependencyMap->GetDependencyCount(); ++i) {
        if (!mDependencyMap->SymbolRequestsEvaluation(i))
            continue;
        symbol* sym = mDependencyMap->GetDependencySymbol(i);
        bool isDefinition = false;
        ZCalcScopedExpression* slot
            = GetScopedExpression(GetAssignmentExpressionIndex(sym, true, isDefinition));
        if (slot != nullptr)
            slot->ReevaluateExpression(sym->symbolType >= ZCalcParserLib::kSymbolModelRange
                && sym->symbolType <= ZCalcParserLib::kSymbolOtherMeasurement);
    }
    mDependencyMap.reset();
    mSuspendingSymbol = nullptr;
    return true;
}

bool ZCalcScopeContainer::IsSuspendingDependentExpressionEvaluation() const
{
    return mSuspendingSymbol != nullptr;
}

bool ZCalcScopeContainer::IsSuspendingDependentExpressionEvaluation(const ExperimentUID& sourceId, bool flag)
{
    symbol* source = mDependencyMap ? FindDataSourceSymbol(sourceId) : nullptr;
    if (source == nullptr)
        return false;
    if (mDependencyMap->ContainsDependency(source, flag))
        return true;
    return source->counterpart != nullptr && mDependencyMap->ContainsDependency(source->counterpart, false)
        && mDependencyMap->ContainsDependency(source->counterpart, flag);
}
