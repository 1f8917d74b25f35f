#include "datarepository/repository/ZDataRepository.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/video/ZVideoDataSource.h"
#include "datarepository/video/ZVideoSnapshotDataSource.h"

// ---- Replay of a recorded run ----

namespace ZDataRepositoryReplayNs {

using ReplayTimeDelegate = ZTwoArgDelegate<ZDataRepository, ZDataRepository, ZData::IDataReplayControl&,
    ZData::ZDataReplayTimeUpdatedEventArgs&>;

// The source as a data measurement the repository replays, or null.
ZDataMeasurement* ReplayedMeasurement(ZDataSource* source)
{
    if (!source || source->IsDeleted()
        || !ZDataRepository::IsRepositoryDataMeasurement(source->GetDataSourceType()))
        return nullptr;
    return dynamic_cast<ZDataMeasurement*>(source);
}

} // namespace ZDataRepositoryReplayNs

ZData::IDataReplayControl* ZDataRepository::GetDataReplayControl() const
{
    // The data timer is the replay clock; it offers the control as a second face.
    return dynamic_cast<ZData::IDataReplayControl*>(d->registry.mDataTimer);
}

void ZDataRepository::StartDataReplay(ZData::DataParameter::DataGroup::Enum, unsigned int run)
{
    using namespace ZDataRepositoryReplayNs;
    if (d->runs.mCollectionKind == CollectionKind::Replay)
        return;
    d->runs.mReplayChanging = true;
    d->runs.mCollectionKind = CollectionKind::Replay;
    ZData::IDataReplayControl* control = GetDataReplayControl();
    if (control)
        control->ReplayTimeUpdatedEvent.AddDelegate(
            ReplayTimeDelegate(this, &ZDataRepository::OnReplayTimeUpdated));

    const ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    d->runs.mRunGroupID = parameters ? parameters->GetUniqueRunGroupID(run) : ZData::NullUniqueGroupID;
    // A run without parameters replays nothing; StopDataReplay still ends it.
    if (d->runs.mRunGroupID == ZData::NullUniqueGroupID) {
        d->runs.mReplayChanging = false;
        return;
    }
    // A measurement starting its replay does not change the list; the copy
    // keeps the walk safe should one ever do so.
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources)
        if (ZDataMeasurement* measurement = ReplayedMeasurement(source))
            measurement->StartDataReplay(d->runs.mRunGroupID, control);
    const ExperimentUID runID = d->runs.mRunGroupID;
    ForEachLiveVideoSource([&](ZVideoDataSource* file) { file->StartDataReplay(runID); },
        [&](ZVideoSnapshotDataSource* snapshots) { snapshots->StartDataReplay(runID, control); });
    d->runs.mReplayChanging = false;
}

void ZDataRepository::StopDataReplay()
{
    using namespace ZDataRepositoryReplayNs;
    d->runs.mReplayChanging = true;
    if (ZData::IDataReplayControl* control = GetDataReplayControl()) {
        control->Pause();
        control->ReplayTimeUpdatedEvent.RemoveDelegate(
            ReplayTimeDelegate(this, &ZDataRepository::OnReplayTimeUpdated));
    }
    // A recording owns the collection state: a stray stop of a replay must
    // not take its run away.
    const bool recording = d->runs.mCollectionKind != CollectionKind::None
        && d->runs.mCollectionKind != CollectionKind::Replay;
    if (!recording)
        d->runs.mCollectionKind = CollectionKind::None;
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources)
        if (ZDataMeasurement* measurement = ReplayedMeasurement(source))
            measurement->StopDataReplay();
    ForEachLiveVideoSource([](ZVideoDataSource* file) { file->StopDataReplay(); },
        [](ZVideoSnapshotDataSource* snapshots) { snapshots->StopDataReplay(); });
    if (!recording)
        d->runs.mRunGroupID = ZData::NullUniqueGroupID;
    d->runs.mReplayChanging = false;
}

void ZDataRepository::OnReplayTimeUpdated(
    ZData::IDataReplayControl&, ZData::ZDataReplayTimeUpdatedEventArgs& args)
{
    using namespace ZDataRepositoryReplayNs;
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (ZDataMeasurement* measurement = ReplayedMeasurement(source)) {
            // Each measurement gets its own copy: none can move another's time.
            ZDataValue time = args.mTime;
            measurement->GotoReplayTime(time);
        }
    }
}
