#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZSelectionAdapter.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/api/ISelectionScope.h"
#include "datarepository/api/ISelectionSet.h"
#include "datarepository/bundles/ZUpdateAlignedDataAttributeTaskArgs.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/selections/ZSelectionEventArgs.h"

#include <QDebug>

// The bundle's selection scope, its inputs' selection adapters, selection
// questions, and exclusion and inclusion of data as undoable steps.

namespace ZDataBundleSelectionsNs {

constexpr ZData::MatchCriteria::Enum kSelectionMatch
    = ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);

ZSelectionAdapter* FindSelectionAdapter(ZDataInput& input)
{
    return dynamic_cast<ZSelectionAdapter*>(input.FindDataAdapter(ZData::DataAdapterType::Selection, true));
}

bool IsTimeSource(const ZDataInput* input)
{
    return input && input->GetDataSource()
        && input->GetDataSource()->GetDataSourceType() == ZData::DataSourceType::Time;
}

bool IsTimeOrIndexSource(const ZDataInput* input)
{
    if (!input || !input->GetDataSource())
        return false;
    const ZData::DataSourceType::Enum type = input->GetDataSource()->GetDataSourceType();
    return type == ZData::DataSourceType::Time || type == ZData::DataSourceType::Index;
}

using SetAddedDelegate
    = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ISelectionSet&, ZData::ZSelectionEventArgs&>;
using SetUpdatedDelegate
    = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ISelectionSet&, ZData::ZSelectionUpdatedEventArgs&>;
using ScopeDelegate
    = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ISelectionScope&, ZData::ZSelectionEventArgs&>;
using ScopeUpdatedDelegate
    = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ISelectionScope&, ZData::ZSelectionUpdatedEventArgs&>;

// Which values a scan of a selection's range turns into entries.
enum class SelectionRunKind { Excluded, NotExcluded };

// The set that holds the input's own selection, or null.
ISelectionSet* OwnSet(const ZDataInput& input)
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    return manager ? manager->GetSelectionSet(input.GetSelectionSet()) : nullptr;
}

} // namespace ZDataBundleSelectionsNs

namespace ZBundleSelNs = ZDataBundleSelectionsNs;

// ---- Scope and selection adapters --------------------------------------------------------

void ZDataBundle::SetSelectionScopeID(const ExperimentUID& scopeID)
{
    if (scopeID == d->mSelectionScopeID)
        return;
    if (d->mSelectionScopeID != ZData::NullSelectionID) {
        UnsubscribeFromSelectionScope(d->mSelectionScopeID);
        for (ZDataInput* input : d->mInputs)
            RemoveInputSelectionAdapter(*input);
    }
    d->mSelectionScopeID = scopeID;
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!manager)
        return;
    if (!manager->SelectionScopeExists(scopeID))
        manager->CreateSelectionScope(scopeID);
    if (!manager->GetSelectionScope(scopeID))
        return;
    SubscribeToSelectionScope(scopeID);
    for (ZDataInput* input : d->mInputs)
        CheckForSelection(*input);
}

void ZDataBundle::SubscribeToSelectionScope(const ExperimentUID& scopeID)
{
    ISelectionScope* scope
        = ISelectionManager::sInstance ? ISelectionManager::sInstance->GetSelectionScope(scopeID) : nullptr;
    if (!scope)
        return;
    scope->SelectionAddedEvent.AddDelegate(
        ZBundleSelNs::ScopeDelegate(this, &ZDataBundle::OnSelectionScopeAdded));
    scope->SelectionUpdatedEvent.AddDelegate(
        ZBundleSelNs::ScopeUpdatedDelegate(this, &ZDataBundle::OnSelectionScopeUpdated));
    scope->SelectionActivationChangedEvent.AddDelegate(
        ZBundleSelNs::ScopeDelegate(this, &ZDataBundle::OnSelectionScopeActivationChanged));
    scope->SelectionRemovedEvent.AddDelegate(
        ZBundleSelNs::ScopeDelegate(this, &ZDataBundle::OnSelectionScopeDeleted));
}

