#include "datarepository/video/ZVideoSnapshotDataSource.h"

#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/video/ZVideoSnapshotSet.h"
#include "interface/api/IVideoMeasurement.h"
#include "interface/api/IVideoSensor.h"

#include <QDomElement>

namespace ZVideoSnapshotDataSourceNs {

const QString kHasSensor = QStringLiteral("VideoSnapshotHasSensor");
const QString kSet = QStringLiteral("VideoSnapshotSet");

} // namespace ZVideoSnapshotDataSourceNs

ZVideoSnapshotDataSource::ZVideoSnapshotDataSource(const ExperimentUID& id)
{
    mIdentifier = id;
}

ZVideoSnapshotDataSource::ZVideoSnapshotDataSource(const ExperimentUID& id, bool withoutCamera)
    : mHasCamera(!withoutCamera)
{
    mIdentifier = id;
}

ZVideoSnapshotDataSource::~ZVideoSnapshotDataSource()
{
    ClearVideoSnapshotSetList();
    RaiseFinalDeletedEvent();
}

// ---- lists -------------------------------------------------------------------

ZVideoSnapshotSet* ZVideoSnapshotDataSource::GetVideoSnapshotSet(const ExperimentUID& id) const
{
    if (id == ZData::NullSetID)
        return nullptr;
    return mSets.value(Resolve(id), nullptr);
}

ZData::IFullReplayDataReadAccess* ZVideoSnapshotDataSource::GetFullReplayDataReadAccess(
    const ExperimentUID& id) const
{
    return mSets.value(Resolve(id), nullptr);
}

void ZVideoSnapshotDataSource::CreateVideoSnapshotSet(ExperimentUID& id, unsigned int number)
{
    AddVideoSnapshotSetToList(
        new ZVideoSnapshotSet(id, number, ZData::DataParameter::DataGroup::Run, false, this));
}

void ZVideoSnapshotDataSource::AddVideoSnapshotSetToList(ZVideoSnapshotSet* set)
{
    if (set == nullptr)
        return;
    const ExperimentUID id = set->GetDataSetID();
    if (mSets.contains(id)) {
        // Another set is listed under this identifier; only a recording set
        // is kept by its reference until the recording stops.
        if (set != mRecordingSet) {
            set->ReleaseImages();
            delete set;
        }
        return;
    }
    mSets.insert(id, set);
    ZData::ZDataSetAddedEventArgs args(id, set->GetDataGroup(), set->GetDataGroupNumber(), nullptr);
    args.mDataInfo = set;
    NotifyVideoSnapshotSetAdded(args);
}

void ZVideoSnapshotDataSource::DeleteVideoSnapshotSetFromList(const ExperimentUID& requested, bool keep)
{
    const ExperimentUID id = Resolve(requested);
    if (ZVideoSnapshotSet* set = mSets.take(id)) {
        ForgetReferences(set);
        if (keep)
            mDeletedSets.append(set);
        ZData::ZDataSetDeletedEventArgs args(id, nullptr, keep);
        args.mDataInfo = set;
        NotifyVideoSnapshotSetRemoved(args);
        if (!keep)
            delete set;
        return;
    }
    if (keep)
        return;
    ZVideoSnapshotSet* set = RemoveSetFromDeletedList(id);
    if (set == nullptr)
        return;
    ZData::ZDataSetDeletedEventArgs args(id, nullptr, false);
    args.mDataInfo = set;
    RaiseVideoSnapshotSetRemovedEvent(args);
    delete set;
}

void ZVideoSnapshotDataSource::RecoverDeletedVideoSnapshotSet(const ExperimentUID& id)
{
    ZVideoSnapshotSet* set = RemoveSetFromDeletedList(id);
    if (set == nullptr)
        return;
    // The recovered set replaces one listed meanwhile under its identifier;
    // that one lets go of the images they may share.
    if (ZVideoSnapshotSet* listed = mSets.take(id)) {
        ForgetReferences(listed);
        listed->ReleaseImages();
        delete listed;
    }
    mSets.insert(id, set);
    ZData::ZDataSetUndeletedEventArgs args(id, nullptr);
    args.mDataInfo = set;
    RaiseVideoSnapshotSetRecoveredEvent(args);
}

void ZVideoSnapshotDataSource::ClearVideoSnapshotSetList()
{
    while (!mDeletedSets.isEmpty())
        DeleteVideoSnapshotSetFromList(mDeletedSets.last()->GetDataSetID(), false);
    QList<ExperimentUID> ids;
    GetVideoSnapshotSetIDList(ids, ZData::DataSetFilter::Enum(13));
    for (const ExperimentUID& id : qAsConst(ids))
        DeleteVideoSnapshotSetFromList(id, false);
    // A set filtered out above must not outlive the source either.
    while (!mSets.isEmpty())
        DeleteVideoSnapshotSetFromList(mSets.firstKey(), false);
    // A recording set that was never listed is still owned here.
    delete mRecordingSet;
    mRecordingSet = nullptr;
    mReplaySet = nullptr;
}

// ---- events ------------------------------------------------------------------

void ZVideoSnapshotDataSource::NotifyVideoSnapshotSetAdded(ZData::ZDataSetAddedEventArgs& args)
{
    if (DataSetAddedEvent.HasDelegates())
        DataSetAddedEvent.Fire(*this, args);
    RaiseVideoSnapshotSetAddedEvent(args);
}

void ZVideoSnapshotDataSource::NotifyVideoSnapshotSetRemoved(ZData::ZDataSetDeletedEventArgs& args)
{
    if (DataSetDeletedEvent.HasDelegates())
        DataSetDeletedEvent.Fire(*this, args);
    RaiseVideoSnapshotSetRemovedEvent(args);
}

