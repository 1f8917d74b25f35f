#include "datarepository/video/ZVideoDataSource.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/video/ZFileSet.h"
#include "interface/api/IVideoMeasurement.h"
#include "interface/api/IVideoSensor.h"

#include <QDomElement>

ZVideoDataSource::ZVideoDataSource(const ExperimentUID& id)
{
    mIdentifier = id;
}

ZVideoDataSource::~ZVideoDataSource()
{
    ClearFileSetList();
    RaiseFinalDeletedEvent();
}

// ---- lists -------------------------------------------------------------------

ZFileSet* ZVideoDataSource::GetFileSet(const ExperimentUID& id) const
{
    if (id == ZData::NullSetID)
        return nullptr;
    return mSets.value(Resolve(id), nullptr);
}

bool ZVideoDataSource::GetFileName(const ExperimentUID& id, QString& fileName) const
{
    ZFileSet* set = mSets.value(Resolve(id), nullptr);
    if (set == nullptr)
        return false;
    fileName = set->GetFileName();
    return true;
}

void ZVideoDataSource::CreateFileSet(const ExperimentUID& runID, unsigned int number)
{
    AddFileSetToList(new ZFileSet(runID, number, ZData::DataParameter::DataGroup::Run, false, this));
}

void ZVideoDataSource::DropKeepingFile(ZFileSet* set)
{
    set->ReleaseFile();
    delete set;
}

void ZVideoDataSource::AddFileSetToList(ZFileSet* set)
{
    if (set == nullptr)
        return;
    const ExperimentUID id = set->GetDataSetID();
    if (mSets.contains(id)) {
        // Another set is listed under this identifier; only a recording set
        // is kept by its reference until the recording stops.
        if (set != mRecordingSet)
            DropKeepingFile(set);
        return;
    }
    mSets.insert(id, set);
    ZData::ZDataSetAddedEventArgs args(id, set->GetDataGroup(), set->GetDataGroupNumber(), nullptr);
    args.mDataInfo = set;
    RaiseFileSetAddedEvent(args);
}

void ZVideoDataSource::DeleteFileSetFromList(const ExperimentUID& requested, bool keep)
{
    const ExperimentUID id = Resolve(requested);
    if (ZFileSet* set = mSets.take(id)) {
        ForgetReferences(set);
        if (keep)
            mDeletedSets.append(set);
        ZData::ZDataSetDeletedEventArgs args(id, nullptr, keep);
        args.mDataInfo = set;
        RaiseFileSetRemovedEvent(args);
        if (!keep)
            delete set;
        return;
    }
    if (keep)
        return;
    ZFileSet* set = RemoveSetFromDeletedList(id);
    if (set == nullptr)
        return;
    ZData::ZDataSetDeletedEventArgs args(id, nullptr, false);
    args.mDataInfo = set;
    RaiseFileSetRemovedEvent(args);
    delete set;
}

void ZVideoDataSource::RecoverDeletedFileSet(const ExperimentUID& id)
{
    ZFileSet* set = RemoveSetFromDeletedList(id);
    if (set == nullptr)
        return;
    const bool listed = !mSets.contains(id);
    if (listed)
        mSets.insert(id, set);
    ZData::ZDataSetUndeletedEventArgs args(id, nullptr);
    args.mDataInfo = set;
    RaiseFileSetRecoveredEvent(args);
    // No list keeps a set whose identifier was listed again meanwhile.
    if (!listed)
        DropKeepingFile(set);
}

void ZVideoDataSource::ClearFileSetList()
{
    while (!mDeletedSets.isEmpty())
        DeleteFileSetFromList(mDeletedSets.last()->GetDataSetID(), false);
    QList<ExperimentUID> ids;
    GetFileSetIDList(ids, ZData::DataSetFilter::Enum(13));
    for (const ExperimentUID& id : qAsConst(ids))
        DeleteFileSetFromList(id, false);
    // A set listed twice under one identifier never happens, but a set
    // filtered out above must not outlive the source either.
    while (!mSets.isEmpty())
        DeleteFileSetFromList(mSets.firstKey(), false);
    // A recording set that was never listed is still owned here.
    delete mRecordingSet;
    mRecordingSet = nullptr;
    mReplaySet = nullptr;
}

// ---- events ------------------------------------------------------------------

void ZVideoDataSource::RaiseFileSetAddedEvent(ZData::ZDataSetAddedEventArgs& args)
{
    if (FileSetAddedEvent.HasDelegates())
        FileSetAddedEvent.Fire(*this, args);
}

