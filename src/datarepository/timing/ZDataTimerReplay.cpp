#include "datarepository/timing/ZDataTimer.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataTimeSyncAndControl.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/ZTimeMeasurement.h"

#include <QMap>
#include <QVariant>

#include <QtGlobal>

#include <cmath>
#include <limits>

// ---- Replay: the data timer as playback control and master clock ----

namespace ZDataTimerReplayNs {

using SyncTimeDelegate = ZTwoArgDelegate<ZDataTimer, ZDataTimer, ZData::IDataTimeSyncAndControl&,
    ZData::ZDataReplayTimeUpdatedEventArgs&>;
using SyncOffsetDelegate = ZTwoArgDelegate<ZDataTimer, ZDataTimer, ZData::IDataTimeSyncAndControl&,
    ZData::ZDataReplayTimeOffsetChangedEventArgs&>;

constexpr double kTolerance = 1e-9;
constexpr double kDoubleEpsilon = 2.220446049250313e-16;

double Number(const ZDataValue& value)
{
    return value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber();
}

// A plain real number: neither empty nor imaginary, no attribute above bit 27.
bool IsRealTime(const ZDataValue& value)
{
    return value.GetKind() == ZDataValue::RealKind && (value.GetAttributes() & 0xF0000000u) == 0;
}

// Halves away from zero.
double RoundAway(double value)
{
    return value < 0.0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
}

} // namespace ZDataTimerReplayNs

// ---- Players ----

void ZDataTimer::AddDataReplayTimeSyncAndControl(ZData::IDataTimeSyncAndControl* player)
{
    if (!player || mTimeSyncControls.contains(player))
        return;
    mTimeSyncControls.append(player);
    SetReplayDataTimeSync();
}

void ZDataTimer::RemoveDataReplayTimeSyncAndControl(ZData::IDataTimeSyncAndControl* player)
{
    if (!mTimeSyncControls.contains(player))
        return;
    // The selected player may be the one leaving: let go of it first.
    if (player == mSelectedTimeSync) {
        DisconnectFromTimeSync();
        mSelectedTimeSync = nullptr;
    }
    mTimeSyncControls.removeAll(player);
    SetReplayDataTimeSync();
}

void ZDataTimer::SetReplayDataTimeSync()
{
    DisconnectFromTimeSync();
    mSelectedTimeSync = nullptr;
    double best = std::numeric_limits<double>::max();
    bool found = false;
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls) {
        const double rate = player->GetDataRate();
        const double offset = player->GetDataSyncOffset(mReplaySetID);
        const bool hasOffset = !(offset == 0.0);
        if (!found) {
            if (hasOffset) {
                mSelectedTimeSync = player;
                best = rate;
                found = true;
            } else if (rate > 0.0 && rate < best) {
                mSelectedTimeSync = player;
                best = rate;
            }
        } else if (hasOffset && rate > 0.0 && rate < best) {
            mSelectedTimeSync = player;
            best = rate;
        }
    }
    if (mSelectedTimeSync)
        ConnectToTimeSync();
    if (mReplaying)
        SetReplayStartStopTimes();
}

void ZDataTimer::ConnectToTimeSync()
{
    using namespace ZDataTimerReplayNs;
    if (!mSelectedTimeSync || mTimeSyncConnected)
        return;
    mTimeSyncConnected = true;
    mSelectedTimeSync->ReplayTimeUpdatedEvent.AddDelegate(
        SyncTimeDelegate(this, &ZDataTimer::OnReplayTimeSync));
    mSelectedTimeSync->ReplayEndedEvent.AddDelegate(SyncTimeDelegate(this, &ZDataTimer::OnReplayPlaybackEnd));
    mSelectedTimeSync->ReplayTimeOffsetChangedEvent.AddDelegate(
        SyncOffsetDelegate(this, &ZDataTimer::OnReplayTimeOffsetChanged));
}

void ZDataTimer::DisconnectFromTimeSync()
{
    using namespace ZDataTimerReplayNs;
    if (!mTimeSyncConnected || !mSelectedTimeSync)
        return;
    mSelectedTimeSync->ReplayTimeUpdatedEvent.RemoveDelegate(
        SyncTimeDelegate(this, &ZDataTimer::OnReplayTimeSync));
    mSelectedTimeSync->ReplayEndedEvent.RemoveDelegate(
        SyncTimeDelegate(this, &ZDataTimer::OnReplayPlaybackEnd));
    mSelectedTimeSync->ReplayTimeOffsetChangedEvent.RemoveDelegate(
        SyncOffsetDelegate(this, &ZDataTimer::OnReplayTimeOffsetChanged));
    mTimeSyncConnected = false;
}

