#include "datarepository/sources/ZDataMeasurement.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"

#include <utility>

// The data-set list of a measurement: adding, deleting and recovering sets,
// their events and the queue that holds the events back, and the filtered,
// ordered views of the list.

namespace ZDataMeasurementSetsNs {

ExperimentUID SetIDOfArgs(const ZPendingActionItem& item)
{
    switch (item.mKind) {
    case ZPendingActionItem::DataSetAdded:
        return static_cast<ZData::ZDataSetAddedEventArgs*>(item.mArgs.get())->mDataSetID;
    case ZPendingActionItem::DataSetDeleted:
        return static_cast<ZData::ZDataSetDeletedEventArgs*>(item.mArgs.get())->mDataSetID;
    case ZPendingActionItem::DataSetUndeleted:
        return static_cast<ZData::ZDataSetUndeletedEventArgs*>(item.mArgs.get())->mDataSetID;
    default:
        return ZData::NullSetID;
    }
}

ZData::ZDataSetDeletedEventArgs* DeletionArgs(const ZPendingActionItem& item)
{
    return item.mKind == ZPendingActionItem::DataSetDeleted
        ? static_cast<ZData::ZDataSetDeletedEventArgs*>(item.mArgs.get())
        : nullptr;
}

} // namespace ZDataMeasurementSetsNs

bool ZDataMeasurement::PassesFilter(
    ZDataSet* set, ZData::DataSetFilter::Enum filter, bool heedReferenceExclusion)
{
    if (set->GetDataSetID() == ZData::AutoSetID)
        return (filter & ZData::DataSetFilter::Auto) != 0;
    if ((filter & ZData::DataSetFilter::AllButAuto) == 0)
        return false;
    if (heedReferenceExclusion && (filter & ZData::DataSetFilter::ExcludeRunParameterReference) != 0
        && set->GetDataGroup() == ZData::DataParameter::DataGroup::Run
        && set->GetDataGroupNumber() == RunParameterReferenceNumber)
        return false;
    return true;
}

// ---- Adding, deleting, recovering ----

void ZDataMeasurement::AnnounceAddition(ZDataSet* set)
{
    const ExperimentUID id = set->GetDataSetID();
    if (mEventsSuspended) {
        AddPendingItemToList(ZPendingActionItem::DataSetAdded,
            new ZData::ZDataSetAddedEventArgs(id, set->GetDataGroup(), set->GetDataGroupNumber(), set));
        return;
    }
    ZData::ZDataSetAddedEventArgs args(id, set->GetDataGroup(), set->GetDataGroupNumber(), set);
    RaiseDataSetAddedEvent(args);
}

void ZDataMeasurement::AddDataSetToList(ZDataSet* set)
{
    if (!set)
        return;
    ReplaceDataSetInList(set);
    AnnounceAddition(set);
}

void ZDataMeasurement::ReplaceDataSetInList(ZDataSet* set)
{
    const ExperimentUID id = set->GetDataSetID();
    // Another set under the identifier would be held by nobody once
    // overwritten: it is deleted for good, with its event, first.
    ZDataSet* previous = mDataSets.value(id, nullptr);
    if (previous && previous != set)
        DeleteDataSetFromList(id, false);
    mDataSets.insert(id, set);
}

void ZDataMeasurement::AddCrossRunDataSetToList(ZDataSet* set)
{
    if (!set)
        return;
    ReplaceDataSetInList(set);
    if (set->GetDataGroup() != ZData::DataParameter::DataGroup::CrossRunStandardDeviation)
        AnnounceAddition(set);
}

void ZDataMeasurement::AnnounceDeletion(const ExperimentUID& setID, ZDataSet* set, bool recoverable)
{
    if (mEventsSuspended) {
        AddPendingItemToList(
            ZPendingActionItem::DataSetDeleted, new ZData::ZDataSetDeletedEventArgs(setID, set, recoverable));
        return;
    }
    ZData::ZDataSetDeletedEventArgs args(setID, set, recoverable);
    RaiseDataSetRemovedEvent(args);
    if (!recoverable)
        delete set;
}

void ZDataMeasurement::DeleteDataSetFromList(const ExperimentUID& requestedID, bool keep)
{
    // A copy: the caller may pass a key stored in the list, which goes below.
    const ExperimentUID setID = requestedID;
    ZDataSet* set = nullptr;
    auto it = mDataSets.find(setID);
    if (it != mDataSets.end()) {
        set = it.value();
        mDataSets.erase(it);
        if (set == mCurrentDataSet)
            mCurrentDataSet = nullptr;
        if (keep)
            mDeletedDataSets.append(set);
    } else {
        // Only a set kept deleted earlier can still be deleted for good.
        if (keep)
            return;
        set = RemoveDataSetFromDeletedList(setID);
        if (!set)
            return;
    }
    AnnounceDeletion(setID, set, keep);
}

void ZDataMeasurement::DeleteDataSet(const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum)
{
    DeleteDataSetFromList(setID, keep);
}

void ZDataMeasurement::RecoverDataSet(const ExperimentUID& setID)
{
    RecoverDeletedDataSet(setID);
}

