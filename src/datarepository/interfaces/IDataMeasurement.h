#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/values/SamplingRate.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QList>
#include <QMap>
#include <QString>

class ZDataAdapter;
class ZDataSet;
class ZDataValue;

namespace ZData {

class IAggregateDataSetOwner;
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
    // A new root adapter over that data set, owned by the caller; null for
    // an unknown set.
    virtual ZDataAdapter* GetDataSetAdapter(const ExperimentUID& setID) = 0;

    virtual BufferStorageType::Enum GetBufferStorageType() = 0;
    virtual IndependentVariableType::Enum GetIndependentVariableType() = 0;
    virtual bool HasRegularInterval() = 0;
    virtual double GetRegularInterval() = 0;
    virtual bool IsStartValueOnInterval(const ExperimentUID& setID) = 0;
    // The independent type the measurement's data naturally comes with;
    // sourceID receives the measurement that supplies it.
    virtual IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID) = 0;
    virtual IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID)
        = 0;
    virtual double GetIndependentVariableDefaultAccuracy() = 0;
    virtual bool GetSensorTimingFlag() = 0;
    virtual SamplingRate GetSampleRate(const ExperimentUID& setID) = 0;
    // UndefinedResult, both values empty, when the measurement has no default range.
    virtual DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum) = 0;

    virtual void SetNeverPreviews(bool never) = 0;
    virtual void SetExpectsFramedData(bool expects) = 0;
    // A user-drawn prediction set, named by the pattern ("%1": the number);
    // a null identifier is replaced by a new one. Null when no storage could be made.
    virtual ZDataSet* CreatePredictionDataSet(
        ExperimentUID& setID, const QString& pattern, unsigned int number, IndependentVariableType::Enum type)
        = 0;
    virtual bool GetMeasurementStateFlag() = 0;
    // Puts the preferred colour in use with this colour.
    virtual void RestorePreferredColorUse(const ZColor& color) = 0;
    // Puts the preferred colour out of use and gives each listed set its symbol.
    virtual void RestorePreferredColorUse(const QMap<ExperimentUID, ZDataSymbol>& symbols) = 0;
    virtual IAggregateDataSetOwner* GetAggregateDataSetOwner() = 0;
    // A one-bit state of the current data set whose meaning each kind decides.
    virtual bool GetCurrentDataSetState() = 0;
    virtual void UpdateCurrentDataSet() = 0;
    // Inserts like an added set, but the standard-deviation set of a
    // cross-run pair announces nothing.
    virtual void AddCrossRunDataSetToList(ZDataSet* set) = 0;
    // The mean and standard-deviation sets of a cross-run pair, once.
    virtual void CreateCrossRunDataSet() = 0;

    ZEvent<IDataMeasurement&, ZDataSetAddedEventArgs&> DataSetAddedEvent;
    ZEvent<IDataMeasurement&, ZDataSetDeletedEventArgs&> DataSetDeletedEvent;
    ZEvent<IDataMeasurement&, ZDataSetUndeletedEventArgs&> DataSetUndeletedEvent;
    ZEvent<IDataMeasurement&, ZDataSetUndeletedEventArgs&> DataSetNameChangedEvent;
    ZEvent<IDataMeasurement&, ZDataSetsTrackRunsChangedEventArgs&> DataSetsTrackRunsChangedEvent;
    ZEvent<IDataMeasurement&, ZDataSetSingletonValueChangedEventArgs&> DataSetSingletonValueChangedEvent;
    ZEvent<IDataMeasurement&, ZIndependentVariableTypeChangedEventArgs&> IndependentVariableTypeChangedEvent;
};

} // namespace ZData
