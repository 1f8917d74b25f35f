#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datarepository/interfaces/IDataReplayControl.h"

// A replay control whose current time the test sets by hand. FireTimeUpdated
// moves the time and raises ReplayTimeUpdatedEvent as the experiment clock
// would while playing. The other members only record what they were told.
class FakeDataReplayControl : public ZData::IDataReplayControl
{
public:
    double currentTime = 0.0;
    double startTime = 0.0;
    bool active = true;
    bool playing = false;
    int speed = 0;
    bool repeat = false;
    bool muted = false;
    double volume = 1.0;
    ZDataValue spanStart;
    ZDataValue spanEnd;

    // Sets the time and raises the time-updated event with it.
    void FireTimeUpdated(double time)
    {
        currentTime = time;
        ZData::ZDataReplayTimeUpdatedEventArgs args { ZDataValue(time) };
        ReplayTimeUpdatedEvent.Fire(*this, args);
    }

    void Play() override { playing = true; }
    void Pause() override { playing = false; }
    bool IsReplayActive() const override { return active; }
    bool IsPlaying() const override { return playing; }
    void GotoTime(double time) override { currentTime = time; }
    double GetCurrentReplayTime() const override { return currentTime; }
    double GetReplayStartTime() const override { return startTime; }
    void StepForward() override { }
    void StepBackward() override { }
    void GotoBeginningOfData() override { currentTime = startTime; }
    void GotoEndOfData() override { }
    void GetReplayTimeSpan(ZDataValue& start, ZDataValue& end) const override
    {
        start = spanStart;
        end = spanEnd;
    }
    ZData::IDataTimeSyncAndControl* GetDataTimeSyncAndControl() const override { return nullptr; }
    void SetReplaySpeed(int code) override { speed = code; }
    int GetReplaySpeed() const override { return speed; }
    void GetReplaySpeedRange(int& slowest, int& fastest) const override
    {
        slowest = 0;
        fastest = 0;
    }
    void SetReplayRepeat(bool value) override { repeat = value; }
    bool GetReplayRepeat() const override { return repeat; }
    void Mute(bool mute) override { muted = mute; }
    bool IsMuted() const override { return muted; }
    void SetVolume(double value) override { volume = value; }
    double GetVolume() const override { return volume; }
    bool GetHasVideoData() const override { return false; }
};
