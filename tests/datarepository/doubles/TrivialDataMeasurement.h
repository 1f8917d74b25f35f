#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/doubles/TrivialDataSource.h"
#include "datarepository/interfaces/IDataMeasurement.h"

// The data-measurement operations answered as for a measurement without
// data sets, for doubles of any face derived from ZData::IDataMeasurement.
template<class Interface> class TrivialDataMeasurement : public TrivialDataSource<Interface>
{
public:
    using TrivialDataSource<Interface>::TrivialDataSource;

    bool HasData() override { return false; }
    ZData::IDataRead* GetData(const ExperimentUID&) override { return nullptr; }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum) override { return nullptr; }
    ExperimentUID GetLatestDataSetID() override { return ZData::NullSetID; }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum) override
    {
        return ZData::NullSetID;
    }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID&) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum, unsigned int) override
    {
        return nullptr;
    }
    ZData::IDataInfo* GetDataInfo(const ExperimentUID&) override { return nullptr; }
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum) override { sets.clear(); }
    void GetDataSetIDList(QList<ExperimentUID>& setIDs, ZData::DataSetFilter::Enum) override
    {
        setIDs.clear();
    }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum) override { return 0; }
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID&) override { return nullptr; }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Enum(0);
    }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::Enum(0);
    }
    bool HasRegularInterval() override { return false; }
    double GetRegularInterval() override { return 0.0; }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return false; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(0);
    }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID&, ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(0);
    }
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    bool GetSensorTimingFlag() override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue&, ZDataValue&) override
    {
        return ZData::DataError::UndefinedResult;
    }
    void SetNeverPreviews(bool) override { }
    void SetExpectsFramedData(bool) override { }
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID&, const QString&, unsigned int, ZData::IndependentVariableType::Enum) override
    {
        return nullptr;
    }
    bool GetMeasurementStateFlag() override { return false; }
    void RestorePreferredColorUse(const ZColor&) override { }
    void RestorePreferredColorUse(const QMap<ExperimentUID, ZDataSymbol>&) override { }
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override { return nullptr; }
    bool GetCurrentDataSetState() override { return false; }
    void UpdateCurrentDataSet() override { }
    void AddCrossRunDataSetToList(ZDataSet*) override { }
    void CreateCrossRunDataSet() override { }
};
