// The engine's construction, life cycle and simple queries.
#include "experimentcontrol/engine/ZExperimentControl.h"

#include "base/log/ZAssert.h"
#include "datacommon/naming/ZNamespaceFactory.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "datarepository/interfaces/IDataTimer.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/repository/ZDataRepository.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/api/ZActiveManualTargetsEventArgs.h"
#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "experimentcontrol/triggers/ZTriggerManager.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"
#include "interface/api/IVideoSensor.h"

#include <QTextStream>

#include <cstdlib>

namespace ZExperimentControlNs {

bool sExitHandlerInstalled = false;

// An engine the process still holds when it ends goes with it.
void DestroyAtExit()
{
    if (ZExperimentControl::Exists())
        delete static_cast<ExperimentControls::IExperimentControl*>(ZExperimentControl::Instance());
}

} // namespace ZExperimentControlNs

ZExperimentControl* ZExperimentControl::sInstance = nullptr;

ExperimentControls::IExperimentControl* ExperimentControls::ExperimentControl()
{
    return ZExperimentControl::Instance();
}

ExperimentControls::IExperimentControl* zExperimentControl()
{
    return ZExperimentControl::Instance();
}

ZExperimentControl* ZExperimentControl::Instance()
{
    if (sInstance == nullptr)
        new ZExperimentControl();
    return sInstance;
}

ZExperimentControl::ZExperimentControl()
{
    Z_ASSERT(sInstance == nullptr);
    sInstance = this;
    if (!ZExperimentControlNs::sExitHandlerInstalled) {
        ZExperimentControlNs::sExitHandlerInstalled = true;
        std::atexit(&ZExperimentControlNs::DestroyAtExit);
    }
    mRemoteLoggingStartCondition = std::make_unique<ZStartCondition>();
    mRemoteLoggingStopCondition = std::make_unique<ZStopCondition>();
}

ZExperimentControl::~ZExperimentControl()
{
    // What goes with the engine must not build a new one.
    if (sInstance == this)
        sInstance = nullptr;
    qDeleteAll(mSettings);
    mSettings.clear();
    qDeleteAll(mDeletedSettings);
    mDeletedSettings.clear();
    mActivitySettings.reset();
}

void ZExperimentControl::Startup()
{
    mActivitySettings = std::make_unique<ZExperimentSettings>();
    if (Namespaces::ZNamespaceFactory* names = Namespaces::ZNamespaceFactory::Instance())
        mMonitorRunName = names->GetCommonObjectName(Namespaces::Namespace::Run);
    SubscribeToHub();
    if (ZData::IDataParameterControl* parameters = ZData::RunParameterControl())
        ExperimentControlEvents::Subscribe(
            parameters->RunNameChangedEvent, this, &ZExperimentControl::OnRunNameChanged);
    ZExperimentSettings::Initialize();
    mSubsystemStarted = true;
}

void ZExperimentControl::Reset()
{
    Z_ASSERT(mSubsystemStarted);
    ZEventArgs empty;
    Resetting.Fire(*this, empty);
    ZExperimentSettings::Reset();
    mPreviousSettingsID = 0;
    for (ZExperimentSettings* settings : qAsConst(mSettings))
        StopListeningToSettings(settings);
    qDeleteAll(mSettings);
    mSettings.clear();
    qDeleteAll(mDeletedSettings);
    mDeletedSettings.clear();
    mCurrentSettingsID = 0;
    mPreviousSettingsID = 0;
    mActiveSettingsID = 0;
    WriteState(State::Idle);
    mCurrentRun = Namespaces::ZNumberedObjectID::Null;
    mCurrentCalibrationRun = Namespaces::ZNumberedObjectID::Null;
    mDeletedRunPlayback.clear();
    mRemovedHardwareRuns.clear();
    mManualSamplingTargets.clear();
    mDefaultManualSamplingTarget.reset();
    ZTriggerManager::ReleaseTriggers();

    ExperimentControlError.RemoveAllDelegates();
    StateChanging.RemoveAllDelegates();
    StateChanged.RemoveAllDelegates();
    RecordingModeChanged.RemoveAllDelegates();
    ExperimentSettingsChanged.RemoveAllDelegates();
    RunCreated.RemoveAllDelegates();
    RunDeleted.RemoveAllDelegates();
    RunRecycled.RemoveAllDelegates();
    RunRestored.RemoveAllDelegates();
    RunNameChanged.RemoveAllDelegates();
    CurrentRunChanged.RemoveAllDelegates();
    ManualSamplingTargetsChanged.RemoveAllDelegates();
    PlaybackChanged.RemoveAllDelegates();
    HardwareSamplingRateChanging.RemoveAllDelegates();
    HardwareSamplingRateChanged.RemoveAllDelegates();
}

void ZExperimentControl::Shutdown()
{
    StopActivity();
    UnsubscribeFromHub();
    if (ZData::IDataParameterControl* parameters = ZData::RunParameterControl())
        ExperimentControlEvents::Unsubscribe(
            parameters->RunNameChangedEvent, this, &ZExperimentControl::OnRunNameChanged);
    ZTriggerManager::ReleaseTriggers();
    ZExperimentSettings::DestroyDefaultSettings();
    mSubsystemStarted = false;
    mActivitySettings.reset();
    delete this;
}

ZPhysicalQuantity ZExperimentControl::GetExperimentTime() const
{
    double time = 0.0;
    if (mState == State::Playback) {
        ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
        if (ZData::IDataReplayControl* replay = runControl ? runControl->GetDataReplayControl() : nullptr)
            time = replay->GetCurrentReplayTime();
    } else if (auto* repository = dynamic_cast<ZDataRepository*>(ZData::Repository())) {
        if (ZData::IDataTimer* timer = repository->GetDataTimer())
            time = timer->GetCurrentTimeValue().ToDouble();
    }
    return ZPhysicalQuantity(time, ZData::UnitType::Unitless);
}

