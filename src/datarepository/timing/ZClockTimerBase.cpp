#include "datarepository/timing/ZClockTimerBase.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/timers/ZSystemUtility.h"
#include "base/timers/ZTimer.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomElement>

#include <cmath>
#include <limits>

namespace ZClockTimerBaseNs {

using TickDelegate = ZTwoArgDelegate<ZClockTimerBase, ZClockTimerBase, ZTimer&, ZTimerElapsedEventArgs&>;

const QString kPeriodIsDouble = QStringLiteral("PeriodIsDouble");
const QString kPeriod = QStringLiteral("Period");

qint64 SystemMonotonicMs()
{
    return qint64(ZSystemUtility::GetMonotonicMicroseconds() / 1000u);
}

// Halves away from zero.
qint64 RoundAway(double value)
{
    return qint64(value < 0.0 ? value - 0.5 : value + 0.5);
}

// The numeric value of a time; NaN for an imaginary one.
double TimeNumber(const ZDataValue& value)
{
    return value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber();
}

} // namespace ZClockTimerBaseNs

ZClockTimerBase::ZClockTimerBase(const ExperimentUID& id)
    : ZDataMeasurement(id)
    , mTickTimer(std::make_unique<ZTimer>(TimerRepeat::Repeating))
{
    mGenericType = ZData::GenericMeasurementType::Enum(1);
    mBaseUnit = ZData::UnitType::Enum(256);
    mDefaultUnit = ZData::UnitType::Enum(256);
    mNumberFormatter.SetFixedPrecision(2);
    ZClockTimerBase::SetSamplePeriod(sDefaultRate);
    mTickTimer->Elapsed.AddDelegate(ZClockTimerBaseNs::TickDelegate(this, &ZClockTimerBase::OnTimerEvent));
}

ZClockTimerBase::~ZClockTimerBase()
{
    mEventsSuspended = false;
    ZClockTimerBase::StopCollectingData(ZData::MaxTimeValue);
    mTickTimer->Elapsed.RemoveDelegate(ZClockTimerBaseNs::TickDelegate(this, &ZClockTimerBase::OnTimerEvent));
}

void ZClockTimerBase::SetMonotonicClock(MonotonicClock clock)
{
    mClock = std::move(clock);
}

qint64 ZClockTimerBase::NowMs() const
{
    return mClock ? mClock() : ZClockTimerBaseNs::SystemMonotonicMs();
}

bool ZClockTimerBase::UsesSingleDataSet() const
{
    return mUsesSingleDataSet;
}

void ZClockTimerBase::Reset()
{
    if (mCurrentDataSet)
        mCurrentDataSet->ClearAllData();
    mFirstTimeValue = ZDataValue(0.0);
    mAnchorTimeValue = 0.0;
    mAnchorMs = NowMs();
}

bool ZClockTimerBase::SetSamplePeriod(double period)
{
    mSamplePeriod = period;
    return true;
}

double ZClockTimerBase::GetSamplePeriod() const
{
    return mSamplePeriod;
}

ZDataValue ZClockTimerBase::GetFirstTimeValue() const
{
    return mFirstTimeValue;
}

bool ZClockTimerBase::CheckStopTime(ZDataValue&)
{
    return false;
}

void ZClockTimerBase::NotifyCurrentTimeValueUpdated(const ZDataValue&) { }

// ---- Collecting ----