void ZDataMeasurement::RecoverDeletedDataSet(const ExperimentUID& setID)
{
    // A recoverable deletion still waiting in the queue is simply undone:
    // nobody has heard of it yet.
    for (auto item = mPendingActions.begin(); item != mPendingActions.end(); ++item) {
        ZData::ZDataSetDeletedEventArgs* args = ZDataMeasurementSetsNs::DeletionArgs(**item);
        if (!args || !args->mRecoverable || !args->mDataSet || args->mDataSet->GetDataSetID() != setID)
            continue;
        if (mDataSets.contains(setID))
            return;
        ZDataSet* set = args->mDataSet;
        mPendingActions.erase(item);
        mDeletedDataSets.removeOne(set);
        mDataSets.insert(setID, set);
        return;
    }

    // A live set under the same identifier would orphan the recovered one:
    // it stays deleted then.
    if (mDataSets.contains(setID))
        return;
    ZDataSet* set = RemoveDataSetFromDeletedList(setID);
    if (!set)
        return;
    mDataSets.insert(setID, set);
    if (mEventsSuspended) {
        AddPendingItemToList(
            ZPendingActionItem::DataSetUndeleted, new ZData::ZDataSetUndeletedEventArgs(setID, set));
        return;
    }
    ZData::ZDataSetUndeletedEventArgs args(setID, set);
    RaiseDataSetRecoveredEvent(args);
}

int ZDataMeasurement::FindIndexOfDeletedDataSet(const ExperimentUID& setID) const
{
    for (int i = mDeletedDataSets.size() - 1; i >= 0; --i)
        if (mDeletedDataSets.at(i)->GetDataSetID() == setID)
            return i;
    return -1;
}

ZDataSet* ZDataMeasurement::RemoveDataSetFromDeletedList(const ExperimentUID& setID)
{
    const int index = FindIndexOfDeletedDataSet(setID);
    return index < 0 ? nullptr : mDeletedDataSets.takeAt(index);
}

ZData::IDataInfo* ZDataMeasurement::GetDeletedDataInfo(const ExperimentUID& setID)
{
    const int index = FindIndexOfDeletedDataSet(setID);
    return index < 0 ? nullptr : static_cast<ZData::IDataInfo*>(mDeletedDataSets.at(index));
}

ZData::IDataInfo* ZDataMeasurement::GetDeletedDataInfo(DataGroup group, unsigned int number)
{
    for (int i = mDeletedDataSets.size() - 1; i >= 0; --i) {
        ZDataSet* set = mDeletedDataSets.at(i);
        if (set->GetDataGroup() == group && set->GetDataGroupNumber() == number)
            return set;
    }
    return nullptr;
}

void ZDataMeasurement::ClearDataSetList()
{
    // The kept sets go for good, newest first. They are taken out directly:
    // deleting by identifier would hit a live set that shares it.
    while (!mDeletedDataSets.isEmpty()) {
        ZDataSet* set = mDeletedDataSets.takeLast();
        AnnounceDeletion(set->GetDataSetID(), set, false);
    }
    QList<ExperimentUID> ids;
    GetDataSetIDList(ids, ZData::DataSetFilter::All);
    for (const ExperimentUID& id : qAsConst(ids))
        DeleteDataSetFromList(id, false);
    // Sets hidden from the ordered list by a later set of the same group and
    // number go as well.
    while (!mDataSets.isEmpty()) {
        const ExperimentUID id = mDataSets.firstKey();
        DeleteDataSetFromList(id, false);
    }
}

// ---- Event suspension ----

void ZDataMeasurement::SuspendEventFiring()
{
    mEventsSuspended = true;
}

void ZDataMeasurement::AddPendingItemToList(int kind, ZEventArgs* args)
{
    auto item = std::make_unique<ZPendingActionItem>(kind, args);
    ZData::ZDataSetDeletedEventArgs* deletion = ZDataMeasurementSetsNs::DeletionArgs(*item);
    for (const auto& queued : mPendingActions) {
        if (!PendingActionItemsAreEqual(queued.get(), item.get()))
            continue;
        if (deletion) {
            ZData::ZDataSetDeletedEventArgs* queuedDeletion = ZDataMeasurementSetsNs::DeletionArgs(*queued);
            // Another set under the same identifier needs its own notice:
            // the set is destroyed when that notice is delivered.
            if (queuedDeletion->mDataSet != deletion->mDataSet)
                continue;
            // A final deletion of a set whose recoverable deletion is queued
            // makes the queued one final; the set is destroyed on delivery.
            if (!deletion->mRecoverable)
                queuedDeletion->mRecoverable = false;
        }
        return;
    }
    mPendingActions.push_back(std::move(item));
}

bool ZDataMeasurement::PendingActionItemsAreEqual(ZPendingActionItem* a, ZPendingActionItem* b)
{
    if (!a || !b || a->mKind != b->mKind || a->mKind > ZPendingActionItem::DataSetUndeleted)
        return false;
    return ZDataMeasurementSetsNs::SetIDOfArgs(*a) == ZDataMeasurementSetsNs::SetIDOfArgs(*b);
}