// ---- Starting and stopping ----

void ZDataTimer::StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control)
{
    if (mReplaying)
        return;
    DisconnectFromDataProvider();
    mReplaySetID = setID;
    mPendingGotoTime = ZDataValue();
    mEarliestDataStart = ZDataValue();
    mLatestDataEnd = ZDataValue();
    ZClockTimerBase::StartDataReplay(setID, control);
    SetReplayStartStopTimes();
    mAnchorMs = NowMs();
    if (!mReplayStart.IsEmpty() && !mReplayEnd.IsEmpty() && mCurrentDataSet) {
        mReplayReady = true;
        if (mSelectedTimeSync)
            ConnectToTimeSync();
        mPlaying = false;
        mTickInterval = sMinTimerPeriod;
    } else {
        mReplayReady = false;
    }
}

bool ZDataTimer::ReadRunSampleStep(double& step) const
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters)
        return false;
    QVariant value;
    parameters->_GetRunParameterValue(value, mReplaySetID, ZData::DataParameter::SampleRates);
    if (!value.isValid())
        return false;
    const QMap<QString, QVariant> rates = value.toMap();
    bool found = false;
    double smallest = std::numeric_limits<double>::max();
    for (const QVariant& rate : rates) {
        bool ok = false;
        const double period = rate.toDouble(&ok);
        if (ok && period < smallest) {
            smallest = period;
            found = true;
        }
    }
    if (found)
        step = smallest;
    return found;
}

void ZDataTimer::SetReplayStartStopTimes()
{
    using namespace ZDataTimerReplayNs;
    if (!mReplaying)
        return;
    double step = sDefaultReplayStep;
    mTimeOffset = 0.0;
    mReplayStart = mEarliestDataStart;
    mReplayEnd = mLatestDataEnd;

    ZDataSet* set = mTimeMeasurement ? mTimeMeasurement->GetDataSet(mReplaySetID) : nullptr;
    if (set && set->GetDataSizeFullAccess() > 0) {
        ZDataValue first;
        set->GetIndependentValueAtIndex(0, first);
        if (!first.IsEmpty()) {
            if (!mEarliestDataStart.IsEmpty() && mEarliestDataStart.GetNumber() < first.GetNumber())
                first = mEarliestDataStart;
            mReplayStart = first;
            mEarliestDataStart = mReplayStart;
        }
        ZDataValue last;
        set->GetCurrentDataValue(last);
        const double code = RoundAway(std::log2(Number(last) / 60.0));
        if (std::isnan(code) || code < sMinFastestPlaybackSpeedCode)
            mFastestSpeedCode = sMinFastestPlaybackSpeedCode;
        else
            mFastestSpeedCode = int(qMin<double>(code, sMaxFastestPlaybackSpeedCode));
        if (!last.IsEmpty()) {
            if (!mLatestDataEnd.IsEmpty() && mLatestDataEnd.GetNumber() > last.GetNumber())
                last = mLatestDataEnd;
            mReplayEnd = last;
            mLatestDataEnd = mReplayEnd;
        }
    } else if (mSelectedTimeSync && mEarliestDataStart.IsEmpty()) {
        mReplayStart = ZDataValue(0.0);
        mReplayEnd = ZDataValue(mSelectedTimeSync->GetDataSyncDuration(mReplaySetID));
    }
    if (mReplayStart.IsEmpty() || mReplayEnd.IsEmpty())
        return;
    mReplayReady = true;

    double duration = 0.0;
    if (mSelectedTimeSync) {
        step = mSelectedTimeSync->GetDataRate();
        mTimeOffset = mSelectedTimeSync->GetDataSyncOffset(mReplaySetID);
        duration = mSelectedTimeSync->GetDataSyncDuration(mReplaySetID);
        const double syncStart = mSelectedTimeSync->GetDataSyncStart();
        if (mReplayStart.GetNumber() > syncStart)
            mReplayStart = ZDataValue(syncStart);
    } else {
        ReadRunSampleStep(step);
    }
    mReplayStep = step;
    mAnchorTimeValue = mReplayStart.GetNumber();

    // The span starts one tick before the first data.
    const double tick = std::isnan(step) ? sMaxPeriod : qMin(step, sMaxPeriod);
    mReplayStart -= tick;
    double candidate = 0.0;
    if (mTimeOffset > 0.0) {
        mReplayStart -= mTimeOffset;
        candidate = mReplayEnd.GetNumber() + mTimeOffset;
    } else {
        candidate = duration - mTimeOffset;
    }
    if (candidate > mReplayEnd.GetNumber())
        mReplayEnd = ZDataValue(candidate);

    const ZDataValue lastStored = GetLastStoredTimeValue();
    SetSamplePeriod(tick);
    if (IsRealTime(lastStored))
        GotoTime(lastStored.GetNumber());

    // The end on the tick grid; the allowance keeps 6.1 / 0.1 from losing a tick.
    const double period = GetSamplePeriod();
    if (period > 0.0) {
        const double span = mReplayEnd.GetNumber() - mReplayStart.GetNumber();
        mReplayEnd = ZDataValue(mReplayStart.GetNumber() + std::trunc(span / period + 1e-9) * period);
    }
    if (!mPendingGotoTime.IsEmpty()
        && ZDoubleHelper::Compare(mPendingGotoTime.GetNumber(), mReplayEnd.GetNumber(), kTolerance) <= 0) {
        const double target = mPendingGotoTime.GetNumber();
        mPendingGotoTime = ZDataValue();
        GotoTime(target);
    }
}

