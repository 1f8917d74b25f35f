#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "datarepository/api/IRepository.h"
#include "experimentcontrol/api/IExperimentControl.h"
#include "experimentcontrol/api/IExperimentSettings.h"
#include "interface/api/HardwareCollections.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class ZExperimentSettings;
class ZStartCondition;
class ZStopCondition;

namespace Conditions {
class ZConditionTriggeredEventArgs;
}

namespace ZData {
class IDataReplayControl;
class ZDataReplayTimeUpdatedEventArgs;
class ZDataReplayVolumeChangedEventArgs;
class IDataParameterControl;
class ZDataParameterValueChangedEventArgs;
} // namespace ZData

namespace Drovek {
class ISensor;
class DownloadLoggedDataQueryArgs;
class IDrovek;
class IInterface;
class ChannelEventArgs;
class DigitalEventArgs;
class ErrorEventArgs;
class InterfaceEventArgs;
class InterfaceRemovedEventArgs;
class SensorEventArgs;
class SensorQueryEventArgs;
class VideoSensorEventArgs;
class VideoSensorRemovedEventArgs;
class VideoSensorConnectionEventArgs;
} // namespace Drovek

// The experiment engine: the one implementation of IExperimentControl. It
// owns the settings sets by id (with the current, previous and active ids),
// the copy of the current set that a running activity uses, and the state
// machine through which every change of state goes; it follows the hub's
// sensor and interface events and forwards them to its settings sets.
//
// Built on first use by Instance() and destroyed at the end of Shutdown.
// Between Startup and Shutdown the activity's settings copy always exists.
// Main thread only; the hub raises its events from main-thread timers.
class ZExperimentControl : public ExperimentControls::IExperimentControl, public ZEventHandlerHost
{
public:
    using State = ExperimentControls::State;
    using Error = ExperimentControls::Error;

    // The engine, built on the first call.
    static ZExperimentControl* Instance();
    // Whether the engine exists, without building it.
    static bool Exists() { return sInstance != nullptr; }

    // ---- IMajorSubsystem ----
    void Startup() override;
    // A new experiment: drops every settings set and the state (no events),
    // and the subscribers of the events that belong to one experiment.
    void Reset() override;
    // Stops any activity and destroys the engine; Instance() builds a new one.
    void Shutdown() override;

