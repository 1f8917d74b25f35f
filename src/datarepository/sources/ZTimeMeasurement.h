#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datarepository/sources/ZIndependentMeasurementFace.h"

#include <QMap>
#include <QString>

// The elapsed-time (or date-time) independent measurement: the x-axis of
// every recorded run. It computes no times itself: each run's time set
// mirrors the run's dependent sets through the base's associations
// (interval storage for regular, compatible rates; a merged buffered column
// otherwise). Its own set is the automatic run (ZData::AutoSetID, number
// -2), which is never announced as added.
//
// The repository owns one master of each form; a bundle that shows time
// data gets a proxy (ZDataRepository::AddProxyIndependentMeasurement) that
// copies the master's names, follows its name, unit and formatter events
// and, until it has real associations, follows the master itself.
// Main thread only.
class ZTimeMeasurement : public ZIndependentMeasurementFace<ZIndependentMeasurement>
{
    using Face = ZIndependentMeasurementFace<ZIndependentMeasurement>;

public:
    // The group number of the automatic run.
    static constexpr unsigned int AutoRunNumber = 0xFFFFFFFEu;

    // A master.
    ZTimeMeasurement(const ExperimentUID& id, bool dateTime);
    // A proxy of the master for the bundle (not owned).
    ZTimeMeasurement(const ExperimentUID& id, bool dateTime, ZTimeMeasurement* master, ZDataBundle* bundle);
    ~ZTimeMeasurement() override;

    // ---- Class-wide names ----
    static void SetAutoTimeName(const QString& name) { sAutoSetName = name; }
    static void SetDefaultLongName(const QString& name) { sDefaultLongName = name; }
    static void SetDefaultShortName(const QString& name) { sDefaultShortName = name; }
    static void SetDefaultMeasurementName(const QString& name) { sDefaultMeasurementName = name; }
    static void SetDefaultGenericName(const QString& name) { sDefaultGenericName = name; }
    static void SetDefaultSymbolName(const QString& name) { sDefaultSymbolName = name; }
    static void InitializeTimeEnvironment() { }

    static inline QString sAutoSetName = QStringLiteral("!Auto!");
    static inline QString sDefaultLongName = QStringLiteral("!Time!");
    static inline QString sDefaultShortName = QStringLiteral("!Time!");
    static inline QString sDefaultMeasurementName = QStringLiteral("!Time!");
    static inline QString sDefaultGenericName = QStringLiteral("!Time!");
    static inline QString sDefaultSymbolName = QStringLiteral("!t!");

    bool IsDateTime() const { return mDateTime; }

    // A proxy without associations follows its master.
    void CheckAddMasterTimeAssociation();
    // Stops following the master's events and forgets it; the proxy keeps its own copies.
    void DisconnectFromMasterTime();

    // ---- Answers ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::Time; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    bool DataSetsTrackRuns() override { return true; }
    bool IsCalculated() override { return false; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool&) override { return false; }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID) override;
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& setID, ExperimentUID& sourceID) override;
    double GetIndependentVariableDefaultAccuracy() override { return GetDefaultAccuracy(); }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return true; }
    bool GetSensorTimingFlag() override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override;
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum) override;
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override { return nullptr; }
    QString GetDataSourceNameQualifier() override { return QString(); }
    bool GetShowDataSourceNameQualifier() override { return false; }
    void SetShowDataSourceNameQualifier(bool) override { }
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID&, const QString&, unsigned int, ZData::IndependentVariableType::Enum) override
    {
        return nullptr;
    }

    // ---- Hooks of the base ----
    void AboutToAddAssociation(ZDataAssociation& association) override;
    void AssociationRemoved(ZDataAssociation& association, bool quiet) override;
    void CreatedNewDataSet(ZDataSet& set, unsigned int number) override;

    void ResumeCollectingData(const ExperimentUID& setID, ZData::RecordingMode::Enum mode) override;
    void ResetDefaults() override;
    // A proxy hands the formatter to its master; either way the change is announced.
    void SetNumberFormatter(const ZNumberFormatter& formatter) override;
    // A master writes its attributes and the symbols of its saved run sets; a proxy nothing.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // The automatic run is never announced.
    void RaiseDataSetAddedEvent(ZData::ZDataSetAddedEventArgs& args) override;

    // ---- Handlers of the master's events (proxy) ----
    void OnDataSourceNameChanged(ZData::IDataSource& source, ZData::ZNameChangedEventArgs& args);
    void OnDataSourceDeleted(ZData::IDataSource& source, ZData::ZDataSourceDeletedEventArgs& args);
    void OnDefaultUnitChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args);
    void OnDefaultNumberFormatterChanged(
        ZData::IDataSource& source, ZData::ZNumberFormatterChangedEventArgs& args);
    void OnNamingConventionChanged(ZData::IDataSource& source, ZData::ZNamingConventionEventArgs& args);
    void OnMeasurementShowUnitsChanged(ZData::IDataSource& source, ZData::ZMeasurementShowUnitsArgs& args);

    // ---- Inspection ----
    int GetNumberOfSavedSymbols() const { return mSavedSymbols.size(); }

private:
    void CommonConstruction();
    void ConstructProxy(ZTimeMeasurement& master);
    void ConstructMaster();
    // The localized names of the form (measurement, long, short, symbol).
    void ApplyLocalizedNames();
    // Subscribes (true) or unsubscribes the six master handlers.
    void LinkMaster(bool subscribe);

    bool mDateTime;
    QMap<unsigned int, ZDataSymbol> mSavedSymbols;
};
