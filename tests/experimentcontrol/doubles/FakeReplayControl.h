#pragma once

#include "datarepository/interfaces/IDataReplayControl.h"

#include <QStringList>

#include <limits>

// A replay control whose state a test sets and whose commands it reads
// ("GotoTime 2.5", "Play", "StepForward" ...).
class FakeReplayControl final : public ZData::IDataReplayControl
{
public:
    QStringList calls;
    bool mActive = true;
    bool mPlaying = false;
    bool mMuted = false;
    double mTime = 0.0;
    double mStartTime = 0.0;
    // An imaginary bound when NaN.
    double mSpanStart = 0.0;
    double mSpanEnd = 10.0;
    int mSpeed = 0;
    int mSlowest = -4;
    int mFastest = 6;

    void Play() override { calls << QStringLiteral("Play"); }
    void Pause() override { calls << QStringLiteral("Pause"); }
    bool IsReplayActive() const override { return mActive; }
    bool IsPlaying() const override { return mPlaying; }
    void GotoTime(double time) override
    {
        calls << QStringLiteral("GotoTime %1").arg(time);
        mTime = time;
    }
    double GetCurrentReplayTime() const override { return mTime; }
    double GetReplayStartTime() const override { return mStartTime; }
    void StepForward() override { calls << QStringLiteral("StepForward"); }
    void StepBackward() override { calls << QStringLiteral("StepBackward"); }
    void GotoBeginningOfData() override { calls << QStringLiteral("GotoBeginningOfData"); }
    void GotoEndOfData() override { calls << QStringLiteral("GotoEndOfData"); }
    void GetReplayTimeSpan(ZDataValue& start, ZDataValue& end) const override
    {
        start = Bound(mSpanStart);
        end = Bound(mSpanEnd);
    }
    ZData::IDataTimeSyncAndControl* GetDataTimeSyncAndControl() const override { return nullptr; }
    void SetReplaySpeed(int code) override
    {
        calls << QStringLiteral("SetReplaySpeed %1").arg(code);
        mSpeed = code;
    }
    int GetReplaySpeed() const override { return mSpeed; }
    void GetReplaySpeedRange(int& slowest, int& fastest) const override
    {
        slowest = mSlowest;
        fastest = mFastest;
    }
    void SetReplayRepeat(bool repeat) override { calls << QStringLiteral("SetReplayRepeat %1").arg(repeat); }
    bool GetReplayRepeat() const override { return false; }
    void Mute(bool mute) override { mMuted = mute; }
    bool IsMuted() const override { return mMuted; }
    void SetVolume(double volume) override { calls << QStringLiteral("SetVolume %1").arg(volume); }
    double GetVolume() const override { return 1.0; }
    bool GetHasVideoData() const override { return false; }

private:
    static ZDataValue Bound(double value)
    {
        ZDataValue bound(value);
        if (value != value)
            bound.SetFlags(ZDataValue::ImaginaryKind);
        return bound;
    }
};
