#pragma once

#include "datarepository/interfaces/IDataReplayControl.h"
#include "datarepository/interfaces/IDataTimer.h"
#include "datarepository/sources/ZDataMeasurementFace.h"
#include "datarepository/timing/ZClockTimerBase.h"

#include <QList>

class ZTimeMeasurement;

namespace Drovek {
class IDataStreamProvider;
class ZNewDataEventArgs;
} // namespace Drovek

namespace ZData {
class IDataTimeSyncAndControl;
} // namespace ZData

// The experiment clock (type 1004): a hidden time measurement with one data
// set whose values are the time of the run being recorded, monitored or
// replayed. While recording, its time follows the newest time stamp of the
// fastest connected sensor that samples at 0.1 s or faster, or its own 50 ms
// tick. It clamps at the run's stop time and starts at minus a count-down.
// During replay it is the playback control (play, pause, step, jump, speed,
// repeat, mute, volume) and forwards every command to the registered players,
// one of which may drive the time. The repository owns the one data timer.
// Main thread only.
class ZDataTimer : public ZDataMeasurementFace<ZClockTimerBase, ZData::IDataTimer>,
                   public ZData::IDataReplayControl
{
public:
    static constexpr double sMaxPeriod = 0.1;
    static constexpr int sDataTimerSetNumber = -4;
    static constexpr double sDefaultReplayStep = 0.1;
    static constexpr int sMinFastestPlaybackSpeedCode = 4;
    static constexpr int sMaxFastestPlaybackSpeedCode = 20;
    static constexpr int sSlowestPlaybackSpeedCode = -4;

    // timeMeasurement (not owned) holds the runs' time data sets a replay reads.
    ZDataTimer(const ExperimentUID& id, ZTimeMeasurement* timeMeasurement);
    ~ZDataTimer() override;

    // ---- The data-timer face ----
    ZDataValue GetCurrentTimeValue() const override;
    void Reset() override;
    void SetSkipDataProviderSearch(bool skip) override { mSkipDataProviderSearch = skip; }
    bool GetSkipDataProviderSearch() const override { return mSkipDataProviderSearch; }

    // ---- Time sources while recording ----
    // Connects to the fastest suitable hardware measurement, if any.
    void SetupSamplePeriod();
    void DisconnectFromDataProvider();
    void OnNewData(Drovek::IDataStreamProvider& provider, Drovek::ZNewDataEventArgs& args);
    bool IsConnectedToDataProvider() const { return mDataProvider != nullptr; }
    bool UsesTickTimer() const { return mUseTickTimer; }

    bool SetSamplePeriod(double period) override;
    double GetSamplePeriod() const override { return ZClockTimerBase::GetSamplePeriod(); }
    void StartCollectingData(const ExperimentUID& setID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode) override;
    void StartKeepingData(
        double start, double lead, ZData::RecordingMode::Enum mode, double stopTime) override;
    void StopCollectingData(double stopTime) override;
    void StartCollectingRemoteData(const ExperimentUID& setID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode) override;
    void StopCollectinRemoteData() override;
    void SetOKToNotifyStopTime(bool ok);
    bool GetOKToNotifyStopTime() const { return mOKToNotifyStopTime; }
    void SetCountdownTime(double seconds);
    void ClearCountdownTime();
    double GetStopTime() const { return mStopTime; }

    bool CheckStopTime(ZDataValue& time) override;
    ZDataValue GetFirstTimeValue() const override;
    // The replay driver: runs after every stored time change.
    void NotifyCurrentTimeValueUpdated(const ZDataValue& time) override;
    // The data timer is the source of replay time, not a follower.
    void GotoReplayTime(ZDataValue&) override { }

    // ---- Replay (the repository's side) ----
    void AddDataReplayTimeSyncAndControl(ZData::IDataTimeSyncAndControl* player);
    void RemoveDataReplayTimeSyncAndControl(ZData::IDataTimeSyncAndControl* player);
    void StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control) override;
    void StopDataReplay() override;
    void ResetReplayData();
    bool IsReplayReady() const { return mReplayReady; }
    int GetNumberOfTimeSyncControls() const { return mTimeSyncControls.size(); }

    // ---- ZData::IDataReplayControl ----
    void Play() override;
    void Pause() override;
    bool IsReplayActive() const override { return mReplaying; }
    bool IsPlaying() const override { return mPlaying; }
    void GotoTime(double time) override;
    double GetCurrentReplayTime() const override;
    double GetReplayStartTime() const override { return mAnchorTimeValue; }
    void StepForward() override;
    void StepBackward() override;
    void GotoBeginningOfData() override;
    void GotoEndOfData() override;
    void GetReplayTimeSpan(ZDataValue& start, ZDataValue& end) const override;
    ZData::IDataTimeSyncAndControl* GetDataTimeSyncAndControl() const override { return mSelectedTimeSync; }
    void SetReplaySpeed(int code) override;
    int GetReplaySpeed() const override { return mReplaySpeedCode; }
    void GetReplaySpeedRange(int& slowest, int& fastest) const override;
    void SetReplayRepeat(bool repeat) override { mReplayRepeat = repeat; }
    bool GetReplayRepeat() const override { return mReplayRepeat; }
    void Mute(bool mute) override;
    bool IsMuted() const override { return mMuted; }
    void SetVolume(double volume) override;
    double GetVolume() const override { return mVolume; }
    bool GetHasVideoData() const override;

    // ---- Handlers of the selected player ----
    void OnReplayTimeSync(
        ZData::IDataTimeSyncAndControl& player, ZData::ZDataReplayTimeUpdatedEventArgs& args);
    void OnReplayPlaybackEnd(
        ZData::IDataTimeSyncAndControl& player, ZData::ZDataReplayTimeUpdatedEventArgs& args);
    void OnReplayTimeOffsetChanged(
        ZData::IDataTimeSyncAndControl& player, ZData::ZDataReplayTimeOffsetChangedEventArgs& args);

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::DataTimer; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    bool IsCalculated() override { return false; }
    bool DataSetsTrackRuns() override { return false; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return UsesSingleDataSet(); }
    bool ExpectsOneValuePerDataSet() override { return false; }
    double GetResolution() override { return mSamplePeriod; }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Numeric;
    }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    bool HasRegularInterval() override { return true; }
    double GetRegularInterval() override { return mSamplePeriod; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID&, ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return true; }
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum) override
    {
        return ZClockTimerBase::GetDefaultDataRange(minimum, maximum);
    }
    QString GetDataSourceNameQualifier() override { return QString(); }
    bool GetShowDataSourceNameQualifier() override { return false; }
    void SetShowDataSourceNameQualifier(bool) override { }
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID&, const QString&, unsigned int, ZData::IndependentVariableType::Enum) override
    {
        return nullptr;
    }

    // The period and the data source's attributes; never the data set.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

