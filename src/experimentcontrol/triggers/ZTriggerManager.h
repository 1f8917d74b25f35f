#pragma once

#include "base/timers/ZTimer.h"
#include "experimentcontrol/api/ExperimentControlEnums.h"
#include "experimentcontrol/triggers/ZTrigger.h"

#include <QList>
#include <QVector>

#include <map>
#include <memory>

class ZFrameControl;
class ZSoftTrigger;
class ZTimerElapsedEventArgs;
class ZTriggerInTheBox;

namespace ExperimentControls {
class IExperimentControl;
class ZRunEventArgs;
} // namespace ExperimentControls

// A display's trigger: the settings a display (an oscilloscope view) frames
// its data with, negotiated with the other triggers of the same settings
// set, and carried out either in software (a ZSoftTrigger on the current
// run's frame control) or by the interface hardware (the one shared
// ZTriggerInTheBox). Every accepted setting is forwarded to the trigger that
// carries it out; a one-shot trigger stops the engine's activity once it
// fired. The engine applies all live managers when it enters a state other
// than Idle and resets them when it returns to Idle.
//
// Created by the engine's CreateTrigger, which hands it to the display; the
// manager lists below own them (ReleaseTrigger/ReleaseTriggers delete them).
// Main thread only; the counters only guard against re-entry.
class ZTriggerManager : public ZTrigger
{
public:
    using TriggerBehavior = ExperimentControls::TriggerBehavior;
    using State = ExperimentControls::State;

    explicit ZTriggerManager(TriggerBehavior::Enum behavior);
    ~ZTriggerManager() override;

    // ---- ICondition ----
    Error::Enum BeginTriggerUpdate() override;
    Error::Enum EndTriggerUpdate() override;
    Error::Enum SetActive(bool active) override;
    Error::Enum SetOneShot(bool oneShot) override;
    Error::Enum SetFrameMode(ZData::FrameMode::Enum mode) override;
    Error::Enum SetValueThreshold(const ZPhysicalQuantity& threshold) override;
    ZPhysicalQuantity GetValueOffset() const override;
    Error::Enum SetValueOffset(const ZPhysicalQuantity& offset) override;
    Error::Enum SetBehavior(ZData::TriggerMode::Enum behavior) override;
    Error::Enum SetDataSource(const ExperimentUID& source) override;
    Error::Enum AddGatedDataSource(ZData::IDataBundle* bundle) override;
    Error::Enum RemoveGatedDataSource(ZData::IDataBundle* bundle) override;
    Error::Enum SetSwitchingDataSource(ZData::IDataBundle* bundle, unsigned int input) override;
    Error::Enum SetSamplingRate(const SamplingRate& rate) override;
    bool Test(const ZDataValue& value) override;
    Error::Enum SetKeepPreTriggeredData(bool keep) override;
    Error::Enum SetDataLength(const Conditions::ConditionBuffers& lengths) override;

    // The condition attributes of a display's trigger, as the engine's
    // section writes conditions. Opening applies them through the setters,
    // so the negotiations, forwarding and events hold as for a display's
    // own edits; offset and data source are not taken.
    void Open(QDomElement& element) override;

    virtual QString GetClassName() const;

    // ---- All managers ----
    static void ApplyTriggers(unsigned int run);
    static void ResetTriggers();
    // Deletes every live manager (a new experiment or shut-down).
    static void ReleaseTriggers();
    // Deletes the manager, or with keep holds it released for a restore;
    // false for an object that is not a live manager.
    static bool ReleaseTrigger(Conditions::ICondition* condition, bool keep);
    // 3 for an object that is no manager, 4 for one not held for restore.
    static Error::Enum RestoreTrigger(Conditions::ICondition* condition);
    // The live managers of the settings set, oldest first.
    static QList<Conditions::ICondition*> GetTriggers(unsigned int settingsID);
    // 0: nothing to trigger on; 1: data only software can test (a
    // calculation, a user-entered or unknown measurement); 2: a hub
    // measurement the hardware can test.
    static int GetDataSourceType(ZData::IDataBundle* bundle);
    // The one hardware trigger, or null.
    static ZTriggerInTheBox* GetHardTrigger() { return sHardTrigger; }
    static int GetHardTriggerRefCount() { return sHardTriggerRefCount; }