void ZDataBundle::UnsubscribeFromSelectionScope(const ExperimentUID& scopeID)
{
    ISelectionScope* scope
        = ISelectionManager::sInstance ? ISelectionManager::sInstance->GetSelectionScope(scopeID) : nullptr;
    if (!scope)
        return;
    scope->SelectionAddedEvent.RemoveDelegate(
        ZBundleSelNs::ScopeDelegate(this, &ZDataBundle::OnSelectionScopeAdded));
    scope->SelectionUpdatedEvent.RemoveDelegate(
        ZBundleSelNs::ScopeUpdatedDelegate(this, &ZDataBundle::OnSelectionScopeUpdated));
    scope->SelectionActivationChangedEvent.RemoveDelegate(
        ZBundleSelNs::ScopeDelegate(this, &ZDataBundle::OnSelectionScopeActivationChanged));
    scope->SelectionRemovedEvent.RemoveDelegate(
        ZBundleSelNs::ScopeDelegate(this, &ZDataBundle::OnSelectionScopeDeleted));
}

void ZDataBundle::SubscribeToSelectionSet(ISelectionSet& set)
{
    set.SelectionAddedEvent.AddDelegate(ZBundleSelNs::SetAddedDelegate(this, &ZDataBundle::OnSelectionAdded));
    set.SelectionUpdatedEvent.AddDelegate(
        ZBundleSelNs::SetUpdatedDelegate(this, &ZDataBundle::OnSelectionUpdated));
    set.SelectionActivationChangedEvent.AddDelegate(
        ZBundleSelNs::SetAddedDelegate(this, &ZDataBundle::OnSelectionActivationChanged));
    set.SelectionRemovedEvent.AddDelegate(
        ZBundleSelNs::SetAddedDelegate(this, &ZDataBundle::OnSelectionDeleted));
}

void ZDataBundle::CheckForSelection(ZDataInput& input)
{
    RemoveInputSelectionAdapter(input);
    if (d->mSelectionScopeID == ZData::NullSelectionScopeID)
        return;
    ISelectionSet* set = ZBundleSelNs::OwnSet(input);
    if (set && set->GetNumberOfSelectionsInSet() > 0) {
        InsertInputSelectionAdapter(input, set);
        return;
    }
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (manager && manager->DataHasSelections(GetPersistableDataTokenForInput(input), d->mSelectionScopeID))
        InsertInputSelectionAdapter(input, set);
}

void ZDataBundle::InsertInputSelectionAdapter(ZDataInput& input, ISelectionSet* set)
{
    if (ZBundleSelNs::FindSelectionAdapter(input))
        return;
    if (!set && !d->mForceSelectionAdapters)
        return;
    auto* adapter = new ZSelectionAdapter(
        input.GetSelectionSet(), GetPersistableDataTokenForInput(input), d->mSelectionScopeID);
    adapter->SetTokenLookup(d->mForceSelectionAdapters);
    input.AddUpstreamAdapter(adapter);
    input.SetHasSelectionAdapter(true);
}

void ZDataBundle::RemoveInputSelectionAdapter(ZDataInput& input)
{
    ZSelectionAdapter* adapter = ZBundleSelNs::FindSelectionAdapter(input);
    if (!adapter)
        return;
    adapter->RemoveAdapter();
    if (adapter->IsRemovable())
        delete adapter;
    input.SetHasSelectionAdapter(false);
}

void ZDataBundle::AddSelectionAdapterForInputs()
{
    if (!d->mForceSelectionAdapters)
        return;
    for (ZDataInput* input : d->mInputs) {
        RemoveInputSelectionAdapter(*input);
        if (d->mSelectionScopeID != ZData::NullSelectionScopeID)
            InsertInputSelectionAdapter(*input, ZBundleSelNs::OwnSet(*input));
    }
}

ISelectionSet* ZDataBundle::GetSelectionSetFromInput(ZDataInput& input) const
{
    return ZBundleSelNs::FindSelectionAdapter(input) ? ZBundleSelNs::OwnSet(input) : nullptr;
}

// ---- Selection questions --------------------------------------------------------------------

void ZDataBundle::DeleteSelection(unsigned int, const ExperimentUID& selectionID)
{
    if (ISelectionManager::sInstance)
        ISelectionManager::sInstance->DeleteSelection(selectionID);
}

