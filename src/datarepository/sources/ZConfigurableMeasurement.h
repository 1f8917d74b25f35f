#pragma once

#include "datarepository/interfaces/IConfigurableMeasurement.h"
#include "datarepository/sources/ZConfigurableMeasurementCommon.h"
#include "datarepository/sources/ZDataMeasurementFace.h"

// A measurement whose kind its creator chooses (type 1011); it receives no
// hardware data and its data sets, made on request, are filled through their
// edit faces. An opened one re-derives its settings from its data sets. The
// repository makes it (AddConfigurableMeasurement) and owns it.
class ZConfigurableMeasurement
    : public ZDataMeasurementFace<ZConfigurableMeasurementCommon, ZData::IConfigurableMeasurement>
{
public:
    ZConfigurableMeasurement();
    ZConfigurableMeasurement(const ExperimentUID& id, ZData::GenericMeasurementType::Enum generic,
        DataGroup group, ZData::BufferStorageType::Enum storage, ZData::DataType::Enum dataType,
        ZData::IndependentVariableType::Enum independent, ZData::IndependentVariableType::Enum natural,
        bool singleDataSet, bool tracksRuns, int runTrackingMode, bool persist);
    ~ZConfigurableMeasurement() override;

    // ---- The configurable face ----
    void CreateDataSet(ExperimentUID& setID) override
    {
        ZConfigurableMeasurementCommon::CreateDataSet(setID);
    }
    void CreateDataSet(ExperimentUID& setID, unsigned int runNumber) override
    {
        ZConfigurableMeasurementCommon::CreateDataSet(setID, runNumber);
    }
    void CreateDataSet(ExperimentUID& setID, const QString& name, unsigned int number) override
    {
        ZConfigurableMeasurementCommon::CreateDataSet(setID, name, number);
    }
    using ZDataMeasurement::DeleteDataSet;
    void DeleteDataSet(const ExperimentUID& setID, bool keepRecoverable) override
    {
        ZConfigurableMeasurementCommon::DeleteDataSet(setID, keepRecoverable);
    }
    void RecoverDataSet(const ExperimentUID& setID) override
    {
        ZConfigurableMeasurementCommon::RecoverDataSet(setID);
    }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID& setID) override
    {
        return ZConfigurableMeasurementCommon::GetDataEdit(setID);
    }
    bool CanCreatePredictionDataSet() const { return !mSingleDataSet; }
    ZDataSet* CreatePredictionDataSet(ExperimentUID& setID, const QString& pattern, unsigned int number,
        ZData::IndependentVariableType::Enum type) override;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::Configurable; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return mDataType; }
    bool IsCalculated() override { return false; }
    bool DataSetsTrackRuns() override { return mDataSetsTrackRuns; }
    bool CanSetCustomUnit() override { return true; }
    bool CanChangeGenericType() override { return true; }
    bool CanChangeBaseUnit() override { return true; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    double GetResolution() override;
    ZData::BufferStorageType::Enum GetBufferStorageType() override { return mBufferStorageType; }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return mIndependentVariableType;
    }
    bool HasRegularInterval() override { return false; }
    double GetRegularInterval() override { return 0.0; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID&) override
    {
        return mNaturalIndependentVariableType;
    }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID&, ExperimentUID&) override
    {
        return mNaturalIndependentVariableType;
    }
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return true; }
    bool GetSensorTimingFlag() override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }
    QString GetDataSourceNameQualifier() override { return QString(); }
    bool GetShowDataSourceNameQualifier() override { return false; }
    void SetShowDataSourceNameQualifier(bool) override { }
    // Copies the formatter without announcing it.
    void SetNumberFormatter(const ZNumberFormatter& formatter) override { mNumberFormatter = formatter; }

    // The data measurement's XML only; an opened one is always saved again
    // and takes its settings from its data sets.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
};
