#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QList>
#include <QString>

// Every data-source operation answered trivially, for doubles of any face
// derived from ZData::IDataSource (a measurement, a single-value source).
// The answers a test may want to steer are plain public fields; a setter of
// the face stores into its field, every other operation does nothing or
// gives a fixed answer. A double derives from it and overrides only what
// its kind answers differently, and fires events itself.
template<class Interface> class TrivialDataSource : public Interface
{
public:
    TrivialDataSource(const ExperimentUID& id, ZData::DataSourceType::Enum type)
        : mID(id)
        , mType(type)
    { }

    ExperimentUID mID;
    ZData::DataSourceType::Enum mType;
    ZData::DataType::Enum mDataType = ZData::DataType::Numbers;
    ZData::GenericMeasurementType::Enum mGenericType = ZData::GenericMeasurementType::Enum(0);
    QString mLongName;
    ZData::UnitType::Enum mBaseUnit = ZData::UnitType::Unitless;
    ZData::UnitType::Enum mDefaultUnit = ZData::UnitType::Unitless;
    ZNumberFormatter mFormatter;
    bool mDiscrete = false;
    bool mDataSetsTrackRuns = false;
    double mAccuracy = 0.0;
    double mTypicalMinimum = 0.0;
    double mTypicalMaximum = 0.0;
    // Uncertainty amounts are kept per ErrorUncertaintyType; Default reads
    // the accuracy instead.
    ZData::ErrorUncertaintyType::Enum mErrorType = ZData::ErrorUncertaintyType::Default;
    double mMinimumError[4] = { 0.0, 0.0, 0.0, 0.0 };
    double mMaximumError[4] = { 0.0, 0.0, 0.0, 0.0 };
    ZDataToken mMinimumErrorToken;
    ZDataToken mMaximumErrorToken;
    int mReferences = 0; // references taken by inputs, never below zero

    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }

    ZDataToken GetDataToken() override { return ZDataToken(mID, ZData::NullSetID, mType, mDefaultUnit); }
    ZData::DataSourceType::Enum GetDataSourceType() override { return mType; }
    int GetDataSourceCategory() override { return 0; }
    ZData::DataType::Enum GetDataType() override { return mDataType; }
    ExperimentUID GetDataSourceEUID() override { return mID; }
    ZData::GenericMeasurementType::Enum GetGenericMeasurementType() override { return mGenericType; }
    bool IsUserCreated() override { return false; }

    bool GetVisible() override { return true; }
    void SetVisible(bool) override { }
    bool GetInternal() override { return false; }
    void SetInternal(bool) override { }
    bool IsDiscreteData() override { return mDiscrete; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override
    {
        return ZData::DataParameter::DataGroup::Run;
    }

    QString GetCustomGenericMeasurementTypeString() override { return QString(); }
    void SetCustomGenericMeasurementTypeString(const QString&) override { }
    QString GetQualifiedName(ZData::NamingConventionID::Enum, ZData::NamingQualifierMask::Enum) override
    {
        return mLongName;
    }
    QString GetGenericName() override { return QString(); }
    QString GetMeasurementName() override { return mLongName; }
    QString GetLongName() override { return mLongName; }
    QString GetQualifiedLongName() override { return mLongName; }
    void SetLongName(const QString& name) override { mLongName = name; }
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

    ZData::NamingConventionID::Enum GetNamingConvention() override
    {
        return ZData::NamingConventionID::Enum(0);
    }
    void SetNamingConvention(ZData::NamingConventionID::Enum) override { }
    void SetShowUnits(bool) override { }
    bool GetShowUnits() override { return false; }
    QString GetDefaultUnitString() override { return QString(); }

    ZData::UnitType::Enum GetBaseUnit() override { return mBaseUnit; }
    ZData::UnitType::Enum GetDefaultUnit() override { return mDefaultUnit; }
    void SetDefaultUnit(ZData::UnitType::Enum unit) override { mDefaultUnit = unit; }
    bool CanSetCustomUnit() override { return false; }
    void SetCustomUnit(const QString&, bool) override { }
    bool GetListOfValidUnits(QList<ZData::UnitInfo>&) override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    void SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum, bool, bool) override
    { }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum, const QString&, bool) override { }
    void SetNumberFormatter(const ZNumberFormatter& formatter) override { mFormatter = formatter; }
    ZNumberFormatter GetNumberFormatter() override { return mFormatter; }

    int AddMeasurementReference() override { return ++mReferences; }
    int RemoveMeasurementReference() override
    {
        if (mReferences > 0)
            --mReferences;
        return mReferences;
    }
    int GetMeasurementReferenceCount() override { return mReferences; }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    bool DataSetsTrackRuns() override { return mDataSetsTrackRuns; }
    bool IsCalculated() override { return false; }
    double GetResolution() override { return 0.0; }

    double GetDefaultAccuracy() override { return mAccuracy; }
    void SetDefaultAccuracy(double accuracy) override { mAccuracy = accuracy; }
    double GetMinimumTypicalValue() override { return mTypicalMinimum; }
    void SetMinimumTypicalValue(double value) override { mTypicalMinimum = value; }
    double GetMaximumTypicalValue() override { return mTypicalMaximum; }
    void SetMaximumTypicalValue(double value) override { mTypicalMaximum = value; }
    void ResetDefaults() override { }

    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType() override { return mErrorType; }
    void SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum type) override { mErrorType = type; }
    void SetMinimumErrorUncertainty(double value, ZData::ErrorUncertaintyType::Enum type) override
    {
        mMinimumError[type & 3] = value;
    }
    void SetMaximumErrorUncertainty(double value, ZData::ErrorUncertaintyType::Enum type) override
    {
        mMaximumError[type & 3] = value;
    }
    double GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Enum type) override
    {
        return type == ZData::ErrorUncertaintyType::Default ? mAccuracy : mMinimumError[type & 3];
    }
    double GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Enum type) override
    {
        return type == ZData::ErrorUncertaintyType::Default ? mAccuracy : mMaximumError[type & 3];
    }
    ZDataToken GetMinimumErrorUncertaintyDataToken() override { return mMinimumErrorToken; }
    void SetMininumErrorUncertaintyDataToken(const ZDataToken& token) override { mMinimumErrorToken = token; }
    ZDataToken GetMaximumErrorUncertaintyDataToken() override { return mMaximumErrorToken; }
    void SetMaximumErrorUncertaintyDataToken(const ZDataToken& token) override { mMaximumErrorToken = token; }
    void DefaultErrorValuesChanged() override { }

    ExperimentUID GetReplacedByDataSourceID() override { return ZData::NullDataSourceID; }
    ExperimentUID GetReplacesDataSourceID() override { return ZData::NullDataSourceID; }
    bool GetUsePreferredColor() override { return false; }
    void SetUsePreferredColor(bool) override { }
    ZColor GetPreferredColor() override { return ZColor(); }
    void SetPreferredColor(const ZColor&) override { }
    void SetCustomColor(const ExperimentUID&, const ZColor&) override { }
};
