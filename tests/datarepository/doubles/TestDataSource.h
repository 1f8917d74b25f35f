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
// face's own operations. Base is ZDataSource or a class derived from it;
// derived bases take the identifier in their constructor.
template <class Face, class Base = ZDataSource>
class TestDataSourceOf : public Base, public Face
{
    static_assert(std::is_base_of<ZData::IDataSource, Face>::value, "the face must be a data-source interface");
    static_assert(std::is_base_of<ZDataSource, Base>::value, "the base must be a data-source implementation");

public:
    template <class B = Base, std::enable_if_t<std::is_same<B, ZDataSource>::value, int> = 0>
    explicit TestDataSourceOf(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : mType(type)
    {
        this->mIdentifier = id;
    }
    template <class B = Base, std::enable_if_t<!std::is_same<B, ZDataSource>::value, int> = 0>
    explicit TestDataSourceOf(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : Base(id)
        , mType(type)
    {
    }
    ~TestDataSourceOf() override { this->RaiseFinalDeletedEvent(); }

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
    void SetGenericType(ZData::GenericMeasurementType::Enum type) { this->mGenericType = type; }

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
    ZDataToken GetDataToken() override { return Base::GetDataToken(); }
    ExperimentUID GetDataSourceEUID() override { return Base::GetDataSourceEUID(); }
    ZData::GenericMeasurementType::Enum GetGenericMeasurementType() override { return Base::GetGenericMeasurementType(); }
    bool GetVisible() override { return Base::GetVisible(); }
    void SetVisible(bool v) override { Base::SetVisible(v); }
    bool GetInternal() override { return Base::GetInternal(); }
    void SetInternal(bool v) override { Base::SetInternal(v); }
    QString GetCustomGenericMeasurementTypeString() override { return Base::GetCustomGenericMeasurementTypeString(); }
    void SetCustomGenericMeasurementTypeString(const QString& t) override { Base::SetCustomGenericMeasurementTypeString(t); }
    QString GetQualifiedName(ZData::NamingConventionID::Enum c, ZData::NamingQualifierMask::Enum m) override
    {
        return Base::GetQualifiedName(c, m);
    }
    QString GetGenericName() override { return Base::GetGenericName(); }
    QString GetMeasurementName() override { return Base::GetMeasurementName(); }
    QString GetLongName() override { return Base::GetLongName(); }
    QString GetQualifiedLongName() override { return Base::GetQualifiedLongName(); }
    void SetLongName(const QString& n) override { Base::SetLongName(n); }
    QString GetShortName() override { return Base::GetShortName(); }
    QString GetQualifiedShortName() override { return Base::GetQualifiedShortName(); }
    void SetShortName(const QString& n) override { Base::SetShortName(n); }
    QString GetSymbolName() override { return Base::GetSymbolName(); }
    QString GetQualifiedSymbolName() override { return Base::GetQualifiedSymbolName(); }
    void SetSymbolName(const QString& n) override { Base::SetSymbolName(n); }
    void SetShowMeasurementSymbol(bool v) override { Base::SetShowMeasurementSymbol(v); }
    bool GetShowMeasurementSymbol() override { return Base::GetShowMeasurementSymbol(); }
    QString GetDataSourceNameQualifier() override { return Base::GetDataSourceNameQualifier(); }
    bool GetShowDataSourceNameQualifier() override { return Base::GetShowDataSourceNameQualifier(); }
    void SetShowDataSourceNameQualifier(bool v) override { Base::SetShowDataSourceNameQualifier(v); }
    ZData::NamingConventionID::Enum GetNamingConvention() override { return Base::GetNamingConvention(); }
    void SetNamingConvention(ZData::NamingConventionID::Enum c) override { Base::SetNamingConvention(c); }
    void SetShowUnits(bool v) override { Base::SetShowUnits(v); }
    bool GetShowUnits() override { return Base::GetShowUnits(); }
    QString GetDefaultUnitString() override { return Base::GetDefaultUnitString(); }
    ZData::UnitType::Enum GetBaseUnit() override { return Base::GetBaseUnit(); }
    ZData::UnitType::Enum GetDefaultUnit() override { return Base::GetDefaultUnit(); }
    void SetDefaultUnit(ZData::UnitType::Enum u) override { Base::SetDefaultUnit(u); }
    void SetCustomUnit(const QString& t, bool f) override { Base::SetCustomUnit(t, f); }
    bool GetListOfValidUnits(QList<ZData::UnitInfo>& l) override { return Base::GetListOfValidUnits(l); }
    void SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum t, ZData::UnitType::Enum u, bool d, bool f) override
    {
        Base::SetGenericTypeAndBaseUnit(t, u, d, f);
    }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum t, const QString& s, bool f) override
    {
        Base::SetGenericTypeAndCustomUnit(t, s, f);
    }
    void SetNumberFormatter(const ZNumberFormatter& f) override { Base::SetNumberFormatter(f); }
    ZNumberFormatter GetNumberFormatter() override { return Base::GetNumberFormatter(); }
    int AddMeasurementReference() override { return Base::AddMeasurementReference(); }
    int RemoveMeasurementReference() override { return Base::RemoveMeasurementReference(); }
    int GetMeasurementReferenceCount() override { return Base::GetMeasurementReferenceCount(); }
    double GetDefaultAccuracy() override { return Base::GetDefaultAccuracy(); }
    void SetDefaultAccuracy(double a) override { Base::SetDefaultAccuracy(a); }
    double GetMinimumTypicalValue() override { return Base::GetMinimumTypicalValue(); }
    void SetMinimumTypicalValue(double v) override { Base::SetMinimumTypicalValue(v); }
    double GetMaximumTypicalValue() override { return Base::GetMaximumTypicalValue(); }
    void SetMaximumTypicalValue(double v) override { Base::SetMaximumTypicalValue(v); }
    void ResetDefaults() override { Base::ResetDefaults(); }
    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType() override { return Base::GetErrorUncertaintyType(); }
    void SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum t) override { Base::SetErrorUncertaintyType(t); }
    void SetMinimumErrorUncertainty(double v, ZData::ErrorUncertaintyType::Enum t) override
    {
        Base::SetMinimumErrorUncertainty(v, t);
    }
    void SetMaximumErrorUncertainty(double v, ZData::ErrorUncertaintyType::Enum t) override
    {
        Base::SetMaximumErrorUncertainty(v, t);
    }
    double GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Enum t) override { return Base::GetMinimumErrorUncertainty(t); }
    double GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Enum t) override { return Base::GetMaximumErrorUncertainty(t); }
    ZDataToken GetMinimumErrorUncertaintyDataToken() override { return Base::GetMinimumErrorUncertaintyDataToken(); }
    void SetMininumErrorUncertaintyDataToken(const ZDataToken& t) override { Base::SetMininumErrorUncertaintyDataToken(t); }
    ZDataToken GetMaximumErrorUncertaintyDataToken() override { return Base::GetMaximumErrorUncertaintyDataToken(); }
    void SetMaximumErrorUncertaintyDataToken(const ZDataToken& t) override { Base::SetMaximumErrorUncertaintyDataToken(t); }
    void DefaultErrorValuesChanged() override { Base::DefaultErrorValuesChanged(); }
    ExperimentUID GetReplacedByDataSourceID() override { return Base::GetReplacedByDataSourceID(); }
    ExperimentUID GetReplacesDataSourceID() override { return Base::GetReplacesDataSourceID(); }
    bool GetUsePreferredColor() override { return Base::GetUsePreferredColor(); }
    void SetUsePreferredColor(bool u) override { Base::SetUsePreferredColor(u); }
    ZColor GetPreferredColor() override { return Base::GetPreferredColor(); }
    void SetPreferredColor(const ZColor& c) override { Base::SetPreferredColor(c); }
    void SetCustomColor(const ExperimentUID& id, const ZColor& c) override { Base::SetCustomColor(id, c); }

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
