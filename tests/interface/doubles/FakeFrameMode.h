#pragma once

#include "datacommon/enums/ZRecordingEnums.h"
#include "interface/api/IFrameMode.h"

// A trigger setting that stores what it is given and never restarts
// sampling; every setter answers true except the form that also sets sample
// periods, which answers false as the hub's does.
class FakeFrameMode final : public Drovek::IFrameMode
{
public:
    ZData::TriggerMode::Enum mMode = ZData::TriggerMode::None;
    Drovek::IMeasurement* mSource = nullptr;
    bool mOneShot = false;
    double mLevel = 0.0;
    double mPreTriggerSize = 0.0;
    double mPostTriggerSize = 0.0;
    bool mFastMonitor = false;
    bool mRemoteLogging = false;
    bool mHardwareTrigger = false;
    bool mArmed = false;
    // Cleared, the trigger-size and level setters refuse what they get.
    bool mAccepts = true;

    bool SetMode(ZData::TriggerMode::Enum mode, Drovek::IMeasurement* source, bool oneShot, double level,
        double preTriggerSize, double postTriggerSize) override
    {
        mMode = mode;
        mSource = source;
        mOneShot = oneShot;
        mLevel = level;
        return SetTriggerSize(preTriggerSize, postTriggerSize);
    }
    bool SetMode(ZData::TriggerMode::Enum mode, Drovek::IMeasurement* source, bool oneShot, double level,
        double preTriggerSize, double postTriggerSize, Drovek::SensorCollection&, double) override
    {
        SetMode(mode, source, oneShot, level, preTriggerSize, postTriggerSize);
        return false;
    }
    bool SetMode(ZData::TriggerMode::Enum mode) override
    {
        mMode = mode;
        return true;
    }
    bool SetSource(Drovek::IMeasurement* source) override
    {
        mSource = source;
        return true;
    }
    bool SetOneShot(bool oneShot) override
    {
        mOneShot = oneShot;
        return true;
    }
    bool SetLevel(double level) override
    {
        mLevel = level;
        return mAccepts;
    }
    bool SetPreTriggerSize(double seconds) override
    {
        mPreTriggerSize = seconds;
        return true;
    }
    bool SetPostTriggerSize(double seconds) override
    {
        mPostTriggerSize = seconds;
        return true;
    }
    bool SetTriggerSize(double preTriggerSize, double postTriggerSize) override
    {
        mPreTriggerSize = preTriggerSize;
        mPostTriggerSize = postTriggerSize;
        return mAccepts;
    }
    bool SetSamplePeriod(Drovek::SensorCollection&, double) override { return true; }
    bool IsFastMonitor() const override { return mFastMonitor; }
    void SetFastMonitor(bool fastMonitor) override { mFastMonitor = fastMonitor; }
    void SetRemoteLoggingTrigger(bool remoteLogging) override { mRemoteLogging = remoteLogging; }
    bool IsRemoteLoggingTrigger() const override { return mRemoteLogging; }
    bool IsUsingHardwareTrigger() const override { return mHardwareTrigger; }
    void SetArmed(bool armed) override { mArmed = armed; }
    bool IsArmed() const override { return mArmed; }
};
