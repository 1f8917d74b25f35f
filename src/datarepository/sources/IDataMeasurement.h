#pragma once

#include "base/events/ZEvent.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/sources/IDataSource.h"

namespace ZData {

// A data source that holds data sets: one per run or special purpose. Its
// data sets raise DataSetNameChangedEvent, with this interface as sender,
// after a set's name changed.
class IDataMeasurement : public IDataSource
{
public:
    ~IDataMeasurement() override = default;

    ZEvent<IDataMeasurement&, ZDataSetAddedEventArgs&> DataSetAddedEvent;
    ZEvent<IDataMeasurement&, ZDataSetDeletedEventArgs&> DataSetDeletedEvent;
    ZEvent<IDataMeasurement&, ZDataSetUndeletedEventArgs&> DataSetUndeletedEvent;
    ZEvent<IDataMeasurement&, ZDataSetUndeletedEventArgs&> DataSetNameChangedEvent;
};

} // namespace ZData
