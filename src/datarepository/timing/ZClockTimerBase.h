#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datarepository/sources/ZDataMeasurement.h"

#include <QtGlobal>
#include <functional>
#include <memory>

class ZTimer;
class ZTimerElapsedEventArgs;

// The base of the measurements whose values are times the program makes
// itself: the user clock timer and the experiment's data timer. Each data set
// holds a regular time axis in two interval storages, so adding values only
// moves the end value. Times come from the own tick timer (never faster than
// 50 ms; each tick turns the time elapsed on a monotonic clock since an
// anchor into whole periods) or from SetCurrentTimeValue. The clock is read
// at every tick and the anchor advances by the whole periods consumed, so a
// late or early tick never makes the clock drift. Main thread only.
class ZClockTimerBase : public ZDataMeasurement
{
public:
    // Milliseconds of a monotonic clock (arbitrary origin).
    using MonotonicClock = std::function<qint64()>;

    static constexpr int sMinTimerPeriod = 50;
    static constexpr double sDefaultRate = 1.0;
    static constexpr double sMSConversion = 1000.0;

    explicit ZClockTimerBase(const ExperimentUID& id);
    // Stops collecting and lets go of the tick timer.
    ~ZClockTimerBase() override;

    // Replaces the clock the ticks read; an empty function restores the
    // system's monotonic clock.
    void SetMonotonicClock(MonotonicClock clock);
    qint64 NowMs() const;

    virtual bool UsesSingleDataSet() const;
    virtual void Reset();
    virtual bool SetSamplePeriod(double period);
    virtual double GetSamplePeriod() const;
    virtual ZDataValue GetFirstTimeValue() const;
    // May lower the time to a stop; true when a stop was reached.
    virtual bool CheckStopTime(ZDataValue& time);
    virtual void NotifyCurrentTimeValueUpdated(const ZDataValue& time);

    // ---- Collecting ----
    void StartCollectingData(const ExperimentUID& setID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode) override;
    void StopCollectingData(double stopTime) override;
    bool IsCollecting() const { return mIsCollecting; }

    // ---- Replay ----
    void StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control) override;
    void StopDataReplay() override;
    void GotoReplayTime(ZDataValue& time) override;

    ZData::BufferStorageType::Enum GetBufferStorageType() override;
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum) override;

    // ---- The clock ----
    void OnTimerEvent(ZTimer& timer, ZTimerElapsedEventArgs& args);
    // Extends the current data set up to the time the monotonic instant stands for.
    void AddTimeValues(qint64 nowMs);
    // One tick: AddTimeValues with the clock's time now.
    void Tick();
    // Makes the value the latest time of the current data set: extends it,
    // cuts later times off (truncate) or holds the clock back until the
    // stored times are reached again.
    void SetCurrentTimeValue(const ZDataValue& value, bool truncate);
    // The current data set's latest time; empty without a set or a value.
    ZDataValue GetLastStoredTimeValue() const;
    bool IsTickTimerRunning() const;
    // The interval the tick timer was last given, in ms.
    int GetTickInterval() const { return mTickInterval; }

    // "PeriodIsDouble" and "Period" before the measurement's own XML.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

protected:
    // The sample period in ms, halves away from zero, at least 50.
    int ComputeTickInterval() const;
    // Computes the tick interval and gives it to the tick timer when in use.
    void ApplyTickInterval();
    void StartTickTimer();
    void StopTickTimer();
    // The collection start, without the data measurement's own start.
    void StartClock(const ExperimentUID& setID, DataGroup group, unsigned int number, double stopTime);
    void SaveClockAttributes(QDomElement& element) const;
    void OpenClockAttributes(const QDomElement& element);

    bool mUsesSingleDataSet = false;
    bool mIsCollecting = false;
    ZDataValue mFirstTimeValue = ZDataValue(0.0);
    double mSamplePeriod = 0.0;
    double mAnchorTimeValue = 0.0;
    qint64 mAnchorMs = 0;
    double mTimeScale = 1.0;
    bool mUseTickTimer = true;
    int mTickInterval = sMinTimerPeriod;
    // The replayed set's latest time before the replay moved it; the set
    // gets it back when the replay stops.
    ZDataValue mTimeBeforeReplay;

private:
    std::unique_ptr<ZTimer> mTickTimer;
    MonotonicClock mClock;
};
