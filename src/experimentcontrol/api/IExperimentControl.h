#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "base/xml/ISavable.h"
#include "datacommon/IMajorSubsystem.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "datacommon/values/SamplingRate.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "experimentcontrol/api/ExperimentControlEnums.h"
#include "experimentcontrol/api/ExperimentControlEventArgs.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

namespace Conditions {
class ICondition;
}

namespace ZData {
class IDataMeasurement;
class ZDataSetAddedEventArgs;
class ZDataSetDeletedEventArgs;
} // namespace ZData

class ZDataAddress;

namespace ExperimentControls {

class IExperimentSettings;
class ZActiveManualTargetsEventArgs;

// The experiment engine as the application sees it: one process-wide service
// (ExperimentControl()) that holds the experiment's state, its settings sets
// and its runs, and drives the hub and the repository through recording,
// monitoring and playback. The application calls Startup once the hub and
// the repository run, Reset with every new experiment and Shutdown at exit.
// Failures are logged with an Error code and returned. Main thread only;
// events are raised synchronously with the engine as sender.
class IExperimentControl : public IMajorSubsystem, public ISavable
{
public:
    ~IExperimentControl() override = default;

    // The experiment's time now (seconds, unit 0): the data timer's while
    // sampling or idle, the replay's during playback.
    virtual ZPhysicalQuantity GetExperimentTime() const = 0;

    // ---- Settings sets (by id; 0 is the process-wide default set) ----
    // A new set, or the default set when the id exists already. With no
    // current set it copies the previous current one (or the default set);
    // with one it copies it when copyCurrent is set.
    virtual IExperimentSettings* CreateSettings(unsigned int id, bool copyCurrent) = 0;
    virtual bool HasSettings(unsigned int id) = 0;
    // With keep the set can be restored until the next reset.
    virtual void DeleteSettings(unsigned int id, bool keep) = 0;
    virtual void DeleteAllSettings(bool keep) = 0;
    virtual void RestoreSettings(unsigned int id) = 0;
    virtual void CopySettings(unsigned int from, unsigned int to) = 0;
    // Despite the name: the set of that id, or the default set.
    virtual IExperimentSettings* GetSettingIDs(unsigned int id) = 0;
    // The current set, or the default set when none is current.
    virtual IExperimentSettings* GetCurrentSettings() = 0;
    // The set the running activity uses, or the default set.
    virtual IExperimentSettings* GetActiveSettings() = 0;
    virtual void SetCurrentSettings(unsigned int id) = 0;
    // The set of that id, or null.
    virtual IExperimentSettings* GetSettings(unsigned int id) = 0;
    // Always empty.
    virtual QList<unsigned int> GetTrials() const = 0;
    // The run's unique group identifier in the run parameters; null when
    // the run has none.
    virtual ExperimentUID GetUniqueRunGroupID(Namespaces::ZNumberedObjectID run) = 0;

    // ---- Data sets of measurements ----
    virtual void OnDataSetAdded(ZData::IDataMeasurement& measurement, ZData::ZDataSetAddedEventArgs& args)
        = 0;
    // Raises RunRecycled for a recoverable deletion, RunDeleted otherwise.
    virtual void OnDataSetRemoved(ZData::IDataMeasurement& measurement, ZData::ZDataSetDeletedEventArgs& args)
        = 0;

    // ---- Runs ("Run" numbers less the recycled ones, ascending) ----
    virtual QList<unsigned int> GetRunIDs() const = 0;
    virtual QMap<unsigned int, Namespaces::ZNumberedObjectID> GetRuns() const = 0;
    // The current calibration run while calibration runs are performed.
    virtual Namespaces::ZNumberedObjectID GetCurrentRunID() const = 0;
    // Outside Idle and Playback the error is reported and the run still set.
    virtual void SetCurrentRun(Namespaces::ZNumberedObjectID run) = 0;
    // A run without data, made current; returns its number.
    virtual unsigned int CreateEmptyRun() = 0;
    // Deletes the run and its data (recycled when recoverable); a playback
    // of it moves to another run, kept under undoID for RestoreRun.
    virtual void DeleteRun(Namespaces::ZNumberedObjectID run, bool recoverable,
        ZData::DeleteRunReason::Enum reason, const ExperimentUID& undoID)
        = 0;
    // The same for the run with that unique identifier; none does nothing.
    virtual void DeleteRun(ExperimentUID runID, bool recoverable, ZData::DeleteRunReason::Enum reason,
        const ExperimentUID& undoID)
        = 0;
    virtual void DeleteAllRuns(bool recoverable, ZData::DeleteRunReason::Enum reason) = 0;
    virtual void DeleteLastRun(bool recoverable, ZData::DeleteRunReason::Enum reason) = 0;
    virtual void RestoreRun(unsigned int run, ExperimentUID runID, const ExperimentUID& undoID) = 0;
    virtual QString GetRunName(unsigned int run) const = 0;
    virtual QString GetRunName(const Namespaces::ZNumberedObjectID& run) const = 0;

