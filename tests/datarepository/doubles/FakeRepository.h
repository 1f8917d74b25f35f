#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/api/IRepository.h"

#include <QMap>
#include <QStringList>

// A repository holding sources by EUID that records the qualifier calls a
// source makes; every other operation answers as an empty repository does.
// Registers itself while it lives.
class FakeRepository : public ZData::IRepository
{
public:
    FakeRepository() { sInstance = this; }
    ~FakeRepository() override { sInstance = nullptr; }

    ZData::IDataSource* GetDataSource(const ExperimentUID& id) override { return mLive.value(id); }
    ZData::IDataSource* GetDeletedDataSource(const ExperimentUID& id) override { return mDeleted.value(id); }
    void DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceNameChange(
        ZDataSource*, const QString& previousName, const QString& newName) override
    {
        calls << QStringLiteral("channel:%1>%2").arg(previousName, newName);
    }
    void DetermineWhichMeasurementsNeedToShowSymbolChannelID() override { calls << QStringLiteral("symbol"); }

    QMap<ExperimentUID, ZData::IDataSource*> mLive;
    QMap<ExperimentUID, ZData::IDataSource*> mDeleted;
    QStringList calls;

    // ---- Answered as an empty repository ----
    void SetIndexGroupName(const QString&) override { }
    void SetFrequencyGroupName(const QString&) override { }
    void SetClockGroupName(const QString&) override { }
    void SetUserEnteredDataGroupName(const QString&) override { }
    void SetSenseAndControlGroupName(const QString&) override { }
    void SetCalculationsGroupName(const QString&) override { }
    void SetExperimentConstantsGroupName(const QString&) override { }
    void SetVideoGroupName(const QString&) override { }
    void SetUnnamedDefaultName(const QString&) override { }
    void SetPreviewDataSetName(const QString&) override { }
    void SetCrossRunName(const QString&) override { }
    void SetCrossRunStandardDeviationName(const QString&) override { }
    void SetCalibrationRunName(const QString&) override { }
    void SetVideoAnalysisGroupName(const QString&) override { }
    void SetBinsNameFormat(const QString&) override { }
    void SetCountsNameFormat(const QString&) override { }
    void SetFFTNameFormat(const QString&) override { }
    void SetFrequencyNameFormat(const QString&) override { }
    void SetUserClockTimeNameFormat(const QString&) override { }
    void SetPredictionSetNameFormat(const QString&) override { }
    void SetPreparingDataText(const QString&) override { }
    // ---- Forwarded default names (time, user-entered runs, frequency, ranges) ----
    void SetAutoDataSetName(const QString&) override { }
    void SetDefaultRunFormatString(const QString&) override { }
    void SetTimeDefaultLongName(const QString&) override { }
    void SetTimeDefaultShortName(const QString&) override { }
    void SetTimeDefaultMeasurementName(const QString&) override { }
    void SetTimeDefaultGenericName(const QString&) override { }
    void SetTimeDefaultSymbolName(const QString&) override { }
    void SetFrequencyDefaultName(const QString&) override { }
    void SetCalculationRangeDataSetDefaultName(const QString&) override { }
    void SetCalculationModelDataSetDefaultName(const QString&) override { }
    void SetCalculationSetDataSetDefaultName(const QString&) override { }
    void SetUnitFormatForDefaultUnits(ZData::UnitFormat::Enum) override { }
    ZData::UnitFormat::Enum GetUnitFormatForDefaultUnits() override { return ZData::UnitFormat::Enum(-1); }
    void Reset() override { }
    int GetNumDataSources(ZData::DataSourceType::Enum) override { return 0; }
    QString GetNamingConventionName(ZData::IDataSource*) override { return QString(); }
    ZData::IDataMeasurement* GetDataMeasurement(const ExperimentUID&) override { return nullptr; }
    ZData::ISensorMeasurement* GetSensorMeasurement(const ExperimentUID&) override { return nullptr; }
    ZData::ISingleValueDataSource* GetSingleValueDataSource(const ExperimentUID&) override { return nullptr; }
    ZData::IVideoDataSource* GetVideoDataSource(const ExperimentUID&) override { return nullptr; }
    ZData::IVideoAnalysisMeasurement* GetVideoAnalysisMeasurement(const ExperimentUID&) override
    {
        return nullptr;
    }
    ZData::IDataInfo* GetDataMeasurementDataSetInfo(const ExperimentUID&, const ExperimentUID&) override
    {
        return nullptr;
    }
    void RegisterSystemConstant(ZData::ConfiguredSystemConstantType::Enum, const QString&, const QString&,
        const ZDataValue&, ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum) override
    { }
    void RegisterSystemConstant(ZData::ConfiguredSystemConstantType::Enum, const QString&, const QString&,
        const ZDataValue&, const QString&) override
    { }
    ZDataToken AddExperimentalConstant(const QString&, const ZDataValue&, bool) override
    {
        return ZDataToken();
    }
    ZDataToken AddVirtualSensorMeasurement(ZData::ISensorMeasurement*, const QString&) override
    {
        return ZDataToken();
    }
    ZDataToken AddExperimentalConstant(const QString&, const ZDataValue&, bool, const QString&) override
    {
        return ZDataToken();
    }
    ZDataToken AddUserEnteredData(const QString&, ZData::DataType::Enum, bool) override
    {
        return ZDataToken();
    }
    ZDataToken AddUserEnteredData(const QString&, ZData::DataType::Enum, bool, const ExperimentUID&) override
    {
        return ZDataToken();
    }
    ZDataToken AddBufferedUserEnteredData(
        const QString&, ZData::BufferStorageType::Enum, ZData::IndependentVariableType::Enum, bool) override
    {
        return ZDataToken();
    }
    ZDataToken AddSenseAndControlMeasurement(const QString&, ZData::DataType::Enum,
        ZData::IndependentVariableType::Enum, ZData::IndependentVariableType::Enum,
        const ExperimentUID&) override
    {
        return ZDataToken();
    }
    bool AddDataSource(ZData::IDataSource*) override { return false; }
    bool RemoveDataSource(const ExperimentUID&, bool) override { return false; }
    bool RecoverDataSource(const ExperimentUID&) override { return false; }
    void ReplaceDataSource(const ExperimentUID&, const ExperimentUID&, bool) override { }
    bool IsCollectingData() override { return false; }
    ZData::RecordingMode::Enum GetCollectionRecordingMode() override { return ZData::RecordingMode::Enum(0); }
    bool IsReplayChanging() override { return false; }
    unsigned int EstimateCountOfSamples(double, bool) const override { return 1000; }
    ZData::DataCollectionEventArgs GetDataCollectionState() override
    {
        return ZData::DataCollectionEventArgs();
    }
    QVector<ZDataAddress> GetManualSamplingTargets() override { return QVector<ZDataAddress>(); }
    void ReleaseIndependentMeasurementType(ZData::IIndependentMeasurement*) override { }
    ZDataToken GetDataToken(const ExperimentUID&, const ExperimentUID&) const override
    {
        return ZDataToken();
    }
    ZDataToken GetDataToken(const ExperimentUID&, const ExperimentUID&, ZData::UnitType::Enum) const override
    {
        return ZDataToken();
    }
    ZDataToken GetDataToken(const ExperimentUID&, const QString&, ZData::UnitType::Enum) const override
    {
        return ZDataToken();
    }
    ZDataToken GetTimeDataToken() const override { return ZDataToken(); }
    ZDataToken GetDateTimeDataToken() const override { return ZDataToken(); }
    ZDataToken GetIndexDataToken() const override { return ZDataToken(); }
    ZDataToken GetWavelengthDataToken() const override { return ZDataToken(); }
    ZDataToken GetWildCardDataToken() const override { return ZDataToken(); }
    bool CompareTokens(const ZDataToken&, const ZDataToken&, ZData::MatchCriteria::Enum) const override
    {
        return false;
    }
    ExperimentUID GetDataSetIDFromDataGroupID(
        const ExperimentUID&, ZData::DataParameter::DataGroup::Enum, unsigned int) const override
    {
        return ExperimentUID();
    }
    void GetDataGroupAndNumber(
        const ZDataToken&, ZData::DataParameter::DataGroup::Enum&, unsigned int&) const override
    { }
    void GetDataGroupAndNumber(const ExperimentUID&, const ExperimentUID&,
        ZData::DataParameter::DataGroup::Enum&, unsigned int&) const override
    { }
    void GetListOfDataGroupsForDataSource(
        const ExperimentUID&, QList<ZData::DataParameter::DataGroup::Enum>&) override
    { }
    ZData::IDataRead* GetDataFromToken(const ZDataToken&) const override { return nullptr; }
    ExperimentUID GetCurrentMonitorSetID() const override { return ExperimentUID(); }
    bool GetDataSetName(QString&, const ZDataToken&) const override { return false; }
    void AddMeasurementReference(const ZDataToken&) override { }
    void RemoveMeasurementReference(const ZDataToken&) override { }
    void SetAutoReferenceSensorMeasurements(bool) override { }
    ZData::IDataSource* FindDataSource(const QString&, ZData::NamingConventionID::Enum) const override
    {
        return nullptr;
    }
    bool CheckDuplicateMeasurementName(const QString&, ZData::NamingConventionID::Enum) const override
    {
        return false;
    }
    bool CheckDuplicateMeasurementNameWithID(
        const QString&, ZData::NamingConventionID::Enum, const ExperimentUID&) const override
    {
        return false;
    }
    // ---- Bundle factories ----
    ZData::IDataBundle* CreateDataBundle(ZData::BundleType::Enum, ZData::IDataBundleOwner*) override
    {
        return nullptr;
    }
    void ReleaseBundleInterface(ZData::IDataBundle*) override { }
    IBundleDetail* GetIBundleDetailInterface(ZData::IDataBundle*) override { return nullptr; }

