#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IImmediateCalculation.h"
#include "datarepository/sources/ZDataSourceFace.h"
#include "datarepository/sources/ZSingleValueDataSource.h"

class ZImmediateCalculationValueChangedEventArgs;

// A calculated constant (type 101): a single value with unit, names and
// symbol, taken from its calculator expression when the expression is
// attached and whenever it announces a new value. Writes from outside are
// refused. The expression is not owned (the calculator keeps it) and is not
// saved here; the saved "Value" shows until the expression is attached again.
// Main thread only.
class ZImmediateCalculation : public ZDataSourceFace<ZSingleValueDataSource, ZData::IImmediateCalculation>
{
public:
    explicit ZImmediateCalculation(const ExperimentUID& id = ZData::NullDataSourceID);
    // Lets go of the expression, then announces the deletion.
    ~ZImmediateCalculation() override;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override
    {
        return ZData::DataSourceType::ImmediateCalculation;
    }
    int GetDataSourceCategory() override { return 0; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override
    {
        return ZData::DataParameter::DataGroup::ImmediateCalculation;
    }
    bool CanSetCustomUnit() override { return true; }
    bool CanChangeGenericType() override { return true; }
    bool CanChangeBaseUnit() override { return true; }
    bool DataSetsTrackRuns() override { return false; }
    bool IsCalculated() override { return true; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return false; }
    bool SupportsRuns() override { return false; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    double GetResolution() override { return ZData::MaxMeasurementResolution; }
    bool IsDataEditable() override { return false; }

    // ---- The single value: read as any constant's, never written from outside ----
    ZData::ISingleValueDataSource* GetISingleValueDataSource() override { return this; }
    // DataIsReadOnly, nothing changes.
    ZData::DataError::Enum SetDataValue(const ZDataValue& value) override;
    ZData::DataError::Enum SetDataValueInBaseUnit(const ZDataValue& value) override;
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

    // ---- The calculation side ----
    // Takes the expression's value and number format and follows its value
    // announcements; null detaches and keeps the last value. Both flags are
    // accepted and not consulted.
    void SetCalculationExpression(
        ZCalculationSupport::ICalculationExpression* expression, bool first, bool second) override;
    ZCalculationSupport::ICalculationExpression* GetCalculationExpression() const override
    {
        return mExpression;
    }
    // Raises the type-changing event with the token of the source the
    // calculation now feeds; nothing for a source the repository lacks.
    void NotifyCalculationMorphing(const ExperimentUID& sourceID, bool restore) override;
    void NotifyExpressionTextChanged() override;
    void SetRestoringCalculation(bool restoring) override { mRestoring = restoring; }
    bool GetRestoringCalculation() const override { return mRestoring; }
    void NotifyDepenciesChanged() override { }

    void OnImmedValueChanged(ZCalculationSupport::ICalculationExpression& expression,
        ZImmediateCalculationValueChangedEventArgs& args);

private:
    void DetachExpression();

    ZCalculationSupport::ICalculationExpression* mExpression = nullptr;
    bool mRestoring = false;
};