    // ---- Recording ----
    // Records into a new run; run receives it. True when a run is current.
    virtual bool StartRecording(Namespaces::ZNumberedObjectID& run) = 0;
    // Records on into an existing run; true when recording started.
    virtual bool ResumeRecording(Namespaces::ZNumberedObjectID& run) = 0;
    virtual bool GetCanStartRecording() const = 0;

    // ---- Manual sampling (Manual recording mode) ----
    virtual void SetDefaultManualSamplingTarget(const ZDataAddress& target) = 0;
    virtual void SetManualSamplingTarget(const ZDataAddress& target) = 0;
    // A list equal to the present one (same sources and rows) changes nothing.
    virtual void SetManualSamplingTargets(const QVector<ZDataAddress>& targets) = 0;
    virtual QVector<ZDataAddress> GetManualSamplingTargets() const = 0;
    // Keeps the sample at the experiment time at every target and moves
    // each target that kept it to the next row.
    virtual void KeepSample() = 0;

    // ---- Monitoring ----
    virtual bool StartMonitoring() = 0;
    virtual bool GetCanMonitor() const = 0;

    // ---- Playback of the current set's playback run ----
    virtual void PlaybackStart() = 0;
    virtual void PlaybackStop() = 0;
    virtual void PlaybackPause() = 0;
    virtual void PlaybackPlay() = 0;
    virtual bool PlaybackCanPlay() const = 0;
    virtual bool PlaybackIsPlaying() const = 0;
    virtual void PlaybackSetSpeed(int speed) = 0;
    virtual int PlaybackGetSpeed() const = 0;
    virtual void PlaybackGetSpeedRange(int& min, int& max) const = 0;
    // Not offered: report NotImplemented.
    virtual void PlaybackIncreaseSpeed() = 0;
    virtual void PlaybackDecreaseSpeed() = 0;
    virtual bool PlaybackCanIncreaseSpeed() const = 0;
    virtual bool PlaybackCanDecreaseSpeed() const = 0;
    // Moves to the time, kept inside the replay's time span.
    virtual void PlaybackSetPosition(double time) = 0;
    virtual double PlaybackGetPosition() const = 0;
    // NaN for a bound that is not known.
    virtual void PlaybackGetTimeSpan(double& start, double& end) const = 0;
    virtual void PlaybackSkip(Playback::Enum skip) = 0;
    virtual void PlaybackSetVolume(double volume) = 0;
    virtual void PlaybackMute(bool mute) = 0;
    virtual bool PlaybackGetIsMuted() const = 0;
    virtual void PlaybackSetLoop(bool loop) = 0;
    virtual bool PlaybackAtStart() const = 0;
    virtual bool PlaybackAtEnd() const = 0;
    // Playback is a valid transition and there are runs.
    virtual bool GetCanPlayback() const = 0;

    // ---- Display triggers ----
    // A new trigger of the current settings set (owned by the engine until
    // released); always Ok.
    virtual Error::Enum CreateTrigger(Conditions::ICondition*& trigger, TriggerBehavior::Enum behavior) = 0;
    // Deletes the trigger, or with keep holds it for RestoreTrigger;
    // InvalidParameterValue for an object that is not a live trigger.
    virtual Error::Enum ReleaseTrigger(Conditions::ICondition* trigger, bool keep) = 0;
    // TriggerDoesNotExist unless the trigger was released with keep.
    virtual Error::Enum RestoreTrigger(Conditions::ICondition* trigger) = 0;

    // ---- Hardware sampling rates ----
    // The fastest rate of the connected sensors' periods (Slowest with none).
    virtual SamplingRate GetFastestSamplingRate() const = 0;
    // The rate of the sensor behind the measurement, else Fastest.
    virtual SamplingRate GetSamplingRate(const ExperimentUID& measurement) const = 0;
    virtual Error::Enum GetLastSamplingRate(const ExperimentUID& measurement, SamplingRate& rate) const = 0;
    // The sensor behind the measurement takes the rate (Idle or Monitoring).
    virtual Error::Enum SetSamplingRate(const ExperimentUID& measurement, SamplingRate& rate, void* context)
        = 0;
    // Every connected sensor takes the rate.
    virtual Error::Enum SetSamplingRate(SamplingRate& rate, void* context) = 0;

