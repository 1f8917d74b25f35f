#pragma once

#include "interface/api/IFrameMode.h"

namespace Drovek {
class IDrovek;
}

// The hardware layer's one trigger and frame setting, a member of the hub
// for its whole life. The experiment engine writes the user's trigger
// through IFrameMode; the data queues and interfaces set the fired flag and
// the trigger time; the hub's data poll handles a fired trigger once and
// restarts sampling after each frame unless one-shot. Setters that change
// the trigger restart sampling when the hub samples, with the restart mark
// set meanwhile. Main thread only.
class TalvoTriggerState final : public Drovek::IFrameMode
{
public:
    explicit TalvoTriggerState(Drovek::IDrovek& hub);

    bool SetMode(ZData::TriggerMode::Enum mode, Drovek::IMeasurement* source, bool oneShot, double level,
        double preTriggerSize, double postTriggerSize) override;
    bool SetMode(ZData::TriggerMode::Enum mode, Drovek::IMeasurement* source, bool oneShot, double level,
        double preTriggerSize, double postTriggerSize, Drovek::SensorCollection& sensors,
        double samplePeriod) override;
    bool SetMode(ZData::TriggerMode::Enum mode) override;
    bool SetSource(Drovek::IMeasurement* source) override;
    bool SetOneShot(bool oneShot) override;
    bool SetLevel(double level) override;
    bool SetPreTriggerSize(double seconds) override;
    bool SetPostTriggerSize(double seconds) override;
    bool SetTriggerSize(double preTriggerSize, double postTriggerSize) override;
    bool SetSamplePeriod(Drovek::SensorCollection& sensors, double samplePeriod) override;
    bool IsFastMonitor() const override { return mFastMonitor; }
    void SetFastMonitor(bool fastMonitor) override { mFastMonitor = fastMonitor; }
    void SetRemoteLoggingTrigger(bool remoteLogging) override { mRemoteLogging = remoteLogging; }
    bool IsRemoteLoggingTrigger() const override { return mRemoteLogging; }
    bool IsUsingHardwareTrigger() const override { return mHardwareTrigger; }
    void SetArmed(bool armed) override { mArmed = armed; }
    bool IsArmed() const override { return mArmed; }

    // Clears every setting and flag; answers 0.
    int HardReset();
    // Clears the fired, handled and relative-times flags for a new start.
    void Reset();
    // Stops and starts the hub when it samples; false when it does not.
    bool RestartSampling();

    Drovek::IMeasurement* GetSource() const { return mSource; }
    ZData::TriggerMode::Enum GetMode() const { return mMode; }
    double GetLevel() const { return mLevel; }
    double GetPreTriggerSize() const { return mPreTriggerSize; }
    double GetPostTriggerSize() const { return mPostTriggerSize; }
    bool IsOneShot() const { return mOneShot; }
    double GetTriggerTime() const { return mTriggerTime; }
    void SetTriggerTime(double seconds) { mTriggerTime = seconds; }
    bool IsTriggered() const { return mTriggered; }
    void SetTriggered(bool triggered) { mTriggered = triggered; }
    // Set by the hub's data poll once it has handled the fired trigger.
    bool IsHandled() const { return mHandled; }
    void SetHandled(bool handled) { mHandled = handled; }
    bool IsRelativeTimes() const { return mRelativeTimes; }
    void SetRelativeTimes(bool relative) { mRelativeTimes = relative; }
    void SetUsingHardwareTrigger(bool hardware) { mHardwareTrigger = hardware; }
    bool IsRestarting() const { return mRestarting; }
    void SetRestarting(bool restarting) { mRestarting = restarting; }
    // While set, the hub raises no per-measurement trigger and frame events.
    bool IsSecondFrame() const { return mSecondFrame; }
    void SetSecondFrame(bool secondFrame) { mSecondFrame = secondFrame; }

private:
    void StoreMode(ZData::TriggerMode::Enum mode, Drovek::IMeasurement* source, bool oneShot, double level,
        double preTriggerSize, double postTriggerSize);
    void SetPeriods(Drovek::SensorCollection& sensors, double samplePeriod);

    Drovek::IDrovek& mHub;
    Drovek::IMeasurement* mSource = nullptr;
    ZData::TriggerMode::Enum mMode = ZData::TriggerMode::Enum(0);
    double mLevel = 0.0;
    double mPreTriggerSize = 0.0;
    double mPostTriggerSize = 0.0;
    bool mOneShot = false;
    bool mFastMonitor = false;
    bool mRemoteLogging = false;
    double mTriggerTime = 0.0;
    bool mTriggered = false;
    bool mHandled = false;
    bool mRelativeTimes = false;
    bool mHardwareTrigger = false;
    bool mRestarting = false;
    bool mSecondFrame = false;
    bool mArmed = false;
};
