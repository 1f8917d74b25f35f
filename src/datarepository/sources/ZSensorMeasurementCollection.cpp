// The sensor measurement's run collection: it makes each run's data set and
// hands it to the hardware measurement's data stream, so samples go straight
// into the set without passing through the measurement again.

#include "datarepository/sources/ZSensorMeasurement.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/storage/IDataStorage.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"

#include <QVariant>
#include <QVariantMap>

#include <cstdint>

namespace ZSensorMeasurementCollectionNs {

// Sets of this group live only while collecting and are never saved.
constexpr ZData::DataParameter::DataGroup::Enum TransientGroup = ZData::DataParameter::DataGroup::Enum(0x600);

bool GathersPreviewValues(ZData::RecordingMode::Enum mode)
{
    return mode == ZData::RecordingMode::PreStart || mode == ZData::RecordingMode::Manual;
}

bool RecordsAtRegularInterval(ZData::RecordingMode::Enum mode)
{
    return mode == ZData::RecordingMode::Continuous || mode == ZData::RecordingMode::FastMonitor
        || mode == ZData::RecordingMode::PreStart;
}

} // namespace ZSensorMeasurementCollectionNs

bool ZSensorMeasurement::CreateSensorDataStorage(
    ZData::IndependentVariableType::Enum type, IDataStorage** independent, IDataStorage** dependent)
{
    using namespace ZSensorMeasurementCollectionNs;
    const double interval = mMeasurement ? mMeasurement->GetRegularTimeInterval() : 0.0;
    const bool regular
        = mMeasurement && RecordsAtRegularInterval(mRecordingMode) && mMeasurement->HasRegularTimeInterval();
    return CreateDataStorage(type, independent, dependent, interval, regular);
}

ZDataSet* ZSensorMeasurement::_CreateDataSet(const ExperimentUID& runID, DataGroup group, unsigned int number)
{
    const ZData::IndependentVariableType::Enum type = GetIndependentVariableType();
    IDataStorage* independent = nullptr;
    IDataStorage* dependent = nullptr;
    if (!CreateSensorDataStorage(type, &independent, &dependent))
        return nullptr;
    auto* set = new ZDataSet(runID, number, group, true, type, independent, dependent, this);
    AddDataSetToList(set);
    return set;
}

ZDataMeasurement::DataGroup ZSensorMeasurement::CollectionGroup(DataGroup requested) const
{
    using namespace ZSensorMeasurementCollectionNs;
    return requested == TransientGroup ? TransientGroup : mDataGroup;
}

void ZSensorMeasurement::BeginCollectionInto(ZDataSet* set, bool live)
{
    mCurrentDataSet = set;
    set->ResetFrameCounter();
    if (live)
        set->SetCollectingData(true);
    else
        set->SetUpdatingData(true);
    mHasStopTime = false;
    mHasReceivedStopTime = false;
}

void ZSensorMeasurement::ApplyPreviewMode(ZDataSet* set, ZData::RecordingMode::Enum mode)
{
    using namespace ZSensorMeasurementCollectionNs;
    // New values stay preview values until they are kept.
    if (GathersPreviewValues(mode) && !mNeverPreviews)
        set->SetPreviewMode(true);
}

void ZSensorMeasurement::StartCollectingData(const ExperimentUID& runID, DataGroup group, unsigned int number,
    ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime, bool live)
{
    Q_UNUSED(leadTime);
    Q_UNUSED(useLeadTime);
    if (!CanCollectData())
        return;
    mRecordingMode = mode;
    ZDataSet* set = _CreateDataSet(runID, CollectionGroup(group), number);
    if (!set)
        return;
    BeginCollectionInto(set, live);
    set->ConnectToProvider(mMeasurement->GetDataStreamProvider());
    if (stopTime != 0.0) { // NaN counts as a stop time
        set->SetStopTime(stopTime);
        mHasStopTime = true;
    }
    ApplyPreviewMode(set, mode);
}

