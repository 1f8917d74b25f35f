#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IVideoAnalysisMeasurement.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/video/ZVideoAnalysisMeasurement.h"
#include "datarepository/video/ZVideoDataSource.h"
#include "datarepository/video/ZVideoSnapshotDataSource.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IVideoMeasurement.h"
#include "interface/api/IVideoSensor.h"

// The repository's video sources (a camera's file or snapshots per run) and
// video-analysis measurements: made on request or when the hub reports a
// camera's measurement, and looked up by identifier.

// ---- Lookups ----

bool ZDataRepository::IsLiveVideoSource(ZDataSource* source)
{
    if (!source || source->IsDeleted())
        return false;
    const ZData::DataSourceType::Enum type = source->GetDataSourceType();
    return type == ZData::DataSourceType::VideoFile || type == ZData::DataSourceType::VideoSnapshot;
}

ZData::IVideoDataSource* ZDataRepository::GetVideoDataSource(const ExperimentUID& id)
{
    ZDataSource* source = FindDataSource(id);
    const ZData::DataSourceType::Enum type
        = source ? source->GetDataSourceType() : ZData::DataSourceType::Enum(0);
    if (type != ZData::DataSourceType::VideoFile && type != ZData::DataSourceType::VideoSnapshot)
        return nullptr;
    return FaceAs<ZData::IVideoDataSource>(source);
}

ZData::IVideoAnalysisMeasurement* ZDataRepository::GetVideoAnalysisMeasurement(const ExperimentUID& id)
{
    ZDataSource* source = FindDataSource(id);
    if (!source || source->GetDataSourceType() != ZData::DataSourceType::VideoAnalysis)
        return nullptr;
    return FaceAs<ZData::IVideoAnalysisMeasurement>(source);
}

ZVideoDataSource* ZDataRepository::GetActualVideoSource(const ExperimentUID& id) const
{
    return GetActualVideoSource(FindDataSource(id));
}

ZVideoDataSource* ZDataRepository::GetActualVideoSource(ZDataSource* source)
{
    if (!source || source->GetDataSourceType() != ZData::DataSourceType::VideoFile)
        return nullptr;
    return dynamic_cast<ZVideoDataSource*>(source);
}

// ---- Making ----

ZDataToken ZDataRepository::AddVideoDataSource(
    const QString& name, ZData::IVideoDataSource* face, ZDataSource* source)
{
    if (!face || !source)
        return ZDataToken();
    const ZDataToken token = face->GetDataToken();
    face->SetLongName(name);
    if (!AppendSource(source)) {
        // An identifier appears once in the list; the object is ours to drop.
        delete source;
        return ZDataToken();
    }
    // Video sources hold no values that the independent masters could follow.
    RaiseDataSourceAdded(source);
    return token;
}

ZDataToken ZDataRepository::AddVideoAnalysisMeasurement(ZData::GenericMeasurementType::Enum generic,
    const QString& name, const QString& qualifier, ZData::IndependentVariableType::Enum independent,
    Drovek::IVideoSensor* sensor, ZData::IAnalysisObjectInfo* info)
{
    auto* measurement = new ZVideoAnalysisMeasurement(
        ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), generic, independent);
    measurement->SetVideoSensor(sensor);
    measurement->SetAnalysisObjectInfo(info);
    measurement->SetDataSourceNameQualifier(qualifier);
    // A measurement made during a replay joins it at once.
    if (d->runs.mCollectionKind == CollectionKind::Replay)
        measurement->StartDataReplay(d->runs.mRunGroupID, GetDataReplayControl());
    return AddNewDataMeasurement(name, measurement);
}

ZData::IVideoDataSource* ZDataRepository::CreateVideoDataSource(const QString& name)
{
    auto* source = new ZVideoDataSource(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID());
    source->SetLongName(name);
    return source;
}

ZData::IVideoDataSource* ZDataRepository::CreateVideoSnapshotDataSource(
    const QString& name, bool withoutCamera)
{
    auto* source = new ZVideoSnapshotDataSource(
        ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), withoutCamera);
    ZData::IVideoDataSource* face = source;
    if (AddVideoDataSource(name, face, source).GetDataSourceID() == ZData::NullDataSourceID)
        return nullptr;
    return face;
}

