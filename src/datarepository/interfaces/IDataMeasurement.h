#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QList>

namespace ZData {

class IDataEdit;
class IDataInfo;
class IDataRead;

// A data source that holds data sets: one per run or special purpose. Its
// data sets raise DataSetNameChangedEvent, with this interface as sender,
// after a set's name changed.
class IDataMeasurement : public IDataSource
{
public:
    ~IDataMeasurement() override = default;

    // True when some data set holds values.
    virtual bool HasData() = 0;
    // The read face of the live data set with that identifier, or null.
    virtual IDataRead* GetData(const ExperimentUID& setID) = 0;
    virtual IDataRead* GetLatestData(DataParameter::DataGroup::Enum group) = 0;
    // The newest data set of the measurement's own data group.
    virtual ExperimentUID GetLatestDataSetID() = 0;
    virtual ExperimentUID GetLatestDataSetID(DataParameter::DataGroup::Enum group) = 0;
    // Null unless the measurement's data can be edited.
    virtual IDataEdit* GetDataEdit(const ExperimentUID& setID) = 0;
    // The first data set, in identifier order, with that group and number.
    virtual IDataInfo* GetDataInfo(DataParameter::DataGroup::Enum group, unsigned int number) = 0;
    virtual IDataInfo* GetDataInfo(const ExperimentUID& setID) = 0;
    // Both lists are cleared first and filled in identifier order.
    virtual void GetDataSetList(QList<IDataInfo*>& sets, DataSetFilter::Enum filter) = 0;
    virtual void GetDataSetIDList(QList<ExperimentUID>& setIDs, DataSetFilter::Enum filter) = 0;
    virtual unsigned int GetNumberOfDataSets(DataSetFilter::Enum filter) = 0;

    ZEvent<IDataMeasurement&, ZDataSetAddedEventArgs&> DataSetAddedEvent;
    ZEvent<IDataMeasurement&, ZDataSetDeletedEventArgs&> DataSetDeletedEvent;
    ZEvent<IDataMeasurement&, ZDataSetUndeletedEventArgs&> DataSetUndeletedEvent;
    ZEvent<IDataMeasurement&, ZDataSetUndeletedEventArgs&> DataSetNameChangedEvent;
    ZEvent<IDataMeasurement&, ZDataSetsTrackRunsChangedEventArgs&> DataSetsTrackRunsChangedEvent;
    ZEvent<IDataMeasurement&, ZDataSetSingletonValueChangedEventArgs&> DataSetSingletonValueChangedEvent;
    ZEvent<IDataMeasurement&, ZIndependentVariableTypeChangedEventArgs&> IndependentVariableTypeChangedEvent;
};

} // namespace ZData
