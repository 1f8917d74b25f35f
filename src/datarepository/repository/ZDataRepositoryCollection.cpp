#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "datarepository/video/ZVideoDataSource.h"
#include "datarepository/video/ZVideoSnapshotDataSource.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IInterface.h"
#include "interface/api/ISensor.h"

#include <QDateTime>
#include <QMap>
#include <QVariant>

#include <cmath>

// ---- Run data collection: starting, keeping and stopping runs ----

namespace ZDataRepositoryCollectionNs {

using DataGroup = ZData::DataParameter::DataGroup::Enum;
constexpr DataGroup RunGroup = ZData::DataParameter::DataGroup::Run;
// The monitor run belongs to no trial.
constexpr unsigned int MonitorRunNumber = 0xFFFFFFFCu;

// The source as a live data measurement of the repository, or null.
ZDataMeasurement* LiveMeasurement(ZDataSource* source)
{
    if (!source || source->IsDeleted()
        || !ZDataRepository::IsRepositoryDataMeasurement(source->GetDataSourceType()))
        return nullptr;
    return dynamic_cast<ZDataMeasurement*>(source);
}

// A stop time the data timer must hold back until every source has it.
bool IsRealStopTime(double stopTime)
{
    return stopTime >= 0.0 && stopTime < ZData::MaxTimeValue;
}

void WriteRunParameter(const ExperimentUID& run, const ExperimentUID& parameter, const QVariant& value)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters)
        return;
    QVariant copy = value;
    parameters->_SetRunParameterValue(run, parameter, copy, true, false);
}

// The period of every sensor but photogate timers, by the sensor's braced
// identifier; a later sensor with the same identifier wins.
QMap<QString, QVariant> SampleRateMap(const Drovek::SensorCollection& sensors)
{
    QMap<QString, QVariant> rates;
    for (Drovek::ISensor* sensor : sensors) {
        if (!sensor || sensor->IsPhotogateTimerSensor())
            continue;
        rates.insert(sensor->GetEUID().toString(), QVariant(sensor->GetSamplePeriod(true)));
    }
    return rates;
}

} // namespace ZDataRepositoryCollectionNs

ExperimentUID ZDataRepository::ChooseRunGroupID(
    ZData::DataParameter::DataGroup::Enum group, unsigned int number) const
{
    const ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (group == ZDataRepositoryCollectionNs::RunGroup && parameters
        && parameters->RunParameterSetExists(number))
        return parameters->GetUniqueRunGroupID(number);
    return ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
}

void ZDataRepository::AddNewRunParameters(const Drovek::SensorCollection& sensors, const ExperimentUID& run,
    unsigned int number, QString name, ZData::RecordingMode::Enum mode)
{
    using namespace ZDataRepositoryCollectionNs;
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters)
        return;
    bool existing = false;
    if (parameters->RunParameterSetExists(number)) {
        const ExperimentUID held = parameters->GetUniqueRunGroupID(number);
        if (held == run)
            existing = true;
        else
            parameters->DeleteRunParameterSet(held, false);
    }
    if (!existing) {
        const ExperimentUID trial = number == MonitorRunNumber ? ZData::NullSetID : d->runs.mCurrentTrialID;
        unsigned int previous = 0;
        parameters->GetPreviousRunNumber(number, d->runs.mCurrentTrialID, previous);
        parameters->CreateRunParameterSet(run);
        WriteRunParameter(run, ZData::DataParameter::TrialID, QVariant(QUuid(trial)));
        WriteRunParameter(run, ZData::DataParameter::RunNumber, QVariant(number));
        WriteRunParameter(run, ZData::DataParameter::RunName, QVariant(name));
        // The new run inherits the user-defined values of the run before it.
        parameters->AssignUserRunParameterValues(number, previous, trial);
    }
    WriteRunParameter(run, ZData::DataParameter::RecordingMode, QVariant(int(mode)));
    WriteRunParameter(run, ZData::DataParameter::SampleRates, QVariant(SampleRateMap(sensors)));
}

void ZDataRepository::PrepareNewRunParameters(const ExperimentUID& run, unsigned int number, QString name)
{
    if (name.isEmpty())
        name = QStringLiteral("!Run %1!").arg(number);
    Drovek::IDrovek* hub = Drovek::Hardware();
    AddNewRunParameters(hub ? hub->GetSensors() : Drovek::SensorCollection(), run, number, name,
        ZData::RecordingMode::Continuous);
}

