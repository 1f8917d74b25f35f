#pragma once

#include "datarepository/sources/IDataSource.h"
#include "datarepository/sources/ZDataSource.h"

#include <QUuid>
#include <type_traits>

// A concrete data source built the way every real kind is: ZDataSource for
// the behaviour, the kind's face (ZData::IDataSource or an interface derived
// from it) as second base for the public operations and events. Operations
// forward to the base; the kind-specific answers are settable fields. A
// double of a richer face derives from TestDataSourceOf<Face> and adds that
// face's own operations.
template <class Face>
class TestDataSourceOf : public ZDataSource, public Face
{
    static_assert(std::is_base_of<ZData::IDataSource, Face>::value, "the face must be a data-source interface");

public:
    explicit TestDataSourceOf(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : mType(type)
    {
        mIdentifier = id;
    }
    ~TestDataSourceOf() override { RaiseFinalDeletedEvent(); }

    ZData::DataSourceType::Enum mType;
    int mCategory = 1;
    ZData::DataParameter::DataGroup::Enum mDefaultDataGroup = ZData::DataParameter::DataGroup::NoGroup;
    bool mUserCreated = false;
    bool mCanSetCustomUnit = true;
    bool mCanChangeGenericType = true;
    bool mCanChangeBaseUnit = true;
    bool mDataSetsTrackRuns = true;
    bool mSupportsDataSets = true;
    bool mSupportsRuns = true;

    // Sets the generic type alone, without an event (a sensor measurement
    // takes it from its hardware).
    void SetGenericType(ZData::GenericMeasurementType::Enum type) { mGenericType = type; }

    // Kind-specific answers.
    ZData::DataSourceType::Enum GetDataSourceType() override { return mType; }
    int GetDataSourceCategory() override { return mCategory; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override { return mDefaultDataGroup; }
    bool IsUserCreated() override { return mUserCreated; }
    bool CanSetCustomUnit() override { return mCanSetCustomUnit; }
    bool CanChangeGenericType() override { return mCanChangeGenericType; }
    bool CanChangeBaseUnit() override { return mCanChangeBaseUnit; }
    bool DataSetsTrackRuns() override { return mDataSetsTrackRuns; }
    bool IsCalculated() override { return false; }
    void Save(QDomElement&) override { }
    void Open(QDomElement&) override { }
    ZData::IDataSource* GetIDataSource() override { return this; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool&) override { return false; }
    bool SupportsDataSets() override { return mSupportsDataSets; }
    bool SupportsRuns() override { return mSupportsRuns; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    double GetResolution() override { return 1e-8; }

    // Forwarded to the base.
    ZDataToken GetDataToken() override { return ZDataSource::GetDataToken(); }
    ExperimentUID GetDataSourceEUID() override { return ZDataSource::GetDataSourceEUID(); }
    ZData::GenericMeasurementType::Enum GetGenericMeasurementType() override { return ZDataSource::GetGenericMeasurementType(); }
    bool GetVisible() override { return ZDataSource::GetVisible(); }
    void SetVisible(bool v) override { ZDataSource::SetVisible(v); }
    bool GetInternal() override { return ZDataSource::GetInternal(); }
    void SetInternal(bool v) override { ZDataSource::SetInternal(v); }
    QString GetCustomGenericMeasurementTypeString() override { return ZDataSource::GetCustomGenericMeasurementTypeString(); }
    void SetCustomGenericMeasurementTypeString(const QString& t) override { ZDataSource::SetCustomGenericMeasurementTypeString(t); }
    QString GetQualifiedName(ZData::NamingConventionID::Enum c, ZData::NamingQualifierMask::Enum m) override
    {
        return ZDataSource::GetQualifiedName(c, m);
    }
    QString GetGenericName() override { return ZDataSource::GetGenericName(); }
    QString GetMeasurementName() override { return ZDataSource::GetMeasurementName(); }
    QString GetLongName() override { return ZDataSource::GetLongName(); }
    QString GetQualifiedLongName() override { return ZDataSource::GetQualifiedLongName(); }
    void SetLongName(const QString& n) override { ZDataSource::SetLongName(n); }
    QString GetShortName() override { return ZDataSource::GetShortName(); }
    QString GetQualifiedShortName() override { return ZDataSource::GetQualifiedShortName(); }
    void SetShortName(const QString& n) override { ZDataSource::SetShortName(n); }
    QString GetSymbolName() override { return ZDataSource::GetSymbolName(); }
    QString GetQualifiedSymbolName() override { return ZDataSource::GetQualifiedSymbolName(); }
    void SetSymbolName(const QString& n) override { ZDataSource::SetSymbolName(n); }
    void SetShowMeasurementSymbol(bool v) override { ZDataSource::SetShowMeasurementSymbol(v); }
    bool GetShowMeasurementSymbol() override { return ZDataSource::GetShowMeasurementSymbol(); }
    QString GetDataSourceNameQualifier() override { return ZDataSource::GetDataSourceNameQualifier(); }
    bool GetShowDataSourceNameQualifier() override { return ZDataSource::GetShowDataSourceNameQualifier(); }
    void SetShowDataSourceNameQualifier(bool v) override { ZDataSource::SetShowDataSourceNameQualifier(v); }
    ZData::NamingConventionID::Enum GetNamingConvention() override { return ZDataSource::GetNamingConvention(); }
    void SetNamingConvention(ZData::NamingConventionID::Enum c) override { ZDataSource::SetNamingConvention(c); }
    void SetShowUnits(bool v) override { ZDataSource::SetShowUnits(v); }
    bool GetShowUnits() override { return ZDataSource::GetShowUnits(); }
    QString GetDefaultUnitString() override { return ZDataSource::GetDefaultUnitString(); }
    ZData::UnitType::Enum GetBaseUnit() override { return ZDataSource::GetBaseUnit(); }
    ZData::UnitType::Enum GetDefaultUnit() override { return ZDataSource::GetDefaultUnit(); }
    void SetDefaultUnit(ZData::UnitType::Enum u) override { ZDataSource::SetDefaultUnit(u); }
    void SetCustomUnit(const QString& t, bool f) override { ZDataSource::SetCustomUnit(t, f); }
    bool GetListOfValidUnits(QList<ZData::UnitInfo>& l) override { return ZDataSource::GetListOfValidUnits(l); }
    void SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum t, ZData::UnitType::Enum u, bool d, bool f) override
    {
        ZDataSource::SetGenericTypeAndBaseUnit(t, u, d, f);
    }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum t, const QString& s, bool f) override
    {
        ZDataSource::SetGenericTypeAndCustomUnit(t, s, f);
    }
    void SetNumberFormatter(const ZNumberFormatter& f) override { ZDataSource::SetNumberFormatter(f); }
    ZNumberFormatter GetNumberFormatter() override { return ZDataSource::GetNumberFormatter(); }
    int AddMeasurementReference() override { return ZDataSource::AddMeasurementReference(); }
    int RemoveMeasurementReference() override { return ZDataSource::RemoveMeasurementReference(); }
    int GetMeasurementReferenceCount() override { return ZDataSource::GetMeasurementReferenceCount(); }
    double GetDefaultAccuracy() override { return ZDataSource::GetDefaultAccuracy(); }
    void SetDefaultAccuracy(double a) override { ZDataSource::SetDefaultAccuracy(a); }
    double GetMinimumTypicalValue() override { return ZDataSource::GetMinimumTypicalValue(); }
    void SetMinimumTypicalValue(double v) override { ZDataSource::SetMinimumTypicalValue(v); }
    double GetMaximumTypicalValue() override { return ZDataSource::GetMaximumTypicalValue(); }
    void SetMaximumTypicalValue(double v) override { ZDataSource::SetMaximumTypicalValue(v); }
    void ResetDefaults() override { ZDataSource::ResetDefaults(); }
    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType() override { return ZDataSource::GetErrorUncertaintyType(); }
    void SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum t) override { ZDataSource::SetErrorUncertaintyType(t); }
    void SetMinimumErrorUncertainty(double v, ZData::ErrorUncertaintyType::Enum t) override
    {
        ZDataSource::SetMinimumErrorUncertainty(v, t);
    }
    void SetMaximumErrorUncertainty(double v, ZData::ErrorUncertaintyType::Enum t) override
    {
        ZDataSource::SetMaximumErrorUncertainty(v, t);
    }
    double GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Enum t) override { return ZDataSource::GetMinimumErrorUncertainty(t); }
    double GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Enum t) override { return ZDataSource::GetMaximumErrorUncertainty(t); }
    ZDataToken GetMinimumErrorUncertaintyDataToken() override { return ZDataSource::GetMinimumErrorUncertaintyDataToken(); }
    void SetMininumErrorUncertaintyDataToken(const ZDataToken& t) override { ZDataSource::SetMininumErrorUncertaintyDataToken(t); }
    ZDataToken GetMaximumErrorUncertaintyDataToken() override { return ZDataSource::GetMaximumErrorUncertaintyDataToken(); }
    void SetMaximumErrorUncertaintyDataToken(const ZDataToken& t) override { ZDataSource::SetMaximumErrorUncertaintyDataToken(t); }
    void DefaultErrorValuesChanged() override { ZDataSource::DefaultErrorValuesChanged(); }
    ExperimentUID GetReplacedByDataSourceID() override { return ZDataSource::GetReplacedByDataSourceID(); }
    ExperimentUID GetReplacesDataSourceID() override { return ZDataSource::GetReplacesDataSourceID(); }
    bool GetUsePreferredColor() override { return ZDataSource::GetUsePreferredColor(); }
    void SetUsePreferredColor(bool u) override { ZDataSource::SetUsePreferredColor(u); }
    ZColor GetPreferredColor() override { return ZDataSource::GetPreferredColor(); }
    void SetPreferredColor(const ZColor& c) override { ZDataSource::SetPreferredColor(c); }
    void SetCustomColor(const ExperimentUID& id, const ZColor& c) override { ZDataSource::SetCustomColor(id, c); }

    // Raise operations fire on this face only when someone listens.
    void RaiseDataSourceTypeChangingEvent(ZData::ZDataSourceTypeChangingArgs& a) override { FireIfHeard(this->DataSourceTypeChangingEvent, a); }
    void RaiseSourceDeletedEvent(ZData::ZDataSourceDeletedEventArgs& a) override { FireIfHeard(this->DataSourceDeletedEvent, a); }
    void RaiseSourceUndeletedEvent(ZData::ZDataSourceUndeletedEventArgs& a) override { FireIfHeard(this->DataSourceUndeletedEvent, a); }
    void RaiseBaseUnitChangedEvent(ZData::ZUnitChangedEventArgs& a) override { FireIfHeard(this->BaseUnitChangedEvent, a); }
    void RaiseDefaultUnitChangedEvent(ZData::ZUnitChangedEventArgs& a) override { FireIfHeard(this->DefaultUnitChangedEvent, a); }
    void RaiseDefaultNumberFormatterEvent(ZData::ZNumberFormatterChangedEventArgs& a) override { FireIfHeard(this->NumberFormatterChangedEvent, a); }
    void RaiseNameChangedEvent(ZData::ZNameChangedEventArgs& a) override { FireIfHeard(this->NameChangedEvent, a); }
    void RaiseVisibilityChangedEvent(ZData::ZVisibilityChangedEventArgs& a) override { FireIfHeard(this->VisibilityChangedEvent, a); }
    void RaiseNamingConventionChangedEvent(ZData::ZNamingConventionEventArgs& a) override { FireIfHeard(this->NamingConventionChangedEvent, a); }
    void RaiseShowUnitsChangedEvent(ZData::ZMeasurementShowUnitsArgs& a) override { FireIfHeard(this->ShowUnitsChangedEvent, a); }
    void RaiseShowMeasurementChangedEvent(ZData::ZShowMeasurementSymbolArgs& a) override { FireIfHeard(this->ShowMeasurementSymbolChangedEvent, a); }
    void RaiseQualifierNameChangedEvent() override
    {
        if (this->QualifierNameChangedEvent.HasDelegates())
            this->QualifierNameChangedEvent.Fire(*this);
    }
    void RaiseDefaultErrorChangedEvent(ZData::ZErrorChangedEventArgs& a) override { FireIfHeard(this->DefaultErrorChangedEvent, a); }

protected:
    template <class Event, class Args>
    void FireIfHeard(Event& event, Args& args)
    {
        if (event.HasDelegates())
            event.Fire(*this, args);
    }
};

// The plain data source: the face is ZData::IDataSource itself.
using TestDataSource = TestDataSourceOf<ZData::IDataSource>;