    // ---- Video sources and video analysis: none are made ----
    ZDataToken AddVideoAnalysisMeasurement(ZData::GenericMeasurementType::Enum, const QString&,
        const QString&, ZData::IndependentVariableType::Enum, Drovek::IVideoSensor*,
        ZData::IAnalysisObjectInfo*) override
    {
        return ZDataToken();
    }
    ZData::IVideoDataSource* CreateVideoDataSource(const QString&) override { return nullptr; }
    ZData::IVideoDataSource* CreateVideoSnapshotDataSource(const QString&, bool) override { return nullptr; }
    ZData::IImmediateCalculation* CreateImmediateCalculation(const QString&, const ExperimentUID&) override
    {
        return nullptr;
    }
    ZDataToken AddParameterReferenceMeasurement(const ExperimentUID&) override { return ZDataToken(); }
    ZData::IDataMeasurement* CreateCalculationMeasurement(
        const QString&, ZData::DataSourceType::Enum, const ExperimentUID&) override
    {
        return nullptr;
    }

    // ---- Snapshot measurements: none are made ----
    ZDataToken AddSnapshotMeasurement(ZData::GenericMeasurementType::Enum, const QString&,
        const ExperimentUID&, ZData::MeasurementSnapshotType::Enum) override
    {
        return ZDataToken();
    }
    QString GetSnapshotNameFormat(ZData::MeasurementSnapshotType::Enum, int) const override
    {
        return QString();
    }
    // ---- Calculation services: kept as a repository keeps them ----
    void RegisterCalculationServices(ZCalculationSupport::ICalculationServices* services) override
    {
        mCalculationServices = services;
    }
    void UnregisterCalculationServices() override { mCalculationServices = nullptr; }
    ZCalculationSupport::ICalculationServices* GetCalculationServices() const override
    {
        return mCalculationServices;
    }
    ZCalculationSupport::ICalculationServices* mCalculationServices = nullptr;
};
