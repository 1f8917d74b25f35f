#include "datarepository/timing/ZDataTimer.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/types/ZPointEx.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataTimeSyncAndControl.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/parameters/ZDataSummary.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "interface/api/IDataStreamProvider.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

#include <QDomElement>
#include <QMap>
#include <QVariant>

#include <cmath>
#include <limits>

namespace ZDataTimerNs {

using NewDataDelegate
    = ZTwoArgDelegate<ZDataTimer, ZDataTimer, Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs&>;
using SyncTimeDelegate = ZTwoArgDelegate<ZDataTimer, ZDataTimer, ZData::IDataTimeSyncAndControl&,
    ZData::ZDataReplayTimeUpdatedEventArgs&>;
using SyncOffsetDelegate = ZTwoArgDelegate<ZDataTimer, ZDataTimer, ZData::IDataTimeSyncAndControl&,
    ZData::ZDataReplayTimeOffsetChangedEventArgs&>;

constexpr double kReplayTolerance = 1e-9;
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
int RoundAway(double value)
{
    return int(value < 0.0 ? value - 0.5 : value + 0.5);
}

} // namespace ZDataTimerNs

ZDataTimer::ZDataTimer(const ExperimentUID& id, ZTimeMeasurement* timeMeasurement)
    : ZDataMeasurementFace(id)
    , mTimeMeasurement(timeMeasurement)
    , mStopTime(ZData::MaxTimeValue)
{
    const QString name = QStringLiteral("!DataTimer!");
    mMeasurementName = name;
    mLongName = name;
    mNumberFormatter.SetFixedPrecision(3);
    mUsesSingleDataSet = true;
    SetSamplePeriod(sMaxPeriod);
    SetVisible(false);
    mDataGroup = ZData::DataParameter::DataGroup::Other;
    IDataStorage* independent = ZDataStorageFactory::CreateIntervalDataStorage(mSamplePeriod);
    IDataStorage* dependent = ZDataStorageFactory::CreateIntervalDataStorage(mSamplePeriod);
    const ExperimentUID setID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    const auto number = static_cast<unsigned int>(sDataTimerSetNumber);
    auto* set = new ZDataSet(setID, number, ZData::DataParameter::DataGroup::Other, true,
        ZData::IndependentVariableType::Enum(1), independent, dependent, this);
    AddDataSetToList(set); // the list owns it
    mCurrentDataSet = GetDataSet(setID);
}

ZDataTimer::~ZDataTimer()
{
    mEventsSuspended = false;
    StopTickTimer();
    DisconnectFromDataProvider();
    DisconnectFromTimeSync();
    mTimeMeasurement = nullptr;
    mCurrentDataSet = nullptr;
    ClearDataSetList();
    RaiseFinalDeletedEvent();
}

// ---- The data-timer face ----

ZDataValue ZDataTimer::GetCurrentTimeValue() const
{
    const ZDataValue last = GetLastStoredTimeValue();
    if (last.IsEmpty() || (last.GetKind() == ZDataValue::RealKind && last.GetNumber() < mAnchorTimeValue))
        return ZDataValue(mAnchorTimeValue);
    return last;
}

void ZDataTimer::Reset()
{
    ZClockTimerBase::Reset();
}

// ---- Time sources while recording ----

