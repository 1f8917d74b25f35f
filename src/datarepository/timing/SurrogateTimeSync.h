#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datarepository/interfaces/IDataTimeSyncAndControl.h"

// The substitute replay clock while a device records on its own: the times
// it is given become the data timer's time. It registers itself with the
// repository's data timer for its whole life. The repository owns it.
class SurrogateTimeSync : public ZData::IDataTimeSyncAndControl
{
public:
    SurrogateTimeSync();
    ~SurrogateTimeSync() override;

    SurrogateTimeSync(const SurrogateTimeSync&) = delete;
    SurrogateTimeSync& operator=(const SurrogateTimeSync&) = delete;

    // Raises the time-updated event with the time.
    void SetTimeSync(const ZDataValue& time);

    double GetDataRate() const override { return 0.001; }
    void GetReplaySpeedRange(int& slowest, int& fastest) const override
    {
        slowest = 0;
        fastest = 0;
    }
    double GetDataSyncOffset(const ExperimentUID&) const override { return 0.0; }
    double GetDataSyncDuration(const ExperimentUID&) const override { return 0.0; }
    double GetDataSyncStart() const override { return 0.0; }
    bool IsPlaying() const override { return false; }
    bool HasVideoData() const override { return false; }
    void Play() override { }
    void Pause() override { }
    void GotoTime(double) override { }
    void GotoBeginning() override { }
    void GotoEnd() override { }
    void SetReplaySpeed(int) override { }
    void Mute(bool) override { }
    void SetVolumeLevel(double) override { }
};
