#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "datacommon/values/SamplingRate.h"
#include "experimentcontrol/api/ExperimentControlEnums.h"
#include "experimentcontrol/api/ExperimentControlEventArgs.h"
#include "experimentcontrol/api/ISensorSettings.h"

#include <QList>
#include <QMap>
#include <QVector>

namespace Conditions {
class ICondition;
class ZSensorSamplingRateEventArgs;
} // namespace Conditions

namespace ExperimentControls {

class IExperimentControl;

// A change of a settings set; carries the set's id.
class ZExperimentSettingsEventArgs : public ZEventArgs
{
public:
    explicit ZExperimentSettingsEventArgs(unsigned int settingsID)
        : mSettingsID(settingsID)
    { }

    unsigned int mSettingsID;
};

class ZExperimentSettingsRecordingModeEventArgs : public ZEventArgs
{
public:
    ZExperimentSettingsRecordingModeEventArgs(
        unsigned int settingsID, ZData::RecordingMode::Enum oldMode, ZData::RecordingMode::Enum newMode)
        : mSettingsID(settingsID)
        , mOldMode(oldMode)
        , mNewMode(newMode)
    { }

    unsigned int mSettingsID;
    ZData::RecordingMode::Enum mOldMode;
    ZData::RecordingMode::Enum mNewMode;
};

// One experiment configuration: the recording mode, the common sampling rate
// or the rate of one chosen sensor, one sensor settings object per sensor
// whose rate can change, the start and stop conditions and the playback
// choices. The engine keeps the sets by id (0 is the default set); pages
// choose theirs by id. Main thread only.
class IExperimentSettings
{
public:
    IExperimentSettings() = default;
    virtual ~IExperimentSettings() = default;
    IExperimentSettings(const IExperimentSettings&) = delete;
    IExperimentSettings& operator=(const IExperimentSettings&) = delete;

    virtual unsigned int GetID() const = 0;
    virtual unsigned int GetAssociatedID() const = 0;
    virtual void SetAssociatedID(unsigned int id) = 0;
    virtual bool GetSettingsAreActive() const = 0;
    // Whether the engine's current set has this set's id.
    virtual bool GetSettingsAreCurrent() const = 0;
    virtual ToolMode::Enum GetToolMode() const = 0;
    // Record stops the engine's activity; raises ToolModeChanged.
    virtual void SetToolMode(ToolMode::Enum mode) = 0;

    // ---- Common sampling rate ----
    // The slowest of the sensors' fastest rates and the fastest of their
    // slowest rates.
    virtual SamplingRate GetMaxCommonSamplingRate() const = 0;
    virtual SamplingRate GetMinCommonSamplingRate() const = 0;
    virtual SamplingRate GetCommonSamplingRate() = 0;
    // Stores the rate without a test and raises CommonSamplingRateChanged.
    virtual void SetCommonSamplingRate(SamplingRate rate) = 0;
    virtual bool GetCanUseCommonSamplingRate() = 0;
    virtual ExperimentUID GetTargetSensor() const = 0;
    virtual void SetTargetSensor(const ExperimentUID& sensor) = 0;
    virtual bool SetCalibrationTargetSensors(const QList<ExperimentUID>& sensors) = 0;
    virtual bool CanIncreaseCalibrationSamplingRate() const = 0;
    virtual bool CanDecreaseCalibrationSamplingRate() const = 0;
    virtual const SensorSettingsCollection& GetCalibrationTargetSensorSettings() const = 0;
    virtual QVector<SamplingRate>& GetValidCommonSamplingRates() = 0;
    // True exactly when no sensor is active.
    virtual bool GetUseCommonSamplingRate() const = 0;
    virtual void _SetUseCommonSamplingRate(bool use) = 0;
    virtual void IncreaseCommonSamplingRate() = 0;
    virtual void DecreaseCommonSamplingRate() = 0;
    // The standard rate table.
    virtual QVector<SamplingRate>& GetAllSamplingRates() = 0;
    virtual bool CanChangeSamplingRate() const = 0;
    virtual bool CanIncreaseCommonSamplingRate() = 0;
    virtual bool CanDecreaseCommonSamplingRate() = 0;

    // ---- Sensor settings and the active sensor ----
    // The set's own collection.
    virtual const SensorSettingsCollection& GetSensorSettings() const = 0;
    virtual ISensorSettings* GetActiveSensorSettings() = 0;
    virtual void SetActiveSensor(ISensorSettings* settings, bool applyCommonRate) = 0;
    virtual void SetActiveSensor(ExperimentUID sensor, bool applyCommonRate) = 0;
    virtual bool AddActiveSensor(ExperimentUID sensor) = 0;
    virtual bool CanChangeActiveSensor() const = 0;
    virtual bool RemoveSensor(ExperimentUID sensor) = 0;
    // Drops every sensor settings but that of keep.
    virtual bool RemoveAllSensors(ExperimentUID keep) = 0;

    // ---- Recording ----
    virtual ZData::RecordingMode::Enum GetRecordingMode() const = 0;
    virtual void SetRecordingMode(ZData::RecordingMode::Enum mode) = 0;
    virtual bool GetRemoteRecording() const = 0;
    virtual void SetRemoteRecording(bool remote) = 0;
    // The set's own start and stop conditions.
    virtual Conditions::ICondition* GetStartCondition() = 0;
    virtual Conditions::ICondition* GetStopCondition() = 0;

    // ---- Playback choices ----
    virtual Namespaces::ZNumberedObjectID GetPlaybackRun() const = 0;
    virtual void SetPlaybackRun(Namespaces::ZNumberedObjectID run, bool force) = 0;
    // Replay positions by run number (seconds); +infinity means none stored.
    virtual QMap<unsigned int, double>& GetPlaybackRunPositions() = 0;
    virtual void SetPlaybackPosition(unsigned int run, double time) = 0;
    virtual double GetPlaybackPosition(unsigned int run) = 0;
    // The number of entries removed (0 or 1).
    virtual int ClearPlaybackPosition(unsigned int run) = 0;
    virtual int GetPlaybackSpeed() const = 0;
    virtual bool GetPlaybackRepeat() const = 0;
    // Stored and handed to the replay; raise their changed events.
    virtual void SetPlaybackSpeed(int speed) = 0;
    virtual void SetPlaybackRepeat(bool repeat) = 0;
    // Starts the replay of the playback run at its position directly.
    virtual void ResumePlayback() = 0;

    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> TriggersChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> CommonSamplingRateChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> SettingsChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsRecordingModeEventArgs&>
        ExperimentSettingsRecordingModeChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> RemoteRecordingChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> HardwareChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> ActiveSensorChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> ToolModeChanged;
    ZEvent<IExperimentControl&, Conditions::ZSensorSamplingRateEventArgs&> SamplingRateChanging;
    ZEvent<IExperimentControl&, Conditions::ZSensorSamplingRateEventArgs&> SamplingRateChanged;
    ZEvent<IExperimentSettings&, const ZRunEventArgs&> PlaybackRunChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> PlaybackSpeedChanged;
    ZEvent<IExperimentSettings&, const ZExperimentSettingsEventArgs&> PlaybackRepeatChanged;
    ZEvent<ISensorSettings&, const ZExperimentSensorSettingsEventArgs&> SensorExperimentSettingsChanging;
    ZEvent<ISensorSettings&, const ZExperimentSensorSettingsEventArgs&> SensorExperimentSettingsChanged;
};

} // namespace ExperimentControls