void ZVideoDataSource::RaiseFileSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& args)
{
    if (FileSetRemovedEvent.HasDelegates())
        FileSetRemovedEvent.Fire(*this, args);
}

void ZVideoDataSource::RaiseFileSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& args)
{
    if (FileSetRecoveredEvent.HasDelegates())
        FileSetRecoveredEvent.Fire(*this, args);
}

// ---- camera ------------------------------------------------------------------

void ZVideoDataSource::StartDataReplay(const ExperimentUID& id)
{
    if (ZFileSet* set = mSets.value(id, nullptr))
        mReplaySet = set;
}

// ---- recording ---------------------------------------------------------------

void ZVideoDataSource::StartRecordingData(const ExperimentUID& runID,
    ZData::DataParameter::DataGroup::Enum group, unsigned int number, ZData::RecordingMode::Enum mode)
{
    Drovek::IVideoSensor* sensor = GetVideoSensor();
    if (sensor == nullptr || !sensor->IsSensorActive())
        return;
    switch (mode) {
    case ZData::RecordingMode::Continuous:
    case ZData::RecordingMode::FastMonitor:
        sensor->SetIsPreviewing(false);
        break;
    case ZData::RecordingMode::PreStart:
        sensor->SetIsPreviewing(true);
        sensor->SetIsPreTriggering(true);
        break;
    default:
        sensor->SetIsPreviewing(true);
        return;
    }
    if (!sensor->IsSensorConnected())
        return;
    // A recording still under way loses its unlisted set rather than leak it.
    if (mRecordingSet != nullptr && !mSets.contains(mRecordingSet->GetDataSetID()))
        delete mRecordingSet;
    mRecordingSet = nullptr;

    auto* set = new ZFileSet(runID, number, group, true, this);
    QString fileName = set->GetFileName() + sensor->GetFileExtension();
    set->SetFileName(fileName);
    mRecordingSet = set;
    if (mode != ZData::RecordingMode::PreStart)
        AddFileSetToList(set);
    sensor->SetFileName(fileName);
}

void ZVideoDataSource::StartKeepingData(double, bool, ZData::RecordingMode::Enum mode)
{
    Drovek::IVideoSensor* sensor = GetVideoSensor();
    if (sensor == nullptr
        || (mode != ZData::RecordingMode::Continuous && mode != ZData::RecordingMode::Manual))
        return;
    sensor->SetIsPreviewing(false);
    sensor->StartSampling();
    if (mRecordingSet != nullptr && !mSets.contains(mRecordingSet->GetDataSetID()))
        AddFileSetToList(mRecordingSet);
}

void ZVideoDataSource::StopRecordingData()
{
    if (mRecordingSet == nullptr)
        return;
    Drovek::IVideoSensor* sensor = GetVideoSensor();
    if (sensor != nullptr)
        sensor->SetIsPreTriggering(false);
    ZFileSet* listed = mSets.value(mRecordingSet->GetDataSetID(), nullptr);
    if (listed == mRecordingSet) {
        if (sensor != nullptr)
            listed->SetSyncOffset(sensor->GetEstimatedSyncOffset());
    } else {
        // Never listed (a pre-start that never kept data): its file goes,
        // unless a listed set of the same run names that file.
        if (listed != nullptr && listed->GetFileName() == mRecordingSet->GetFileName())
            mRecordingSet->ReleaseFile();
        delete mRecordingSet;
    }
    mRecordingSet = nullptr;
}

// ---- persistence -------------------------------------------------------------

void ZVideoDataSource::Save(QDomElement& element)
{
    ZDataSource::Save(element);
    QList<ExperimentUID> ids;
    GetFileSetIDList(ids, ZData::DataSetFilter::Enum(13));
    for (const ExperimentUID& id : qAsConst(ids)) {
        QDomElement child = element.ownerDocument().createElement(QStringLiteral("FileSet"));
        mSets.value(id)->Save(child);
        element.appendChild(child);
    }
}

void ZVideoDataSource::Open(QDomElement& element)
{
    ZDataSource::Open(element);
    ClearFileSetList();
    for (QDomElement child = element.firstChildElement(QStringLiteral("FileSet")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("FileSet"))) {
        auto* set = new ZFileSet(ZData::NullSetID, 0, ZData::DataParameter::DataGroup::Run, false, this);
        set->Open(child);
        AddFileSetToList(set);
    }
}
