#include "datarepository/repository/ZDataRepository.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/ZDataMeasurement.h"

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
    return dynamic_cast<ZData::IDataReplayControl*>(mDataTimer);
}

void ZDataRepository::StartDataReplay(ZData::DataParameter::DataGroup::Enum, unsigned int run)
{
    using namespace ZDataRepositoryReplayNs;
    if (mCollectionKind == CollectionKind::Replay)
        return;
    mReplayChanging = true;
    mCollectionKind = CollectionKind::Replay;
    ZData::IDataReplayControl* control = GetDataReplayControl();
    if (control)
        control->ReplayTimeUpdatedEvent.AddDelegate(
            ReplayTimeDelegate(this, &ZDataRepository::OnReplayTimeUpdated));

    const ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    mRunGroupID = parameters ? parameters->GetUniqueRunGroupID(run) : ZData::NullUniqueGroupID;
    // A run without parameters replays nothing; StopDataReplay still ends it.
    if (mRunGroupID == ZData::NullUniqueGroupID) {
        mReplayChanging = false;
        return;
    }
    // A measurement starting its replay does not change the list; the copy
    // keeps the walk safe should one ever do so.
    const QList<ZDataSource*> sources = mDataSources;
    for (ZDataSource* source : sources)
        if (ZDataMeasurement* measurement = ReplayedMeasurement(source))
            measurement->StartDataReplay(mRunGroupID, control);
    mReplayChanging = false;
}

void ZDataRepository::StopDataReplay()
{
    using namespace ZDataRepositoryReplayNs;
    mReplayChanging = true;
    if (ZData::IDataReplayControl* control = GetDataReplayControl()) {
        control->Pause();
        control->ReplayTimeUpdatedEvent.RemoveDelegate(
            ReplayTimeDelegate(this, &ZDataRepository::OnReplayTimeUpdated));
    }
    // A recording owns the collection state: a stray stop of a replay must
    // not take its run away.
    const bool recording
        = mCollectionKind != CollectionKind::None && mCollectionKind != CollectionKind::Replay;
    if (!recording)
        mCollectionKind = CollectionKind::None;
    const QList<ZDataSource*> sources = mDataSources;
    for (ZDataSource* source : sources)
        if (ZDataMeasurement* measurement = ReplayedMeasurement(source))
            measurement->StopDataReplay();
    if (!recording)
        mRunGroupID = ZData::NullUniqueGroupID;
    mReplayChanging = false;
}

void ZDataRepository::OnReplayTimeUpdated(
    ZData::IDataReplayControl&, ZData::ZDataReplayTimeUpdatedEventArgs& args)
{
    using namespace ZDataRepositoryReplayNs;
    const QList<ZDataSource*> sources = mDataSources;
    for (ZDataSource* source : sources) {
        if (ZDataMeasurement* measurement = ReplayedMeasurement(source)) {
            // Each measurement gets its own copy: none can move another's time.
            ZDataValue time = args.mTime;
            measurement->GotoReplayTime(time);
        }
    }
}
