#include "datarepository/sources/ZDataSourceValueMonitor.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

namespace ZDataSourceValueMonitorNs {

using ValueChangedDelegate = ZTwoArgDelegate<ZDataSourceValueMonitor, ZDataSourceValueMonitor,
    ZData::ISingleValueDataSource&, ZData::ZSingleValueChangedEventArgs&>;
using DataSetAddedDelegate = ZTwoArgDelegate<ZDataSourceValueMonitor, ZDataSourceValueMonitor,
    ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs&>;
using ValuesChangedDelegate = ZTwoArgDelegate<ZDataSourceValueMonitor, ZDataSourceValueMonitor,
    ZData::IDataRead&, ZData::ZDataChangedEventArgs&>;

// The live source with the identifier, or null (no repository, null or
// unknown identifier, deleted source).
ZData::IDataSource* FindLiveSource(const ExperimentUID& id)
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository || id == ZData::NullDataSourceID)
        return nullptr;
    return repository->GetDataSource(id);
}

// The deleted but recoverable source with the identifier, or null.
ZData::IDataSource* FindDeletedSource(const ExperimentUID& id)
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository || id == ZData::NullDataSourceID)
        return nullptr;
    return repository->GetDeletedDataSource(id);
}

// Whether a data set added to a measurement belongs to the group the monitor
// follows: the measurement's own group, or a run of a measurement whose own
// sets are its natural independent values.
bool FollowsAddedGroup(ZData::DataParameter::DataGroup::Enum added, ZData::DataParameter::DataGroup::Enum own)
{
    using ZData::DataParameter::DataGroup;
    return added == own || (added == DataGroup::Run && own == DataGroup::NaturalIndependent);
}

} // namespace ZDataSourceValueMonitorNs

ZDataSourceValueMonitor::ZDataSourceValueMonitor()
    : mSourceID(ZData::NullDataSourceID)
    , mDataSetID(ZData::NullSetID)
{ }

ZDataSourceValueMonitor::ZDataSourceValueMonitor(const ExperimentUID& source, const ExperimentUID& dataSet)
{
    SetDataToMonitor(source, dataSet);
}

ZDataSourceValueMonitor::~ZDataSourceValueMonitor()
{
    // The derived part is gone by now: a derived monitor releases its own
    // watch in its own destructor.
    ZDataSourceValueMonitor::StopMonitoringData();
}

void ZDataSourceValueMonitor::SetDataToMonitor(const ExperimentUID& source, const ExperimentUID& dataSet)
{
    mSourceID = source;
    mDataSetID = dataSet;
}

bool ZDataSourceValueMonitor::StartMonitoringData()
{
    ZData::IDataSource* source = ZDataSourceValueMonitorNs::FindLiveSource(mSourceID);
    if (!source)
        return false;
    const ZData::DataSourceType::Enum type = source->GetDataSourceType();
    if (ZData::DataSourceType::IsConstant(type))
        return StartMonitoringConstant();
    if (ZData::DataSourceType::IsDataMeasurement(type))
        return StartMonitoringMeasurement();
    return false;
}

bool ZDataSourceValueMonitor::StartMonitoringConstant()
{
    using namespace ZDataSourceValueMonitorNs;
    auto* constant = dynamic_cast<ZData::ISingleValueDataSource*>(FindLiveSource(mSourceID));
    if (!constant)
        return false;
    constant->DataValueChangedEvent.AddDelegate(
        ValueChangedDelegate(this, &ZDataSourceValueMonitor::OnDataValueChanged));
    mWatchingValue = true;
    ZDataValue value;
    constant->GetDataValue(value);
    if (value != mCurrentValue)
        ReportValue(value);
    return true;
}

bool ZDataSourceValueMonitor::StartMonitoringMeasurement()
{
    using namespace ZDataSourceValueMonitorNs;
    auto* measurement = dynamic_cast<ZData::IDataMeasurement*>(FindLiveSource(mSourceID));
    if (!measurement) {
        ReportValue(ZDataValue(0.0));
        return false;
    }
    if (!mWatchingMeasurement) {
        measurement->DataSetAddedEvent.AddDelegate(
            DataSetAddedDelegate(this, &ZDataSourceValueMonitor::OnDataSetAdded));
        mWatchingMeasurement = true;
    }
    mLastIndex = 0;

    ZData::IDataRead* latest = measurement->GetLatestData(measurement->GetDefaultDataGroup());
    ZData::IDataInfo* info = latest ? latest->GetDataInfo() : nullptr;
    if (!info) {
        ReportValue(ZDataValue(0.0));
        return true;
    }

    ZDataValue value;
    const bool hasValue = latest->GetCurrentDataValue(value) == ZData::DataError::NoError;
    if (hasValue)
        ReportValue(value);
    // A finished run of a run-following measurement no longer changes; the
    // next run arrives through OnDataSetAdded.
    if (!measurement->DataSetsTrackRuns() || info->IsCollectingData() || info->IsUpdatingData())
        WatchDataSet(*latest, info->GetDataSetID());
    if (!hasValue)
        ReportValue(ZDataValue(0.0));
    return true;
}

