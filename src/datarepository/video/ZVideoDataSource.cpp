#include "datarepository/video/ZVideoDataSource.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/video/ZFileSet.h"
#include "datarepository/video/ZVideoSetLists.h"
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

ExperimentUID ZVideoDataSource::Resolve(const ExperimentUID& id) const
{
    return id == ZData::LatestDataSet ? GetLastFileSetID() : id;
}

ExperimentUID ZVideoDataSource::GetLastFileSetID() const
{
    return ZVideoSetLists::LastSetID(mFileSets);
}

void ZVideoDataSource::GetFileSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) const
{
    ZVideoSetLists::SetIDList(mFileSets, ids, filter);
}

void ZVideoDataSource::GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum)
{
    ZVideoSetLists::DataSetList(mFileSets, sets);
}

ZData::IDataInfo* ZVideoDataSource::GetDataInfo(
    ZData::DataParameter::DataGroup::Enum group, unsigned int number)
{
    return ZVideoSetLists::SetOfNumber(mFileSets, group, number);
}

ZData::IDataInfo* ZVideoDataSource::GetDataInfo(const ExperimentUID& setID)
{
    return mFileSets.value(Resolve(setID), nullptr);
}

ZFileSet* ZVideoDataSource::GetFileSet(const ExperimentUID& id) const
{
    if (id == ZData::NullSetID)
        return nullptr;
    return mFileSets.value(Resolve(id), nullptr);
}

bool ZVideoDataSource::GetFileName(const ExperimentUID& id, QString& fileName) const
{
    ZFileSet* set = mFileSets.value(Resolve(id), nullptr);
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
    if (mFileSets.contains(id)) {
        // Another set is listed under this identifier; only a recording set
        // is kept by its reference until the recording stops.
        if (set != mRecordingFileSet)
            DropKeepingFile(set);
        return;
    }
    mFileSets.insert(id, set);
    ZData::ZDataSetAddedEventArgs args(id, set->GetDataGroup(), set->GetDataGroupNumber(), nullptr);
    args.mDataInfo = set;
    RaiseFileSetAddedEvent(args);
}

void ZVideoDataSource::ForgetReferences(const ZFileSet* set)
{
    if (mRecordingFileSet == set)
        mRecordingFileSet = nullptr;
    if (mReplayedFileSet == set)
        mReplayedFileSet = nullptr;
}

void ZVideoDataSource::DeleteFileSetFromList(const ExperimentUID& requested, bool keep)
{
    const ExperimentUID id = Resolve(requested);
    if (ZFileSet* set = mFileSets.take(id)) {
        ForgetReferences(set);
        if (keep)
            mDeletedFileSets.append(set);
        ZData::ZDataSetDeletedEventArgs args(id, nullptr, keep);
        args.mDataInfo = set;
        RaiseFileSetRemovedEvent(args);
        if (!keep)
            delete set;
        return;
    }
    if (keep)
        return;
    ZFileSet* set = RemoveFileSetFromDeletedList(id);
    if (set == nullptr)
        return;
    ZData::ZDataSetDeletedEventArgs args(id, nullptr, false);
    args.mDataInfo = set;
    RaiseFileSetRemovedEvent(args);
    delete set;
}

void ZVideoDataSource::RecoverDeletedFileSet(const ExperimentUID& id)
{
    ZFileSet* set = RemoveFileSetFromDeletedList(id);
    if (set == nullptr)
        return;
    const bool listed = !mFileSets.contains(id);
    if (listed)
        mFileSets.insert(id, set);
    ZData::ZDataSetUndeletedEventArgs args(id, nullptr);
    args.mDataInfo = set;
    RaiseFileSetRecoveredEvent(args);
    // No list keeps a set whose identifier was listed again meanwhile.
    if (!listed)
        DropKeepingFile(set);
}

int ZVideoDataSource::FindIndexOfDeletedFileSet(const ExperimentUID& id) const
{
    for (int k = mDeletedFileSets.size() - 1; k >= 0; --k) {
        if (mDeletedFileSets.at(k)->GetDataSetID() == id)
            return k;
    }
    return -1;
}

ZFileSet* ZVideoDataSource::RemoveFileSetFromDeletedList(const ExperimentUID& id)
{
    const int index = FindIndexOfDeletedFileSet(id);
    return index < 0 ? nullptr : mDeletedFileSets.takeAt(index);
}