void ZDataTimer::StopDataReplay()
{
    if (!mReplaying)
        return;
    SendPauseCommandToControls();
    SendGotoEndCommandToControls();
    StopTickTimer();
    DisconnectFromTimeSync();
    ZClockTimerBase::StopDataReplay();
    mEarliestDataStart = ZDataValue();
    mLatestDataEnd = ZDataValue();
    mReplayStart = ZDataValue();
    mReplayEnd = ZDataValue();
    mReplaySpeedCode = 0;
    mTimeScale = 1.0;
    mReplayReady = false;
    mPlaying = false;
    mReplaySetID = ZData::NullSetID;
}

void ZDataTimer::ResetReplayData()
{
    if (mCurrentDataSet)
        mCurrentDataSet->ClearAllData();
    mControlsPlaying = false;
    mAnchorMs = NowMs();
}

// ---- Playback controls ----

void ZDataTimer::Play()
{
    using namespace ZDataTimerReplayNs;
    if (!mReplayReady || mPlaying)
        return;
    double t = GetCurrentReplayTime();
    if (ZDoubleHelper::Compare(t, mReplayEnd.GetNumber(), kTolerance) >= 0) {
        GotoBeginningOfData();
        t = GetCurrentReplayTime();
    }
    mPlaying = true;
    if (PlayStartedEvent.HasDelegates())
        PlayStartedEvent.Fire(*this);
    if (ZDoubleHelper::Compare(t + mTimeOffset, 0.0, kTolerance) >= 0)
        SendPlayCommandToControls();
    mAnchorMs = NowMs();
    if (!(mSelectedTimeSync && mControlsPlaying))
        StartTickTimer();
}

void ZDataTimer::Pause()
{
    if (!mReplayReady || !mPlaying)
        return;
    StopTickTimer();
    SendPauseCommandToControls();
    mPlaying = false;
    if (PlayPausedEvent.HasDelegates())
        PlayPausedEvent.Fire(*this);
}

double ZDataTimer::GetCurrentReplayTime() const
{
    const ZDataValue last = GetLastStoredTimeValue();
    if (last.IsEmpty() || (!mReplayStart.IsEmpty() && last.GetNumber() < mReplayStart.GetNumber()))
        return ZDataTimerReplayNs::Number(mReplayStart);
    return ZDataTimerReplayNs::Number(last);
}

