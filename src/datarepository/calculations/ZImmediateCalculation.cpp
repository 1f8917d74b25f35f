#include "datarepository/calculations/ZImmediateCalculation.h"

#include "base/events/ZTwoArgDelegate.h"
#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ZImmediateCalculationValueChangedEventArgs.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

namespace ZImmediateCalculationNs {

using ValueDelegate = ZTwoArgDelegate<ZImmediateCalculation, ZImmediateCalculation,
    ZCalculationSupport::ICalculationExpression&, ZImmediateCalculationValueChangedEventArgs&>;

} // namespace ZImmediateCalculationNs

ZImmediateCalculation::ZImmediateCalculation(const ExperimentUID& id)
{
    mIdentifier = id;
}

ZImmediateCalculation::~ZImmediateCalculation()
{
    DetachExpression();
    RaiseFinalDeletedEvent();
}

// ---- The single value ----------------------------------------------------------------

ZData::DataError::Enum ZImmediateCalculation::SetDataValue(const ZDataValue&)
{
    return ZData::DataError::DataIsReadOnly;
}

ZData::DataError::Enum ZImmediateCalculation::SetDataValueInBaseUnit(const ZDataValue&)
{
    return ZData::DataError::DataIsReadOnly;
}

ZData::DataError::Enum ZImmediateCalculation::SetDataValueInDefaultUnit(const ZDataValue&)
{
    return ZData::DataError::DataIsReadOnly;
}

ZData::DataError::Enum ZImmediateCalculation::SetDataValueInSpecifiedUnit(
    const ZDataValue&, ZData::UnitType::Enum)
{
    return ZData::DataError::DataIsReadOnly;
}

ZData::DataError::Enum ZImmediateCalculation::GetDataValue(ZDataValue& value)
{
    return ZSingleValueDataSource::GetDataValue(value);
}

ZData::DataError::Enum ZImmediateCalculation::GetDataValueInDefaultUnit(ZDataValue& value)
{
    return ZSingleValueDataSource::GetDataValueInDefaultUnit(value);
}

ZData::DataError::Enum ZImmediateCalculation::GetDataValueInSpecifiedUnit(
    ZDataValue& value, ZData::UnitType::Enum unit)
{
    return ZSingleValueDataSource::GetDataValueInSpecifiedUnit(value, unit);
}

void ZImmediateCalculation::SetDataSymbol(const ZDataSymbol& symbol)
{
    ZSingleValueDataSource::SetDataSymbol(symbol);
}

ZDataSymbol ZImmediateCalculation::GetDataSymbol()
{
    return ZSingleValueDataSource::GetDataSymbol();
}

void ZImmediateCalculation::RaiseDataValueChangedEvent(ZData::ZSingleValueChangedEventArgs& args)
{
    FireFaceEvent(DataValueChangedEvent, args);
}

void ZImmediateCalculation::RaiseSingleDataValueDataSymbolChangedEvent(
    ZData::ZDataSymbolChangedEventArgs& args)
{
    FireFaceEvent(DataSymbolChangedEvent, args);
}

// ---- The calculation side ----------------------------------------------------------------

void ZImmediateCalculation::DetachExpression()
{
    using namespace ZImmediateCalculationNs;
    if (mExpression)
        mExpression->ImmediateValueChangedEvent.RemoveDelegate(
            ValueDelegate(this, &ZImmediateCalculation::OnImmedValueChanged));
    mExpression = nullptr;
}

void ZImmediateCalculation::SetCalculationExpression(
    ZCalculationSupport::ICalculationExpression* expression, bool first, bool second)
{
    using namespace ZImmediateCalculationNs;
    Q_UNUSED(first);
    Q_UNUSED(second);
    DetachExpression();
    mExpression = expression;
    if (mExpression) {
        bool valid = false;
        ZDataValue value;
        mExpression->IsImmediateCalculation(valid, value);
        ZSingleValueDataSource::SetDataValue(value);
        // The hint goes straight into the formatter: no formatter event.
        mExpression->GetNumberFormatterHint(mNumberFormatter);
        mExpression->ImmediateValueChangedEvent.AddDelegate(
            ValueDelegate(this, &ZImmediateCalculation::OnImmedValueChanged));
    }
    ZData::ICommonCalculationSource& calculation = *this;
    if (calculation.CalculationExpressionChangedEvent.HasDelegates())
        calculation.CalculationExpressionChangedEvent.Fire(calculation);
    ZData::IImmediateCalculation& immediate = *this;
    if (ImmediateCalculationChangedEvent.HasDelegates())
        ImmediateCalculationChangedEvent.Fire(immediate);
}

void ZImmediateCalculation::OnImmedValueChanged(
    ZCalculationSupport::ICalculationExpression& expression, ZImmediateCalculationValueChangedEventArgs& args)
{
    Q_UNUSED(expression);
    ZSingleValueDataSource::SetDataValue(args.mNewValue);
}

void ZImmediateCalculation::NotifyCalculationMorphing(const ExperimentUID& sourceID, bool restore)
{
    RaiseDataSourceTypeChangingFor(sourceID, restore);
}

void ZImmediateCalculation::NotifyExpressionTextChanged()
{
    ZData::ICommonCalculationSource& calculation = *this;
    if (calculation.ExpressionTextChangedEvent.HasDelegates())
        calculation.ExpressionTextChangedEvent.Fire(calculation);
}