    // ---- State ----
    virtual bool GetIsIdle() = 0;
    virtual State::Enum GetState() = 0;
    // Waiting, Recording or Monitoring.
    virtual bool GetIsSampling() = 0;
    // The engine's own conditions that the remote-logging set-up edits.
    virtual Conditions::ICondition* GetRemoteLoggingStartCondition() = 0;
    virtual Conditions::ICondition* GetRemoteLoggingStopCondition() = 0;
    // Returns to Idle from any other state.
    virtual void StopActivity() = 0;

    // ---- Flags ----
    virtual void SetInVideoSyncMode(bool on) = 0;
    virtual bool GetInVideoSyncMode() = 0;
    virtual void SetAllowSamplingWithoutSensors(bool allow) = 0;
    virtual bool GetAllowSamplingWithoutSensors() = 0;
    // Whether a sensor or a video sensor is connected.
    virtual bool GetSensorsConnected() const = 0;
    // The hub's error code seen last.
    virtual int GetLastHardwareError() = 0;
    virtual void SetDisableCommonSamplingRateForSingleSensor(bool disable) = 0;
    virtual bool GetDisableCommonSamplingRateForSingleSensor() const = 0;
    // Keep a recording or monitoring run that received no data.
    virtual void SetKeepEmptyRuns(bool keep) = 0;
    virtual bool GetKeepEmptyRuns() = 0;
    virtual bool AnySensorsConnected() const = 0;
    virtual bool AnyVideoSensorsConnected() const = 0;
    virtual bool AnyInterfacesConnected() const = 0;
    virtual bool HasDisconnectedSensors() const = 0;

    ZEvent<IExperimentControl&, ZExperimentControlErrorEventArgs&> ExperimentControlError;
    ZEvent<IExperimentControl&, ZEventArgs&> Resetting;
    ZEvent<IExperimentControl&, ZExperimentControlEventArgs&> InterfaceConnectionChanged;
    ZEvent<IExperimentControl&, ZEventArgs&> FileOpening;
    ZEvent<IExperimentControl&, ZEventArgs&> FileOpened;
    ZEvent<IExperimentControl&, ZExperimentControlEventArgs&> StateChanging;
    ZEvent<IExperimentControl&, ZExperimentControlEventArgs&> StateChanged;
    ZEvent<IExperimentControl&, ZExperimentControlEventArgs&> RecordingModeChanged;
    ZEvent<IExperimentControl&, ZExperimentControlEventArgs&> CurrentSettingsChanging;
    ZEvent<IExperimentControl&, ZExperimentControlEventArgs&> ExperimentSettingsChanged;
    ZEvent<IExperimentControl&, ZVideoSensorEventArgs&> VideoSensorAdded;
    ZEvent<IExperimentControl&, ZVideoSensorEventArgs&> VideoSensorRemoved;
    ZEvent<IExperimentControl&, ZVideoSensorEventArgs&> VideoSensorRestored;
    ZEvent<IExperimentControl&, ZVideoSensorConnectionEventArgs&> VideoSensorConnected;
    ZEvent<IExperimentControl&, ZVideoSensorConnectionEventArgs&> VideoSensorDisconnected;
    ZEvent<IExperimentControl&, ZEventArgs&> HardwarePrepared;
    ZEvent<IExperimentControl&, ZRunEventArgs&> RunCreated;
    ZEvent<IExperimentControl&, ZRunEventArgs&> RunResumed;
    ZEvent<IExperimentControl&, ZRunEventArgs&> RunDeleted;
    ZEvent<IExperimentControl&, ZRunEventArgs&> RunRecycled;
    ZEvent<IExperimentControl&, ZRunEventArgs&> RunRestored;
    ZEvent<IExperimentControl&, ZRunEventArgs&> RunNameChanged;
    ZEvent<IExperimentControl&, ZRunEventArgs&> CurrentRunChanged;
    ZEvent<IExperimentControl&, ZCommonSamplingRateRangeEventArgs&> CommonSamplingRateRangeChanged;
    ZEvent<IExperimentControl&, ZActiveManualTargetsEventArgs&> ManualSamplingTargetsChanged;
    ZEvent<IExperimentControl&, PlaybackEventArgs&> PlaybackChanged;
    ZEvent<IExperimentControl&, ZSamplingRateEventArgs&> HardwareSamplingRateChanging;
    ZEvent<IExperimentControl&, ZSamplingRateEventArgs&> HardwareSamplingRateChanged;

protected:
    IExperimentControl() = default;
};

// The engine, built on first use (defined by the experimentcontrol library,
// which the caller links); the same object as zExperimentControl().
IExperimentControl* ExperimentControl();

} // namespace ExperimentControls

ExperimentControls::IExperimentControl* zExperimentControl();