void ZVideoSnapshotDataSource::RaiseVideoSnapshotSetAddedEvent(ZData::ZDataSetAddedEventArgs& args)
{
    if (VideoSnapshotSetAddedEvent.HasDelegates())
        VideoSnapshotSetAddedEvent.Fire(*this, args);
}

void ZVideoSnapshotDataSource::RaiseVideoSnapshotSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& args)
{
    if (VideoSnapshotSetRemovedEvent.HasDelegates())
        VideoSnapshotSetRemovedEvent.Fire(*this, args);
}

void ZVideoSnapshotDataSource::RaiseVideoSnapshotSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& args)
{
    if (DataSetUndeletedEvent.HasDelegates())
        DataSetUndeletedEvent.Fire(*this, args);
    if (VideoSnapshotSetRecoveredEvent.HasDelegates())
        VideoSnapshotSetRecoveredEvent.Fire(*this, args);
}

// ---- camera ------------------------------------------------------------------

// ---- replay ------------------------------------------------------------------

void ZVideoSnapshotDataSource::StartDataReplay(const ExperimentUID& id, ZData::IDataReplayControl* control)
{
    ZVideoSnapshotSet* set = mSets.value(id, nullptr);
    if (set == nullptr)
        return;
    // One replayed set at a time.
    if (mReplaySet != nullptr && mReplaySet != set)
        mReplaySet->StopDataReplay();
    mReplaySet = set;
    set->StartDataReplay(control);
}

void ZVideoSnapshotDataSource::StopDataReplay()
{
    if (mReplaySet != nullptr)
        mReplaySet->StopDataReplay();
    mReplaySet = nullptr;
}

// ---- recording ---------------------------------------------------------------

void ZVideoSnapshotDataSource::StartRecordingData(const ExperimentUID& runID,
    ZData::DataParameter::DataGroup::Enum group, unsigned int number, ZData::RecordingMode::Enum mode)
{
    Drovek::IVideoSensor* sensor = GetVideoSensor();
    if (mHasCamera && (sensor == nullptr || !sensor->IsSensorActive()))
        return;
    const bool records = mode == ZData::RecordingMode::Continuous || mode == ZData::RecordingMode::FastMonitor
        || mode == ZData::RecordingMode::PreStart;
    if (mHasCamera) {
        sensor->SetIsPreviewing(
            mode != ZData::RecordingMode::Continuous && mode != ZData::RecordingMode::FastMonitor);
        if (mode == ZData::RecordingMode::PreStart)
            sensor->SetIsPreTriggering(true);
    }
    if (!records || sensor == nullptr || !sensor->IsSensorConnected())
        return;
    // A recording still under way loses its unlisted set rather than leak it.
    if (mRecordingSet != nullptr && mSets.value(mRecordingSet->GetDataSetID(), nullptr) != mRecordingSet)
        delete mRecordingSet;
    mRecordingSet = new ZVideoSnapshotSet(runID, number, group, true, this);
    if (mode != ZData::RecordingMode::PreStart)
        AddVideoSnapshotSetToList(mRecordingSet);
}

void ZVideoSnapshotDataSource::StartKeepingData(double, bool, ZData::RecordingMode::Enum mode)
{
    Drovek::IVideoSensor* sensor = GetVideoSensor();
    if (mHasCamera && sensor == nullptr)
        return;
    if (mode != ZData::RecordingMode::Continuous && mode != ZData::RecordingMode::Manual)
        return;
    if (mHasCamera) {
        sensor->SetIsPreviewing(false);
        sensor->StartSampling();
    }
    if (mRecordingSet != nullptr && !mSets.contains(mRecordingSet->GetDataSetID()))
        AddVideoSnapshotSetToList(mRecordingSet);
}

void ZVideoSnapshotDataSource::StopRecordingData()
{
    if (mRecordingSet == nullptr)
        return;
    Drovek::IVideoSensor* sensor = mHasCamera ? GetVideoSensor() : nullptr;
    if (sensor != nullptr)
        sensor->SetIsPreTriggering(false);
    if (mSets.value(mRecordingSet->GetDataSetID(), nullptr) == mRecordingSet) {
        if (sensor != nullptr)
            mRecordingSet->SetSyncOffset(sensor->GetEstimatedSyncOffset());
    } else {
        // Never listed: a pre-start recording whose data was never kept.
        delete mRecordingSet;
    }
    mRecordingSet = nullptr;
}

// ---- persistence -------------------------------------------------------------

void ZVideoSnapshotDataSource::Save(QDomElement& element)
{
    ZDataSource::Save(element);
    DomUtils::WriteBool(element, ZVideoSnapshotDataSourceNs::kHasSensor, mHasCamera);
    QList<ExperimentUID> ids;
    GetVideoSnapshotSetIDList(ids, ZData::DataSetFilter::Enum(13));
    for (const ExperimentUID& id : qAsConst(ids)) {
        QDomElement child = element.ownerDocument().createElement(ZVideoSnapshotDataSourceNs::kSet);
        mSets.value(id)->Save(child);
        element.appendChild(child);
    }
}

void ZVideoSnapshotDataSource::Open(QDomElement& element)
{
    ZDataSource::Open(element);
    DomUtils::ReadBool(element, ZVideoSnapshotDataSourceNs::kHasSensor, mHasCamera);
    ClearVideoSnapshotSetList();
    for (QDomElement child = element.firstChildElement(ZVideoSnapshotDataSourceNs::kSet); !child.isNull();
         child = child.nextSiblingElement(ZVideoSnapshotDataSourceNs::kSet)) {
        auto* set
            = new ZVideoSnapshotSet(ZData::NullSetID, 0, ZData::DataParameter::DataGroup::Run, false, this);
        set->Open(child);
        AddVideoSnapshotSetToList(set);
    }
}