void ZDataRepository::RaiseCollectionEvent(bool started, bool resumed)
{
    ZEvent<ZData::IRepository&, ZData::DataCollectionEventArgs&>& event
        = started ? StartedRecordingData : StoppedRecordingData;
    if (!event.HasDelegates())
        return;
    ZData::DataCollectionEventArgs args(d->runs.mRecordingMode, d->runs.mPreviousRecordingMode,
        d->runs.mCountdownTime, d->runs.mCountdownOn, d->runs.mRunGroupID, resumed);
    event.Fire(*this, args);
}

void ZDataRepository::StartCollectingRunData(ZData::DataParameter::DataGroup::Enum group, unsigned int number,
    const QString& name, ZData::RecordingMode::Enum mode, double countdown, bool countdownOn, double stopTime)
{
    using namespace ZDataRepositoryCollectionNs;
    if (IsCollectingData())
        return;
    d->mOverflowReported = false;
    d->runs.mRunGroupID = ChooseRunGroupID(group, number);
    if (group == RunGroup) {
        Drovek::IDrovek* hub = Drovek::Hardware();
        AddNewRunParameters(
            hub ? hub->GetSensors() : Drovek::SensorCollection(), d->runs.mRunGroupID, number, name, mode);
    }
    d->runs.mPreviousRecordingMode = d->runs.mRecordingMode;
    d->runs.mRecordingMode = mode;
    d->runs.mCountdownTime = countdown;
    d->runs.mCollectionDataGroup = group;
    d->runs.mCountdownOn = countdownOn;
    d->runs.mStopTime = stopTime;
    d->runs.mCollectionKind = CollectionKind::RunData;
    // Only a continuous run ends by itself at its stop time.
    const double sourceStopTime = mode == ZData::RecordingMode::Continuous ? stopTime : ZData::MaxTimeValue;
    const ExperimentUID run = d->runs.mRunGroupID;
    ForEachRunCollectingMeasurement(
        [&](ZDataMeasurement* measurement) {
            measurement->SuspendEventFiring();
            if (measurement == d->registry.mDataTimer)
                SetDataTimerCountdown(countdown, countdownOn);
            measurement->StartCollectingData(
                run, group, number, mode, countdown, countdownOn, sourceStopTime, true);
        },
        [&](ZDataSource* source) {
            if (auto* file = dynamic_cast<ZVideoDataSource*>(source))
                file->StartRecordingData(run, group, number, mode);
            else if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(source))
                snapshots->StartRecordingData(run, group, number, mode);
        });
    HoldDataTimerStopNotice(stopTime);
    if (group == RunGroup && run != ZData::NullUniqueGroupID) {
        const QDateTime now = QDateTime::currentDateTime();
        WriteRunParameter(run, ZData::DataParameter::RecordingStartTime, QVariant(now));
        WriteRunParameter(run, ZData::DataParameter::RunStartTime, QVariant(now));
    }
    ResumeAllMeasurementEventFiring();
    RaiseCollectionEvent(true, false);
}

void ZDataRepository::ForEachRunCollectingMeasurement(const std::function<void(ZDataMeasurement*)>& action,
    const std::function<void(ZDataSource*)>& videoAction)
{
    using namespace ZDataRepositoryCollectionNs;
    for (ZDataSource* master : { d->registry.mMasterTimeMeasurement, d->registry.mMasterDateTimeMeasurement })
        if (ZDataMeasurement* measurement = LiveMeasurement(master))
            action(measurement);
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        // The time masters come first and the data timer last, once each.
        if (source == d->registry.mMasterTimeMeasurement || source == d->registry.mMasterDateTimeMeasurement
            || source == d->registry.mDataTimer)
            continue;
        if (videoAction && IsLiveVideoSource(source)) {
            videoAction(source);
            continue;
        }
        ZDataMeasurement* measurement = LiveMeasurement(source);
        if (measurement && measurement->DataSetsTrackRuns())
            action(measurement);
    }
    if (ZDataMeasurement* timer = LiveMeasurement(d->registry.mDataTimer))
        action(timer);
}