unsigned int ZDataBundle::GetNumberOfSelections(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    ISelectionSet* set = input ? ZBundleSelNs::OwnSet(*input) : nullptr;
    return set ? set->GetNumberOfSelectionsInSet() : 0;
}

bool ZDataBundle::IsDataManuallySelected(unsigned int row, unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    if (!input || !input->HasSelectionAdapter())
        return false;
    ISelectionSet* set = ZBundleSelNs::OwnSet(*input);
    return set && set->IsDataIndexSelected(row);
}

bool ZDataBundle::IsInputUsingSelections(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!input || !manager)
        return false;
    ISelectionSet* set = ZBundleSelNs::OwnSet(*input);
    if (set && set->AnySelectionsActive())
        return true;
    for (ISelectionSet* scopeSet :
        manager->GetSelectionSetList(input->GetDataToken(), d->mSelectionScopeID)) {
        if (scopeSet && scopeSet->AnySelectionsActive())
            return true;
    }
    return false;
}

bool ZDataBundle::AnyInputHasSelections()
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!manager)
        return false;
    for (ZDataInput* input : d->mInputs) {
        ISelectionSet* set = ZBundleSelNs::OwnSet(*input);
        if (set && set->GetNumberOfSelectionsInSet() > 0)
            return true;
        if (manager->DataHasSelections(input->GetDataToken(), d->mSelectionScopeID))
            return true;
    }
    return false;
}

bool ZDataBundle::IsDataWithinSameSelectionSegment(
    const ZDataToken& token, const ExperimentUID& dataSetID, unsigned int a, unsigned int b) const
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!manager)
        return false;
    if (d->mForceSelectionAdapters)
        return manager->IsDataWithinSameSelectionSegment(token, d->mSelectionScopeID, a, b);
    return manager->IsDataWithinSameSelectionSegment(dataSetID, a, b);
}

bool ZDataBundle::TimeValueIsSelected(ZDataInput* input, unsigned int row) const
{
    if (!input)
        return false;
    const ExperimentUID givenSet = input->GetDataToken().GetDataSetID();
    for (ZDataInput* other : d->mInputs) {
        if (ZBundleSelNs::IsTimeSource(other))
            continue;
        if (givenSet != ZData::AutoSetID && other->GetDataToken().GetDataSetID() != givenSet)
            continue;
        ZDataValue value;
        if (other->GetDataAtIndex(row, value) == ZData::DataError::NoError
            && (value.GetFlags() & ZDataValue::Selected) != 0)
            return true;
    }
    return false;
}

// ---- Exclusion and inclusion ------------------------------------------------------------------

