#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZNullTypelist.h"
#include "base/format/ZNumberFormatter.h"
#include "base/types/ZColor.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/units/ZDataUnitInfo.h"
#include "datarepository/api/ZDataSourceEventArgs.h"

#include <QList>
#include <QString>

namespace ZData {

// The public face of every data source. Everything outside the data model
// sees a source only through this interface or one derived from it. The
// interface object carries the events; a concrete source fires them from its
// raise operations, with the interface as sender.
class IDataSource : public ISavable
{
public:
    ~IDataSource() override = default;

    virtual ZDataToken GetDataToken() = 0;
    virtual DataSourceType::Enum GetDataSourceType() = 0;
    virtual int GetDataSourceCategory() = 0;
    virtual DataType::Enum GetDataType() = 0;
    virtual ExperimentUID GetDataSourceEUID() = 0;
    virtual GenericMeasurementType::Enum GetGenericMeasurementType() = 0;
    virtual bool IsUserCreated() = 0;

    virtual bool GetVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool GetInternal() = 0;
    virtual void SetInternal(bool internal) = 0;
    virtual bool IsDiscreteData() = 0;
    virtual bool IsTimerBased(bool& timerBased) = 0;
    virtual DataParameter::DataGroup::Enum GetDefaultDataGroup() = 0;

    virtual QString GetCustomGenericMeasurementTypeString() = 0;
    virtual void SetCustomGenericMeasurementTypeString(const QString& text) = 0;
    virtual QString GetQualifiedName(NamingConventionID::Enum convention, NamingQualifierMask::Enum mask) = 0;
    virtual QString GetGenericName() = 0;
    virtual QString GetMeasurementName() = 0;
    virtual QString GetLongName() = 0;
    virtual QString GetQualifiedLongName() = 0;
    virtual void SetLongName(const QString& name) = 0;
    virtual QString GetShortName() = 0;
    virtual QString GetQualifiedShortName() = 0;
    virtual void SetShortName(const QString& name) = 0;
    virtual QString GetSymbolName() = 0;
    virtual QString GetQualifiedSymbolName() = 0;
    virtual void SetSymbolName(const QString& name) = 0;

    virtual void SetShowMeasurementSymbol(bool show) = 0;
    virtual bool GetShowMeasurementSymbol() = 0;
    virtual QString GetDataSourceNameQualifier() = 0;
    virtual bool GetShowDataSourceNameQualifier() = 0;
    virtual void SetShowDataSourceNameQualifier(bool show) = 0;

    virtual NamingConventionID::Enum GetNamingConvention() = 0;
    virtual void SetNamingConvention(NamingConventionID::Enum convention) = 0;
    virtual void SetShowUnits(bool show) = 0;
    virtual bool GetShowUnits() = 0;
    virtual QString GetDefaultUnitString() = 0;

    virtual UnitType::Enum GetBaseUnit() = 0;
    virtual UnitType::Enum GetDefaultUnit() = 0;
    virtual void SetDefaultUnit(UnitType::Enum unit) = 0;
    virtual bool CanSetCustomUnit() = 0;
    virtual void SetCustomUnit(const QString& text, bool flag) = 0;
    virtual bool GetListOfValidUnits(QList<UnitInfo>& list) = 0;
    virtual bool CanChangeGenericType() = 0;
    virtual bool CanChangeBaseUnit() = 0;
    virtual void SetGenericTypeAndBaseUnit(
        GenericMeasurementType::Enum type, UnitType::Enum unit, bool alsoDefault, bool flag)
        = 0;
    virtual void SetGenericTypeAndCustomUnit(
        GenericMeasurementType::Enum type, const QString& text, bool flag)
        = 0;
    virtual void SetNumberFormatter(const ZNumberFormatter& formatter) = 0;
    virtual ZNumberFormatter GetNumberFormatter() = 0;

