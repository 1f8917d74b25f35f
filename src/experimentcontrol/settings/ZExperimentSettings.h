#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "datacommon/values/SamplingRate.h"
#include "experimentcontrol/api/IExperimentSettings.h"
#include "interface/api/HardwareCollections.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class ZSensorSettings;
class ZStartCondition;
class ZStopCondition;

namespace Conditions {
class ZConditionEventArgs;
}

namespace Drovek {
class DigitalEventArgs;
class SensorEventArgs;
} // namespace Drovek

// One settings set of the experiment: its recording mode, its common
// sampling rate or the rate of one active sensor, a sensor settings object
// for every hub sensor that can change its rate (owned; those of removed
// sensors are kept so that a restored sensor gets its settings back), the
// calibration targets (referring to owned sensor settings), the start and
// stop conditions (owned) and the playback choices.
//
// The engine owns the sets of its collection, its default set (id 0, one
// per process) and the copy a running activity uses. The class-wide part
// holds the standard table of 60 sampling rates, slowest first, and the
// operations that step and clamp rates through lists built from it.
// Main thread only.
class ZExperimentSettings : public ExperimentControls::IExperimentSettings, public ZEventHandlerHost
{
public:
    // Why the common rate is recomputed.
    struct CommonRateAdjustmentReason
    {
        enum Enum : int {
            SensorAdded = 0,
            SensorRemoved = 1,
            ActiveSensorCleared = 2,
            SensorTurnedOn = 3,
            SensorTurnedOff = 4,
            RecordingModeChanged = 5
        };
    };

    // The default set's and the activity copy's form: id 0, no hub
    // subscriptions, no valid common rates.
    ZExperimentSettings();
    // A set of the engine's collection.
    explicit ZExperimentSettings(unsigned int id);
    // Takes the source's id, mode, rates, active sensor, playback run and
    // repeat and clones its sensor settings; fresh conditions and choices.
    ZExperimentSettings(const ZExperimentSettings& source);
    ZExperimentSettings& operator=(const ZExperimentSettings&) = delete;
    ~ZExperimentSettings() override;

    // ---- IExperimentSettings ----
    unsigned int GetID() const override;
    unsigned int GetAssociatedID() const override;
    void SetAssociatedID(unsigned int id) override;
    bool GetSettingsAreActive() const override;
    bool GetSettingsAreCurrent() const override;
    ExperimentControls::ToolMode::Enum GetToolMode() const override;
    void SetToolMode(ExperimentControls::ToolMode::Enum mode) override;
    SamplingRate GetMaxCommonSamplingRate() const override;
    SamplingRate GetMinCommonSamplingRate() const override;
    SamplingRate GetCommonSamplingRate() override;
    void SetCommonSamplingRate(SamplingRate rate) override;
    bool GetCanUseCommonSamplingRate() override;
    ExperimentUID GetTargetSensor() const override;
    void SetTargetSensor(const ExperimentUID& sensor) override;
    bool SetCalibrationTargetSensors(const QList<ExperimentUID>& sensors) override;
    bool CanIncreaseCalibrationSamplingRate() const override;
    bool CanDecreaseCalibrationSamplingRate() const override;
    const ExperimentControls::SensorSettingsCollection& GetCalibrationTargetSensorSettings() const override;
    QVector<SamplingRate>& GetValidCommonSamplingRates() override;
    bool GetUseCommonSamplingRate() const override;
    void _SetUseCommonSamplingRate(bool use) override;
    void IncreaseCommonSamplingRate() override;
    void DecreaseCommonSamplingRate() override;
    QVector<SamplingRate>& GetAllSamplingRates() override;
    bool CanChangeSamplingRate() const override;
    bool CanIncreaseCommonSamplingRate() override;
    bool CanDecreaseCommonSamplingRate() override;
    const ExperimentControls::SensorSettingsCollection& GetSensorSettings() const override;
    ExperimentControls::ISensorSettings* GetActiveSensorSettings() override;
    void SetActiveSensor(ExperimentControls::ISensorSettings* settings, bool applyCommonRate) override;
    void SetActiveSensor(ExperimentUID sensor, bool applyCommonRate) override;
    bool AddActiveSensor(ExperimentUID sensor) override;
    bool CanChangeActiveSensor() const override;
    bool RemoveSensor(ExperimentUID sensor) override;
    bool RemoveAllSensors(ExperimentUID keep) override;
    ZData::RecordingMode::Enum GetRecordingMode() const override;
    void SetRecordingMode(ZData::RecordingMode::Enum mode) override;
    bool GetRemoteRecording() const override;
    void SetRemoteRecording(bool remote) override;
    Conditions::ICondition* GetStartCondition() override;
    Conditions::ICondition* GetStopCondition() override;
    Namespaces::ZNumberedObjectID GetPlaybackRun() const override;
    void SetPlaybackRun(Namespaces::ZNumberedObjectID run, bool force) override;
    QMap<unsigned int, double>& GetPlaybackRunPositions() override;
    void SetPlaybackPosition(unsigned int run, double time) override;
    double GetPlaybackPosition(unsigned int run) override;
    int ClearPlaybackPosition(unsigned int run) override;
    int GetPlaybackSpeed() const override;
    bool GetPlaybackRepeat() const override;
    void SetPlaybackSpeed(int speed) override;
    void SetPlaybackRepeat(bool repeat) override;
    void ResumePlayback() override;

