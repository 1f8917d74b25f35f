// Playback: the engine starts the repository's replay of the current set's
// playback run, passes the user's commands to the replay control and raises
// the replay's notifications as PlaybackChanged.
#include "base/events/ZOneArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/engine/ExperimentControlErrors.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"

#include <cmath>
#include <limits>

namespace ZExperimentControlPlaybackNs {

constexpr const char* Module = "ZExperimentControl.Playback";

using ReplayDelegate = ZOneArgDelegate<ZExperimentControl, ZExperimentControl, ZData::IDataReplayControl&>;

ZData::IDataReplayControl* Replay()
{
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    return runControl != nullptr ? runControl->GetDataReplayControl() : nullptr;
}

double Number(const ZDataValue& value)
{
    return value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber();
}

// A NaN bound compares unequal.
bool Equal(double a, double b)
{
    return ZDoubleHelper::Compare(a, b, ZDoubleHelper::DefaultTolerance) == 0;
}

} // namespace ZExperimentControlPlaybackNs

void ZExperimentControl::PlaybackStart()
{
    namespace Ns = ZExperimentControlPlaybackNs;
    // A handler already subscribed is not added twice (the events ignore it).
    if (ZData::IDataReplayControl* replay = Ns::Replay()) {
        replay->PlayStartedEvent.AddDelegate(
            Ns::ReplayDelegate(this, &ZExperimentControl::OnReplayPlayStarted));
        replay->PlayPausedEvent.AddDelegate(
            Ns::ReplayDelegate(this, &ZExperimentControl::OnReplayPlayPaused));
        ExperimentControlEvents::Subscribe(
            replay->ReplayTimeUpdatedEvent, this, &ZExperimentControl::OnReplayTimeUpdated);
        replay->ReplaySpeedChangedEvent.AddDelegate(
            Ns::ReplayDelegate(this, &ZExperimentControl::OnReplaySpeedChanged));
        ExperimentControlEvents::Subscribe(
            replay->ReplayVolumeChangedEvent, this, &ZExperimentControl::OnReplayVolumeChanged);
    }
    SetState(State::Playback);
}

void ZExperimentControl::PlaybackStop()
{
    namespace Ns = ZExperimentControlPlaybackNs;
    SetState(State::Idle);
    if (ZData::IDataReplayControl* replay = Ns::Replay()) {
        replay->PlayStartedEvent.RemoveDelegate(
            Ns::ReplayDelegate(this, &ZExperimentControl::OnReplayPlayStarted));
        replay->PlayPausedEvent.RemoveDelegate(
            Ns::ReplayDelegate(this, &ZExperimentControl::OnReplayPlayPaused));
        ExperimentControlEvents::Unsubscribe(
            replay->ReplayTimeUpdatedEvent, this, &ZExperimentControl::OnReplayTimeUpdated);
        replay->ReplaySpeedChangedEvent.RemoveDelegate(
            Ns::ReplayDelegate(this, &ZExperimentControl::OnReplaySpeedChanged));
        ExperimentControlEvents::Unsubscribe(
            replay->ReplayVolumeChangedEvent, this, &ZExperimentControl::OnReplayVolumeChanged);
    }
}

ZExperimentControl::Error::Enum ZExperimentControl::Idle2Playback(State::Enum& state)
{
    state = State::Idle;
    if (mCurrentRun.GetValue() == 0)
        return Error::NoCurrentRun;
    // Without a current set the default set chooses the run and position.
    ZExperimentSettings* current = CurrentSettings();
    const unsigned int run = current->GetPlaybackRun().GetValue();
    if (ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl())
        runControl->StartDataReplay(mRunDataGroup, run);
    double position = current->GetPlaybackPosition(run);
    if (position == std::numeric_limits<double>::infinity()) {
        double end = 0.0;
        PlaybackGetTimeSpan(position, end);
    }
    PlaybackSetSpeed(current->GetPlaybackSpeed());
    if (ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay())
        replay->GotoTime(position);
    state = State::Playback;
    return Error::Ok;
}

void ZExperimentControl::PlaybackPause()
{
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    if (replay != nullptr && replay->IsPlaying())
        replay->Pause();
}

void ZExperimentControl::PlaybackPlay()
{
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    if (replay == nullptr || !replay->IsReplayActive())
        return;
    PlaybackSetSpeed(CurrentSettings()->GetPlaybackSpeed());
    replay->Play();
}

bool ZExperimentControl::PlaybackCanPlay() const
{
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    return replay != nullptr && replay->IsReplayActive();
}

bool ZExperimentControl::PlaybackIsPlaying() const
{
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    return replay != nullptr && replay->IsPlaying();
}

void ZExperimentControl::PlaybackSetSpeed(int speed)
{
    if (ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay())
        replay->SetReplaySpeed(speed);
}

int ZExperimentControl::PlaybackGetSpeed() const
{
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    return replay != nullptr ? replay->GetReplaySpeed() : 0;
}

void ZExperimentControl::PlaybackGetSpeedRange(int& min, int& max) const
{
    min = 0;
    max = 0;
    if (ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay())
        replay->GetReplaySpeedRange(min, max);
}

void ZExperimentControl::PlaybackIncreaseSpeed()
{
    ExperimentControls::FireErrorEvent(Error::NotImplemented, ZExperimentControlPlaybackNs::Module, __LINE__);
}