void ZDataTimer::GotoTime(double time)
{
    using namespace ZDataTimerReplayNs;
    if (!mReplayReady || mInTimeUpdate)
        return;
    mControlsPlaying = false;
    if (ZDoubleHelper::Compare(time, mReplayEnd.GetNumber(), kTolerance) > 0) {
        // Performed once the span has grown past it.
        mPendingGotoTime = ZDataValue(time);
        return;
    }
    if (ZDoubleHelper::Compare(time, mReplayStart.GetNumber(), kTolerance) < 0)
        return;
    SetCurrentTimeValue(ZDataValue(time), true);
    if (!mTimeSyncControls.isEmpty()) {
        if (mPlaying)
            SendPauseCommandToControls();
        SendGotoTimeCommandToControls(time);
        if (mPlaying)
            SendPlayCommandToControls();
    }
}

void ZDataTimer::StepForward()
{
    if (!mReplayReady || mPlaying)
        return;
    const double t = GetCurrentReplayTime();
    const double end = mReplayEnd.GetNumber();
    if (t >= end)
        return;
    double target = t < mReplayStart.GetNumber() ? mReplayStart.GetNumber() : t + mReplayStep;
    if (target >= end) {
        GotoEndOfData();
        target = end;
    }
    SetCurrentTimeValue(ZDataValue(target), true);
}

void ZDataTimer::StepBackward()
{
    using namespace ZDataTimerReplayNs;
    if (!mReplayReady || mPlaying)
        return;
    const ZDataValue last = GetLastStoredTimeValue();
    const double target = last.IsEmpty() ? mReplayStart.GetNumber() : Number(last) - mReplayStep;
    if (ZDoubleHelper::Compare(target, mReplayStart.GetNumber(), kTolerance) > 0)
        SetCurrentTimeValue(ZDataValue(target), true);
    else
        GotoBeginningOfData();
}

void ZDataTimer::GotoBeginningOfData()
{
    if (!mReplayReady)
        return;
    SendGotoBeginningCommandToControls();
    if (mCurrentDataSet)
        mCurrentDataSet->ClearAllData();
    mControlsPlaying = false;
    mAnchorMs = NowMs();
    FireReplayTimeUpdated(ZDataValue(GetCurrentReplayTime()));
}

void ZDataTimer::GotoEndOfData()
{
    if (!mReplayReady)
        return;
    SendGotoEndCommandToControls();
    SetCurrentTimeValue(mReplayEnd, true);
}

void ZDataTimer::GetReplayTimeSpan(ZDataValue& start, ZDataValue& end) const
{
    if (mReplaying) {
        start = mReplayStart;
        end = mReplayEnd;
    } else {
        start = ZDataValue(0.0);
        end = ZDataValue(0.0);
    }
}

void ZDataTimer::SetReplaySpeed(int code)
{
    // Codes come from saved experiments too: keep them in the offered range,
    // so the clock's scale stays finite.
    code = qBound(sSlowestPlaybackSpeedCode, code, mFastestSpeedCode);
    if (!mReplaying || code == mReplaySpeedCode)
        return;
    mReplaySpeedCode = code;
    SendSetReplaySpeedCommandToControls(code);
    mTimeScale = std::pow(2.0, code);
    if (ReplaySpeedChangedEvent.HasDelegates())
        ReplaySpeedChangedEvent.Fire(*this);
}

void ZDataTimer::GetReplaySpeedRange(int& slowest, int& fastest) const
{
    slowest = sSlowestPlaybackSpeedCode;
    fastest = mFastestSpeedCode;
}

void ZDataTimer::Mute(bool mute)
{
    if (mute == mMuted)
        return;
    mMuted = mute;
    SendMuteCommandToControls(mute);
    if (ReplayVolumeChangedEvent.HasDelegates()) {
        ZData::ZDataReplayVolumeChangedEventArgs args(mVolume, mMuted);
        ReplayVolumeChangedEvent.Fire(*this, args);
    }
}

void ZDataTimer::SetVolume(double volume)
{
    if (ZDoubleHelper::Compare(volume, mVolume, ZDataTimerReplayNs::kDoubleEpsilon) == 0)
        return;
    mVolume = volume;
    SendVolumeLevelCommandToControls(volume);
    if (ReplayVolumeChangedEvent.HasDelegates()) {
        ZData::ZDataReplayVolumeChangedEventArgs args(mVolume, mMuted);
        ReplayVolumeChangedEvent.Fire(*this, args);
    }
}

bool ZDataTimer::GetHasVideoData() const
{
    return mSelectedTimeSync && mSelectedTimeSync->HasVideoData();
}

// ---- The time driver ----