void ZDataRepository::ForEachLiveVideoSource(const std::function<void(ZVideoDataSource*)>& fileAction,
    const std::function<void(ZVideoSnapshotDataSource*)>& snapshotAction)
{
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (!IsLiveVideoSource(source))
            continue;
        if (auto* file = dynamic_cast<ZVideoDataSource*>(source))
            fileAction(file);
        else if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(source))
            snapshotAction(snapshots);
    }
}

void ZDataRepository::ResumeCollectingRunData(unsigned int number)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters)
        return;
    const ExperimentUID run = parameters->GetUniqueRunGroupID(number);
    QVariant modeValue;
    parameters->_GetRunParameterValue(modeValue, run, ZData::DataParameter::RecordingMode);
    const auto mode = ZData::RecordingMode::Enum(modeValue.toInt());
    d->runs.mPreviousRecordingMode = d->runs.mRecordingMode;
    d->runs.mRecordingMode = mode;
    d->runs.mRunGroupID = run;
    d->runs.mCollectionDataGroup = ZDataRepositoryCollectionNs::RunGroup;
    d->runs.mCountdownTime = 0.0;
    d->runs.mCountdownOn = false;
    d->runs.mStopTime = ZData::MaxTimeValue;
    // Deleted measurements and the time masters too: every one of them
    // holds its set of the run.
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (!source || !IsRepositoryDataMeasurement(source->GetDataSourceType()))
            continue;
        if (auto* measurement = dynamic_cast<ZDataMeasurement*>(source))
            measurement->ResumeCollectingData(run, mode);
    }
    RaiseCollectionEvent(true, true);
}

void ZDataRepository::StartKeepingCollectedData(double start, double before)
{
    using namespace ZDataRepositoryCollectionNs;
    if (d->runs.mRecordingMode != ZData::RecordingMode::PreStart)
        return;
    d->runs.mRecordingMode = ZData::RecordingMode::Continuous;
    d->runs.mPreviousRecordingMode = ZData::RecordingMode::PreStart;
    ForEachRunCollectingMeasurement(
        [&](ZDataMeasurement* measurement) {
            measurement->SuspendEventFiring();
            measurement->StartKeepingData(start, before, d->runs.mRecordingMode, d->runs.mStopTime);
        },
        [&](ZDataSource* source) {
            // Snapshot sources keep their pre-start set as well, or it would
            // be thrown away at the stop.
            if (auto* file = dynamic_cast<ZVideoDataSource*>(source))
                file->StartKeepingData(start, before != 0.0, d->runs.mRecordingMode);
            else if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(source))
                snapshots->StartKeepingData(start, before != 0.0, d->runs.mRecordingMode);
        });
    HoldDataTimerStopNotice(d->runs.mStopTime);
    if (d->runs.mCollectionDataGroup == RunGroup && d->runs.mRunGroupID != ZData::NullUniqueGroupID)
        WriteRunParameter(
            d->runs.mRunGroupID, ZData::DataParameter::RunStartTime, QVariant(QDateTime::currentDateTime()));
    ResumeAllMeasurementEventFiring();
    d->runs.mCountdownTime = 0.0;
    d->runs.mCountdownOn = false;
    RaiseCollectionEvent(true, false);
}

ZData::DataError::Enum ZDataRepository::KeepSample(const ZDataAddress& address, ZDataValue& value)
{
    using namespace ZDataRepositoryCollectionNs;
    if (address.mIndex < 0)
        return ZData::DataError::InvalidIndex;
    const auto index = static_cast<unsigned int>(address.mIndex);
    if (address.GetDataSourceID() == ZDataToken::WildCardDataSourceID) {
        const QList<ZDataSource*> sources = d->registry.mDataSources;
        for (ZDataSource* source : sources)
            if (ZDataMeasurement* measurement = LiveMeasurement(source))
                measurement->KeepCurrentDataValue(index, value);
        return ZData::DataError::NoError;
    }
    if (ZDataMeasurement* measurement = LiveMeasurement(FindDataSource(address.GetDataSourceID())))
        return measurement->KeepCurrentDataValue(index, value);
    return ZData::DataError::InvalidValue;
}