    // ---- This manager ----
    void Apply(unsigned int run);
    // Drops the implementation, the shared hardware trigger and the gated
    // bundles.
    void Reset();
    // 0 nothing implemented, 1 a software trigger, 2 the hardware trigger,
    // 3 not possible (released, other settings, continuous experiment).
    int ImplementTrigger();
    QList<ZTriggerManager*> GetManagers() const;
    QList<ZTriggerManager*> GetScopeTriggers() const;
    bool NegotiateActivity(bool active) const;
    bool NegotiateFrameMode(ZData::FrameMode::Enum mode) const;
    bool NegotiateBehavior(ZData::TriggerMode::Enum behavior) const;
    bool NegotiateDataLength(const Conditions::ConditionBuffers& lengths) const;
    bool NegotiateSamplingRate(const SamplingRate& rate) const;
    Error::Enum InternalSetSamplingRate(const SamplingRate& rate);
    // Brings the rates of the participating sensors into one rate that all
    // of them can take.
    void AdjustSampleRates();
    // Unless the current set's active sensor takes part in the trigger, the
    // sensor behind the switching input becomes the active sensor (for the
    // current or active set only).
    void FollowSwitchingSensor(const ZCondition& trigger);
    // A copy of the rate as the current set adjusts it for the sensors.
    static SamplingRate AdjustedForSensors(const SamplingRate& rate, const Drovek::SensorCollection& sensors);

    TriggerBehavior::Enum GetTriggerBehavior() const { return mTriggerBehavior; }
    unsigned int GetSettingsID() const { return mSettings; }
    unsigned int GetCurrentRun() const { return mCurrentRun; }
    bool IsReleased() const { return mReleased; }
    ZSoftTrigger* GetSoftTrigger() const { return mSoftTrigger.get(); }
    // The run's frame control, or null.
    ZFrameControl* GetFrameControl(unsigned int run) const;

    // ---- Handlers ----
    void OnBurstStoppped(int burst);
    void OnRunCreated(
        ExperimentControls::IExperimentControl& engine, ExperimentControls::ZRunEventArgs& args);
    void OnRunDeleted(
        ExperimentControls::IExperimentControl& engine, ExperimentControls::ZRunEventArgs& args);
    void OnCurrentRunChanged(
        ExperimentControls::IExperimentControl& engine, ExperimentControls::ZRunEventArgs& args);
    void OnDelayedStopTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void OnSamplingRateChanging(
        ExperimentControls::IExperimentControl& engine, Conditions::ZSensorSamplingRateEventArgs& args);
    void OnSamplingRateChanged(
        ExperimentControls::IExperimentControl& engine, Conditions::ZSensorSamplingRateEventArgs& args);
    void OnTriggered(Conditions::ICondition& condition, Conditions::ZConditionTriggeredEventArgs& args);
    void OnFrameComplete(ZFrameControl& control);

private:
    // The trigger that carries this manager out, implementing one when
    // possible; null when none can be.
    ZTrigger* Implementing();
    // While the engine samples with another settings set, a setting is only
    // stored.
    bool OnlyStore() const;
    bool IsCurrentOrActiveSettings() const;
    void MakeSwitchingSensorActive();
    void StartDelayedStop();
    ZFrameControl* EnsureFrameControl(unsigned int run);
    void DropFrameControl(unsigned int run);
    void ReplaceSoftTrigger(std::unique_ptr<ZSoftTrigger> trigger);

    static QVector<ZTriggerManager*> sObjects;
    static QVector<ZTriggerManager*> sRecycledObjects;
    static ZTriggerInTheBox* sHardTrigger;
    static int sHardTriggerRefCount;

    bool mUpdating = false;
    bool mReleased = false;
    TriggerBehavior::Enum mTriggerBehavior;
    std::unique_ptr<ZSoftTrigger> mSoftTrigger;
    unsigned int mCurrentRun = 0;
    std::map<unsigned int, std::unique_ptr<ZFrameControl>> mFrameControls;
    unsigned int mSettings = 0;
    int mImplementing = 0;
    int mSettingRate = 0;
    int mApplying = 0;
    ZTimer mDelayedStopTimer { TimerRepeat::Once };
};
