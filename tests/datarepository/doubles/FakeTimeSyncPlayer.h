#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/interfaces/IDataTimeSyncAndControl.h"

#include <QStringList>

// A small replay player (as a video player would be): its rate, offset and
// duration are set by the test, every command it is sent is written to
// commands, and the test raises its three events by hand.
class FakeTimeSyncPlayer : public ZData::IDataTimeSyncAndControl
{
public:
    double rate = 0.04;
    double offset = 0.0;
    double duration = 0.0;
    double syncStart = 0.0;
    bool video = true;
    QStringList commands;

    void FireTime(double time)
    {
        ZData::ZDataReplayTimeUpdatedEventArgs args { ZDataValue(time) };
        ReplayTimeUpdatedEvent.Fire(*this, args);
    }
    void FireEnded(double time)
    {
        ZData::ZDataReplayTimeUpdatedEventArgs args { ZDataValue(time) };
        ReplayEndedEvent.Fire(*this, args);
    }
    void FireOffsetChanged(double value)
    {
        offset = value;
        ZData::ZDataReplayTimeOffsetChangedEventArgs args(value);
        ReplayTimeOffsetChangedEvent.Fire(*this, args);
    }

    double GetDataRate() const override { return rate; }
    void GetReplaySpeedRange(int& slowest, int& fastest) const override
    {
        slowest = -4;
        fastest = 4;
    }
    double GetDataSyncOffset(const ExperimentUID&) const override { return offset; }
    double GetDataSyncDuration(const ExperimentUID&) const override { return duration; }
    double GetDataSyncStart() const override { return syncStart; }
    bool IsPlaying() const override { return false; }
    bool HasVideoData() const override { return video; }
    void Play() override { commands << QStringLiteral("play"); }
    void Pause() override { commands << QStringLiteral("pause"); }
    void GotoTime(double time) override { commands << QStringLiteral("goto %1").arg(time); }
    void GotoBeginning() override { commands << QStringLiteral("beginning"); }
    void GotoEnd() override { commands << QStringLiteral("end"); }
    void SetReplaySpeed(int code) override { commands << QStringLiteral("speed %1").arg(code); }
    void Mute(bool mute) override { commands << QStringLiteral("mute %1").arg(mute); }
    void SetVolumeLevel(double volume) override { commands << QStringLiteral("volume %1").arg(volume); }
};
