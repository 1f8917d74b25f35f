// Starting recordings and monitoring: the Idle to Recording and Idle to
// Monitoring transitions, the start and stop condition handlers, sensor
// readiness and the manual sampling targets.
#include "base/application/ZPowerManager.h"
#include "base/events/ZOneArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/naming/ZNamespaceFactory.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IDataTimer.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/repository/ZDataRepository.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/ZExperimentControlLog.h"
#include "experimentcontrol/api/ZActiveManualTargetsEventArgs.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"
#include "experimentcontrol/engine/ExperimentControlErrors.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/ICustomTimer.h"
#include "interface/api/IDigitalInterface.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IFrameMode.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"
#include "interface/api/IVideoSensor.h"

#include <limits>

namespace ZExperimentControlRecordingNs {

constexpr const char* Module = "ZExperimentControl.Recording";

double Seconds(const ZDataValue& value)
{
    return value.IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : value.ToDouble();
}

// A length before or after a trigger in seconds; a length without a time
// unit is taken as seconds already.
double LengthSeconds(const ZDuration& length)
{
    ZDuration copy(length);
    copy.ConvertTo(ZData::UnitType::Seconds);
    return Seconds(copy);
}

QString DefaultName(const Namespaces::ZNumberedObjectID& run)
{
    Namespaces::ZNamespaceFactory* names = Namespaces::ZNamespaceFactory::Instance();
    return names != nullptr ? names->GetDefaultName(run) : QString();
}

// Whether the condition watches the repository's data timer (a time limit).
bool WatchesDataTimer(const Conditions::ICondition& condition)
{
    auto* repository = dynamic_cast<ZDataRepository*>(ZData::Repository());
    if (repository == nullptr)
        return false;
    auto* timer = dynamic_cast<ZData::IDataSource*>(repository->GetDataTimer());
    return timer != nullptr && !condition.GetDataSource().isNull()
        && condition.GetDataSource() == timer->GetDataSourceEUID();
}

using BurstDelegate = ZOneArgDelegate<ZExperimentControl, ZExperimentControl, int>;

// The hub measurement behind the condition's measurement, or null.
Drovek::IMeasurement* HardwareMeasurement(const Conditions::ICondition& condition)
{
    ZData::IRepository* repository = ZData::Repository();
    if (repository == nullptr || condition.GetDataSource().isNull())
        return nullptr;
    ZData::ISensorMeasurement* measurement = repository->GetSensorMeasurement(condition.GetDataSource());
    return measurement != nullptr ? measurement->GetHardwareMeasurement() : nullptr;
}

bool Ready(Drovek::ISensor* sensor)
{
    return sensor != nullptr && sensor->IsSensorConnected() && sensor->IsSensorEnabledAndOn();
}

} // namespace ZExperimentControlRecordingNs

bool ZExperimentControl::AreSensorsReadyToSample(
    bool excludeDigitalAdapters, bool ignoreVideoSensors, bool ignoreCustomTimers) const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr)
        return false;
    const Drovek::SensorCollection sensors
        = excludeDigitalAdapters ? hub->GetConnectedSensorsNoDigitalAdapters() : hub->GetConnectedSensors();
    for (Drovek::ISensor* sensor : sensors)
        if (sensor != nullptr && sensor->DoesSensorPreventSampling())
            return false;
    for (Drovek::ISensor* sensor : sensors)
        if (ZExperimentControlRecordingNs::Ready(sensor))
            return true;
    if (!ignoreVideoSensors)
        for (Drovek::IVideoSensor* video : hub->GetConnectedVideoSensors())
            if (video != nullptr && video->IsSensorConnected() && video->IsSensorTurnedOn())
                return true;
    if (ignoreCustomTimers)
        return false;
    if (Drovek::IDigitalInterface* digital = hub->GetDigitalInterface())
        for (Drovek::ICustomTimer* timer : digital->GetCustomTimers())
            if (timer != nullptr && timer->GetMeasurement() != nullptr
                && ZExperimentControlRecordingNs::Ready(timer->GetMeasurement()->GetSensor()))
                return true;
    return false;
}

