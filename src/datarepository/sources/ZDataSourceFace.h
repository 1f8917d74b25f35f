#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/sources/ZDataSource.h"

#include <type_traits>

// Joins a data-source implementation (ZDataSource or a class derived from
// it) to its kind's public face (ZData::IDataSource or an interface derived
// from it). Every face operation that the implementation answers is
// forwarded to it, so an override in Base (or further down) answers through
// the face too; the raise operations fire the face's events, with the face
// as sender, and only when the event has subscribers.
//
// Left to the concrete kind: the answers ZDataSource leaves abstract
// (GetDataSourceType, GetDataSourceCategory, GetDataType, CanSetCustomUnit,
// CanChangeGenericType, CanChangeBaseUnit, DataSetsTrackRuns, IsCalculated),
// the face operations ZDataSource has no notion of (IsDiscreteData,
// IsTimerBased, SupportsDataSets, SupportsRuns, ExpectsOneValuePerDataSet,
// GetResolution), the operations of a richer face, and the final deleted
// event in its destructor (RaiseFinalDeletedEvent), while the whole object
// still answers.
template<class Base, class Face> class ZDataSourceFace : public Base, public Face
{
    static_assert(std::is_base_of<ZDataSource, Base>::value, "the implementation must be a ZDataSource");
    static_assert(
        std::is_base_of<ZData::IDataSource, Face>::value, "the face must be a data-source interface");

public:
    using Base::Base;
    ~ZDataSourceFace() override = default;

    ZData::IDataSource* GetIDataSource() override { return this; }

    ZDataToken GetDataToken() override { return Base::GetDataToken(); }
    ExperimentUID GetDataSourceEUID() override { return Base::GetDataSourceEUID(); }
    ZData::GenericMeasurementType::Enum GetGenericMeasurementType() override
    {
        return Base::GetGenericMeasurementType();
    }
    bool IsUserCreated() override { return Base::IsUserCreated(); }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override
    {
        return Base::GetDefaultDataGroup();
    }
    bool GetVisible() override { return Base::GetVisible(); }
    void SetVisible(bool visible) override { Base::SetVisible(visible); }
    bool GetInternal() override { return Base::GetInternal(); }
    void SetInternal(bool internal) override { Base::SetInternal(internal); }

    QString GetCustomGenericMeasurementTypeString() override
    {
        return Base::GetCustomGenericMeasurementTypeString();
    }
    void SetCustomGenericMeasurementTypeString(const QString& text) override
    {
        Base::SetCustomGenericMeasurementTypeString(text);
    }
    QString GetQualifiedName(
        ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask) override
    {
        return Base::GetQualifiedName(convention, mask);
    }
    QString GetGenericName() override { return Base::GetGenericName(); }
    QString GetMeasurementName() override { return Base::GetMeasurementName(); }
    QString GetLongName() override { return Base::GetLongName(); }
    QString GetQualifiedLongName() override { return Base::GetQualifiedLongName(); }
    void SetLongName(const QString& name) override { Base::SetLongName(name); }
    QString GetShortName() override { return Base::GetShortName(); }
    QString GetQualifiedShortName() override { return Base::GetQualifiedShortName(); }
    void SetShortName(const QString& name) override { Base::SetShortName(name); }
    QString GetSymbolName() override { return Base::GetSymbolName(); }
    QString GetQualifiedSymbolName() override { return Base::GetQualifiedSymbolName(); }
    void SetSymbolName(const QString& name) override { Base::SetSymbolName(name); }

    void SetShowMeasurementSymbol(bool show) override { Base::SetShowMeasurementSymbol(show); }
    bool GetShowMeasurementSymbol() override { return Base::GetShowMeasurementSymbol(); }
    QString GetDataSourceNameQualifier() override { return Base::GetDataSourceNameQualifier(); }
    bool GetShowDataSourceNameQualifier() override { return Base::GetShowDataSourceNameQualifier(); }
    void SetShowDataSourceNameQualifier(bool show) override { Base::SetShowDataSourceNameQualifier(show); }

    ZData::NamingConventionID::Enum GetNamingConvention() override { return Base::GetNamingConvention(); }
    void SetNamingConvention(ZData::NamingConventionID::Enum convention) override
    {
        Base::SetNamingConvention(convention);
    }
    void SetShowUnits(bool show) override { Base::SetShowUnits(show); }
    bool GetShowUnits() override { return Base::GetShowUnits(); }
    QString GetDefaultUnitString() override { return Base::GetDefaultUnitString(); }

    ZData::UnitType::Enum GetBaseUnit() override { return Base::GetBaseUnit(); }
    ZData::UnitType::Enum GetDefaultUnit() override { return Base::GetDefaultUnit(); }
    void SetDefaultUnit(ZData::UnitType::Enum unit) override { Base::SetDefaultUnit(unit); }
    void SetCustomUnit(const QString& text, bool flag) override { Base::SetCustomUnit(text, flag); }
    bool GetListOfValidUnits(QList<ZData::UnitInfo>& list) override
    {
        return Base::GetListOfValidUnits(list);
    }
    void SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Enum type, ZData::UnitType::Enum unit,
        bool alsoDefault, bool flag) override
    {
        Base::SetGenericTypeAndBaseUnit(type, unit, alsoDefault, flag);
    }
    void SetGenericTypeAndCustomUnit(
        ZData::GenericMeasurementType::Enum type, const QString& text, bool flag) override
    {
        Base::SetGenericTypeAndCustomUnit(type, text, flag);
    }
    void SetNumberFormatter(const ZNumberFormatter& formatter) override
    {
        Base::SetNumberFormatter(formatter);
    }
    ZNumberFormatter GetNumberFormatter() override { return Base::GetNumberFormatter(); }

    int AddMeasurementReference() override { return Base::AddMeasurementReference(); }
    int RemoveMeasurementReference() override { return Base::RemoveMeasurementReference(); }
    int GetMeasurementReferenceCount() override { return Base::GetMeasurementReferenceCount(); }

    double GetDefaultAccuracy() override { return Base::GetDefaultAccuracy(); }
    void SetDefaultAccuracy(double accuracy) override { Base::SetDefaultAccuracy(accuracy); }
    double GetMinimumTypicalValue() override { return Base::GetMinimumTypicalValue(); }
    void SetMinimumTypicalValue(double value) override { Base::SetMinimumTypicalValue(value); }
    double GetMaximumTypicalValue() override { return Base::GetMaximumTypicalValue(); }
    void SetMaximumTypicalValue(double value) override { Base::SetMaximumTypicalValue(value); }
    void ResetDefaults() override { Base::ResetDefaults(); }

    ZData::ErrorUncertaintyType::Enum GetErrorUncertaintyType() override
    {
        return Base::GetErrorUncertaintyType();
    }
    void SetErrorUncertaintyType(ZData::ErrorUncertaintyType::Enum type) override
    {
        Base::SetErrorUncertaintyType(type);
    }
    void SetMinimumErrorUncertainty(double value, ZData::ErrorUncertaintyType::Enum type) override
    {
        Base::SetMinimumErrorUncertainty(value, type);
    }
    void SetMaximumErrorUncertainty(double value, ZData::ErrorUncertaintyType::Enum type) override
    {
        Base::SetMaximumErrorUncertainty(value, type);
    }
    double GetMinimumErrorUncertainty(ZData::ErrorUncertaintyType::Enum type) override
    {
        return Base::GetMinimumErrorUncertainty(type);
    }
    double GetMaximumErrorUncertainty(ZData::ErrorUncertaintyType::Enum type) override
    {
        return Base::GetMaximumErrorUncertainty(type);
    }
    ZDataToken GetMinimumErrorUncertaintyDataToken() override
    {
        return Base::GetMinimumErrorUncertaintyDataToken();
    }
    void SetMininumErrorUncertaintyDataToken(const ZDataToken& token) override
    {
        Base::SetMininumErrorUncertaintyDataToken(token);
    }
    ZDataToken GetMaximumErrorUncertaintyDataToken() override
    {
        return Base::GetMaximumErrorUncertaintyDataToken();
    }
    void SetMaximumErrorUncertaintyDataToken(const ZDataToken& token) override
    {
        Base::SetMaximumErrorUncertaintyDataToken(token);
    }
    void DefaultErrorValuesChanged() override { Base::DefaultErrorValuesChanged(); }

    ExperimentUID GetReplacedByDataSourceID() override { return Base::GetReplacedByDataSourceID(); }
    ExperimentUID GetReplacesDataSourceID() override { return Base::GetReplacesDataSourceID(); }
    bool GetUsePreferredColor() override { return Base::GetUsePreferredColor(); }
    void SetUsePreferredColor(bool use) override { Base::SetUsePreferredColor(use); }
    ZColor GetPreferredColor() override { return Base::GetPreferredColor(); }
    void SetPreferredColor(const ZColor& color) override { Base::SetPreferredColor(color); }
    void SetCustomColor(const ExperimentUID& dataSetID, const ZColor& color) override
    {
        Base::SetCustomColor(dataSetID, color);
    }

    void Save(QDomElement& element) override { Base::Save(element); }
    void Open(QDomElement& element) override { Base::Open(element); }

    // ---- The face's events ----
    void RaiseDataSourceTypeChangingEvent(ZData::ZDataSourceTypeChangingArgs& args) override
    {
        FireFaceEvent(this->DataSourceTypeChangingEvent, args);
    }
    void RaiseSourceDeletedEvent(ZData::ZDataSourceDeletedEventArgs& args) override
    {
        FireFaceEvent(this->DataSourceDeletedEvent, args);
    }
    void RaiseSourceUndeletedEvent(ZData::ZDataSourceUndeletedEventArgs& args) override
    {
        FireFaceEvent(this->DataSourceUndeletedEvent, args);
    }
    void RaiseBaseUnitChangedEvent(ZData::ZUnitChangedEventArgs& args) override
    {
        FireFaceEvent(this->BaseUnitChangedEvent, args);
    }
    void RaiseDefaultUnitChangedEvent(ZData::ZUnitChangedEventArgs& args) override
    {
        FireFaceEvent(this->DefaultUnitChangedEvent, args);
    }
    void RaiseDefaultNumberFormatterEvent(ZData::ZNumberFormatterChangedEventArgs& args) override
    {
        FireFaceEvent(this->NumberFormatterChangedEvent, args);
    }
    void RaiseNameChangedEvent(ZData::ZNameChangedEventArgs& args) override
    {
        FireFaceEvent(this->NameChangedEvent, args);
    }
    void RaiseVisibilityChangedEvent(ZData::ZVisibilityChangedEventArgs& args) override
    {
        FireFaceEvent(this->VisibilityChangedEvent, args);
    }
    void RaiseNamingConventionChangedEvent(ZData::ZNamingConventionEventArgs& args) override
    {
        FireFaceEvent(this->NamingConventionChangedEvent, args);
    }
    void RaiseShowUnitsChangedEvent(ZData::ZMeasurementShowUnitsArgs& args) override
    {
        FireFaceEvent(this->ShowUnitsChangedEvent, args);
    }
    void RaiseShowMeasurementChangedEvent(ZData::ZShowMeasurementSymbolArgs& args) override
    {
        FireFaceEvent(this->ShowMeasurementSymbolChangedEvent, args);
    }
    void RaiseQualifierNameChangedEvent() override
    {
        if (this->QualifierNameChangedEvent.HasDelegates())
            this->QualifierNameChangedEvent.Fire(*this);
    }
    void RaiseDefaultErrorChangedEvent(ZData::ZErrorChangedEventArgs& args) override
    {
        FireFaceEvent(this->DefaultErrorChangedEvent, args);
    }

protected:
    // Fires an event of the face (or of a richer face) with this object's
    // face as sender, only when someone listens.
    template<class Event, class Args> void FireFaceEvent(Event& event, Args& args)
    {
        if (event.HasDelegates())
            event.Fire(*this, args);
    }
};