ZData::DataError::Enum ZDataBundle::ExcludeDataForInput(
    ZDataInput& input, unsigned int first, unsigned int last, QVector<DataSetTransactionReversalRec>& records)
{
    ExperimentUID transactionID;
    const ZData::DataError::Enum result = input.ExcludeData(
        transactionID, input.GetReferenceIndex(first, true), input.GetReferenceIndex(last, false));
    if (result != ZData::DataError::NoError)
        return result;
    records.append({ input.GetDataToken(), transactionID, ExperimentUID(), ZData::DataError::NoError });
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundle::IncludeDataForInput(
    ZDataInput& input, unsigned int first, unsigned int last, QVector<DataSetTransactionReversalRec>& records)
{
    ExperimentUID transactionID;
    const ZData::DataError::Enum result = input.IncludeData(
        transactionID, input.GetReferenceIndex(first, true), input.GetReferenceIndex(last, false));
    if (result != ZData::DataError::NoError)
        return result;
    records.append({ input.GetDataToken(), transactionID, ExperimentUID(), ZData::DataError::NoError });
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundle::IncludeAllDataForInput(
    ZDataInput& input, QVector<DataSetTransactionReversalRec>& records)
{
    const unsigned int size = input.GetDataSize();
    // An input without values has nothing to include.
    if (size == 0)
        return ZData::DataError::NoError;
    ExperimentUID transactionID;
    const ZData::DataError::Enum result = input.IncludeData(transactionID, 0, size - 1);
    if (result != ZData::DataError::NoError)
        return result;
    records.append({ input.GetDataToken(), transactionID, ExperimentUID(), ZData::DataError::NoError });
    return ZData::DataError::NoError;
}

void ZDataBundle::PushIncludeExcludeTransaction(const QVector<DataSetTransactionReversalRec>& records)
{
    if (records.isEmpty())
        return;
    ZBundleReversalStep step;
    step.mStepID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    step.mRecords = records;
    d->mIncludeExcludeReversalRecords.append(step);
}

ZData::DataError::Enum ZDataBundle::IncludeAllData()
{
    QVector<DataSetTransactionReversalRec> records;
    ZData::DataError::Enum firstFailure = ZData::DataError::NoError;
    for (ZDataInput* input : d->mInputs) {
        const ZData::DataError::Enum result = IncludeAllDataForInput(*input, records);
        // Inputs that cannot be edited (time, index) answer InvalidOperation
        // and do not fail the step.
        if (firstFailure == ZData::DataError::NoError && result != ZData::DataError::NoError
            && result != ZData::DataError::InvalidOperation)
            firstFailure = result;
    }
    PushIncludeExcludeTransaction(records);
    return firstFailure;
}

ZData::DataError::Enum ZDataBundle::ReverseLastIncludeExcludeTransaction()
{
    if (d->mIncludeExcludeReversalRecords.isEmpty())
        return ZData::DataError::TransactionIDNotFound;
    ZBundleReversalStep step = d->mIncludeExcludeReversalRecords.takeLast();
    for (int i = step.mRecords.size() - 1; i >= 0; --i) {
        DataSetTransactionReversalRec& record = step.mRecords[i];
        if (ZDataInput* input = FindMatchingInput(record.mDataToken, ZBundleSelNs::kSelectionMatch))
            record.mResult = input->ReverseIncludeExcludeTransaction(record.mTransactionID);
    }
    for (int i = step.mRecords.size() - 1; i >= 0; --i) {
        const ZData::DataError::Enum result = step.mRecords.at(i).mResult;
        if (result != ZData::DataError::NoError && result != ZData::DataError::TransactionIDNotFound)
            return result;
    }
    return ZData::DataError::NoError;
}

bool ZDataBundle::InputHasExcludedData(unsigned int index) const
{
    ZDataInput* input = InputAt(index);
    return input && input->HasExcludedData();
}

bool ZDataBundle::AnyInputHasExcludedData() const
{
    for (ZDataInput* input : d->mInputs) {
        if (input->HasExcludedData())
            return true;
    }
    return false;
}

bool ZDataBundle::HasExcludedDataInRangeForInput(unsigned int index, unsigned int first, unsigned int last)
{
    ZDataInput* input = InputAt(index);
    return input
        && input->HasExcludedDataInRange(
            input->GetReferenceIndex(first, true), input->GetReferenceIndex(last, false));
}

bool ZDataBundle::HasNonExcludedDataInRangeForInput(unsigned int index, unsigned int first, unsigned int last)
{
    ZDataInput* input = InputAt(index);
    return input
        && input->HasNonExcludedDataInRange(
            input->GetReferenceIndex(first, true), input->GetReferenceIndex(last, false));
}

// ---- Creating and changing the inputs' selections ---------------------------------------------

ExperimentUID ZDataBundle::CreateSelection(unsigned int index)
{
    ZDataInput* input = InputAt(index);
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!input || !manager || d->mSelectionScopeID == ZData::NullSelectionID)
        return ZData::NullSelectionID;
    const ExperimentUID id
        = manager->CreateSelection(GetPersistableDataTokenForInput(*input), d->mSelectionScopeID);
    input->SetSelectionSet(id);
    if (ISelectionSet* set = manager->GetSelectionSet(id))
        SubscribeToSelectionSet(*set);
    return id;
}

ZSelection ZDataBundle::AddShapedSelection(unsigned int index, const std::function<void(ZSelection&)>& shape)
{
    if (!InputAt(index))
        return ZSelection();
    const ExperimentUID id = CreateSelection(index);
    if (id == ZData::NullSelectionID) {
        ZSelection none;
        none.SetOwnerBundle(this);
        return none;
    }
    ZSelection selection = ISelectionManager::sInstance->GetSelection(id);
    shape(selection);
    selection.SetOwnerBundle(this);
    UpdateSelection(index, selection, false);
    return selection;
}

ZSelection ZDataBundle::AddSelection(unsigned int index, unsigned int first, unsigned int last)
{
    return AddShapedSelection(index, [&](ZSelection& selection) { selection.SetIndexRange(first, last); });
}

ZSelection ZDataBundle::AddSelection(unsigned int index, const ZDataValue& begin, const ZDataValue& end)
{
    return AddShapedSelection(index, [&](ZSelection& selection) { selection.SetDataRange(begin, end); });
}

ZSelection ZDataBundle::AddSelection(unsigned int index)
{
    return AddShapedSelection(index, [](ZSelection& selection) { selection.SetInfiniteRange(); });
}

void ZDataBundle::SetSelection(unsigned int index, ZSelection& selection)
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (selection.IsEmpty() || !InputAt(index) || !manager)
        return;
    ZSelection stored = manager->GetSelection(selection.GetID());
    if (!manager->GetSelectionSet(selection.GetID()))
        stored = manager->GetSelection(CreateSelection(index));
    selection.SetOwnerBundle(this);
    stored = selection;
    UpdateSelection(index, stored, false);
}