    // ---- IExperimentControl ----
    ZPhysicalQuantity GetExperimentTime() const override;
    ExperimentControls::IExperimentSettings* CreateSettings(unsigned int id, bool copyCurrent) override;
    bool HasSettings(unsigned int id) override;
    void DeleteSettings(unsigned int id, bool keep) override;
    void DeleteAllSettings(bool keep) override;
    void RestoreSettings(unsigned int id) override;
    void CopySettings(unsigned int from, unsigned int to) override;
    ExperimentControls::IExperimentSettings* GetSettingIDs(unsigned int id) override;
    ExperimentControls::IExperimentSettings* GetCurrentSettings() override;
    ExperimentControls::IExperimentSettings* GetActiveSettings() override;
    void SetCurrentSettings(unsigned int id) override;
    ExperimentControls::IExperimentSettings* GetSettings(unsigned int id) override;
    QList<unsigned int> GetTrials() const override;
    ExperimentUID GetUniqueRunGroupID(Namespaces::ZNumberedObjectID run) override;
    void OnDataSetAdded(ZData::IDataMeasurement& measurement, ZData::ZDataSetAddedEventArgs& args) override;
    void OnDataSetRemoved(
        ZData::IDataMeasurement& measurement, ZData::ZDataSetDeletedEventArgs& args) override;
    bool GetIsIdle() override;
    State::Enum GetState() override;
    bool GetIsSampling() override;
    Conditions::ICondition* GetRemoteLoggingStartCondition() override;
    Conditions::ICondition* GetRemoteLoggingStopCondition() override;
    void StopActivity() override;
    void SetInVideoSyncMode(bool on) override;
    bool GetInVideoSyncMode() override;
    void SetAllowSamplingWithoutSensors(bool allow) override;
    bool GetAllowSamplingWithoutSensors() override;
    bool GetSensorsConnected() const override;
    int GetLastHardwareError() override;
    void SetDisableCommonSamplingRateForSingleSensor(bool disable) override;
    bool GetDisableCommonSamplingRateForSingleSensor() const override;
    void SetKeepEmptyRuns(bool keep) override;
    bool GetKeepEmptyRuns() override;
    bool AnySensorsConnected() const override;
    bool AnyVideoSensorsConnected() const override;
    bool AnyInterfacesConnected() const override;
    bool HasDisconnectedSensors() const override;
    QList<unsigned int> GetRunIDs() const override;
    QMap<unsigned int, Namespaces::ZNumberedObjectID> GetRuns() const override;
    Namespaces::ZNumberedObjectID GetCurrentRunID() const override;
    void SetCurrentRun(Namespaces::ZNumberedObjectID run) override;
    unsigned int CreateEmptyRun() override;
    void DeleteRun(Namespaces::ZNumberedObjectID run, bool recoverable, ZData::DeleteRunReason::Enum reason,
        const ExperimentUID& undoID) override;
    void DeleteRun(ExperimentUID runID, bool recoverable, ZData::DeleteRunReason::Enum reason,
        const ExperimentUID& undoID) override;
    void DeleteAllRuns(bool recoverable, ZData::DeleteRunReason::Enum reason) override;
    void DeleteLastRun(bool recoverable, ZData::DeleteRunReason::Enum reason) override;
    void RestoreRun(unsigned int run, ExperimentUID runID, const ExperimentUID& undoID) override;
    QString GetRunName(unsigned int run) const override;
    QString GetRunName(const Namespaces::ZNumberedObjectID& run) const override;
    bool StartRecording(Namespaces::ZNumberedObjectID& run) override;
    bool ResumeRecording(Namespaces::ZNumberedObjectID& run) override;
    bool GetCanStartRecording() const override;
    void SetDefaultManualSamplingTarget(const ZDataAddress& target) override;
    void SetManualSamplingTarget(const ZDataAddress& target) override;
    void SetManualSamplingTargets(const QVector<ZDataAddress>& targets) override;
    QVector<ZDataAddress> GetManualSamplingTargets() const override;
    void KeepSample() override;
    bool StartMonitoring() override;
    bool GetCanMonitor() const override;
    // Copies what the sensors logged on their own devices into a new run
    // (no state change); remote devices send theirs later.
    virtual bool StartHarvestingData(
        const Drovek::SensorCollection& sensors, Namespaces::ZNumberedObjectID& run, bool remote);
    virtual int StartHarvesting();
    void OnDownloadLoggedDataQuery(Drovek::IDrovek& hub, Drovek::DownloadLoggedDataQueryArgs& args);
    SamplingRate GetFastestSamplingRate() const override;
    SamplingRate GetSamplingRate(const ExperimentUID& measurement) const override;
    Error::Enum GetLastSamplingRate(const ExperimentUID& measurement, SamplingRate& rate) const override;
    Error::Enum SetSamplingRate(const ExperimentUID& measurement, SamplingRate& rate, void* context) override;
    Error::Enum SetSamplingRate(SamplingRate& rate, void* context) override;
    // The core: refused while waiting, recording or playing back, or when a
    // subscriber of the changing event cancels; gives the sensor the period
    // when apply is set.
    virtual Error::Enum SetSamplingRate(
        Drovek::ISensor* sensor, SamplingRate& rate, bool apply, void* context);
    // Without events, guard or state test; rate becomes what the sensor took.
    virtual Error::Enum InternalSetSamplingRate(Drovek::ISensor* sensor, SamplingRate& rate);
    virtual Error::Enum InternalSetSamplingRate(SamplingRate& rate);
    // The next faster / slower valid common rate of the current set.
    virtual Error::Enum IncreaseSamplingRate(SamplingRate& rate);
    virtual Error::Enum DecreaseSamplingRate(SamplingRate& rate);
    // The standard rates within the sensor's period limits.
    virtual QVector<SamplingRate> GetAllSamplingRates(Drovek::ISensor* sensor, bool limitToOneHour) const;
    void PlaybackStart() override;
    void PlaybackStop() override;
    void PlaybackPause() override;
    void PlaybackPlay() override;
    bool PlaybackCanPlay() const override;
    bool PlaybackIsPlaying() const override;
    void PlaybackSetSpeed(int speed) override;
    int PlaybackGetSpeed() const override;
    void PlaybackGetSpeedRange(int& min, int& max) const override;
    void PlaybackIncreaseSpeed() override;
    void PlaybackDecreaseSpeed() override;
    bool PlaybackCanIncreaseSpeed() const override;
    bool PlaybackCanDecreaseSpeed() const override;
    void PlaybackSetPosition(double time) override;
    double PlaybackGetPosition() const override;
    void PlaybackGetTimeSpan(double& start, double& end) const override;
    void PlaybackSkip(ExperimentControls::Playback::Enum skip) override;
    void PlaybackSetVolume(double volume) override;
    void PlaybackMute(bool mute) override;
    bool PlaybackGetIsMuted() const override;
    void PlaybackSetLoop(bool loop) override;
    bool PlaybackAtStart() const override;
    bool PlaybackAtEnd() const override;
    bool GetCanPlayback() const override;
    Error::Enum CreateTrigger(
        Conditions::ICondition*& trigger, ExperimentControls::TriggerBehavior::Enum behavior) override;
    Error::Enum ReleaseTrigger(Conditions::ICondition* trigger, bool keep) override;
    Error::Enum RestoreTrigger(Conditions::ICondition* trigger) override;
    // The replay control's notifications, raised again as PlaybackChanged.
    void OnReplayPlayStarted(ZData::IDataReplayControl& replay);
    void OnReplayPlayPaused(ZData::IDataReplayControl& replay);
    void OnReplaySpeedChanged(ZData::IDataReplayControl& replay);
    void OnReplayTimeUpdated(ZData::IDataReplayControl& replay, ZData::ZDataReplayTimeUpdatedEventArgs& args);
    void OnReplayVolumeChanged(
        ZData::IDataReplayControl& replay, ZData::ZDataReplayVolumeChangedEventArgs& args);
    // The "ExperimentControl" section of the experiment file. Open expects
    // an engine reset for a new experiment, with the run numbers restored.
    void Save(QDomElement& section) override;
    void Open(QDomElement& section) override;
    // The recording mode a saved section holds for its current set.
    ZData::RecordingMode::Enum GetCurrentRecordingMode(QDomElement& section) const;
    bool GetInFileOpen() const { return mInFileOpen; }
    bool GetIsDirty() const { return mIsDirty; }