bool ZExperimentControl::GetCanStartRecording() const
{
    const bool ready = AreSensorsReadyToSample(true, false, false);
    if (!ready && !mAllowSamplingWithoutSensors)
        return false;
    if (!GetIsValidStateTransition(State::Recording))
        return false;
    const ZExperimentSettings* current = GetCurrentSettings();
    if (current == nullptr)
        current = ZExperimentSettings::DefaultSettings();
    if (current != nullptr && current->GetRemoteRecording())
        return true;
    if (GetSensorsConnected())
        return true;
    return mAllowSamplingWithoutSensors;
}

bool ZExperimentControl::StartRecording(Namespaces::ZNumberedObjectID& run)
{
    if (!CurrentSettings()->GetRemoteRecording() && !GetCanStartRecording())
        return false;
    mCurrentRun = Namespaces::ZNumberedObjectID::Null;
    mConditionTriggered = false;
    mRecordingRequest = 1;
    if (SetState(State::Recording))
        run = mCurrentRun;
    return mCurrentRun.GetValue() != 0;
}

bool ZExperimentControl::ResumeRecording(Namespaces::ZNumberedObjectID& run)
{
    if (!GetCanStartRecording())
        return false;
    mConditionTriggered = false;
    mRecordingRequest = 3;
    mCurrentRun = run;
    mManualSamplingTargets.clear();
    // The caller learns whether recording really started.
    return SetState(State::Recording);
}

