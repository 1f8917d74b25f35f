#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/sources/IDataMeasurement.h"

// A measurement face with trivial answers, for data sets that raise events
// on their measurement or ask what kind it is. The data-source type, generic
// type and DataSetsTrackRuns answer are settable.
class FakeDataMeasurement final : public ZData::IDataMeasurement
{
public:
    explicit FakeDataMeasurement(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
        : mID(id)
    {
    }

    ExperimentUID mID;
    ZData::DataSourceType::Enum mType = ZData::DataSourceType::SensorMeasurement;
    ZData::GenericMeasurementType::Enum mGenericType = ZData::GenericMeasurementType::Enum(0);
    bool mDataSetsTrackRuns = false;

    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }

    ZDataToken GetDataToken() override { return ZDataToken(mID, ZData::NullSetID, mType, ZData::UnitType::Enum(0)); }
    ZData::DataSourceType::Enum GetDataSourceType() override { return mType; }
    int GetDataSourceCategory() override { return 0; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    ExperimentUID GetDataSourceEUID() override { return mID; }
    ZData::GenericMeasurementType::Enum GetGenericMeasurementType() override { return mGenericType; }
    bool IsUserCreated() override { return false; }

    bool GetVisible() override { return true; }
    void SetVisible(bool) override { }
    bool GetInternal() override { return false; }
    void SetInternal(bool) override { }
    bool IsDiscreteData() override { return false; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override { return ZData::DataParameter::DataGroup::Run; }

    QString GetCustomGenericMeasurementTypeString() override { return QString(); }
    void SetCustomGenericMeasurementTypeString(const QString&) override { }
    QString GetQualifiedName(ZData::NamingConventionID::Enum, ZData::NamingQualifierMask::Enum) override
    {
        return QString();
    }
    QString GetGenericName() override { return QString(); }
    QString GetMeasurementName() override { return QString(); }
    QString GetLongName() override { return QString(); }
    QString GetQualifiedLongName() override { return QString(); }
    void SetLongName(const QString&) override { }
    QString GetShortName() override { return QString(); }
    QString GetQualifiedShortName() override { return QString(); }
    void SetShortName(const QString&) override { }
    QString GetSymbolName() override { return QString(); }
    QString GetQualifiedSymbolName() override { return QString(); }
    void SetSymbolName(const QString&) override { }

    void SetShowMeasurementSymbol(bool) override { }
    bool GetShowMeasurementSymbol() override { return false; }
    QString GetDataSourceNameQualifier() override { return QString(); }
    bool GetShowDataSourceNameQualifier() override { return false; }
    void SetShowDataSourceNameQualifier(bool) override { }

    ZData::NamingConventionID::Enum GetNamingConvention() override { return ZData::NamingConventionID::Enum(0); }
    void SetNamingConvention(ZData::NamingConventionID::Enum) override { }
    void SetShowUnits(bool) override { }
    bool GetShowUnits() override { return false; }
    QString GetDefaultUnitString() override { return QString(); }

    ZData::UnitType::Enum GetBaseUnit() override { return ZData::UnitType::Enum(0); }
    ZData::UnitType::Enum GetDefaultUnit() override { return ZData::UnitType::Enum(0); }
    void SetDefaultUnit(ZData::UnitType::Enum) override { }
    bool CanSetCustomUnit() override { return false; }
    void SetCustomUnit(const QString&, bool) override { }
    bool GetListOfValidUnits(QList<ZData::UnitInfo>&) override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    void SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum, bool, bool) override { }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum, const QString&, bool) override { }
    void SetNumberFormatter(const ZNumberFormatter&) override { }
    ZNumberFormatter GetNumberFormatter() override { return ZNumberFormatter(); }

    int AddMeasurementReference() override { return 1; }
    int RemoveMeasurementReference() override { return 0; }
    int GetMeasurementReferenceCount() override { return 0; }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    bool DataSetsTrackRuns() override { return mDataSetsTrackRuns; }
    bool IsCalculated() override { return false; }
    double GetResolution() override { return 0.0; }

    double GetDefaultAccuracy() override { return 0.0; }
    void SetDefaultAccuracy(double) override { }
    double GetMinimumTypicalValue() override { return 0.0; }
    void SetMinimumTypicalValue(double) override { }
    double GetMaximumTypicalValue() override { return 0.0; }
    void SetMaximumTypicalValue(double) override { }
    void ResetDefaults() override { }

    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType() override { return ZData::ErrorUncertaintyType::Enum(0); }
    void SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum) override { }
    void SetMinimumErrorUncertainty(double, ZData::ErrorUncertaintyType::Enum) override { }
    void SetMaximumErrorUncertainty(double, ZData::ErrorUncertaintyType::Enum) override { }
    double GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Enum) override { return 0.0; }
    double GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Enum) override { return 0.0; }
    ZDataToken GetMinimumErrorUncertaintyDataToken() override { return ZDataToken(); }
    void SetMininumErrorUncertaintyDataToken(const ZDataToken&) override { }
    ZDataToken GetMaximumErrorUncertaintyDataToken() override { return ZDataToken(); }
    void SetMaximumErrorUncertaintyDataToken(const ZDataToken&) override { }
    void DefaultErrorValuesChanged() override { }

    ExperimentUID GetReplacedByDataSourceID() override { return ZData::NullDataSourceID; }
    ExperimentUID GetReplacesDataSourceID() override { return ZData::NullDataSourceID; }
    bool GetUsePreferredColor() override { return false; }
    void SetUsePreferredColor(bool) override { }
    ZColor GetPreferredColor() override { return ZColor(); }
    void SetPreferredColor(const ZColor&) override { }
    void SetCustomColor(const ExperimentUID&, const ZColor&) override { }
};