QList<unsigned int> ZExperimentControl::GetTrials() const
{
    return mTrials;
}

ExperimentUID ZExperimentControl::GetUniqueRunGroupID(Namespaces::ZNumberedObjectID run)
{
    ZData::IDataParameterControl* parameters = ZData::RunParameterControl();
    return parameters != nullptr ? parameters->GetUniqueRunGroupID(run.GetValue()) : ExperimentUID::Null;
}

void ZExperimentControl::OnDataSetAdded(ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs&) { }

void ZExperimentControl::OnDataSetRemoved(ZData::IDataMeasurement&, ZData::ZDataSetDeletedEventArgs& args)
{
    ExperimentControls::ZRunEventArgs run(
        Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, 0).GetValue(), 0);
    if (args.mRecoverable)
        RunRecycled.Fire(*this, run);
    else
        RunDeleted.Fire(*this, run);
}

Conditions::ICondition* ZExperimentControl::GetRemoteLoggingStartCondition()
{
    return mRemoteLoggingStartCondition.get();
}

Conditions::ICondition* ZExperimentControl::GetRemoteLoggingStopCondition()
{
    return mRemoteLoggingStopCondition.get();
}

void ZExperimentControl::SetInVideoSyncMode(bool on)
{
    mVideoSyncMode = on;
}

bool ZExperimentControl::GetInVideoSyncMode()
{
    return mVideoSyncMode;
}

void ZExperimentControl::SetAllowSamplingWithoutSensors(bool allow)
{
    mAllowSamplingWithoutSensors = allow;
}

bool ZExperimentControl::GetAllowSamplingWithoutSensors()
{
    return mAllowSamplingWithoutSensors;
}

int ZExperimentControl::GetLastHardwareError()
{
    return mLastHardwareError;
}

void ZExperimentControl::SetDisableCommonSamplingRateForSingleSensor(bool disable)
{
    mDisableCommonSamplingRateForSingleSensor = disable;
}

bool ZExperimentControl::GetDisableCommonSamplingRateForSingleSensor() const
{
    return mDisableCommonSamplingRateForSingleSensor;
}

void ZExperimentControl::SetKeepEmptyRuns(bool keep)
{
    mKeepEmptyRuns = keep;
}

bool ZExperimentControl::GetKeepEmptyRuns()
{
    return mKeepEmptyRuns;
}

void ZExperimentControl::SetPerformingCalibrationRuns(bool performing)
{
    mRunDataGroup
        = performing ? ZData::DataParameter::DataGroup::CalibrationRun : ZData::DataParameter::DataGroup::Run;
}

bool ZExperimentControl::GetPerformingCalibrationRuns() const
{
    return mRunDataGroup == ZData::DataParameter::DataGroup::CalibrationRun;
}

QString ZExperimentControl::toString() const
{
    QString text;
    for (ZExperimentSettings* settings : mSettings)
        text += settings->toString() + QLatin1Char('\n');
    return text;
}

QList<Conditions::ICondition*> ZExperimentControl::GetTriggers(unsigned int settingsID)
{
    return ZTriggerManager::GetTriggers(settingsID);
}

ZExperimentControl::Error::Enum ZExperimentControl::CreateTrigger(
    Conditions::ICondition*& trigger, ExperimentControls::TriggerBehavior::Enum behavior)
{
    // Owned by the trigger manager's list from here on.
    auto* manager = new ZTriggerManager(behavior);
    trigger = manager;
    if (ZExperimentSettings* settings = FindSettings(manager->GetSettingsID()))
        settings->TriggerCreated(trigger);
    return Error::Ok;
}

ZExperimentControl::Error::Enum ZExperimentControl::ReleaseTrigger(Conditions::ICondition* trigger, bool keep)
{
    auto* manager = dynamic_cast<ZTriggerManager*>(trigger);
    if (manager != nullptr)
        if (ZExperimentSettings* settings = FindSettings(manager->GetSettingsID()))
            settings->TriggerDeleted(trigger);
    return ZTriggerManager::ReleaseTrigger(trigger, keep) ? Error::Ok : Error::InvalidParameterValue;
}

ZExperimentControl::Error::Enum ZExperimentControl::RestoreTrigger(Conditions::ICondition* trigger)
{
    return ZTriggerManager::RestoreTrigger(trigger) == Error::Ok ? Error::Ok : Error::TriggerDoesNotExist;
}

bool ZExperimentControl::GetSensorsConnected() const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr)
        return false;
    for (Drovek::ISensor* sensor : hub->GetSensors())
        if (sensor != nullptr && sensor->IsSensorConnected() && !sensor->IsDigitalAdapter())
            return true;
    for (Drovek::IVideoSensor* sensor : hub->GetConnectedVideoSensors())
        if (sensor != nullptr && sensor->IsSensorConnected())
            return true;
    return false;
}

bool ZExperimentControl::AnySensorsConnected() const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    return hub != nullptr && !hub->GetConnectedSensors().isEmpty();
}

bool ZExperimentControl::AnyVideoSensorsConnected() const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    return hub != nullptr && !hub->GetConnectedVideoSensors().isEmpty();
}

bool ZExperimentControl::AnyInterfacesConnected() const
{
    for (bool connected : mInterfaceConnections)
        if (connected)
            return true;
    return false;
}

bool ZExperimentControl::HasDisconnectedSensors() const
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    return hub != nullptr && !hub->GetUnconnectedSensors().isEmpty();
}