void ZDataBundle::UpdateSelection(unsigned int index, ZSelection& selection, bool background)
{
    ZDataInput* input = InputAt(index);
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!input || !manager)
        return;
    manager->DeleteAllSelectionsForSelectionID(selection.GetID());
    if (selection.IsActive() && selection.GetSelectionType() == ZSelection::IndexRange
        && d->mEffectiveAlignmentMode != ZData::ZAlignmentMode::Index
        && !ZBundleSelNs::IsTimeOrIndexSource(input) && !selection.GetIndexesConverted()) {
        unsigned int begin = 0;
        unsigned int end = 0;
        selection.GetOrderedIndexRange(begin, end);
        ZData::IRepository* repository = ZData::Repository();
        if (begin != ZSelection::kNoIndex && end != ZSelection::kNoIndex && repository
            && repository->CompareTokens(
                input->GetDataToken(), selection.GetDataToken(), ZBundleSelNs::kSelectionMatch)) {
            // The first row from the begin that maps to a data-set index, and
            // the last one from the end down to it.
            unsigned int first = ZSelection::kNoIndex;
            unsigned int j = begin;
            for (; j <= end; ++j) {
                first = input->GetReferenceIndex(j, true);
                if (first != ZSelection::kNoIndex)
                    break;
                if (j == end)
                    break;
            }
            unsigned int last = ZSelection::kNoIndex;
            if (first != ZSelection::kNoIndex) {
                for (unsigned int i = end;; --i) {
                    last = input->GetReferenceIndex(i, false);
                    if (last != ZSelection::kNoIndex || i == j)
                        break;
                }
            }
            if (first == ZSelection::kNoIndex) {
                selection.SetIndexRange(ZSelection::kNoIndex, ZSelection::kNoIndex);
                selection.SetIndexesConverted(true);
            } else if (last == ZSelection::kNoIndex || last < first) {
                // No data-set index closes the range: nothing of it can be selected.
                selection.SetIndexRange(ZSelection::kNoIndex, ZSelection::kNoIndex);
            } else {
                selection.SetIndexRange(first, last);
                selection.SetIndexesConverted(true);
            }
        }
    }
    ZSelectionResult result = ZSelectionResult::EMPTY_SELECTION_RESULT;
    manager->UpdateSelection(selection, background, true, result);
}

ZSelectionList ZDataBundle::GetSelectionList(unsigned int index) const
{
    ZSelectionList list;
    ZDataInput* input = InputAt(index);
    if (ISelectionSet* set = input ? ZBundleSelNs::OwnSet(*input) : nullptr)
        set->GetListOfSelections(list);
    return list;
}

bool ZDataBundle::IsSelectionInList(const ZSelection& selection) const
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    return manager && manager->GetSelectionSet(selection.GetID()) != nullptr;
}

