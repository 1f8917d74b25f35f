#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "experimentcontrol/api/ConditionBuffers.h"

class ZExperimentSettings;

namespace Conditions {

// A condition's settings changed. The flag is false as the engine raises it.
class ZConditionEventArgs : public ZEventArgs
{
public:
    explicit ZConditionEventArgs(bool flag = false)
        : mFlag(flag)
    { }

    bool mFlag;
};

// Declared for the condition's Changing event, which nothing raises.
class ZConditionChangingEventArgs : public ZEventArgs
{
};

// A sampling rate that changes or changed: the sensor (null for a change of
// several), the rates, and the settings set that raises it. A subscriber of
// a changing event refuses the change with mCancel.
class ZSensorSamplingRateEventArgs : public ZEventArgs
{
public:
    ZSensorSamplingRateEventArgs(const ExperimentUID& sensor, const SamplingRate& newRate,
        const SamplingRate& oldRate, ZExperimentSettings* settings)
        : mSensor(sensor)
        , mOldRate(oldRate)
        , mNewRate(newRate)
        , mSettings(settings)
    { }

    ExperimentUID mSensor;
    SamplingRate mOldRate;
    SamplingRate mNewRate;
    ZExperimentSettings* mSettings;
    bool mCancel = false;
    // Set by a set that accepts the change outside monitoring before any
    // condition fired.
    bool mSecondFlag = false;
};

// A display trigger's new frame mode.
class ZTriggerFrameModeEventArgs : public ZEventArgs
{
public:
    explicit ZTriggerFrameModeEventArgs(ZData::FrameMode::Enum mode)
        : mFrameMode(mode)
    { }

    ZData::FrameMode::Enum mFrameMode;
};

// A display trigger's new test kind.
class ZTriggerBehaviorEventArgs : public ZEventArgs
{
public:
    explicit ZTriggerBehaviorEventArgs(ZData::TriggerMode::Enum behavior)
        : mBehavior(behavior)
    { }

    ZData::TriggerMode::Enum mBehavior;
};

// A display trigger's new lengths before and after the trigger point.
class ZTriggerBuffersEventArgs : public ZEventArgs
{
public:
    ZTriggerBuffersEventArgs(const ZDuration& pre, const ZDuration& post)
        : mPreTrigger(pre)
        , mPostTrigger(post)
    { }

    ZDuration mPreTrigger;
    ZDuration mPostTrigger;
};

} // namespace Conditions
