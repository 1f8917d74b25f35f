#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/naming/ZNumberedObjectID.h"
#include "datacommon/values/SamplingRate.h"
#include "experimentcontrol/api/ExperimentControlEnums.h"

#include <QString>

namespace ExperimentControls {

// A change of the engine's state, current settings, recording mode or
// interface connections. States are -1 and modes 0 where the change is not
// about them; the run is the current run of the moment (null where none is
// meant).
class ZExperimentControlEventArgs : public ZEventArgs
{
public:
    ZExperimentControlEventArgs(const Namespaces::ZNumberedObjectID& run, int oldState, int newState,
        int oldRecordingMode, int newRecordingMode, bool conditionTriggered)
        : mRun(run)
        , mOldState(oldState)
        , mNewState(newState)
        , mOldRecordingMode(oldRecordingMode)
        , mNewRecordingMode(newRecordingMode)
        , mConditionTriggered(conditionTriggered)
    { }

    Namespaces::ZNumberedObjectID mRun;
    int mOldState;
    int mNewState;
    int mOldRecordingMode;
    int mNewRecordingMode;
    // A start or stop condition caused the change.
    bool mConditionTriggered;
};

// A run event: the run number and a second run, which the engine sets to 0
// and a settings set uses for the run that the change concerns.
// A replay notification: kind 0 playing, 1 paused, 2 time update; the
// replay time (NaN when unknown), speed and the replayed data's start time.
class PlaybackEventArgs : public ZEventArgs
{
public:
    PlaybackEventArgs(int kind, double time, int speed, double startTime)
        : mKind(kind)
        , mTime(time)
        , mSpeed(speed)
        , mStartTime(startTime)
    { }

    int mKind;
    double mTime;
    int mSpeed;
    double mStartTime;
};

// A hardware sampling-rate change of the engine: the sensor, the rate, a
// second rate (the fastest connected rate once changed), the caller's
// context, and cancel, which a subscriber of the changing event sets to
// refuse the change.
class ZSamplingRateEventArgs : public ZEventArgs
{
public:
    ZSamplingRateEventArgs(
        const ExperimentUID& sensor, const SamplingRate& rate, const SamplingRate& secondRate, void* context)
        : mSensor(sensor)
        , mSecondRate(secondRate)
        , mRate(rate)
        , mContext(context)
    { }

    ExperimentUID mSensor;
    SamplingRate mSecondRate;
    SamplingRate mRate;
    void* mContext;
    bool mCancel = false;
};

class ZRunEventArgs : public ZEventArgs
{
public:
    explicit ZRunEventArgs(unsigned int run, unsigned int secondRun = 0)
        : mRun(run)
        , mSecondRun(secondRun)
    { }

    unsigned int mRun;
    unsigned int mSecondRun;
};

// A hardware error that reached the engine while it waited or recorded.
class ZExperimentControlErrorEventArgs : public ZEventArgs
{
public:
    ZExperimentControlErrorEventArgs(Error::Enum error, int hardwareError, const QString& message)
        : mError(error)
        , mHardwareError(hardwareError)
        , mMessage(message)
    { }

    Error::Enum mError;
    // The hub's error code.
    int mHardwareError;
    QString mMessage;
};

// A video sensor came, went or changed its connection; the hub's own event
// tells which.
class ZVideoSensorEventArgs : public ZEventArgs
{
};

class ZVideoSensorConnectionEventArgs : public ZEventArgs
{
};

// The range of common sampling rates that the sensors now allow.
class ZCommonSamplingRateRangeEventArgs : public ZEventArgs
{
public:
    ZCommonSamplingRateRangeEventArgs(const SamplingRate& slowest, const SamplingRate& fastest)
        : mSlowest(slowest)
        , mFastest(fastest)
    { }

    SamplingRate mSlowest;
    SamplingRate mFastest;
};

} // namespace ExperimentControls