void ZSensorMeasurement::ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode)
{
    if (!CanCollectData())
        return;
    ZDataMeasurement::ResumeCollectingData(setID, mode);
    ZDataSet* set = mCurrentDataSet;
    if (!set)
        return;
    if (!mExpectsFramedData && set->GetDataSize() > 0) {
        // New samples start a segment of their own after the gap.
        IDataStorage* independent = nullptr;
        IDataStorage* dependent = nullptr;
        if (CreateSensorDataStorage(set->GetIndependentVariableType(), &independent, &dependent))
            set->AddNewSegment(dependent, independent);
    }
    set->ResetFrameCounter();
    set->ConnectToProvider(mMeasurement->GetDataStreamProvider());
    set->SetCollectingData(true);
    if (mode == ZData::RecordingMode::Manual && !mNeverPreviews)
        set->SetPreviewMode(true);
}

void ZSensorMeasurement::StartKeepingData(
    double start, double lead, ZData::RecordingMode::Enum mode, double stopTime)
{
    if (!CanCollectData())
        return;
    mRecordingMode = mode;
    mSwitchingFromPreStart = true;
    if (ZDataSet* set = mCurrentDataSet) {
        const double interval = mMeasurement ? mMeasurement->GetRegularTimeInterval() : 0.0;
        if (interval != 0.0) {
            // Keeping starts on a sample of the grid, not between two.
            const auto steps = static_cast<std::uint32_t>(static_cast<std::int64_t>(start / interval + 0.5));
            start = steps * interval;
        }
        set->StartKeepingAllData(start, lead);
        if (stopTime != ZData::MaxTimeValue) {
            set->SetStopTime(stopTime);
            mHasStopTime = true;
        }
    }
    mSwitchingFromPreStart = false;
}

void ZSensorMeasurement::StopCollectingData(double stopTime)
{
    using namespace ZSensorMeasurementCollectionNs;
    if (mReplaying)
        return;
    if (ZDataSet* set = mCurrentDataSet) {
        if (GathersPreviewValues(mRecordingMode))
            mSwitchingFromPreStart = true;
        set->SetCollectingData(false);
        set->SetUpdatingData(false);
        set->DisconnectFromProvider();
        set->SetTimeZeroOffset(0.0);
        set->DeleteAllPreviewData();
        set->DeleteTrailingEmptySegments();
        set->StopDoubleBuffering();
        set->SetStopTime(stopTime);
        mCurrentDataSet = nullptr;
        mSwitchingFromPreStart = false;
    }
    ZDataMeasurement::StopCollectingData(stopTime);
}

void ZSensorMeasurement::StartCollectingRemoteData(
    const ExperimentUID& runID, DataGroup group, unsigned int number, ZData::RecordingMode::Enum mode)
{
    mRecordingMode = mode;
    ZDataSet* set = _CreateDataSet(runID, CollectionGroup(group), number);
    if (!set)
        return;
    BeginCollectionInto(set, true);
    ApplyPreviewMode(set, mode);
}

void ZSensorMeasurement::StopCollectinRemoteData()
{
    StopCollectingData(ZData::MaxTimeValue);
}

bool ZSensorMeasurement::GetCurrentDataSetState()
{
    return mCurrentDataSet && mCurrentDataSet->GetResetIntervalOnNextData();
}

void ZSensorMeasurement::UpdateCurrentDataSet()
{
    UpdateCurrentDataSet(true);
}

void ZSensorMeasurement::UpdateCurrentDataSet(bool resetInterval)
{
    if (mCurrentDataSet)
        mCurrentDataSet->SetResetIntervalOnNextData(resetInterval);
}

SamplingRate ZSensorMeasurement::GetSampleRate(const ExperimentUID& setID)
{
    if (!GetDataSet(setID) || !GetSensorTimingFlag())
        return SamplingRate(0.0, ZData::UnitType::Seconds);
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters)
        return SamplingRate(0.0, ZData::UnitType::Seconds);
    QVariant rates;
    parameters->_GetRunParameterValue(rates, setID, ZData::DataParameter::SampleRates);
    // Each sensor's sample period in seconds, under the text form of its identifier.
    const QVariant entry = rates.toMap().value(BoundSensor()->GetEUID().toString());
    return SamplingRate(entry.toDouble(), ZData::UnitType::Seconds);
}
