#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "datacommon/values/ZDataValue.h"

namespace ZData {
class IDataMeasurement;
class IDataRead;
class ISingleValueDataSource;
class ZDataChangedEventArgs;
class ZDataSetAddedEventArgs;
class ZSingleValueChangedEventArgs;
} // namespace ZData

// Follows the current value of one data source, found through the
// repository by identifier, and reports each change on one event. For a
// constant the value is the constant's own; for a measurement it is the
// newest value of the latest data set of the measurement's own data group,
// and the monitor moves on to every new data set of that group. Output and
// expression tools derive their own monitors from it.
//
// The monitor keeps identifiers only, never pointers to the source or its
// data sets; each subscription is dropped by StopMonitoringData, or with the
// monitor (base class), or with the event when the source goes first. It
// takes no lock: subscribe on the owner's thread; reports come on the thread
// that raises the watched events.
class ZDataSourceValueMonitor : public ZEventHandlerHost
{
public:
    ZDataSourceValueMonitor();
    ZDataSourceValueMonitor(const ExperimentUID& source, const ExperimentUID& dataSet);
    ~ZDataSourceValueMonitor() override;

    ZDataSourceValueMonitor(const ZDataSourceValueMonitor&) = delete;
    ZDataSourceValueMonitor& operator=(const ZDataSourceValueMonitor&) = delete;

    // Stores both identifiers; subscribes to nothing.
    virtual void SetDataToMonitor(const ExperimentUID& source, const ExperimentUID& dataSet);
    // True when the source was found and subscribed to. Reports the
    // starting value (a measurement without a usable latest value: 0).
    // May be called again; each event is subscribed to once.
    virtual bool StartMonitoringData();
    // Drops the subscriptions and returns to idle. False when nothing was
    // watched or the source is no longer a live source of the repository
    // (the watch is still released).
    virtual bool StopMonitoringData();

    bool IsMonitoringValue() const { return mWatchingValue; }
    bool IsMonitoringData() const { return mWatchingValue || mWatchingMeasurement; }
    bool IsMonitoringRun() const { return mWatchingMeasurement && mWatchingDataSet; }

    // Fires DataSourceValueChangedEvent (when it has subscribers) with the monitor as sender.
    void NotifyDataSourceValueChanged(ZData::ZSingleValueChangedEventArgs& args);

    // ---- Handlers of the watched events ----
    void OnDataValueChanged(ZData::ISingleValueDataSource& source, ZData::ZSingleValueChangedEventArgs& args);
    void OnDataSetAdded(ZData::IDataMeasurement& measurement, ZData::ZDataSetAddedEventArgs& args);
    void OnDataValuesHaveChanged(ZData::IDataRead& read, ZData::ZDataChangedEventArgs& args);

    // Previous and new value of each change.
    ZEvent<ZDataSourceValueMonitor&, ZData::ZSingleValueChangedEventArgs&> DataSourceValueChangedEvent;

protected:
    ExperimentUID mSourceID;
    ExperimentUID mDataSetID;
    // The value last reported.
    ZDataValue mCurrentValue;
    // Index in the watched data set of the value last reported.
    quint32 mLastIndex = 0;
    // Subscribed to a constant's value-changed event.
    bool mWatchingValue = false;
    // Subscribed to a measurement's data-set-added event.
    bool mWatchingMeasurement = false;
    // Subscribed to the values-changed event of data set mDataSetID.
    bool mWatchingDataSet = false;
    // The next value read from a data set is reported even when it equals the current value.
    bool mFirstValuePending = true;

private:
    bool StartMonitoringConstant();
    bool StartMonitoringMeasurement();
    // Makes (current value, value), fires it, and keeps value as the current one.
    void ReportValue(const ZDataValue& value);
    void WatchDataSet(ZData::IDataRead& read, const ExperimentUID& setID);
    void UnwatchDataSet(ZData::IDataMeasurement& measurement);
};