bool ZDataSourceValueMonitor::StopMonitoringData()
{
    using namespace ZDataSourceValueMonitorNs;
    if (!mWatchingValue && !mWatchingMeasurement)
        return false;

    // A deleted source may be recovered and raise its events again, so its
    // subscriptions are dropped as well; the answer stays false for it. A
    // destroyed source took its events, and with them the subscriptions.
    ZData::IDataSource* live = FindLiveSource(mSourceID);
    ZData::IDataSource* source = live ? live : FindDeletedSource(mSourceID);

    if (mWatchingValue) {
        auto* constant = dynamic_cast<ZData::ISingleValueDataSource*>(source);
        if (!constant && source)
            return false;
        if (constant)
            constant->DataValueChangedEvent.RemoveDelegate(
                ValueChangedDelegate(this, &ZDataSourceValueMonitor::OnDataValueChanged));
        mWatchingValue = false;
        return constant && live;
    }

    auto* measurement = dynamic_cast<ZData::IDataMeasurement*>(source);
    if (!measurement && source)
        return false;
    if (measurement) {
        measurement->DataSetAddedEvent.RemoveDelegate(
            DataSetAddedDelegate(this, &ZDataSourceValueMonitor::OnDataSetAdded));
        if (mWatchingDataSet)
            UnwatchDataSet(*measurement);
    }
    mWatchingMeasurement = false;
    // The data set may have left the measurement's live list; it is not
    // reachable any more, so its subscription ends with it or with the monitor.
    mWatchingDataSet = false;
    return measurement && live;
}

void ZDataSourceValueMonitor::NotifyDataSourceValueChanged(ZData::ZSingleValueChangedEventArgs& args)
{
    if (DataSourceValueChangedEvent.HasDelegates())
        DataSourceValueChangedEvent.Fire(*this, args);
}

void ZDataSourceValueMonitor::OnDataValueChanged(
    ZData::ISingleValueDataSource& source, ZData::ZSingleValueChangedEventArgs& args)
{
    Q_UNUSED(source);
    mCurrentValue = args.mNewValue;
    NotifyDataSourceValueChanged(args);
}

void ZDataSourceValueMonitor::OnDataSetAdded(
    ZData::IDataMeasurement& measurement, ZData::ZDataSetAddedEventArgs& args)
{
    if (!ZDataSourceValueMonitorNs::FollowsAddedGroup(args.mDataGroup, measurement.GetDefaultDataGroup()))
        return;
    UnwatchDataSet(measurement);
    if (ZData::IDataRead* added = measurement.GetData(args.mDataSetID)) {
        WatchDataSet(*added, args.mDataSetID);
        mFirstValuePending = true;
        mLastIndex = 0;
    }
}

void ZDataSourceValueMonitor::OnDataValuesHaveChanged(
    ZData::IDataRead& read, ZData::ZDataChangedEventArgs& args)
{
    using ZData::DataValueChangeAction;
    const bool counts = args.mAction == DataValueChangeAction::Appended
        || (args.mAction == DataValueChangeAction::Modified && mLastIndex < args.mLastIndex);
    if (!counts)
        return;
    ZDataValue value;
    if (read.GetDataAtIndex(args.mLastIndex, value) != ZData::DataError::NoError)
        return;
    if (mFirstValuePending || value != mCurrentValue) {
        ReportValue(value);
        mLastIndex = args.mLastIndex;
        mFirstValuePending = false;
    }
}

void ZDataSourceValueMonitor::ReportValue(const ZDataValue& value)
{
    ZData::ZSingleValueChangedEventArgs args(mCurrentValue, value);
    NotifyDataSourceValueChanged(args);
    mCurrentValue = value;
}

void ZDataSourceValueMonitor::WatchDataSet(ZData::IDataRead& read, const ExperimentUID& setID)
{
    read.DataValuesChanged.AddDelegate(ZDataSourceValueMonitorNs::ValuesChangedDelegate(
        this, &ZDataSourceValueMonitor::OnDataValuesHaveChanged));
    mDataSetID = setID;
    mWatchingDataSet = true;
}

void ZDataSourceValueMonitor::UnwatchDataSet(ZData::IDataMeasurement& measurement)
{
    if (mDataSetID == ZData::NullSetID)
        return;
    if (ZData::IDataRead* read = measurement.GetData(mDataSetID)) {
        read->DataValuesChanged.RemoveDelegate(ZDataSourceValueMonitorNs::ValuesChangedDelegate(
            this, &ZDataSourceValueMonitor::OnDataValuesHaveChanged));
        mWatchingDataSet = false;
    }
}