void ZVideoDataSource::ClearFileSetList()
{
    while (!mDeletedFileSets.isEmpty())
        DeleteFileSetFromList(mDeletedFileSets.last()->GetDataSetID(), false);
    QList<ExperimentUID> ids;
    GetFileSetIDList(ids, ZData::DataSetFilter::Enum(13));
    for (const ExperimentUID& id : qAsConst(ids))
        DeleteFileSetFromList(id, false);
    // A set listed twice under one identifier never happens, but a set
    // filtered out above must not outlive the source either.
    while (!mFileSets.isEmpty())
        DeleteFileSetFromList(mFileSets.firstKey(), false);
    // A recording set that was never listed is still owned here.
    delete mRecordingFileSet;
    mRecordingFileSet = nullptr;
    mReplayedFileSet = nullptr;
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

void ZVideoDataSource::SetMeasurementName(const QString& name)
{
    if (name == mMeasurementName || !MeasurementNameChangedEvent.HasDelegates())
        return;
    ZData::ZNameChangedEventArgs args(mMeasurementName, name, 4);
    mMeasurementName = name;
    MeasurementNameChangedEvent.Fire(*this, args);
}

// ---- camera ------------------------------------------------------------------

Drovek::IVideoSensor* ZVideoDataSource::GetVideoSensor()
{
    return mMeasurement ? mMeasurement->GetSensor() : nullptr;
}

bool ZVideoDataSource::IsSensorConnected() const
{
    Drovek::IVideoSensor* sensor = mMeasurement ? mMeasurement->GetSensor() : nullptr;
    return sensor != nullptr && sensor->IsSensorConnected();
}

bool ZVideoDataSource::ConnectToMeasurement(Drovek::IVideoMeasurement* measurement)
{
    if (measurement == nullptr || mMeasurement != nullptr)
        return false;
    mMeasurement = measurement;
    mBaseUnit = measurement->GetUnitType();
    mDefaultUnit = measurement->GetUnitType();
    mGenericType = measurement->GetMeasType();
    mMeasurementName = measurement->GetMeasurementName();
    mLongName = measurement->GetMeasurementName();
    return true;
}

void ZVideoDataSource::StartDataReplay(const ExperimentUID& id)
{
    if (ZFileSet* set = mFileSets.value(id, nullptr))
        mReplayedFileSet = set;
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
    if (mRecordingFileSet != nullptr && !mFileSets.contains(mRecordingFileSet->GetDataSetID()))
        delete mRecordingFileSet;
    mRecordingFileSet = nullptr;

    auto* set = new ZFileSet(runID, number, group, true, this);
    QString fileName = set->GetFileName() + sensor->GetFileExtension();
    set->SetFileName(fileName);
    mRecordingFileSet = set;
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
    if (mRecordingFileSet != nullptr && !mFileSets.contains(mRecordingFileSet->GetDataSetID()))
        AddFileSetToList(mRecordingFileSet);
}

void ZVideoDataSource::StopRecordingData()
{
    if (mRecordingFileSet == nullptr)
        return;
    Drovek::IVideoSensor* sensor = GetVideoSensor();
    if (sensor != nullptr)
        sensor->SetIsPreTriggering(false);
    ZFileSet* listed = mFileSets.value(mRecordingFileSet->GetDataSetID(), nullptr);
    if (listed == mRecordingFileSet) {
        if (sensor != nullptr)
            listed->SetSyncOffset(sensor->GetEstimatedSyncOffset());
    } else {
        // Never listed (a pre-start that never kept data): its file goes,
        // unless a listed set of the same run names that file.
        if (listed != nullptr && listed->GetFileName() == mRecordingFileSet->GetFileName())
            mRecordingFileSet->ReleaseFile();
        delete mRecordingFileSet;
    }
    mRecordingFileSet = nullptr;
}

// ---- persistence -------------------------------------------------------------

void ZVideoDataSource::Save(QDomElement& element)
{
    ZDataSource::Save(element);
    QList<ExperimentUID> ids;
    GetFileSetIDList(ids, ZData::DataSetFilter::Enum(13));
    for (const ExperimentUID& id : qAsConst(ids)) {
        QDomElement child = element.ownerDocument().createElement(QStringLiteral("FileSet"));
        mFileSets.value(id)->Save(child);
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