void ZDataRepository::FinishStoppedRun()
{
    if (d->runs.mCollectionDataGroup == ZDataRepositoryCollectionNs::RunGroup
        && d->runs.mRunGroupID != ZData::NullUniqueGroupID)
        ZDataRepositoryCollectionNs::WriteRunParameter(
            d->runs.mRunGroupID, ZData::DataParameter::RunStopTime, QVariant(QDateTime::currentDateTime()));
    d->runs.mRunGroupID = ZData::NullUniqueGroupID;
}

void ZDataRepository::StopCollectingRunData()
{
    using namespace ZDataRepositoryCollectionNs;
    if (IsCollectingData()) {
        d->runs.mPreviousRecordingMode = d->runs.mRecordingMode;
        d->runs.mRecordingMode = ZData::RecordingMode::None;
        d->runs.mCountdownTime = 0.0;
        d->runs.mCountdownOn = false;
        d->runs.mManualSamplingTargets.clear();
        // The time masters and the data timer are in the list too.
        const QList<ZDataSource*> sources = d->registry.mDataSources;
        for (ZDataSource* source : sources) {
            if (ZDataMeasurement* measurement = LiveMeasurement(source)) {
                measurement->SuspendEventFiring();
                measurement->StopCollectingData(d->runs.mStopTime);
            }
        }
        // Snapshot sources end their recording too: their set takes the
        // camera's sync offset, and a pre-start set that was never kept goes.
        ForEachLiveVideoSource([](ZVideoDataSource* file) { file->StopRecordingData(); },
            [](ZVideoSnapshotDataSource* snapshots) { snapshots->StopRecordingData(); });
        d->runs.mStopTime = ZData::MaxTimeValue;
        ResumeAllMeasurementEventFiring();
        RaiseCollectionEvent(false, false);
    }
    FinishStoppedRun();
}

void ZDataRepository::StartCollectingLoggedData(
    Drovek::SensorCollection& sensors, unsigned int number, const QString& name)
{
    StartCollectingLoggedData(sensors, number, name, false);
}

void ZDataRepository::StartCollectingRemoteLoggedData(
    Drovek::SensorCollection& sensors, unsigned int number, const QString& name)
{
    StartCollectingLoggedData(sensors, number, name, true);
}

void ZDataRepository::StartCollectingLoggedData(
    Drovek::SensorCollection& sensors, unsigned int number, const QString& name, bool remote)
{
    using namespace ZDataRepositoryCollectionNs;
    if (IsCollectingData())
        return;
    d->mOverflowReported = false;
    // Logged data always makes a run.
    d->runs.mRunGroupID = ChooseRunGroupID(RunGroup, number);
    const ExperimentUID run = d->runs.mRunGroupID;
    AddNewRunParameters(sensors, run, number, name, ZData::RecordingMode::Continuous);
    d->runs.mPreviousRecordingMode = d->runs.mRecordingMode;
    d->runs.mRecordingMode = ZData::RecordingMode::Continuous;
    d->runs.mCountdownTime = 0.0;
    d->runs.mCountdownOn = false;
    d->runs.mCollectionDataGroup = RunGroup;
    d->runs.mStopTime = ZData::MaxTimeValue;
    d->runs.mCollectionKind = CollectionKind::LoggedData;
    for (ZDataSource* master :
        { d->registry.mMasterTimeMeasurement, d->registry.mMasterDateTimeMeasurement }) {
        if (ZDataMeasurement* measurement = LiveMeasurement(master)) {
            measurement->SuspendEventFiring();
            measurement->StartCollectingData(
                run, RunGroup, number, ZData::RecordingMode::Continuous, 0.0, false, 0.0, false);
        }
    }
    // Only the measurements of the given sensors take part.
    const QList<ZDataSource*> measurements = LiveSensorMeasurements();
    for (Drovek::ISensor* sensor : sensors) {
        if (!sensor)
            continue;
        for (ZDataSource* source : measurements) {
            auto* measurement = dynamic_cast<ZSensorMeasurement*>(source);
            Drovek::ISensor* bound = measurement ? measurement->GetSensor() : nullptr;
            if (!bound || bound->GetEUID() != sensor->GetEUID())
                continue;
            measurement->SuspendEventFiring();
            if (remote)
                measurement->StartCollectingRemoteData(
                    run, RunGroup, number, ZData::RecordingMode::Continuous);
            else
                measurement->StartCollectingData(
                    run, RunGroup, number, ZData::RecordingMode::Continuous, 0.0, false, 0.0, false);
        }
    }
    Drovek::IInterface* device
        = !sensors.isEmpty() && sensors.first() ? sensors.first()->GetInterface() : nullptr;
    if (run != ZData::NullUniqueGroupID && device) {
        // The run started when the device began logging, not now.
        const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(device->GetLoggingTimeStamp());
        WriteRunParameter(run, ZData::DataParameter::RecordingStartTime, QVariant(stamp));
        WriteRunParameter(run, ZData::DataParameter::RunStartTime, QVariant(stamp));
    }
    ResumeAllMeasurementEventFiring();
    RaiseCollectionEvent(true, false);
}

