#include "interface/hub/TalvoTriggerState.h"

#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"
#include "interface/sensors/TalvoMeasurement.h"

namespace TalvoTriggerStateNs {

// Only the hardware layer's own measurements run the software edge test;
// any other source is kept as none, so no measurement matches it.
Drovek::IMeasurement* OwnMeasurement(Drovek::IMeasurement* source)
{
    return dynamic_cast<TalvoMeasurement*>(source);
}

} // namespace TalvoTriggerStateNs

TalvoTriggerState::TalvoTriggerState(Drovek::IDrovek& hub)
    : mHub(hub)
{ }

void TalvoTriggerState::StoreMode(ZData::TriggerMode::Enum mode, Drovek::IMeasurement* source, bool oneShot,
    double level, double preTriggerSize, double postTriggerSize)
{
    mMode = mode;
    mSource = TalvoTriggerStateNs::OwnMeasurement(source);
    mOneShot = oneShot;
    mLevel = level;
    mPreTriggerSize = preTriggerSize;
    mPostTriggerSize = postTriggerSize;
}

bool TalvoTriggerState::SetMode(ZData::TriggerMode::Enum mode, Drovek::IMeasurement* source, bool oneShot,
    double level, double preTriggerSize, double postTriggerSize)
{
    StoreMode(mode, source, oneShot, level, preTriggerSize, postTriggerSize);
    RestartSampling();
    return true;
}

// Answers false, as callers of this form expect.
bool TalvoTriggerState::SetMode(ZData::TriggerMode::Enum mode, Drovek::IMeasurement* source, bool oneShot,
    double level, double preTriggerSize, double postTriggerSize, Drovek::SensorCollection& sensors,
    double samplePeriod)
{
    mRestarting = true;
    const bool wasSampling = mHub.IsSampling();
    if (wasSampling)
        mHub.StopSampling(false, false);
    StoreMode(mode, source, oneShot, level, preTriggerSize, postTriggerSize);
    for (Drovek::ISensor* sensor : sensors)
        if (sensor != nullptr)
            sensor->SetSamplePeriod(samplePeriod);
    if (wasSampling)
        mHub.StartSampling(false);
    mRestarting = false;
    return false;
}

bool TalvoTriggerState::SetMode(ZData::TriggerMode::Enum mode)
{
    mMode = mode;
    RestartSampling();
    return true;
}

bool TalvoTriggerState::SetSource(Drovek::IMeasurement* source)
{
    mSource = TalvoTriggerStateNs::OwnMeasurement(source);
    RestartSampling();
    return true;
}

bool TalvoTriggerState::SetOneShot(bool oneShot)
{
    mOneShot = oneShot;
    RestartSampling();
    return true;
}

bool TalvoTriggerState::SetLevel(double level)
{
    mLevel = level;
    RestartSampling();
    return true;
}

bool TalvoTriggerState::SetPreTriggerSize(double seconds)
{
    mPreTriggerSize = seconds;
    RestartSampling();
    return true;
}

bool TalvoTriggerState::SetPostTriggerSize(double seconds)
{
    mPostTriggerSize = seconds;
    RestartSampling();
    return true;
}

bool TalvoTriggerState::SetTriggerSize(double preTriggerSize, double postTriggerSize)
{
    mPreTriggerSize = preTriggerSize;
    mPostTriggerSize = postTriggerSize;
    RestartSampling();
    return true;
}

bool TalvoTriggerState::SetSamplePeriod(Drovek::SensorCollection& sensors, double samplePeriod)
{
    SetPeriods(sensors, samplePeriod);
    return true;
}

void TalvoTriggerState::SetPeriods(Drovek::SensorCollection& sensors, double samplePeriod)
{
    mRestarting = true;
    const bool wasSampling = mHub.IsSampling();
    if (wasSampling)
        mHub.StopSampling(false, false);
    for (Drovek::ISensor* sensor : sensors)
        if (sensor != nullptr)
            sensor->SetSamplePeriod(samplePeriod);
    if (wasSampling)
        mHub.StartSampling(false);
    mRestarting = false;
}

int TalvoTriggerState::HardReset()
{
    mSource = nullptr;
    mMode = ZData::TriggerMode::Enum(0);
    mLevel = 0.0;
    mPreTriggerSize = 0.0;
    mPostTriggerSize = 0.0;
    mOneShot = false;
    mFastMonitor = false;
    mRemoteLogging = false;
    mTriggered = false;
    mHandled = false;
    mRelativeTimes = false;
    mHardwareTrigger = false;
    mRestarting = false;
    mSecondFrame = false;
    mArmed = false;
    return 0;
}

void TalvoTriggerState::Reset()
{
    mTriggered = false;
    mHandled = false;
    mRelativeTimes = false;
}

bool TalvoTriggerState::RestartSampling()
{
    if (!mHub.IsSampling())
        return false;
    mRestarting = true;
    mHub.StopSampling(false, false);
    const bool started = mHub.StartSampling(false) == 0;
    mRestarting = false;
    return started;
}
