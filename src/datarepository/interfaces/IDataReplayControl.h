#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "base/events/ZNullTypelist.h"
#include "datacommon/values/ZDataValue.h"

namespace ZData {

class IDataTimeSyncAndControl;

class ZDataReplayTimeUpdatedEventArgs : public ZEventArgs
{
public:
    explicit ZDataReplayTimeUpdatedEventArgs(const ZDataValue& time)
        : mTime(time)
    { }
    ZDataValue mTime;
};

class ZDataReplayVolumeChangedEventArgs : public ZEventArgs
{
public:
    ZDataReplayVolumeChangedEventArgs(double volume, bool muted)
        : mVolume(volume)
        , mMuted(muted)
    { }
    double mVolume;
    bool mMuted;
};

class ZDataReplayTimeOffsetChangedEventArgs : public ZEventArgs
{
public:
    explicit ZDataReplayTimeOffsetChangedEventArgs(double offset)
        : mOffset(offset)
    { }
    double mOffset;
};

// The playback control of a replayed run: an experiment clock moved through
// the run's time. Replaying data sets limit their ordinary reads to the
// points up to its current time.
class IDataReplayControl
{
public:
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual bool IsReplayActive() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual void GotoTime(double time) = 0;
    virtual double GetCurrentReplayTime() const = 0;
    virtual double GetReplayStartTime() const = 0;
    virtual void StepForward() = 0;
    virtual void StepBackward() = 0;
    virtual void GotoBeginningOfData() = 0;
    virtual void GotoEndOfData() = 0;
    virtual void GetReplayTimeSpan(ZDataValue& start, ZDataValue& end) const = 0;
    virtual IDataTimeSyncAndControl* GetDataTimeSyncAndControl() const = 0;
    virtual void SetReplaySpeed(int code) = 0;
    virtual int GetReplaySpeed() const = 0;
    virtual void GetReplaySpeedRange(int& slowest, int& fastest) const = 0;
    virtual void SetReplayRepeat(bool repeat) = 0;
    virtual bool GetReplayRepeat() const = 0;
    virtual void Mute(bool mute) = 0;
    virtual bool IsMuted() const = 0;
    virtual void SetVolume(double volume) = 0;
    virtual double GetVolume() const = 0;
    virtual bool GetHasVideoData() const = 0;
    virtual ~IDataReplayControl() = default;

    ZEvent<IDataReplayControl&, ZNullTypelist> PlayStartedEvent;
    ZEvent<IDataReplayControl&, ZNullTypelist> PlayPausedEvent;
    ZEvent<IDataReplayControl&, ZNullTypelist> ReplaySpeedChangedEvent;
    ZEvent<IDataReplayControl&, ZDataReplayTimeUpdatedEventArgs&> ReplayTimeUpdatedEvent;
    ZEvent<IDataReplayControl&, ZDataReplayVolumeChangedEventArgs&> ReplayVolumeChangedEvent;
};

} // namespace ZData
