#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZConfigurableMeasurement.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/timing/SurrogateTimeSync.h"
#include "datarepository/timing/ZClockTimerMeasurement.h"
#include "datarepository/timing/ZDataTimer.h"

#include <memory>

// ---- The experiment clock, replay players, clock timers ----

void ZDataRepository::CreateDataTimer()
{
    auto timer = std::make_unique<ZDataTimer>(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(),
        dynamic_cast<ZTimeMeasurement*>(d->registry.mMasterTimeMeasurement));
    timer->AddMeasurementReference();
    if (!AppendSource(timer.get()))
        return;
    d->registry.mDataTimer = timer.release(); // the list owns it
}

ZDataTimer* ZDataRepository::GetDataTimerObject() const
{
    return dynamic_cast<ZDataTimer*>(d->registry.mDataTimer);
}

ZData::IDataTimer* ZDataRepository::GetDataTimer() const
{
    return GetDataTimerObject();
}

ZDataToken ZDataRepository::GetDataTimerToken() const
{
    ZDataTimer* timer = GetDataTimerObject();
    if (!timer)
        return ZDataToken();
    ZDataSet* set = timer->GetDataSet(timer->GetLatestDataSetID());
    return set ? set->GetDataToken() : ZDataToken();
}

void ZDataRepository::RegisterDataReplayTimeSync(ZData::IDataTimeSyncAndControl* player)
{
    if (!player)
        return;
    if (ZDataTimer* timer = GetDataTimerObject())
        timer->AddDataReplayTimeSyncAndControl(player);
}

void ZDataRepository::UnregisterDataReplayTimeSync(ZData::IDataTimeSyncAndControl* player)
{
    if (!player)
        return;
    if (ZDataTimer* timer = GetDataTimerObject())
        timer->RemoveDataReplayTimeSyncAndControl(player);
}

void ZDataRepository::SynchronizeExperimentClockTime(const ZDataValue& time)
{
    if (d->runs.mSurrogateTimeSync)
        d->runs.mSurrogateTimeSync->SetTimeSync(time);
}

bool ZDataRepository::HasSurrogateTimeSync() const
{
    return d->runs.mSurrogateTimeSync != nullptr;
}

void ZDataRepository::StopDataCollection()
{
    switch (d->runs.mCollectionKind) {
    case CollectionKind::RunData:
        StopCollectingRunData();
        break;
    case CollectionKind::RemoteRunData:
        StopCollectingRemoteRunData();
        break;
    case CollectionKind::LoggedData:
        StopCollectingLoggedData();
        break;
    case CollectionKind::Replay:
        StopDataReplay();
        break;
    default:
        break;
    }
}

void ZDataRepository::NotifyReceivedStopTime(ZDataSource*)
{
    for (ZDataSource* source : qAsConst(d->registry.mDataSources))
        if (source && !source->IsDeleted() && source->HasStopTime() && !source->HasReceivedStopTime())
            return;
    if (ZDataTimer* timer = GetDataTimerObject())
        timer->SetOKToNotifyStopTime(true);
}

ZDataToken ZDataRepository::AddUserClockTimer(bool tracksRuns, bool useFixedLengthDataSets)
{
    // The running number counts the clock timers the repository holds.
    int number = 1;
    for (ZDataSource* source : qAsConst(d->registry.mDataSources))
        if (source && source->GetDataSourceType() == ZData::DataSourceType::ClockTimer)
            ++number;
    auto* timer = new ZClockTimerMeasurement(
        ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), tracksRuns, useFixedLengthDataSets);
    const QString name
        = QString(d->names.mUserClockTimeNameFormat).replace(QStringLiteral("%1"), QString::number(number));
    timer->SetMeasurementName(name);
    return AddNewDataMeasurement(name, timer);
}

ZDataToken ZDataRepository::AddConfigurableMeasurement(const QString& name,
    ZData::GenericMeasurementType::Enum generic, ZData::DataParameter::DataGroup::Enum group,
    ZData::BufferStorageType::Enum storage, ZData::DataType::Enum dataType,
    ZData::IndependentVariableType::Enum independent, ZData::IndependentVariableType::Enum natural,
    bool singleDataSet, bool tracksRuns, int runTrackingMode, bool persist)
{
    return AddNewDataMeasurement(name,
        new ZConfigurableMeasurement(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), generic,
            group, storage, dataType, independent, natural, singleDataSet, tracksRuns, runTrackingMode,
            persist));
}

void ZDataRepository::SetDataTimerCountdown(double countdown, bool countdownOn)
{
    ZDataTimer* timer = GetDataTimerObject();
    if (!timer)
        return;
    if (countdownOn)
        timer->SetCountdownTime(countdown);
    else
        timer->ClearCountdownTime();
}

void ZDataRepository::HoldDataTimerStopNotice(double stopTime)
{
    // The stop is announced once every source has received it.
    ZDataTimer* timer = GetDataTimerObject();
    if (timer && stopTime >= 0.0 && stopTime < ZData::MaxTimeValue)
        timer->SetOKToNotifyStopTime(false);
}

void ZDataRepository::ResetIdleDataTimer()
{
    if (d->runs.mRecordingMode != ZData::RecordingMode::None)
        return;
    if (ZDataTimer* timer = GetDataTimerObject())
        timer->Reset();
}

void ZDataRepository::StopRemoteDataTimer()
{
    // Left collecting, the data timer would ignore the next run's start.
    if (ZDataTimer* timer = GetDataTimerObject())
        timer->StopCollectinRemoteData();
}