void ZDataTimer::SetupSamplePeriod()
{
    ZDataRepository* repository = ZDataRepository::Instance();
    if (!repository)
        return;
    ZDataSummaryDefinition definition;
    if (ZDataSummaryDefinition* sensors = definition.AddChildGroup(ZDataSummaryType::Sensor))
        sensors->AddChildGroup(ZDataSummaryType::DataSource);
    ZDataSummary root;
    repository->GetDataSummaryList(root, definition, DataSummaryFilter::VisibleOnly,
        ZData::DataSetFilter::AllButAuto, ZData::GenericMeasurementType::Enum(-1), ZData::UnitType::Enum(-1),
        QList<ZData::GenericMeasurementType::Enum>());

    // The fastest connected sensor; one that is not on board beats an on-board one.
    ZDataSummary* best = nullptr;
    for (int i = 0; i < root.GetChildCount(); ++i) {
        ZDataSummary* node = root.GetChildAtIndex(i);
        Drovek::ISensor* sensor = node ? node->GetSensor() : nullptr;
        if (!sensor || node->GetChildCount() == 0 || !sensor->IsSensorConnected()
            || !sensor->IsSensorTurnedOn() || sensor->IsPhotogateTimerSensor())
            continue;
        bool passes = best == nullptr;
        if (best) {
            Drovek::ISensor* bestSensor = best->GetSensor();
            if (!sensor->IsOnboardSensor() && bestSensor->IsOnboardSensor())
                passes = true;
            else
                passes = sensor->GetSamplePeriod(true) < bestSensor->GetSamplePeriod(true);
        }
        if (!passes)
            continue;
        for (Drovek::IMeasurement* measurement : sensor->Measurements(false)) {
            if (measurement && measurement->IsEnabled()) {
                best = node;
                break;
            }
        }
    }
    if (!best)
        return;
    for (int i = 0; i < best->GetChildCount(); ++i) {
        ZDataSummary* child = best->GetChildAtIndex(i);
        auto* sensorMeasurement
            = child ? dynamic_cast<ZData::ISensorMeasurement*>(child->GetDataSource()) : nullptr;
        Drovek::IMeasurement* hardware
            = sensorMeasurement ? sensorMeasurement->GetHardwareMeasurement() : nullptr;
        if (!hardware || !hardware->IsEnabled() || !hardware->IsValid()
            || hardware->GetIndependentVariableType() != ZData::IndependentVariableType::Enum(1))
            continue;
        Drovek::IDataStreamProvider* provider = hardware->GetDataStreamProvider();
        if (!provider)
            continue;
        provider->NewData.AddDelegate(ZDataTimerNs::NewDataDelegate(this, &ZDataTimer::OnNewData));
        mDataProvider = provider;
        Drovek::ISensor* sensor = hardware->GetSensor();
        const double period
            = sensor ? sensor->GetSamplePeriod(true) : std::numeric_limits<double>::quiet_NaN();
        SetSamplePeriod(std::isnan(period) ? sMaxPeriod : qMin(period, sMaxPeriod));
        if (period <= sMaxPeriod)
            mUseTickTimer = false; // the hardware drives the time now
        return;
    }
}

void ZDataTimer::DisconnectFromDataProvider()
{
    if (!mDataProvider)
        return;
    mDataProvider->NewData.RemoveDelegate(ZDataTimerNs::NewDataDelegate(this, &ZDataTimer::OnNewData));
    mDataProvider = nullptr;
}

void ZDataTimer::OnNewData(Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs& args)
{
    if (args.mCount <= 0 || !args.mPoints)
        return;
    ZDataValue time(args.mPoints[args.mCount - 1].x());
    time += mFirstTimeValue;
    SetCurrentTimeValue(time, false);
}

bool ZDataTimer::SetSamplePeriod(double period)
{
    ZClockTimerBase::SetSamplePeriod(period);
    if (mCurrentDataSet && mCurrentDataSet->GetIndependentDataInterval() != period) {
        mCurrentDataSet->ReplaceStorage(ZDataStorageFactory::CreateIntervalDataStorage(period),
            ZDataStorageFactory::CreateIntervalDataStorage(period));
    }
    return true;
}

void ZDataTimer::StartCollectingData(const ExperimentUID&, DataGroup group, unsigned int,
    ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime, bool live)
{
    DisconnectFromDataProvider();
    SetSamplePeriod(sMinTimerPeriod / sMSConversion);
    mUseTickTimer = true;
    if (mode != ZData::RecordingMode::FastMonitor && !mSkipDataProviderSearch)
        SetupSamplePeriod();
    ZClockTimerBase::StartCollectingData(GetLatestDataSetID(), group,
        static_cast<unsigned int>(sDataTimerSetNumber), mode, leadTime, useLeadTime, stopTime, live);
    mStartOffset = leadTime;
    mStopTime = stopTime;
}

void ZDataTimer::ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode)
{
    ZClockTimerBase::ResumeCollectingData(setID, mode);
    if (mRecordingMode != ZData::RecordingMode::FastMonitor)
        SetupSamplePeriod();
    mStartOffset = 0.0;
    mStopTime = ZData::MaxTimeValue;
}