void ZDataMeasurement::ResumeEventFiring()
{
    mEventsSuspended = false;
    // Handlers may change the list again; they raise their own events now.
    std::vector<std::unique_ptr<ZPendingActionItem>> pending;
    pending.swap(mPendingActions);
    for (auto& item : pending) {
        switch (item->mKind) {
        case ZPendingActionItem::DataSetUndeleted:
            RaiseDataSetRecoveredEvent(*static_cast<ZData::ZDataSetUndeletedEventArgs*>(item->mArgs.get()));
            break;
        case ZPendingActionItem::DataSetDeleted: {
            auto* args = static_cast<ZData::ZDataSetDeletedEventArgs*>(item->mArgs.get());
            RaiseDataSetRemovedEvent(*args);
            if (!args->mRecoverable)
                delete args->mDataSet;
            break;
        }
        case ZPendingActionItem::DataSetAdded:
            RaiseDataSetAddedEvent(*static_cast<ZData::ZDataSetAddedEventArgs*>(item->mArgs.get()));
            break;
        default:
            NotifyPendingAction(item.get());
            continue;
        }
        NotifyPendingActionExecuted(item->mKind);
        item.reset();
    }
}

void ZDataMeasurement::NotifyPendingAction(ZPendingActionItem*) { }

void ZDataMeasurement::NotifyPendingActionExecuted(int kind)
{
    // The run reference set follows the runs that came and went meanwhile.
    if (kind < ZPendingActionItem::DataSetAdded || kind > ZPendingActionItem::DataSetUndeleted)
        return;
    if (ZDataSet* set = mDataSets.value(ZData::RunParamReferenceDataSetID, nullptr))
        ZDataParameterMeasurementSupport::RefreshRunReferenceDataSet(this, set);
}

void ZDataMeasurement::DiscardPendingItem(ZPendingActionItem* item)
{
    ZData::ZDataSetDeletedEventArgs* deletion = ZDataMeasurementSetsNs::DeletionArgs(*item);
    // A set deleted for good is held by nothing but its queued notice.
    if (deletion && !deletion->mRecoverable)
        delete deletion->mDataSet;
}

void ZDataMeasurement::ClearPendingActionItemList()
{
    std::vector<std::unique_ptr<ZPendingActionItem>> pending;
    pending.swap(mPendingActions);
    for (auto& item : pending)
        DiscardPendingItem(item.get());
}

// ---- Ordered views ----

void ZDataMeasurement::GetGroupedOrderedDataSetIDList(
    GroupedSetIDs& grouped, ZData::DataSetFilter::Enum filter)
{
    grouped.clear();
    for (auto it = mDataSets.cbegin(); it != mDataSets.cend(); ++it) {
        ZDataSet* set = it.value();
        if (PassesFilter(set, filter, false))
            grouped[set->GetDataGroup()].insert(set->GetDataGroupNumber(), it.key());
    }
}

void ZDataMeasurement::GetDataSetIDList(QList<ExperimentUID>& setIDs, ZData::DataSetFilter::Enum filter)
{
    setIDs.clear();
    GroupedSetIDs grouped;
    GetGroupedOrderedDataSetIDList(grouped, filter);
    for (const NumberToSetID& numbers : qAsConst(grouped))
        for (const ExperimentUID& id : numbers)
            setIDs.append(id);
}

void ZDataMeasurement::GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter)
{
    sets.clear();
    QList<ExperimentUID> ids;
    GetDataSetIDList(ids, filter);
    for (const ExperimentUID& id : qAsConst(ids))
        sets.append(static_cast<ZData::IDataInfo*>(mDataSets.value(id)));
}

void ZDataMeasurement::GetOrderedDataSetIDListOfGroup(
    NumberToSetID& ordered, DataGroup group, ZData::DataSetFilter::Enum filter)
{
    ordered.clear();
    for (auto it = mDataSets.cbegin(); it != mDataSets.cend(); ++it) {
        ZDataSet* set = it.value();
        if (set->GetDataGroup() == group && PassesFilter(set, filter, true))
            ordered.insert(set->GetDataGroupNumber(), it.key());
    }
}

void ZDataMeasurement::GetDataSetGroupNumberList(
    QList<unsigned int>& numbers, DataGroup group, ZData::DataSetFilter::Enum filter)
{
    NumberToSetID ordered;
    GetOrderedDataSetIDListOfGroup(ordered, group, filter);
    numbers = ordered.keys();
}

void ZDataMeasurement::GetDataSetRunNumberList(
    QVector<unsigned int>& numbers, ZData::DataSetFilter::Enum filter)
{
    const bool mergeWithExisting = !numbers.isEmpty();
    for (ZDataSet* set : qAsConst(mDataSets)) {
        if (set->GetDataGroup() != ZData::DataParameter::DataGroup::Run || !PassesFilter(set, filter, true))
            continue;
        const unsigned int number = set->GetDataGroupNumber();
        if (mergeWithExisting && numbers.contains(number))
            continue;
        numbers.append(number);
    }
}