void ZDataBundle::GetCombinedOrderedIndexes(
    unsigned int& first, unsigned int& last, const ZSelection& a, const ZSelection& b) const
{
    first = last = ZSelection::kNoIndex;
    if (a.GetSelectionType() != ZSelection::IndexRange)
        return;
    a.GetOrderedIndexRange(first, last);
    if (b.IsEmpty())
        return;
    unsigned int otherFirst = 0;
    unsigned int otherLast = 0;
    b.GetOrderedIndexRange(otherFirst, otherLast);
    first = qMin(first, otherFirst);
    last = qMax(last, otherLast);
}

// ---- Selection events of the sets and the scope -----------------------------------------------

QList<ZDataInput*> ZDataBundle::InputsMatchingSelection(const ZSelection& selection) const
{
    QList<ZDataInput*> matching;
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return matching;
    for (ZDataInput* input : d->mInputs) {
        if (input
            && repository->CompareTokens(
                input->GetDataToken(), selection.GetDataToken(), ZBundleSelNs::kSelectionMatch))
            matching.append(input);
    }
    return matching;
}

void ZDataBundle::HandleSelectionAdded(ISelectionSet* set, ZData::ZSelectionEventArgs& args)
{
    const ZSelection& selection = args.mSelection;
    const bool announce = selection.GetSelectionType() != ZSelection::NoRange && selection.IsActive();
    for (ZDataInput* input : InputsMatchingSelection(selection)) {
        InsertInputSelectionAdapter(*input, set);
        if (announce) {
            unsigned int first = 0;
            unsigned int last = 0;
            GetCombinedOrderedIndexes(first, last, selection, args.mPreviousSelection);
            AddBundleTask(BundleTask::RaiseSelectionEvent,
                new ZUpdateAlignedDataAttributeTaskArgs(
                    selection.GetDataToken(), first, last, BundleSelectionEvent::Added, args));
        }
    }
}

void ZDataBundle::HandleSelectionUpdated(ISelectionSet* set, ZData::ZSelectionUpdatedEventArgs& args)
{
    const ZSelection& selection = args.mSelection;
    if (selection.GetSelectionType() == ZSelection::NoRange || !selection.IsActive())
        return;
    for (ZDataInput* input : InputsMatchingSelection(selection))
        InsertInputSelectionAdapter(*input, set);
    if (selection.GetSelectionType() != ZSelection::DataRange)
        d->mBundleSelection = ZSelection();
    unsigned int first = 0;
    unsigned int last = 0;
    GetCombinedOrderedIndexes(first, last, selection, args.mPreviousSelection);
    AddBundleTask(BundleTask::RaiseSelectionEvent,
        new ZUpdateAlignedDataAttributeTaskArgs(
            selection.GetDataToken(), first, last, BundleSelectionEvent::Updated, args));
}

void ZDataBundle::HandleSelectionActivationChanged(ZData::ZSelectionEventArgs& args)
{
    const ZSelection& selection = args.mSelection;
    if (selection.GetSelectionType() == ZSelection::NoRange)
        return;
    unsigned int first = 0;
    unsigned int last = 0;
    GetCombinedOrderedIndexes(first, last, selection, args.mPreviousSelection);
    if (selection.IsActive())
        AddBundleTask(BundleTask::RaiseSelectionEvent,
            new ZUpdateAlignedDataAttributeTaskArgs(
                selection.GetDataToken(), first, last, BundleSelectionEvent::Activated, args));
    else
        AddBundleTask(BundleTask::RaiseSelectionRemovalEvent,
            new ZUpdateAlignedDataAttributeTaskArgs(
                selection.GetDataToken(), first, last, BundleSelectionEvent::Deactivated, args));
}