// ---- The hub's cameras ----

void ZDataRepository::OnCanRemoveVideoSensor(Drovek::IDrovek&, Drovek::VideoSensorQueryEventArgs& query)
{
    const Drovek::VideoMeasurementCollection measurements
        = query.mSensor ? query.mSensor->Measurements() : Drovek::VideoMeasurementCollection();
    long long references = 0;
    for (Drovek::IVideoMeasurement* measurement : measurements) {
        ZVideoDataSource* video = measurement ? GetActualVideoSource(measurement->GetEUID()) : nullptr;
        if (!video)
            continue;
        // A recorded video would lose its camera.
        if (video->GetNumberOfFileSets() > 0) {
            query.mAnswer = false;
            return;
        }
        references += video->GetMeasurementReferenceCount();
    }
    query.mAnswer = references == 0;
}

void ZDataRepository::OnVideoMeasurementAdded(Drovek::IDrovek&, Drovek::VideoMeasurementEventArgs& args)
{
    Drovek::IVideoMeasurement* measurement = args.mMeasurement;
    if (!measurement)
        return;
    const ExperimentUID id = measurement->GetEUID();
    if (ZDataSource* live = FindDataSource(id)) {
        // The source of an earlier appearance of the camera takes it again;
        // a second source with the identifier is never made.
        if (auto* video = dynamic_cast<ZVideoDataSource*>(live); video && !video->GetVideoMeasurement())
            video->ConnectToMeasurement(measurement);
        else if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(live);
                 snapshots && !snapshots->GetVideoMeasurement())
            snapshots->ConnectToMeasurement(measurement);
        return;
    }
    // Without restore, a deleted source of the identifier is stale.
    if (FindDeletedDataSource(id))
        RemoveDeletedDataSource(id);

    Drovek::IVideoSensor* sensor = measurement->GetSensor();
    if (sensor && sensor->DoesSnapshots()) {
        auto* snapshots = new ZVideoSnapshotDataSource(id);
        if (!snapshots->ConnectToMeasurement(measurement)) {
            delete snapshots;
            return;
        }
        AddVideoDataSource(measurement->GetMeasurementName(), snapshots, snapshots);
        return;
    }
    auto* video = new ZVideoDataSource(id);
    if (!video->ConnectToMeasurement(measurement)) {
        delete video;
        return;
    }
    AddVideoDataSource(measurement->GetMeasurementName(), video, video);
}

void ZDataRepository::OnVideoMeasurementRemoved(
    Drovek::IDrovek&, Drovek::VideoMeasurementRemovedEventArgs& args)
{
    Drovek::IVideoMeasurement* measurement = args.mMeasurement;
    if (!measurement)
        return;
    const ExperimentUID id = measurement->GetEUID();
    ZVideoDataSource* video = GetActualVideoSource(id);
    if (!video)
        video = GetActualVideoSource(FindDeletedDataSource(id));
    if (!video) {
        // A snapshot source keeps its sets, but not a camera that is gone.
        if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(FindDataSource(id));
            snapshots && snapshots->GetVideoMeasurement() == measurement)
            snapshots->DisconnectFromMeasurement();
        return;
    }
    if (args.mKeep) {
        RemoveDataSourceFromList(id, true);
        video->DisconnectFromMeasurement();
        return;
    }
    video->DisconnectFromMeasurement();
    RemoveDataSourceFromList(id, false);
}

void ZDataRepository::OnVideoMeasurementRestored(Drovek::IDrovek&, Drovek::VideoMeasurementEventArgs& args)
{
    Drovek::IVideoMeasurement* measurement = args.mMeasurement;
    if (!measurement)
        return;
    const ExperimentUID id = measurement->GetEUID();
    if (ZVideoDataSource* video = GetActualVideoSource(FindDeletedDataSource(id))) {
        video->ConnectToMeasurement(measurement);
        RecoverDataSource(id);
        return;
    }
    // A snapshot source that lost its camera takes it back.
    if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(FindDataSource(id));
        snapshots && !snapshots->GetVideoMeasurement())
        snapshots->ConnectToMeasurement(measurement);
}