    // ---- The engine's own operations ----
    // The current set, or null when the current id names none.
    virtual ZExperimentSettings* GetCurrentSettings() const;
    // The live display triggers of the settings set.
    virtual QList<Conditions::ICondition*> GetTriggers(unsigned int settingsID);
    virtual bool GetIsInPlayback();
    // The states reachable from the current one, ascending.
    virtual QVector<State::Enum> GetStates() const;
    virtual QVector<State::Enum> GetValidStates() const;
    virtual bool GetIsValidStateTransition(State::Enum to) const;
    // Runs the transition from the current state; true when its handler
    // succeeded. A failing handler leaves the engine Idle.
    virtual bool SetState(State::Enum to);
    // Stops the hub, the repository's collection and the conditions without
    // writing the state.
    virtual void ForceIdle();
    // Gives every connected sensor that can change its rate the period the
    // activity's settings choose for the mode; the first refusal ends it.
    virtual int PrepareHardware(ZData::RecordingMode::Enum mode);
    virtual int StartSampling();
    // Each settings set's text, in id order, one a line.
    virtual QString toString() const;

    // Runs go to the calibration data group while set.
    void SetPerformingCalibrationRuns(bool performing);
    bool GetPerformingCalibrationRuns() const;
    ZData::DataParameter::DataGroup::Enum GetRunDataGroup() const { return mRunDataGroup; }
    // A start or stop condition caused the present activity's last change.
    bool GetConditionTriggered() const { return mConditionTriggered; }
    // The run monitoring records into (-4 as unsigned).
    static constexpr unsigned int MonitorRun = 0xFFFFFFFCu;
    // A new run number for a recording (no repository call, no event).
    Namespaces::ZNumberedObjectID CreateRun();
    // Moves runs without data out of the run list (into runIDs when given),
    // or brings recycled runs that have data again back.
    void UpdateRunList(bool restore, QMap<unsigned int, ExperimentUID>* runIDs);
    QString GetMonitorRunName() const { return mMonitorRunName; }
    // Sensors ready: none prevents sampling and one samples.
    bool AreSensorsReadyToSample(
        bool excludeDigitalAdapters, bool ignoreVideoSensors, bool ignoreCustomTimers) const;