void ZExperimentControl::PlaybackDecreaseSpeed()
{
    ExperimentControls::FireErrorEvent(Error::NotImplemented, ZExperimentControlPlaybackNs::Module, __LINE__);
}

bool ZExperimentControl::PlaybackCanIncreaseSpeed() const
{
    int min = 0;
    int max = 0;
    PlaybackGetSpeedRange(min, max);
    return PlaybackGetSpeed() < max;
}

bool ZExperimentControl::PlaybackCanDecreaseSpeed() const
{
    int min = 0;
    int max = 0;
    PlaybackGetSpeedRange(min, max);
    return min < PlaybackGetSpeed();
}

void ZExperimentControl::PlaybackSetPosition(double time)
{
    double start = 0.0;
    double end = 0.0;
    PlaybackGetTimeSpan(start, end);
    double target = std::isnan(start) ? time : std::max(start, time);
    target = std::isnan(end) ? target : std::min(end, target);
    if (ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay())
        replay->GotoTime(target);
}

double ZExperimentControl::PlaybackGetPosition() const
{
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    return replay != nullptr ? replay->GetCurrentReplayTime() : 0.0;
}

void ZExperimentControl::PlaybackGetTimeSpan(double& start, double& end) const
{
    start = std::numeric_limits<double>::quiet_NaN();
    end = start;
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    if (replay == nullptr)
        return;
    ZDataValue first;
    ZDataValue last;
    replay->GetReplayTimeSpan(first, last);
    start = ZExperimentControlPlaybackNs::Number(first);
    end = ZExperimentControlPlaybackNs::Number(last);
}

void ZExperimentControl::PlaybackSkip(ExperimentControls::Playback::Enum skip)
{
    using Skip = ExperimentControls::Playback;
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    if (replay == nullptr)
        return;
    switch (skip) {
    case Skip::GotoBeginning:
        replay->GotoBeginningOfData();
        break;
    case Skip::StepBackward:
    case Skip::StepBackwardFast:
        replay->StepBackward();
        break;
    case Skip::StepForward:
    case Skip::StepForwardFast:
        replay->StepForward();
        break;
    case Skip::GotoEnd:
        replay->GotoEndOfData();
        break;
    default:
        break;
    }
}

void ZExperimentControl::PlaybackSetVolume(double volume)
{
    if (ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay())
        replay->SetVolume(volume);
}

void ZExperimentControl::PlaybackMute(bool mute)
{
    if (ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay())
        replay->Mute(mute);
}

bool ZExperimentControl::PlaybackGetIsMuted() const
{
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    return replay != nullptr && replay->IsMuted();
}

void ZExperimentControl::PlaybackSetLoop(bool loop)
{
    if (ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay())
        replay->SetReplayRepeat(loop);
}

bool ZExperimentControl::PlaybackAtStart() const
{
    double start = 0.0;
    double end = 0.0;
    PlaybackGetTimeSpan(start, end);
    return ZExperimentControlPlaybackNs::Equal(PlaybackGetPosition(), start);
}

bool ZExperimentControl::PlaybackAtEnd() const
{
    double start = 0.0;
    double end = 0.0;
    PlaybackGetTimeSpan(start, end);
    return ZExperimentControlPlaybackNs::Equal(PlaybackGetPosition(), end);
}

bool ZExperimentControl::GetCanPlayback() const
{
    return GetIsValidStateTransition(State::Playback) && !GetRunIDs().isEmpty();
}

void ZExperimentControl::FirePlaybackChanged(int kind, double time)
{
    ZData::IDataReplayControl* replay = ZExperimentControlPlaybackNs::Replay();
    const int speed = replay != nullptr ? replay->GetReplaySpeed() : 0;
    const double start = replay != nullptr ? replay->GetReplayStartTime() : 0.0;
    ExperimentControls::PlaybackEventArgs args(kind, time, speed, start);
    PlaybackChanged.Fire(*this, args);
}

void ZExperimentControl::OnReplayPlayStarted(ZData::IDataReplayControl& replay)
{
    FirePlaybackChanged(0, replay.GetCurrentReplayTime());
}

void ZExperimentControl::OnReplayPlayPaused(ZData::IDataReplayControl& replay)
{
    FirePlaybackChanged(1, replay.GetCurrentReplayTime());
}

void ZExperimentControl::OnReplaySpeedChanged(ZData::IDataReplayControl& replay)
{
    FirePlaybackChanged(replay.IsPlaying() ? 0 : 1, replay.GetCurrentReplayTime());
}

void ZExperimentControl::OnReplayVolumeChanged(
    ZData::IDataReplayControl& replay, ZData::ZDataReplayVolumeChangedEventArgs&)
{
    FirePlaybackChanged(replay.IsPlaying() ? 0 : 1, replay.GetCurrentReplayTime());
}

void ZExperimentControl::OnReplayTimeUpdated(
    ZData::IDataReplayControl&, ZData::ZDataReplayTimeUpdatedEventArgs& args)
{
    const double time = ZExperimentControlPlaybackNs::Number(args.mTime);
    FirePlaybackChanged(2, time);
    ZExperimentSettings* active = ActiveSettings();
    active->SetPlaybackPosition(active->GetPlaybackRun().GetValue(), time);
}