void ZDataTimer::StartKeepingData(double start, double lead, ZData::RecordingMode::Enum mode, double stopTime)
{
    ZDataMeasurement::StartKeepingData(start, lead, mode, stopTime);
    if (mCurrentDataSet) {
        mCurrentDataSet->ClearAllData();
        mFirstTimeValue = ZDataValue(-start);
        mCurrentDataSet->_SetReceiverIntervalStorageEndValue(
            ZDataValue(-mStartOffset), ZDataValue(0.0), false, true);
        mAnchorTimeValue = -mStartOffset;
        mAnchorMs = NowMs();
    }
    if (stopTime != ZData::MaxTimeValue)
        mStopTime = stopTime;
}

void ZDataTimer::StopCollectingData(double stopTime)
{
    ZClockTimerBase::StopCollectingData(stopTime);
    DisconnectFromDataProvider();
    mStopTime = ZData::MaxTimeValue;
    mOKToNotifyStopTime = true;
}

void ZDataTimer::StartCollectingRemoteData(
    const ExperimentUID&, DataGroup group, unsigned int, ZData::RecordingMode::Enum mode)
{
    SetSamplePeriod(sMinTimerPeriod / sMSConversion);
    mUseTickTimer = false; // the times are pushed in
    mStartOffset = 0.0;
    mStopTime = ZData::MaxTimeValue;
    ZClockTimerBase::StartCollectingData(GetLatestDataSetID(), group,
        static_cast<unsigned int>(sDataTimerSetNumber), mode, 0.0, false, ZData::MaxTimeValue, true);
}

void ZDataTimer::StopCollectinRemoteData()
{
    StopCollectingData(ZData::MaxTimeValue);
}

void ZDataTimer::SetOKToNotifyStopTime(bool ok)
{
    if (ok == mOKToNotifyStopTime)
        return;
    mOKToNotifyStopTime = ok;
    // The clock jumps to the stop time the moment the stop may be announced.
    if (ok && mStopTime >= 0.0 && mStopTime < ZData::MaxTimeValue
        && mRecordingMode != ZData::RecordingMode::None)
        SetCurrentTimeValue(ZDataValue(mStopTime), false);
}

void ZDataTimer::SetCountdownTime(double seconds)
{
    mFirstTimeValue = ZDataValue(-seconds);
}

void ZDataTimer::ClearCountdownTime()
{
    mFirstTimeValue = ZDataValue(0.0);
}

bool ZDataTimer::CheckStopTime(ZDataValue& time)
{
    if (mPlaying) {
        if (!mReplayEnd.IsEmpty()
            && ZDoubleHelper::Compare(
                   ZDataTimerNs::Number(time), mReplayEnd.GetNumber(), ZDataTimerNs::kReplayTolerance)
                >= 0) {
            StopTickTimer();
            time = mReplayEnd;
            return true;
        }
        return false;
    }
    if (mRecordingMode != ZData::RecordingMode::Continuous)
        return false;
    if (ZDoubleHelper::Compare(ZDataTimerNs::Number(time), mStopTime, ZDataTimerNs::kReplayTolerance) < 0)
        return false;
    time = ZDataValue(mOKToNotifyStopTime ? mStopTime : mStopTime - mSamplePeriod);
    return true;
}

ZDataValue ZDataTimer::GetFirstTimeValue() const
{
    return mReplaying ? mReplayStart : mFirstTimeValue;
}

// ---- XML ----

void ZDataTimer::Save(QDomElement& element)
{
    SaveClockAttributes(element);
    ZDataSource::Save(element);
}

void ZDataTimer::Open(QDomElement& element)
{
    // An empty element (files written before the timer saved itself) keeps
    // the timer as it is.
    if (element.attributes().isEmpty())
        return;
    ZDataSource::Open(element);
    OpenClockAttributes(element);
    if (mCurrentDataSet && mCurrentDataSet->GetIndependentDataInterval() != mSamplePeriod)
        mCurrentDataSet->ReplaceStorage(ZDataStorageFactory::CreateIntervalDataStorage(mSamplePeriod),
            ZDataStorageFactory::CreateIntervalDataStorage(mSamplePeriod));
}