int ZClockTimerBase::ComputeTickInterval() const
{
    const qint64 ms = ZClockTimerBaseNs::RoundAway(mSamplePeriod * sMSConversion);
    return ms < sMinTimerPeriod ? sMinTimerPeriod : int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

void ZClockTimerBase::ApplyTickInterval()
{
    mTickInterval = ComputeTickInterval();
    if (mUseTickTimer)
        mTickTimer->SetInterval(mTickInterval);
}

void ZClockTimerBase::StartTickTimer()
{
    mTickTimer->SetInterval(mTickInterval);
    mTickTimer->Start();
}

void ZClockTimerBase::StopTickTimer()
{
    mTickTimer->Stop();
}

bool ZClockTimerBase::IsTickTimerRunning() const
{
    return mTickTimer->IsRunning();
}

void ZClockTimerBase::StartCollectingData(const ExperimentUID& setID, DataGroup group, unsigned int number,
    ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime, bool live)
{
    ZDataMeasurement::StartCollectingData(setID, group, number, mode, leadTime, useLeadTime, stopTime, live);
    if (mIsCollecting)
        return;
    StartClock(setID, group, number, stopTime);
}

void ZClockTimerBase::StartClock(
    const ExperimentUID& setID, DataGroup group, unsigned int number, double stopTime)
{
    mIsCollecting = true;
    ApplyTickInterval();
    if (!mDataSets.isEmpty() && mUsesSingleDataSet && mCurrentDataSet) {
        mCurrentDataSet->ClearAllData();
    } else {
        IDataStorage* independent = ZDataStorageFactory::CreateIntervalDataStorage(mSamplePeriod);
        IDataStorage* dependent = ZDataStorageFactory::CreateIntervalDataStorage(mSamplePeriod);
        auto* set = new ZDataSet(setID, number, group, true, ZData::IndependentVariableType::Enum(1),
            independent, dependent, this);
        AddDataSetToList(set); // the list owns it
        mCurrentDataSet = GetDataSet(setID);
    }
    if (mCurrentDataSet)
        mCurrentDataSet->SetStopTime(stopTime);
    // One interval in the past: the first tick, one interval after the
    // start, yields the first two times.
    mAnchorTimeValue = ZClockTimerBaseNs::TimeNumber(mFirstTimeValue);
    mAnchorMs = NowMs() - mTickInterval;
    if (mUseTickTimer)
        StartTickTimer();
}

void ZClockTimerBase::ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode)
{
    if (mIsCollecting)
        return;
    mIsCollecting = true;
    ApplyTickInterval();
    if (mUsesSingleDataSet) {
        mRecordingMode = mode;
        if (mCurrentDataSet)
            mCurrentDataSet->ClearAllData();
    } else {
        ZDataMeasurement::ResumeCollectingData(setID, mode);
    }
    mAnchorTimeValue = ZClockTimerBaseNs::TimeNumber(mFirstTimeValue);
    mAnchorMs = NowMs() - mTickInterval;
    if (mUseTickTimer)
        StartTickTimer();
}

void ZClockTimerBase::StopCollectingData(double stopTime)
{
    StopTickTimer();
    mIsCollecting = false;
    if (mCurrentDataSet)
        mCurrentDataSet->SetStopTime(stopTime);
    if (!mUsesSingleDataSet)
        mCurrentDataSet = nullptr;
    ZDataMeasurement::StopCollectingData(stopTime);
}

// ---- Replay ----

void ZClockTimerBase::StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl*)
{
    if (!mUsesSingleDataSet) {
        mCurrentDataSet = GetDataSet(setID);
        mTimeBeforeReplay = GetLastStoredTimeValue();
    }
    mReplaying = true;
}

void ZClockTimerBase::StopDataReplay()
{
    mReplaying = false;
    if (!mUsesSingleDataSet) {
        // Replay cut the recorded time axis back to the replay time: the run
        // keeps its full length.
        if (mCurrentDataSet && !mTimeBeforeReplay.IsEmpty())
            SetCurrentTimeValue(mTimeBeforeReplay, true);
        mTimeBeforeReplay = ZDataValue();
        mCurrentDataSet = nullptr;
    }
}

void ZClockTimerBase::GotoReplayTime(ZDataValue& time)
{
    SetCurrentTimeValue(time, true);
}

ZData::BufferStorageType::Enum ZClockTimerBase::GetBufferStorageType()
{
    return ZData::BufferStorageType::Numeric;
}

ZData::DataError::Enum ZClockTimerBase::GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum)
{
    minimum = ZDataValue(0.0);
    maximum = ZDataValue(10.0);
    return ZData::DataError::NoError;
}

// ---- The clock ----

void ZClockTimerBase::OnTimerEvent(ZTimer&, ZTimerElapsedEventArgs&)
{
    Tick();
}

void ZClockTimerBase::Tick()
{
    AddTimeValues(NowMs());
}