    // ---- The set's own operations ----
    // A copy of the standard rate table.
    virtual QVector<SamplingRate> GetCommonSamplingRates() const;
    // Gives the rate to the sensors (to the hardware too when the hub may
    // be changed now) and their sensor settings; rate ends as the rate the
    // last sensor took.
    virtual void SetSamplingRate(Drovek::ISensorInfo* sensor, SamplingRate& rate);
    virtual void SetSamplingRate(Drovek::SensorCollection& sensors, SamplingRate& rate);
    virtual bool CanChangeHardwareSamplingRate() const;
    // The active sensor's hub sensor, or null.
    virtual Drovek::ISensorInfo* GetActiveSensor();
    // Reactions to the hub, forwarded by the engine (sets with an id only).
    virtual void OnSensorConnected(Drovek::ISensorInfo* sensor);
    virtual void OnSensorReconnected(Drovek::ISensorInfo* sensor);
    virtual void OnSensorDisconnected(Drovek::ISensorInfo* sensor);
    virtual void OnSensorTurnedOnOrOff(Drovek::ISensorInfo* sensor, bool on);
    virtual void OnSensorAdded(Drovek::ISensorInfo* sensor);
    virtual void OnSensorRemoved(Drovek::ISensorInfo* sensor);
    virtual void OnSensorRestored(Drovek::ISensorInfo* sensor);
    virtual void OnInterfaceAdded(Drovek::IInterface& hardwareInterface);
    virtual void OnInterfaceRemoved(Drovek::IInterface& hardwareInterface);
    virtual void OnChannelPluged(Drovek::IInterfaceChannel& channel);
    virtual void OnChannelUnpluged(Drovek::IInterfaceChannel& channel);
    virtual void OnDigitalEvent(Drovek::DigitalEventArgs& args);
    virtual void OnSensorExperimentSettingsChanged(ExperimentControls::ISensorSettings& settings,
        const ExperimentControls::ZExperimentSensorSettingsEventArgs& args);
    virtual void OnSensorMaxSampleRateChanged(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    virtual void OnSensorSampleRateChanged(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    virtual void OnSensorSamplingRateChanging(
        ExperimentControls::IExperimentControl& engine, Conditions::ZSensorSamplingRateEventArgs& args);
    virtual void OnSensorSamplingRateChanged(
        ExperimentControls::IExperimentControl& engine, Conditions::ZSensorSamplingRateEventArgs& args);
    virtual QString toString() const;
    // The engine makes the set current or stops it being current.
    virtual void OnSettigsActivated();
    virtual void OnSettigsDeactivating();

    // The engine created or released a trigger for the set.
    void TriggerCreated(Conditions::ICondition* condition);
    void TriggerDeleted(Conditions::ICondition* condition);
    void OnTriggerChanged(Conditions::ICondition& condition, Conditions::ZConditionEventArgs& args);
    // The engine's run events keep the playback run valid: a new current run
    // becomes the playback run when there is none, a recycled playback run
    // is replaced by the last run and remembered, and restoring it makes it
    // the playback run again.
    void OnCurrentRunChanged(
        ExperimentControls::IExperimentControl& engine, ExperimentControls::ZRunEventArgs& args);
    void OnRunRecycled(
        ExperimentControls::IExperimentControl& engine, ExperimentControls::ZRunEventArgs& args);
    void OnRunDeleted(
        ExperimentControls::IExperimentControl& engine, ExperimentControls::ZRunEventArgs& args);
    void OnRunRestored(
        ExperimentControls::IExperimentControl& engine, ExperimentControls::ZRunEventArgs& args);
    // The runs that were the playback run before a recycling or a switch
    // during playback, most recent last.
    const QList<unsigned int>& GetPlaybackRunHistory() const { return mPlaybackRunHistory; }
    // Destroys the sensor settings (and empties the calibration targets);
    // nothing else, no events.
    void Clear();
    // One line per sensor settings: name "[ " type " ]".
    QString dump(const ExperimentControls::SensorSettingsCollection& collection) const;
    // Makes this set a copy of the source, keeping its own id, associated
    // id, events and subscribers.
    void Clone(const ZExperimentSettings& source);

    // ---- Experiment file ----
    // The set's children of its "ExperimentSettings" element; a missing
    // child leaves its member as it is, unless the file format says more.
    void Save(QDomElement& element);
    void Open(QDomElement& element);
    // A mode name, else the text as a number.
    // A mode outside the known ones (a damaged file) reads as fallback.
    static ZData::RecordingMode::Enum ReadRecordingMode(
        const QString& text, ZData::RecordingMode::Enum fallback);

    // ---- Common sampling rate ----
    void UpdateValidCommonSamplingRates();
    void UpdateValidCalibrationSamplingRates();
    // Recomputes the valid common rates and chooses the common rate anew.
    void AdjustCommonSamplingRate(CommonRateAdjustmentReason::Enum reason, Drovek::ISensorInfo* sensor);
    // True with the first rate when the set has 2 or more sensor settings
    // and all have the same rate.
    bool AllSensorsHaveSameRate(SamplingRate& rate) const;
    bool SensorsHaveRelatedSamplingRates(
        ExperimentUID a, ExperimentUID b, SamplingRate& slowest, SamplingRate& fastest) const;
    bool IsValidSamplingRate(SamplingRate rate) const;

    // ---- Class-wide ----
    // Fills the standard rate table once and gives the default set its
    // common rate.
    static void Initialize();
    // Nothing to reset between experiments.
    static void Reset();
    // The process-wide default set (id 0), built on first use.
    static ZExperimentSettings* DefaultSettings();
    // Destroys the default set (at shut-down).
    static void DestroyDefaultSettings();
    // The standard rate table itself (empty before Initialize).
    static QVector<SamplingRate>& GetSamplingRates();
    static SamplingRate GetDefaultCommonSamplingRate();
    static SamplingRate getFastestCommonSamplingRate();
    static SamplingRate getSlowestCommonSamplingRate();
    // Stepping through a list of rates ordered slowest first; false with the
    // rate unchanged when no step fits.
    static bool TryIncreaseSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate);
    static bool TryDecreaseSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate);
    static bool CeilingSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate);
    static bool FloorSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate);
    static bool RoundSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate);
    static bool GetNextSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate);
    static bool GetPreviousSamplingRate(const QVector<SamplingRate>& rates, SamplingRate& rate);
    // Clamps the rate into every turned-on sensor's limits; true when changed.
    static bool TruncateSamplingRate(const Drovek::SensorCollection& sensors, SamplingRate& rate);

    static const SamplingRate mDefaultCommonSamplingRate;
    static const SamplingRate mInvalidCommonSamplingRate;