ZExperimentControl::Error::Enum ZExperimentControl::Idle2Recording(State::Enum& state)
{
    ZExperimentSettings* current = CurrentSettings();
    mActivitySettings->Clone(*current);
    auto* start = static_cast<ZStartCondition*>(mActivitySettings->GetStartCondition());
    auto* stop = static_cast<ZStopCondition*>(mActivitySettings->GetStopCondition());
    const ZData::RecordingMode::Enum mode = current->GetRecordingMode();
    const bool manual = mode == ZData::RecordingMode::Manual;
    const bool harvest = !mHarvestSensors.isEmpty();
    const bool software = !start->GetUseHardwareConditionTriggering();
    const bool startArmed = !harvest && software && start->GetActive() && !manual;
    const bool stopArmed = !harvest && software && stop->GetActive() && !manual;

    if (!harvest) {
        if (startArmed) {
            if (!start->CheckIntegrity())
                return Error::BadStartCondition;
            ExperimentControlEvents::Subscribe(
                start->Triggered, this, &ZExperimentControl::OnStartConditionTriggered);
        }
        if (stopArmed) {
            if (!stop->CheckIntegrity()) {
                UnsubscribeConditions();
                return Error::BadStopCondition;
            }
            ExperimentControlEvents::Subscribe(
                stop->Triggered, this, &ZExperimentControl::OnStopConditionTriggered);
        }
        mLastHardwareError = PrepareHardware(ZData::RecordingMode::Continuous);
        ZEventArgs prepared;
        HardwarePrepared.Fire(*this, prepared);
        if (mLastHardwareError != 0) {
            ForceIdle();
            return Error::HardwareError;
        }
    }

    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    if (runControl != nullptr)
        runControl->DeleteDataRun(mRunDataGroup, MonitorRun, true, ZData::DeleteRunReason::UndoHarvest);

    Namespaces::ZNumberedObjectID run = Namespaces::ZNumberedObjectID::Null;
    if (mRecordingRequest == 3)
        run = mCurrentRun;
    else if (mRecordingRequest == 1)
        run = CreateRun();
    const QString name = ZExperimentControlRecordingNs::DefaultName(run);

    bool waiting = false;
    if (harvest) {
        if (runControl != nullptr)
            runControl->StartCollectingLoggedData(mHarvestSensors, run.GetValue(), name);
    } else {
        double stopTime = ZData::MaxTimeValue;
        if (stop->GetActive() && ZExperimentControlRecordingNs::WatchesDataTimer(*stop))
            stopTime = ZExperimentControlRecordingNs::Seconds(stop->GetValueThreshold());
        Drovek::IDrovek* hub = Drovek::Hardware();
        Drovek::IFrameMode* trigger = hub != nullptr ? hub->GetTriggerState() : nullptr;
        // A trigger a hardware-triggered recording left behind is cleared.
        if (trigger != nullptr && trigger->IsArmed()) {
            trigger->SetSource(nullptr);
            trigger->SetMode(ZData::TriggerMode::None);
            trigger->SetArmed(false);
        }

        bool startData = mRecordingRequest == 1;
        if (!software) {
            Drovek::IMeasurement* measurement = ZExperimentControlRecordingNs::HardwareMeasurement(*start);
            if (measurement != nullptr && trigger != nullptr) {
                trigger->SetArmed(true);
                trigger->SetOneShot(true);
                trigger->SetSource(measurement);
                trigger->SetLevel(ZExperimentControlRecordingNs::Seconds(start->GetValueThreshold()));
                trigger->SetMode(start->GetBehavior());
                if (start->GetKeepPreTriggeredData())
                    trigger->SetPreTriggerSize(
                        ZExperimentControlRecordingNs::LengthSeconds(start->GetDataLength().mPreTrigger));
                trigger->SetPostTriggerSize(stop->GetActive()
                        ? ZExperimentControlRecordingNs::Seconds(stop->GetValueThreshold())
                        : 10000.0);
                const ZExperimentControlRecordingNs::BurstDelegate burstDone(
                    this, &ZExperimentControl::OnBurstDone);
                hub->BurstDone.RemoveDelegate(burstDone);
                hub->BurstDone.AddDelegate(burstDone);
            }
            // A resumed run keeps what it holds: it is resumed, not started anew.
            if (mRecordingRequest == 3 && runControl != nullptr)
                runControl->ResumeCollectingRunData(run.GetValue());
            else
                startData = true;
        } else if (startArmed && mode == ZData::RecordingMode::Continuous) {
            waiting = true;
            startData = false;
            double startTime = 0.0;
            bool timed = false;
            if (ZExperimentControlRecordingNs::WatchesDataTimer(*start)) {
                startTime = ZExperimentControlRecordingNs::Seconds(start->GetValueThreshold());
                timed = true;
            } else if (start->GetKeepPreTriggeredData()) {
                startTime = ZExperimentControlRecordingNs::LengthSeconds(start->GetDataLength().mPreTrigger);
            }
            start->StartTesting();
            if (runControl != nullptr)
                runControl->StartCollectingRunData(mRunDataGroup, run.GetValue(), name,
                    ZData::RecordingMode::PreStart, startTime, timed, ZData::MaxTimeValue);
        } else if (mRecordingRequest == 3 && runControl != nullptr) {
            runControl->ResumeCollectingRunData(run.GetValue());
        }

        if (startData) {
            if (current->GetRemoteRecording()) {
                if (runControl != nullptr)
                    runControl->StartCollectingRemoteRunData(
                        ZData::DataParameter::DataGroup::Run, run.GetValue(), name, mode);
                if (GetUniqueRunGroupID(run).isNull()) {
                    ForceIdle();
                    return static_cast<Error::Enum>(21);
                }
            } else {
                if (runControl != nullptr)
                    runControl->StartCollectingRunData(
                        mRunDataGroup, run.GetValue(), name, mode, 0.0, false, stopTime);
                if (stopArmed)
                    stop->StartTesting();
            }
        }
    }

    if (mRecordingRequest == 3) {
        ExperimentControls::ZRunEventArgs args(run.GetValue(), 0);
        RunResumed.Fire(*this, args);
    } else if (mRecordingRequest == 1) {
        ExperimentControls::ZRunEventArgs args(run.GetValue(), 0);
        RunCreated.Fire(*this, args);
        SetCurrentRun(run);
    }

    if (harvest) {
        StartHarvesting();
        // The logged data is copied in full: nothing is left to record.
        state = State::Idle;
        return Error::Ok;
    }
    if (!current->GetRemoteRecording() && StartSampling() != 0) {
        const bool newRun = mRecordingRequest == 1;
        // The state is still Idle here, so ForceIdle would leave the
        // repository collecting.
        if (runControl != nullptr)
            runControl->StopCollectingRunData();
        ForceIdle();
        // Only a run this start created goes; a resumed run keeps its data.
        if (newRun && run.GetValue() != 0)
            DeleteRun(run, false, ZData::DeleteRunReason::FailedRecordingStart, ExperimentUID::Null);
        return Error::HardwareError;
    }
    state = waiting ? State::Waiting : State::Recording;
    ZPowerManager::SetPowerMode(PowerMode::Recording);
    return Error::Ok;
}

void ZExperimentControl::OnBurstDone(int)
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    Drovek::IFrameMode* trigger = hub != nullptr ? hub->GetTriggerState() : nullptr;
    if (trigger == nullptr || !trigger->IsArmed())
        return;
    hub->BurstDone.RemoveDelegate(
        ZExperimentControlRecordingNs::BurstDelegate(this, &ZExperimentControl::OnBurstDone));
    StopActivity();
}