    // Typed forms of the settings lookups: the set of the id or null; the
    // current set or the default set; the active set or the default set.
    ZExperimentSettings* FindSettings(unsigned int id) const;
    ZExperimentSettings* CurrentSettings();
    ZExperimentSettings* ActiveSettings();
    unsigned int GetCurrentSettingsID() const { return mCurrentSettingsID; }
    unsigned int GetActiveSettingsID() const { return mActiveSettingsID; }
    // The copy of the current set that the running activity uses.
    ZExperimentSettings* GetActivitySettings() const { return mActivitySettings.get(); }

    // ---- Hub handlers ----
    void OnDrovekError(Drovek::IDrovek& hub, Drovek::ErrorEventArgs& args);
    void OnSensorAdded(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorRemoved(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorRestored(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorConnected(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorReconnected(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorDisconnected(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorTurnedOn(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnSensorTurnedOff(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    void OnInterfaceAdded(Drovek::IDrovek& hub, Drovek::InterfaceEventArgs& args);
    void OnInterfaceRemoved(Drovek::IDrovek& hub, Drovek::InterfaceRemovedEventArgs& args);
    void OnInterfaceConnected(Drovek::IDrovek& hub, Drovek::InterfaceEventArgs& args);
    void OnInterfaceDisconnected(Drovek::IDrovek& hub, Drovek::InterfaceEventArgs& args);
    void OnCanRemoveSensor(Drovek::IDrovek& hub, Drovek::SensorQueryEventArgs& args);
    void OnDataBuffersFlushed(Drovek::IDrovek& hub, ZEventArgs& args);
    void OnVideoSensorAdded(Drovek::IDrovek& hub, Drovek::VideoSensorEventArgs& args);
    void OnVideoSensorRemoved(Drovek::IDrovek& hub, Drovek::VideoSensorRemovedEventArgs& args);
    void OnVideoSensorRestored(Drovek::IDrovek& hub, Drovek::VideoSensorEventArgs& args);
    void OnVideoSensorConnected(Drovek::IDrovek& hub, Drovek::VideoSensorConnectionEventArgs& args);
    void OnVideoSensorDisconnected(Drovek::IDrovek& hub, Drovek::VideoSensorConnectionEventArgs& args);
    void OnChannelPluged(Drovek::IDrovek& hub, Drovek::ChannelEventArgs& args);
    void OnChannelUnpluged(Drovek::IDrovek& hub, Drovek::ChannelEventArgs& args);
    void OnDigitalEvent(Drovek::IDrovek& hub, Drovek::DigitalEventArgs& args);
    void OnRunNameChanged(
        ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args);

    // ---- Condition handlers of the running activity ----
    void OnStartConditionTriggered(
        Conditions::ICondition& condition, Conditions::ZConditionTriggeredEventArgs& args);
    void OnStopConditionTriggered(
        Conditions::ICondition& condition, Conditions::ZConditionTriggeredEventArgs& args);
    // The hub ended the burst of a hardware-triggered recording.
    void OnBurstDone(int burst);

    // ---- Settings set handlers ----
    void OnExperimentSettingsChanged(ExperimentControls::IExperimentSettings& settings,
        const ExperimentControls::ZExperimentSettingsEventArgs& args);
    void OnExperimentSettingsRecordingModeChanged(ExperimentControls::IExperimentSettings& settings,
        const ExperimentControls::ZExperimentSettingsRecordingModeEventArgs& args);

protected:
    using TransitionHandler = Error::Enum (ZExperimentControl::*)(State::Enum& state);

    // Registers the engine as the single instance; a subclass built by a
    // test takes the place of the one Instance() would build.
    ZExperimentControl();
    ~ZExperimentControl() override;

    // The table entry for (from, to), or null.
    TransitionHandler GetTransitionHandler(State::Enum from, State::Enum to) const;

    // Transition handlers: each writes the state the engine ends in.
    virtual Error::Enum Idle2Waiting(State::Enum& state);
    virtual Error::Enum Idle2Recording(State::Enum& state);
    virtual Error::Enum Idle2Playback(State::Enum& state);
    virtual Error::Enum Idle2Monitoring(State::Enum& state);
    virtual Error::Enum Waiting2Recording(State::Enum& state);
    virtual Error::Enum GotoIdle(State::Enum& state);

    // Sets the state without a transition or events, as a reset does.
    void WriteState(State::Enum state) { mState = state; }

private:
    // What deleting a run changed in playback, so that restoring it with
    // the same undo id can put it back.
    struct DeletedRunPlayback
    {
        bool mWasPlayback = false;
        QList<unsigned int> mSettings;
        QMap<unsigned int, bool> mToolModeWasPlayback;
    };

    // Starts the list from the default target (Manual mode run creation).
    void ResetManualSamplingTargets();
    void UnsubscribeConditions();
    void FirePlaybackChanged(int kind, double time);
    // Puts back the runs taken out with the sensor or video sensor.
    void RestoreHardwareRuns(const ExperimentUID& hardware);
    void SubscribeToHub();
    void UnsubscribeFromHub();
    void ListenToSettings(ZExperimentSettings* settings);
    void StopListeningToSettings(ZExperimentSettings* settings);
    // Calls the handler of every set whose id is not 0, in id order.
    template<class Call> void ForEachListenedSet(Call call);
    ExperimentControls::ZExperimentControlEventArgs SettingsEventArgs() const;

    static ZExperimentControl* sInstance;

    QMap<Drovek::IInterface*, bool> mInterfaceConnections;
    QList<unsigned int> mTrials;
    QMap<unsigned int, ZExperimentSettings*> mSettings;
    QMap<unsigned int, ZExperimentSettings*> mDeletedSettings;
    unsigned int mCurrentSettingsID = 0;
    unsigned int mPreviousSettingsID = 0;
    bool mSubsystemStarted = false;
    bool mDisableCommonSamplingRateForSingleSensor = true;
    bool mKeepEmptyRuns = false;
    State::Enum mState = State::Idle;
    bool mVideoSyncMode = false;
    bool mAllowSamplingWithoutSensors = false;
    bool mConditionTriggered = false;
    std::unique_ptr<ZStartCondition> mRemoteLoggingStartCondition;
    std::unique_ptr<ZStopCondition> mRemoteLoggingStopCondition;
    Namespaces::ZNumberedObjectID mCurrentRun;
    int mLastHardwareError = 0;
    unsigned int mActiveSettingsID = 0;
    std::unique_ptr<ZExperimentSettings> mActivitySettings;
    // 1 a new run, 3 a resumed run, 0 none.
    int mRecordingRequest = 0;
    ZData::DataParameter::DataGroup::Enum mRunDataGroup = ZData::DataParameter::DataGroup::Run;
    QString mMonitorRunName;
    Namespaces::ZNumberedObjectID mCurrentCalibrationRun;
    QMap<ExperimentUID, DeletedRunPlayback> mDeletedRunPlayback;
    QVector<ZDataAddress> mManualSamplingTargets;
    std::unique_ptr<ZDataAddress> mDefaultManualSamplingTarget;
    bool mInForceIdle = false;
    bool mInFileOpen = false;
    ExperimentUID mLastRateSensor;
    // The sensors whose logged data a harvest copies; empty otherwise.
    Drovek::SensorCollection mHarvestSensors;
    SamplingRate mLastSamplingRate;
    // The runs each removed sensor or video sensor took out of the run list.
    QMap<ExperimentUID, QMap<unsigned int, ExperimentUID>> mRemovedHardwareRuns;
    bool mIsDirty = false;
};
