#include "datarepository/sources/ZSingleValueDataSource.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZConstantDataAdapter.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QDomDocument>
#include <QDomElement>

#include <cmath>

namespace ZSingleValueDataSourceNs {

// Data groups of measurements end below this one.
constexpr int SingleValueDataGroup = 4095;
// Flag bits above these mark a value that must never be stored.
constexpr quint32 HighestSettableFlags = 0x0FFFFFFFu;

} // namespace ZSingleValueDataSourceNs

ZData::DataParameter::DataGroup::Enum ZSingleValueDataSource::GetDefaultDataGroup()
{
    return ZData::DataParameter::DataGroup::Enum(ZSingleValueDataSourceNs::SingleValueDataGroup);
}

bool ZSingleValueDataSource::IsUserCreated()
{
    return false;
}

void ZSingleValueDataSource::ResetDefaults()
{
    const double value = mValue.ToDouble();
    mMinimumTypicalValue = value;
    mMaximumTypicalValue = value;
    mDefaultAccuracy = 0;
}

bool ZSingleValueDataSource::IsSettableValue(const ZDataValue& value)
{
    return !std::isnan(value.GetNumber()) && !value.IsEmpty() && !value.IsImaginary()
        && value.GetFlags() <= ZSingleValueDataSourceNs::HighestSettableFlags;
}

ZData::DataError::Enum ZSingleValueDataSource::SetDataValue(const ZDataValue& value)
{
    if (!IsSettableValue(value))
        return ZData::DataError::NoError;
    // An empty value holds no number: the first value is always stored,
    // 0 included.
    if (!mValue.IsEmpty() && value.GetNumber() == mValue.ToDouble())
        return ZData::DataError::NoError;
    ZData::ZSingleValueChangedEventArgs args(mValue, value);
    mValue = value;
    ResetDefaults();
    RaiseDataValueChangedEvent(args);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSingleValueDataSource::GetDataValue(ZDataValue& value)
{
    value = mValue;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSingleValueDataSource::SetDataValueInBaseUnit(const ZDataValue& value)
{
    return SetDataValue(value);
}

ZData::DataError::Enum ZSingleValueDataSource::SetDataValueInDefaultUnit(const ZDataValue& value)
{
    if (GetDefaultUnit() == GetBaseUnit())
        return SetDataValue(value);
    ZUnitConverter converter;
    converter.SetInUnit(GetDefaultUnit());
    converter.SetOutUnit(GetBaseUnit());
    ZDataValue converted(value);
    converter.ConvertDataValueOut(converted);
    return SetDataValue(converted);
}

ZData::DataError::Enum ZSingleValueDataSource::SetDataValueInSpecifiedUnit(
    const ZDataValue& value, ZData::UnitType::Enum unit)
{
    if (unit == GetBaseUnit()) {
        SetDataValue(value);
        return ZData::DataError::NoError;
    }
    ZUnitConverter converter;
    converter.SetInUnit(unit);
    if (converter.SetOutUnit(GetBaseUnit()) != ZUnitConverter::SetupResult::Ready)
        return ZData::DataError::InvalidOperation;
    ZDataValue converted(value);
    converter.ConvertDataValueOut(converted);
    SetDataValue(converted);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSingleValueDataSource::GetDataValueInBaseUnit(ZDataValue& value)
{
    return GetDataValue(value);
}

ZData::DataError::Enum ZSingleValueDataSource::GetDataValueInDefaultUnit(ZDataValue& value)
{
    value = mValue;
    if (GetDefaultUnit() != GetBaseUnit()) {
        ZUnitConverter converter;
        converter.SetInUnit(GetBaseUnit());
        converter.SetOutUnit(GetDefaultUnit());
        converter.ConvertDataValueOut(value);
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSingleValueDataSource::GetDataValueInSpecifiedUnit(
    ZDataValue& value, ZData::UnitType::Enum unit)
{
    value = mValue;
    if (unit == GetBaseUnit())
        return ZData::DataError::NoError;
    ZUnitConverter converter;
    converter.SetInUnit(GetBaseUnit());
    if (converter.SetOutUnit(unit) != ZUnitConverter::SetupResult::Ready)
        return ZData::DataError::InvalidOperation;
    converter.ConvertDataValueOut(value);
    return ZData::DataError::NoError;
}

ZConstantDataAdapter* ZSingleValueDataSource::GetDataConstantAdapter()
{
    return new ZConstantDataAdapter(GetISingleValueDataSource());
}

void ZSingleValueDataSource::SetDataSymbol(const ZDataSymbol& symbol)
{
    if (mSymbolAssigned && symbol == mDataSymbol)
        return;
    mSymbolAssigned = true;
    mDataSymbol = symbol;
    ZData::ZDataSymbolChangedEventArgs args(mDataSymbol);
    RaiseSingleDataValueDataSymbolChangedEvent(args);
}

ZDataSymbol ZSingleValueDataSource::GetDataSymbol()
{
    if (!mSymbolAssigned) {
        mDataSymbol = ZDataSymbol::NextSymbol();
        mSymbolAssigned = true;
    }
    return mDataSymbol;
}

void ZSingleValueDataSource::Save(QDomElement& element)
{
    ZDataSource::Save(element);
    element.setAttribute(QStringLiteral("Value"), mValue.ToDouble());
    QDomElement symbol = element.ownerDocument().createElement(QStringLiteral("DataSymbol"));
    mDataSymbol.Save(symbol);
    element.appendChild(symbol);
}

void ZSingleValueDataSource::Open(QDomElement& element)
{
    ZDataSource::Open(element);
    mValue = ZDataValue(element.attribute(QStringLiteral("Value")).toDouble());
    QDomElement symbol = element.firstChildElement(QStringLiteral("DataSymbol"));
    if (!symbol.isNull()) {
        mDataSymbol.Open(symbol);
        mSymbolAssigned = true;
    }
}
