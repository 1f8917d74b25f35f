#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "datarepository/interfaces/IDataReplayControl.h"

namespace ZData {

// A player whose time a replay can follow or command: a video player, or the
// repository's substitute clock while a device records on its own. Players
// register with the data timer, which forwards every playback command to all
// of them and may let one drive the replay time.
class IDataTimeSyncAndControl
{
public:
    virtual ~IDataTimeSyncAndControl() = default;

    // Seconds between the player's own time steps; 0 or less: none.
    virtual double GetDataRate() const = 0;
    virtual void GetReplaySpeedRange(int& slowest, int& fastest) const = 0;
    // Seconds by which the player's time is shifted against the run's data.
    virtual double GetDataSyncOffset(const ExperimentUID& runID) const = 0;
    virtual double GetDataSyncDuration(const ExperimentUID& runID) const = 0;
    virtual double GetDataSyncStart() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool HasVideoData() const = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void GotoTime(double time) = 0;
    virtual void GotoBeginning() = 0;
    virtual void GotoEnd() = 0;
    virtual void SetReplaySpeed(int code) = 0;
    virtual void Mute(bool mute) = 0;
    virtual void SetVolumeLevel(double volume) = 0;

    ZEvent<IDataTimeSyncAndControl&, ZDataReplayTimeUpdatedEventArgs&> ReplayTimeUpdatedEvent;
    ZEvent<IDataTimeSyncAndControl&, ZDataReplayTimeUpdatedEventArgs&> ReplayEndedEvent;
    ZEvent<IDataTimeSyncAndControl&, ZDataReplayTimeOffsetChangedEventArgs&> ReplayTimeOffsetChangedEvent;
};

} // namespace ZData