void ZExperimentControl::UnsubscribeConditions()
{
    if (!mActivitySettings)
        return;
    ExperimentControlEvents::Unsubscribe(mActivitySettings->GetStartCondition()->Triggered, this,
        &ZExperimentControl::OnStartConditionTriggered);
    ExperimentControlEvents::Unsubscribe(mActivitySettings->GetStopCondition()->Triggered, this,
        &ZExperimentControl::OnStopConditionTriggered);
}

void ZExperimentControl::OnStartConditionTriggered(
    Conditions::ICondition& condition, Conditions::ZConditionTriggeredEventArgs& args)
{
    ExperimentControlEvents::Unsubscribe(
        condition.Triggered, this, &ZExperimentControl::OnStartConditionTriggered);
    const double pre = condition.GetKeepPreTriggeredData()
        ? ZExperimentControlRecordingNs::LengthSeconds(condition.GetDataLength().mPreTrigger)
        : 0.0;
    const double offset = condition.GetValueOffset().IsEmpty() ? 0.0 : condition.GetValueOffset().ToDouble();
    const double time = offset + ZExperimentControlRecordingNs::Seconds(args.GetValue());
    if (ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl())
        runControl->StartKeepingCollectedData(time, pre);
    auto* stop = static_cast<ZStopCondition*>(mActivitySettings->GetStopCondition());
    if (stop->GetActive())
        stop->StartTesting();
    mConditionTriggered = true;
    SetState(State::Recording);
}

void ZExperimentControl::OnStopConditionTriggered(
    Conditions::ICondition&, Conditions::ZConditionTriggeredEventArgs& args)
{
    mConditionTriggered = true;
    if (ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl())
        runControl->SetRunStopTime(ZExperimentControlRecordingNs::Seconds(args.GetValue()));
    StopActivity();
}

bool ZExperimentControl::GetCanMonitor() const
{
    if (!AreSensorsReadyToSample(true, false, false) && !mAllowSamplingWithoutSensors)
        return false;
    if (!GetIsValidStateTransition(State::Monitoring))
        return false;
    if (GetSensorsConnected())
        return true;
    return mAllowSamplingWithoutSensors;
}

bool ZExperimentControl::StartMonitoring()
{
    if (!GetCanMonitor())
        return false;
    mConditionTriggered = false;
    return SetState(State::Monitoring);
}

ZExperimentControl::Error::Enum ZExperimentControl::Idle2Monitoring(State::Enum& state)
{
    mActivitySettings->Clone(*CurrentSettings());
    // A sensor that refuses its period still monitors at the one it has.
    mLastHardwareError = PrepareHardware(ZData::RecordingMode::FastMonitor);
    if (ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl()) {
        runControl->DeleteDataRun(mRunDataGroup, MonitorRun, false, ZData::DeleteRunReason::UndoHarvest);
        runControl->StartCollectingRunData(mRunDataGroup, MonitorRun, mMonitorRunName,
            ZData::RecordingMode::FastMonitor, 0.0, false, ZData::MaxTimeValue);
    }
    ExperimentControls::ZRunEventArgs args(MonitorRun, 0);
    RunCreated.Fire(*this, args);
    SetCurrentRun(Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, MonitorRun));
    mLastHardwareError = StartSampling();
    if (mLastHardwareError != 0) {
        ForceIdle();
        return Error::HardwareError;
    }
    state = State::Monitoring;
    ZPowerManager::SetPowerMode(PowerMode::Replaying);
    return Error::Ok;
}

// ---- Manual sampling targets ----

void ZExperimentControl::SetDefaultManualSamplingTarget(const ZDataAddress& target)
{
    mDefaultManualSamplingTarget = std::make_unique<ZDataAddress>(target);
}

void ZExperimentControl::SetManualSamplingTarget(const ZDataAddress& target)
{
    SetManualSamplingTargets(QVector<ZDataAddress> { target });
}

void ZExperimentControl::SetManualSamplingTargets(const QVector<ZDataAddress>& targets)
{
    // Whole addresses are compared: targets moved to another data set of the
    // same source reach the repository too.
    if (targets == mManualSamplingTargets)
        return;
    ExperimentControls::ZActiveManualTargetsEventArgs args(mManualSamplingTargets, targets);
    mManualSamplingTargets = targets;
    if (ManualSamplingTargetsChanged.HasDelegates())
        ManualSamplingTargetsChanged.Fire(*this, args);
    if (ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl())
        runControl->SetManualSamplingTargets(targets);
}