private:
    void SetReplayDataTimeSync();
    void ConnectToTimeSync();
    void DisconnectFromTimeSync();
    void SetReplayStartStopTimes();
    void FireReplayTimeUpdated(const ZDataValue& time);
    // The smallest period in the run's "SampleRates" parameter; false when none.
    bool ReadRunSampleStep(double& step) const;

    void SendPlayCommandToControls();
    void SendPauseCommandToControls();
    void SendGotoTimeCommandToControls(double time);
    void SendGotoBeginningCommandToControls();
    void SendGotoEndCommandToControls();
    void SendSetReplaySpeedCommandToControls(int code);
    void SendMuteCommandToControls(bool mute);
    void SendVolumeLevelCommandToControls(double volume);

    // ---- Recording ----
    Drovek::IDataStreamProvider* mDataProvider = nullptr;
    ZTimeMeasurement* mTimeMeasurement;
    double mStartOffset = 0.0;
    double mStopTime;
    bool mOKToNotifyStopTime = true;
    bool mSkipDataProviderSearch = false;

    // ---- Replay ----
    ExperimentUID mReplaySetID;
    QList<ZData::IDataTimeSyncAndControl*> mTimeSyncControls;
    ZData::IDataTimeSyncAndControl* mSelectedTimeSync = nullptr;
    ZDataValue mEarliestDataStart;
    ZDataValue mLatestDataEnd;
    ZDataValue mReplayStart;
    ZDataValue mReplayEnd;
    ZDataValue mPendingGotoTime;
    double mReplayStep = sDefaultReplayStep;
    bool mReplayReady = false;
    bool mPlaying = false;
    bool mMuted = false;
    double mVolume = 50.0;
    double mTimeOffset = 0.0;
    bool mControlsPlaying = false;
    bool mTimeSyncConnected = false;
    bool mInTimeUpdate = false;
    int mReplaySpeedCode = 0;
    int mFastestSpeedCode = sMinFastestPlaybackSpeedCode;
    bool mReplayRepeat = false;
};