void ZDataBundle::HandleSelectionDeleted(
    ISelectionSet* set, bool scopeEvent, ZData::ZSelectionEventArgs& args)
{
    const ZSelection& previous = args.mPreviousSelection;
    if (previous.GetSelectionType() != ZSelection::NoRange && previous.IsActive()) {
        unsigned int first = ZSelection::kNoIndex;
        unsigned int last = ZSelection::kNoIndex;
        if (previous.GetSelectionType() == ZSelection::IndexRange)
            previous.GetOrderedIndexRange(first, last);
        AddBundleTask(BundleTask::RaiseSelectionRemovalEvent,
            new ZUpdateAlignedDataAttributeTaskArgs(
                args.mSelection.GetDataToken(), first, last, BundleSelectionEvent::Deleted, args));
    }
    ISelectionManager* manager = ISelectionManager::sInstance;
    if (!manager)
        return;
    if (scopeEvent)
        set = manager->GetSelectionSet(args.mSelection.GetID());
    for (ZDataInput* input : InputsMatchingSelection(args.mSelection)) {
        const bool setEmpty = !set || set->GetNumberOfSelectionsInSet() == 0;
        if (!setEmpty || manager->DataHasSelections(input->GetDataToken(), d->mSelectionScopeID))
            continue;
        const bool hadAdapter = ZBundleSelNs::FindSelectionAdapter(*input) != nullptr;
        RemoveInputSelectionAdapter(*input);
        if (scopeEvent && hadAdapter)
            RaiseSelectionDeletedEvent(args);
    }
}

void ZDataBundle::OnSelectionAdded(ISelectionSet& set, ZData::ZSelectionEventArgs& args)
{
    HandleSelectionAdded(&set, args);
}

void ZDataBundle::OnSelectionUpdated(ISelectionSet& set, ZData::ZSelectionUpdatedEventArgs& args)
{
    HandleSelectionUpdated(&set, args);
}

void ZDataBundle::OnSelectionActivationChanged(ISelectionSet&, ZData::ZSelectionEventArgs& args)
{
    HandleSelectionActivationChanged(args);
}

void ZDataBundle::OnSelectionDeleted(ISelectionSet& set, ZData::ZSelectionEventArgs& args)
{
    HandleSelectionDeleted(&set, false, args);
}

void ZDataBundle::OnSelectionScopeAdded(ISelectionScope&, ZData::ZSelectionEventArgs& args)
{
    HandleSelectionAdded(nullptr, args);
}

void ZDataBundle::OnSelectionScopeUpdated(ISelectionScope&, ZData::ZSelectionUpdatedEventArgs& args)
{
    HandleSelectionUpdated(nullptr, args);
}

void ZDataBundle::OnSelectionScopeActivationChanged(ISelectionScope&, ZData::ZSelectionEventArgs& args)
{
    HandleSelectionActivationChanged(args);
}

void ZDataBundle::OnSelectionScopeDeleted(ISelectionScope&, ZData::ZSelectionEventArgs& args)
{
    HandleSelectionDeleted(nullptr, true, args);
}

// ---- Exclusion and deletion of selected data --------------------------------------------------------

ZData::DataError::Enum ZDataBundle::ExcludeSelectedDataForInput(
    ZDataInput& input, QVector<DataSetTransactionReversalRec>& records)
{
    ISelectionSet* set = GetSelectionSetFromInput(input);
    if (ZBundleSelNs::IsTimeOrIndexSource(&input) || !set)
        return ZData::DataError::NoError;
    ZSelectionList selections;
    set->GetListOfAllSelections(selections);
    for (ZSelection selection : selections) {
        if (selection.GetSelectionType() != ZSelection::IndexRange)
            continue;
        unsigned int first = 0;
        unsigned int last = 0;
        selection.GetOrderedIndexRange(first, last);
        ExperimentUID transactionID;
        const ZData::DataError::Enum result = input.ExcludeData(transactionID, first, last);
        if (result != ZData::DataError::NoError)
            return result;
        selection.SetExcluded(true);
        ZSelectionResult none = ZSelectionResult::EMPTY_SELECTION_RESULT;
        set->UpdateSelection(selection, false, false, none);
        records.append({ input.GetDataToken(), transactionID, ExperimentUID(), ZData::DataError::NoError });
    }
    return ZData::DataError::NoError;
}