private:
    // Replaces the sensor settings by those of the element whose sensors
    // the hub knows.
    void OpenSensorSettings(QDomElement element);
    void SubscribeToEngineAndHub(bool hub);
    void WatchSensorSettings(ZSensorSettings* settings);
    void UnwatchSensorSettings(ZSensorSettings* settings);
    ZSensorSettings* FindSensorSettings(const ExperimentUID& sensor) const;
    void RaiseHardwareChanged();
    ExperimentControls::ZExperimentSettingsEventArgs Args() const;
    // Whether the engine's current set is its active set and it waits,
    // records or plays back: the running activity owns the rates then.
    static bool ActivityOwnsRates();
    // Whether the engine's current set records in FastMonitor.
    static bool CurrentModeIsFastMonitor();

    static ZExperimentSettings* sDefaultSettings;
    static QVector<SamplingRate> sCommonSamplingRates;
    static bool mInitialized;

    QList<unsigned int> mPlaybackRunHistory;
    QMap<unsigned int, double> mPlaybackPositions;
    int mPlaybackSpeed = 0;
    bool mPlaybackRepeat = false;
    // Set while the set switches playback on or off: replay time updates
    // then leave the stored positions alone.
    bool mSwitchingPlayback = false;
    ExperimentControls::SensorSettingsCollection mSensorSettings;
    ExperimentControls::SensorSettingsCollection mCalibrationTargets;
    ExperimentControls::SensorSettingsCollection mRemovedSensorSettings;
    ExperimentUID mActiveSensor;
    unsigned int mID = 0;
    unsigned int mAssociatedID = 0;
    ZData::RecordingMode::Enum mRecordingMode = ZData::RecordingMode::Continuous;
    bool mRemoteRecording = false;
    int mSamplingRateUpdateGuard = 0;
    bool mSettingsActive = false;
    SamplingRate mCommonSamplingRate;
    bool mUseCommonSamplingRate = false;
    QVector<SamplingRate> mValidCommonSamplingRates;
    QVector<SamplingRate> mValidCalibrationSamplingRates;
    std::unique_ptr<ZStartCondition> mStartCondition;
    std::unique_ptr<ZStopCondition> mStopCondition;
    ExperimentUID mTargetSensor;
    Namespaces::ZNumberedObjectID mPlaybackRun;
    ExperimentControls::ToolMode::Enum mToolMode = ExperimentControls::ToolMode::Record;
};