    virtual int AddMeasurementReference() = 0;
    virtual int RemoveMeasurementReference() = 0;
    virtual int GetMeasurementReferenceCount() = 0;
    virtual bool SupportsDataSets() = 0;
    virtual bool SupportsRuns() = 0;
    virtual bool ExpectsOneValuePerDataSet() = 0;
    virtual bool DataSetsTrackRuns() = 0;
    virtual bool IsCalculated() = 0;
    virtual double GetResolution() = 0;

    virtual double GetDefaultAccuracy() = 0;
    virtual void SetDefaultAccuracy(double accuracy) = 0;
    virtual double GetMinimumTypicalValue() = 0;
    virtual void SetMinimumTypicalValue(double value) = 0;
    virtual double GetMaximumTypicalValue() = 0;
    virtual void SetMaximumTypicalValue(double value) = 0;
    virtual void ResetDefaults() = 0;

    virtual ErrorUncertaintyType::Enum GetErrorUncertaintyType() = 0;
    virtual void SetErrorUncertaintyType(ErrorUncertaintyType::Enum type) = 0;
    virtual void SetMinimumErrorUncertainty(double value, ErrorUncertaintyType::Enum type) = 0;
    virtual void SetMaximumErrorUncertainty(double value, ErrorUncertaintyType::Enum type) = 0;
    virtual double GetMinimumErrorUncertainty(ErrorUncertaintyType::Enum type) = 0;
    virtual double GetMaximumErrorUncertainty(ErrorUncertaintyType::Enum type) = 0;
    virtual ZDataToken GetMinimumErrorUncertaintyDataToken() = 0;
    virtual void SetMininumErrorUncertaintyDataToken(const ZDataToken& token) = 0;
    virtual ZDataToken GetMaximumErrorUncertaintyDataToken() = 0;
    virtual void SetMaximumErrorUncertaintyDataToken(const ZDataToken& token) = 0;
    virtual void DefaultErrorValuesChanged() = 0;

    virtual ExperimentUID GetReplacedByDataSourceID() = 0;
    virtual ExperimentUID GetReplacesDataSourceID() = 0;
    virtual bool GetUsePreferredColor() = 0;
    virtual void SetUsePreferredColor(bool use) = 0;
    virtual ZColor GetPreferredColor() = 0;
    virtual void SetPreferredColor(const ZColor& color) = 0;
    virtual void SetCustomColor(const ExperimentUID& dataSetID, const ZColor& color) = 0;

    ZEvent<IDataSource&, ZDataSourceTypeChangingArgs&> DataSourceTypeChangingEvent;
    ZEvent<IDataSource&, ZNameChangedEventArgs&> NameChangedEvent;
    ZEvent<IDataSource&, ZNullTypelist> QualifierNameChangedEvent;
    ZEvent<IDataSource&, ZVisibilityChangedEventArgs&> VisibilityChangedEvent;
    ZEvent<IDataSource&, ZDataSourceDeletedEventArgs&> DataSourceDeletedEvent;
    ZEvent<IDataSource&, ZDataSourceUndeletedEventArgs&> DataSourceUndeletedEvent;
    ZEvent<IDataSource&, ZUnitChangedEventArgs&> BaseUnitChangedEvent;
    ZEvent<IDataSource&, ZUnitChangedEventArgs&> DefaultUnitChangedEvent;
    ZEvent<IDataSource&, ZNumberFormatterChangedEventArgs&> NumberFormatterChangedEvent;
    ZEvent<IDataSource&, ZNamingConventionEventArgs&> NamingConventionChangedEvent;
    ZEvent<IDataSource&, ZMeasurementShowUnitsArgs&> ShowUnitsChangedEvent;
    ZEvent<IDataSource&, ZShowMeasurementSymbolArgs&> ShowMeasurementSymbolChangedEvent;
    ZEvent<IDataSource&, ZErrorChangedEventArgs&> DefaultErrorChangedEvent;
};

} // namespace ZData