namespace ZDataBundleSelectionsNs {

// The selections a batch preparation works on: all of the set's, or only
// the internal ones.
ZSelectionList SelectionsForBatch(ISelectionSet& set, bool internalOnly)
{
    ZSelectionList all;
    set.GetListOfAllSelections(all);
    if (!internalOnly)
        return all;
    ZSelectionList internal;
    for (const ZSelection& selection : all) {
        if (selection.IsInternal())
            internal.append(selection);
    }
    return internal;
}

// Appends an entry per run of values of the kind inside each selection's
// index range (read in one go). A failed read ends the scan.
ZData::DataError::Enum AppendSelectedRuns(ZDataInput& input, qint32 inputIndex,
    const ZSelectionList& selections, SelectionRunKind kind, QList<ZData::ZInputBatchInfo>& list)
{
    for (const ZSelection& selection : selections) {
        unsigned int first = 0;
        unsigned int last = 0;
        selection.GetOrderedIndexRange(first, last);
        // No index range (a value or infinite selection): no rows to read.
        if (first == ZSelection::kNoIndex || last == ZSelection::kNoIndex)
            continue;
        unsigned int count = last - first + 1;
        QVector<ZDataValue> values;
        const ZData::DataError::Enum read = input.GetDataRangeAtIndex(first, count, values);
        if (read != ZData::DataError::NoError) {
            qCDebug(lcDataRepository).noquote()
                << QStringLiteral("ZDataBundle: reading the selected rows %1 to %2 of input %3 "
                                  "failed, error %4")
                       .arg(first)
                       .arg(last)
                       .arg(inputIndex)
                       .arg(int(read));
            return read;
        }
        qint64 runStart = -1;
        for (int i = 0; i < values.size(); ++i) {
            const bool excluded = (values.at(i).GetFlags() & ZDataValue::Excluded) != 0;
            const bool wanted = kind == SelectionRunKind::Excluded ? excluded : !excluded;
            const unsigned int row = first + unsigned(i);
            if (wanted && runStart < 0)
                runStart = row;
            else if (!wanted && runStart >= 0) {
                list.append(ZData::ZInputBatchInfo(inputIndex, unsigned(runStart), row - 1, false));
                runStart = -1;
            }
        }
        if (runStart >= 0)
            list.append(ZData::ZInputBatchInfo(
                inputIndex, unsigned(runStart), first + unsigned(values.size()) - 1, false));
    }
    return ZData::DataError::NoError;
}

} // namespace ZDataBundleSelectionsNs

ZData::DataError::Enum ZDataBundle::PrepareBatchInfoListToDeleteSelectedDataForInput(
    ZDataInput* input, QList<ZData::ZInputBatchInfo>& list, bool internalOnly)
{
    if (!input || ZBundleSelNs::IsTimeOrIndexSource(input))
        return ZData::DataError::NoError;
    ISelectionSet* set = GetSelectionSetFromInput(*input);
    if (!set)
        return ZData::DataError::NoError;
    const qint32 inputIndex = qint32(d->mInputs.indexOf(input));
    for (const ZSelection& selection : ZBundleSelNs::SelectionsForBatch(*set, internalOnly)) {
        unsigned int first = 0;
        unsigned int last = 0;
        selection.GetOrderedIndexRange(first, last);
        list.append(ZData::ZInputBatchInfo(inputIndex, first, last, false));
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataBundle::PrepareBatchInfoListToDeleteExcludedSelectedDataForInput(
    ZDataInput* input, QList<ZData::ZInputBatchInfo>& list, bool internalOnly)
{
    if (!input || ZBundleSelNs::IsTimeOrIndexSource(input))
        return ZData::DataError::NoError;
    ISelectionSet* set = GetSelectionSetFromInput(*input);
    if (!set)
        return ZData::DataError::NoError;
    return ZBundleSelNs::AppendSelectedRuns(*input, qint32(d->mInputs.indexOf(input)),
        ZBundleSelNs::SelectionsForBatch(*set, internalOnly), ZBundleSelNs::SelectionRunKind::Excluded, list);
}

ZData::DataError::Enum ZDataBundle::PrepareBatchInfoListToDeleteOnlySelectedDataForInput(
    ZDataInput* input, QList<ZData::ZInputBatchInfo>& list, bool internalOnly)
{
    if (!input || ZBundleSelNs::IsTimeOrIndexSource(input))
        return ZData::DataError::NoError;
    ISelectionSet* set = GetSelectionSetFromInput(*input);
    if (!set)
        return ZData::DataError::NoError;
    return ZBundleSelNs::AppendSelectedRuns(*input, qint32(d->mInputs.indexOf(input)),
        ZBundleSelNs::SelectionsForBatch(*set, internalOnly), ZBundleSelNs::SelectionRunKind::NotExcluded,
        list);
}