void ZDataRepository::StopCollectingLoggedData()
{
    StopCollectingRunData();
}

void ZDataRepository::StopCollectingRemoteLoggedData()
{
    StopCollectingRunData();
}

void ZDataRepository::StartCollectingRemoteRunData(ZData::DataParameter::DataGroup::Enum group,
    unsigned int number, const QString& name, ZData::RecordingMode::Enum mode)
{
    using namespace ZDataRepositoryCollectionNs;
    if (IsCollectingData())
        return;
    d->mOverflowReported = false;
    d->runs.mRunGroupID = ChooseRunGroupID(group, number);
    const ExperimentUID run = d->runs.mRunGroupID;
    if (group == RunGroup) {
        Drovek::IDrovek* hub = Drovek::Hardware();
        AddNewRunParameters(hub ? hub->GetSensors() : Drovek::SensorCollection(), run, number, name, mode);
    }
    d->runs.mPreviousRecordingMode = d->runs.mRecordingMode;
    d->runs.mRecordingMode = mode;
    d->runs.mCountdownTime = 0.0;
    d->runs.mCountdownOn = false;
    d->runs.mCollectionDataGroup = group;
    d->runs.mStopTime = ZData::MaxTimeValue;
    d->runs.mCollectionKind = CollectionKind::RemoteRunData;
    // A new substitute clock registers itself with the data timer.
    d->runs.mSurrogateTimeSync.reset();
    d->runs.mSurrogateTimeSync = std::make_unique<SurrogateTimeSync>();
    for (ZDataSource* master :
        { d->registry.mMasterTimeMeasurement, d->registry.mMasterDateTimeMeasurement }) {
        if (ZDataMeasurement* measurement = LiveMeasurement(master)) {
            measurement->SuspendEventFiring();
            measurement->StartCollectingData(run, group, number, mode, 0.0, false, ZData::MaxTimeValue, true);
        }
    }
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (source == d->registry.mMasterTimeMeasurement || source == d->registry.mMasterDateTimeMeasurement
            || source == d->registry.mDataTimer)
            continue;
        ZDataMeasurement* measurement = LiveMeasurement(source);
        if (measurement && measurement->DataSetsTrackRuns()) {
            measurement->SuspendEventFiring();
            measurement->StartCollectingRemoteData(run, group, number, mode);
        }
    }
    if (group == RunGroup && run != ZData::NullUniqueGroupID) {
        const QDateTime now = QDateTime::currentDateTime();
        WriteRunParameter(run, ZData::DataParameter::RecordingStartTime, QVariant(now));
        WriteRunParameter(run, ZData::DataParameter::RunStartTime, QVariant(now));
    }
    if (ZDataMeasurement* timer = LiveMeasurement(d->registry.mDataTimer)) {
        timer->SuspendEventFiring();
        SetDataTimerCountdown(0.0, false);
        timer->StartCollectingRemoteData(run, group, number, mode);
    }
    ResumeAllMeasurementEventFiring();
    RaiseCollectionEvent(true, false);
}

void ZDataRepository::StopCollectingRemoteRunData()
{
    if (IsCollectingData()) {
        d->runs.mPreviousRecordingMode = d->runs.mRecordingMode;
        d->runs.mRecordingMode = ZData::RecordingMode::None;
        d->runs.mCountdownTime = 0.0;
        d->runs.mCountdownOn = false;
        d->runs.mManualSamplingTargets.clear();
        d->runs.mStopTime = ZData::MaxTimeValue;
        d->runs.mSurrogateTimeSync.reset();
        StopRemoteDataTimer();
        for (ZDataSource* source : LiveSensorMeasurements()) {
            if (auto* measurement = dynamic_cast<ZDataMeasurement*>(source)) {
                measurement->SuspendEventFiring();
                measurement->StopCollectinRemoteData();
            }
        }
        ResumeAllMeasurementEventFiring();
        RaiseCollectionEvent(false, false);
    }
    FinishStoppedRun();
}

