#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/interfaces/IExperimentalConstant.h"
#include "datarepository/sources/ZDataSourceFace.h"
#include "datarepository/sources/ZSingleValueDataSource.h"

// An experimental constant (type 100): a value with its unit, names, symbol
// and uncertainty that the user typed in, or one of the physical constants
// the repository puts into every experiment (not user defined, with its
// configured constant type). The repository creates and owns constants.
class ZExperimentalConstant : public ZDataSourceFace<ZSingleValueDataSource, ZData::IExperimentalConstant>
{
public:
    // The null identifier, not user defined.
    ZExperimentalConstant();
    ZExperimentalConstant(const ExperimentUID& id, bool userDefined);
    // Raises the final deleted event when it has subscribers.
    ~ZExperimentalConstant() override;

    // ---- What a constant is ----
    ZData::DataSourceType::Enum GetDataSourceType() override;
    int GetDataSourceCategory() override;
    ZData::DataType::Enum GetDataType() override;
    bool IsUserCreated() override;
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override;
    // A constant's unit and generic type are fixed when it is made.
    bool CanSetCustomUnit() override;
    bool CanChangeGenericType() override;
    bool CanChangeBaseUnit() override;
    bool DataSetsTrackRuns() override;
    bool IsCalculated() override;
    bool IsDiscreteData() override;
    bool IsTimerBased(bool& timerBased) override;
    bool SupportsDataSets() override;
    bool SupportsRuns() override;
    bool ExpectsOneValuePerDataSet() override;
    double GetResolution() override;

    // ---- The constant's own settings ----
    bool IsUserDefined() override;
    ZData::ConfiguredSystemConstantType::Enum GetConstantType() override;
    void SetConstantType(ZData::ConfiguredSystemConstantType::Enum type);
    // Users may change the value of their own constants, not of the
    // physical constants the repository adds.
    bool IsDataEditable() override;
    // The base attributes and the value, then "ConstantType" and "IsUserDefined".
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // ---- The single-value face ----
    ZData::ISingleValueDataSource* GetISingleValueDataSource() override;
    ZData::DataError::Enum SetDataValue(const ZDataValue& value) override;
    ZData::DataError::Enum SetDataValueInDefaultUnit(const ZDataValue& value) override;
    ZData::DataError::Enum SetDataValueInSpecifiedUnit(
        const ZDataValue& value, ZData::UnitType::Enum unit) override;
    ZData::DataError::Enum GetDataValue(ZDataValue& value) override;
    ZData::DataError::Enum GetDataValueInDefaultUnit(ZDataValue& value) override;
    ZData::DataError::Enum GetDataValueInSpecifiedUnit(
        ZDataValue& value, ZData::UnitType::Enum unit) override;
    void SetDataSymbol(const ZDataSymbol& symbol) override;
    ZDataSymbol GetDataSymbol() override;
    void RaiseDataValueChangedEvent(ZData::ZSingleValueChangedEventArgs& args) override;
    void RaiseSingleDataValueDataSymbolChangedEvent(ZData::ZDataSymbolChangedEventArgs& args) override;

private:
    bool mUserDefined = false;
    ZData::ConfiguredSystemConstantType::Enum mConstantType = ZData::ConfiguredSystemConstantType::None;
};