QVector<ZDataAddress> ZExperimentControl::GetManualSamplingTargets() const
{
    return mManualSamplingTargets;
}

void ZExperimentControl::ResetManualSamplingTargets()
{
    ZDataAddress first;
    if (mDefaultManualSamplingTarget)
        first = *mDefaultManualSamplingTarget;
    else if (ZData::IRepository* repository = ZData::Repository())
        first = ZDataAddress(repository->GetWildCardDataToken(), 0);
    mManualSamplingTargets.clear();
    SetManualSamplingTargets(QVector<ZDataAddress> { first });
}

void ZExperimentControl::KeepSample()
{
    if (CurrentSettings()->GetRecordingMode() != ZData::RecordingMode::Manual) {
        ExperimentControls::FireErrorEvent(
            Error::ValidInManualRecordingModeOnly, ZExperimentControlRecordingNs::Module, __LINE__);
        return;
    }
    ZDataValue time = GetExperimentTime();
    if (mManualSamplingTargets.isEmpty())
        return;
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    if (runControl == nullptr)
        return;
    // Each target moves on when its own sample was kept, so a later target
    // never overwrites the row it just filled.
    QVector<ZDataAddress> next;
    next.reserve(mManualSamplingTargets.size());
    for (ZDataAddress target : qAsConst(mManualSamplingTargets)) {
        if (runControl->KeepSample(target, time) == ZData::DataError::NoError)
            ++target.mIndex;
        next.append(target);
    }
    SetManualSamplingTargets(next);
}

// ---- Harvests of logged data ----

bool ZExperimentControl::StartHarvestingData(
    const Drovek::SensorCollection& sensors, Namespaces::ZNumberedObjectID& run, bool remote)
{
    if (!GetCanStartRecording() && !remote)
        return false;
    mCurrentRun = Namespaces::ZNumberedObjectID::Null;
    mConditionTriggered = false;
    mHarvestSensors = sensors;
    run = CreateRun();
    const QString name = ZExperimentControlRecordingNs::DefaultName(run);
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    Drovek::IDrovek* hub = Drovek::Hardware();
    bool success = true;
    if (remote) {
        if (runControl != nullptr) {
            runControl->StartCollectingRemoteLoggedData(mHarvestSensors, run.GetValue(), name);
            runControl->StopCollectingRemoteLoggedData();
        }
    } else {
        if (runControl != nullptr)
            runControl->StartCollectingLoggedData(mHarvestSensors, run.GetValue(), name);
        success = hub != nullptr && hub->ExportLoggedData(mHarvestSensors, false);
        if (!success && run.GetValue() != 0)
            DeleteRun(run, false, ZData::DeleteRunReason::FailedRecordingStart, ExperimentUID::Null);
        if (runControl != nullptr)
            runControl->StopCollectingLoggedData();
        qCDebug(lcExperimentControl) << "StartHarvestingData"
                                     << " Harvesting complete.";
    }
    mHarvestSensors.clear();
    if (success) {
        ExperimentControls::ZRunEventArgs args(run.GetValue(), 0);
        RunCreated.Fire(*this, args);
        SetCurrentRun(run);
    }
    return mCurrentRun.GetValue() != 0;
}

int ZExperimentControl::StartHarvesting()
{
    mLastHardwareError = 0;
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr || !hub->ExportLoggedData(mHarvestSensors, false))
        mLastHardwareError = 5; // FailedToStartSampling
    if (ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl())
        runControl->StopCollectingLoggedData();
    qCDebug(lcExperimentControl) << "StartHarvesting"
                                 << " Harvesting complete.";
    mHarvestSensors.clear();
    StopActivity();
    return mLastHardwareError;
}

void ZExperimentControl::OnDownloadLoggedDataQuery(
    Drovek::IDrovek&, Drovek::DownloadLoggedDataQueryArgs& args)
{
    if (mHarvestSensors.isEmpty())
        return;
    args.mDownloadData = true;
    qCDebug(lcExperimentControl) << "OnDownloadLoggedDataQuery"
                                 << " Harvesting started event, e.mDownloadData = true";
}