void ZDataRepository::CreateRun(
    ZData::DataParameter::DataGroup::Enum group, unsigned int number, const QString& name)
{
    if (IsCollectingData())
        return;
    const ExperimentUID run = ChooseRunGroupID(group, number);
    AddNewRunParameters(Drovek::SensorCollection(), run, number, name, ZData::RecordingMode::None);
    // The parameter sources file the empty run's sets under the run they
    // are given: the new run, so that they belong to its parameter set
    // (the idle collection state holds no run).
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        ZDataMeasurement* measurement = ZDataRepositoryCollectionNs::LiveMeasurement(source);
        const ZData::DataSourceType::Enum type
            = source ? source->GetDataSourceType() : ZData::DataSourceType::Enum(0);
        if (!measurement || type < ZData::DataSourceType::RunParameterMeasurement
            || type > ZData::DataSourceType::TrialParameterCalculation)
            continue;
        measurement->SuspendEventFiring();
        measurement->StartCollectingData(run, group, number, d->runs.mRecordingMode, 0.0, false, 0.0, true);
        measurement->StopCollectingData(0.0);
    }
    ResumeAllMeasurementEventFiring();
}

void ZDataRepository::SetManualSamplingTargets(const QVector<ZDataAddress>& targets)
{
    if (targets == d->runs.mManualSamplingTargets)
        return;
    const ZData::ManualSamplingTargetsChangedEventArgs args(d->runs.mManualSamplingTargets, targets);
    d->runs.mManualSamplingTargets = targets;
    if (ManualSamplingTargetsChanged.HasDelegates())
        ManualSamplingTargetsChanged.Fire(*this, args);
}

void ZDataRepository::SetManualSamplingTarget(const ZDataAddress& address)
{
    SetManualSamplingTargets(QVector<ZDataAddress>({ address }));
}

ZDataAddress ZDataRepository::GetManualSamplingTarget()
{
    return d->runs.mManualSamplingTargets.isEmpty() ? ZDataAddress() : d->runs.mManualSamplingTargets.first();
}

QVector<ZDataAddress> ZDataRepository::GetManualSamplingTargets()
{
    return d->runs.mManualSamplingTargets;
}

ZData::DataCollectionEventArgs ZDataRepository::GetDataCollectionState()
{
    return ZData::DataCollectionEventArgs(d->runs.mRecordingMode, d->runs.mPreviousRecordingMode,
        d->runs.mCountdownTime, d->runs.mCountdownOn, d->runs.mRunGroupID, false);
}

void ZDataRepository::NotifyMonitorRunSampleRateChanged(Drovek::ISensor*, double)
{
    // Deleted measurements too: undo may bring them back mid-run.
    for (ZDataSource* source : qAsConst(d->registry.mDataSources))
        if (auto* sensor = dynamic_cast<ZSensorMeasurement*>(source))
            sensor->UpdateCurrentDataSet(true);
}

void ZDataRepository::SetRunStopTime(double stopTime)
{
    d->runs.mStopTime = stopTime;
}

bool ZDataRepository::GetValidSampleRate(double& rate)
{
    if (!(rate >= 1e-8))
        return false;
    if (rate > 50.0) {
        rate = 50.0;
        return true;
    }
    // From the top: 50, 25, 20, 10, then for each power of ten below the
    // same four steps scaled down, to 1e-8.
    for (int e = -2; e <= 7; ++e) {
        const double scale = std::pow(10.0, e);
        for (double step : { 2.0, 4.0, 5.0, 10.0 }) {
            const double candidate = 1.0 / (step * scale);
            // A tolerance of a few units in the last place keeps 0.5 from
            // falling to 0.25 through rounding of 1/(2*10^0) and the like.
            if (rate >= candidate * (1.0 - 1e-12)) {
                rate = candidate;
                return true;
            }
        }
    }
    return false;
}