void ZClockTimerBase::AddTimeValues(qint64 nowMs)
{
    ZDataSet* set = mCurrentDataSet;
    if (!set)
        return;
    const double elapsed = double(qint64(double(nowMs - mAnchorMs) * mTimeScale)) / 1000.0;
    if (!(elapsed >= mSamplePeriod) || !(mSamplePeriod > 0.0))
        return;
    const ZDataValue first = GetFirstTimeValue();
    const ZDataValue last = GetLastStoredTimeValue();
    // Whole periods; the small allowance keeps 0.3 / 0.1 from counting as 2.
    const auto periods = quint64(elapsed / mSamplePeriod + 1e-9);
    const unsigned int size = set->GetDataSize();
    const auto factor = static_cast<unsigned int>(quint64(size) + periods - 1u);
    ZDataValue newTime = first;
    newTime += double(factor) * mSamplePeriod;
    CheckStopTime(newTime);

    bool stored = false;
    ZData::DataError::Enum result = ZData::DataError::NoError;
    if (last.IsEmpty()) {
        result = set->_SetReceiverIntervalStorageEndValue(first, newTime, set->GetPreviewMode(), true);
        stored = result == ZData::DataError::NoError;
    } else if (newTime.GetNumber() > last.GetNumber()) {
        result = set->_SetReceiverIntervalStorageEndValue(newTime, set->GetPreviewMode(), true);
        stored = result == ZData::DataError::NoError;
    }
    // The anchor moves by the whole periods consumed; the remainder of a
    // period counts towards the next tick.
    mAnchorMs += std::llround(double(periods) * mSamplePeriod / mTimeScale * 1000.0);
    if (stored)
        NotifyCurrentTimeValueUpdated(newTime);
}

ZDataValue ZClockTimerBase::GetLastStoredTimeValue() const
{
    ZDataValue value;
    if (mCurrentDataSet && mCurrentDataSet->GetCurrentDataValue(value) != ZData::DataError::NoError)
        return ZDataValue();
    return value;
}

void ZClockTimerBase::SetCurrentTimeValue(const ZDataValue& value, bool truncate)
{
    ZDataSet* set = mCurrentDataSet;
    if (!set)
        return;
    ZDataValue v = value;
    const ZDataValue last = GetLastStoredTimeValue();
    if (!last.IsEmpty() && CheckStopTime(v)
        && ZDoubleHelper::Compare(v.GetNumber(), last.GetNumber(), ZData::MaxMeasurementEpsilon) <= 0)
        return;
    if (last.IsEmpty()) {
        if (set->_SetReceiverIntervalStorageEndValue(GetFirstTimeValue(), v, false, true)
            != ZData::DataError::NoError)
            return;
    } else if (v.GetNumber() > last.GetNumber()) {
        if (set->_SetReceiverIntervalStorageEndValue(v, false, true) != ZData::DataError::NoError)
            return;
    } else if (v.GetNumber() < last.GetNumber()) {
        if (!truncate) {
            // The clock is held back until the stored times are reached again.
            mAnchorMs = NowMs()
                + qint64(qint32(ZClockTimerBaseNs::RoundAway((last.GetNumber() - v.GetNumber()) * 1000.0)));
            return;
        }
        const unsigned int index = set->GetMaxIndexOfAnyTime(v);
        if (index != 0xFFFFFFFFu) {
            ExperimentUID none;
            const unsigned int size = set->GetDataSizeFullAccess();
            if (index + 1 < size
                && set->_DeleteDataRange(none, index + 1, size - 1, false, true, false)
                    != ZData::DataError::NoError)
                return;
        }
    }
    if (!v.IsEmpty()) {
        mAnchorMs = NowMs();
        NotifyCurrentTimeValueUpdated(v);
        return;
    }
    ZDataValue current;
    if (set->GetCurrentDataValue(current) == ZData::DataError::NoError) {
        mAnchorMs = NowMs();
        NotifyCurrentTimeValueUpdated(current);
    }
}

// ---- XML ----

void ZClockTimerBase::SaveClockAttributes(QDomElement& element) const
{
    DomUtils::WriteBool(element, ZClockTimerBaseNs::kPeriodIsDouble, true);
    element.setAttribute(ZClockTimerBaseNs::kPeriod, mSamplePeriod);
}

void ZClockTimerBase::OpenClockAttributes(const QDomElement& element)
{
    using namespace ZClockTimerBaseNs;
    bool isDouble = false;
    DomUtils::ReadBool(element, kPeriodIsDouble, isDouble);
    if (!element.hasAttribute(kPeriod))
        return;
    bool ok = false;
    const QString text = element.attribute(kPeriod);
    // Outside input: a period that is not a positive number keeps the current one.
    if (isDouble) {
        const double seconds = text.toDouble(&ok);
        if (ok && seconds > 0.0 && std::isfinite(seconds))
            mSamplePeriod = seconds;
    } else {
        const qulonglong ms = text.toULongLong(&ok);
        if (ok && ms > 0)
            mSamplePeriod = double(ms) / 1000.0;
    }
}

void ZClockTimerBase::Save(QDomElement& element)
{
    SaveClockAttributes(element);
    ZDataMeasurement::Save(element);
}

void ZClockTimerBase::Open(QDomElement& element)
{
    ZDataMeasurement::Open(element);
    OpenClockAttributes(element);
}