void ZDataTimer::FireReplayTimeUpdated(const ZDataValue& time)
{
    if (!ReplayTimeUpdatedEvent.HasDelegates())
        return;
    ZData::ZDataReplayTimeUpdatedEventArgs args(time);
    mInTimeUpdate = true;
    ReplayTimeUpdatedEvent.Fire(*this, args);
    mInTimeUpdate = false;
}

void ZDataTimer::NotifyCurrentTimeValueUpdated(const ZDataValue& time)
{
    using namespace ZDataTimerReplayNs;
    if (!mReplaying)
        return;
    if (!mControlsPlaying && mPlaying
        && ZDoubleHelper::Compare(Number(time) + mTimeOffset, 0.0, kTolerance) >= 0) {
        SendPlayCommandToControls();
        // The selected player drives the time from now on.
        if (mSelectedTimeSync)
            StopTickTimer();
    }
    FireReplayTimeUpdated(time);
    if (mReplayEnd.IsEmpty())
        return;
    if (Number(time) < mReplayEnd.GetNumber()) {
        SendGotoTimeCommandToControls(Number(time));
    } else if (mPlaying && mReplayRepeat) {
        GotoBeginningOfData();
        StartTickTimer();
    } else {
        Pause();
        SendGotoEndCommandToControls();
        mPlaying = false;
        mControlsPlaying = false;
    }
}

void ZDataTimer::OnReplayTimeSync(
    ZData::IDataTimeSyncAndControl&, ZData::ZDataReplayTimeUpdatedEventArgs& args)
{
    using namespace ZDataTimerReplayNs;
    const ZDataValue lastStored = GetLastStoredTimeValue();
    const double last = lastStored.IsEmpty() ? -double(sMinTimerPeriod) / sMSConversion : Number(lastStored);
    const double time = Number(args.mTime);
    if (!mReplayStart.IsEmpty() && ZDoubleHelper::Compare(time, mReplayStart.GetNumber(), kDoubleEpsilon) < 0)
        return;
    const double gap = RoundAway((time - last) * 1000.0);
    // Updates closer than one tick to the last stored time are dropped.
    if (gap >= sMinTimerPeriod)
        SetCurrentTimeValue(args.mTime, true);
}

void ZDataTimer::OnReplayPlaybackEnd(ZData::IDataTimeSyncAndControl&, ZData::ZDataReplayTimeUpdatedEventArgs&)
{
    using namespace ZDataTimerReplayNs;
    const ZDataValue last = GetLastStoredTimeValue();
    if (mPlaying && !mReplayEnd.IsEmpty()
        && (last.IsEmpty() || ZDoubleHelper::Compare(Number(last), mReplayEnd.GetNumber(), kTolerance) < 0)) {
        // The data timer finishes the span on its own clock.
        mAnchorMs = NowMs();
        StartTickTimer();
    } else if (mReplayRepeat) {
        GotoBeginningOfData();
        StartTickTimer();
    }
}

void ZDataTimer::OnReplayTimeOffsetChanged(
    ZData::IDataTimeSyncAndControl&, ZData::ZDataReplayTimeOffsetChangedEventArgs&)
{
    if (mReplaying)
        SetReplayStartStopTimes();
}

// ---- Forwarding to the players, in registration order ----

void ZDataTimer::SendPlayCommandToControls()
{
    mControlsPlaying = true;
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls)
        player->Play();
}

void ZDataTimer::SendPauseCommandToControls()
{
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls)
        player->Pause();
}

void ZDataTimer::SendGotoTimeCommandToControls(double time)
{
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls)
        player->GotoTime(time);
}

void ZDataTimer::SendGotoBeginningCommandToControls()
{
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls)
        player->GotoBeginning();
}

void ZDataTimer::SendGotoEndCommandToControls()
{
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls)
        player->GotoEnd();
}

void ZDataTimer::SendSetReplaySpeedCommandToControls(int code)
{
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls)
        player->SetReplaySpeed(code);
}

void ZDataTimer::SendMuteCommandToControls(bool mute)
{
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls)
        player->Mute(mute);
}

void ZDataTimer::SendVolumeLevelCommandToControls(double volume)
{
    for (ZData::IDataTimeSyncAndControl* player : mTimeSyncControls)
        player->SetVolumeLevel(volume);
}
