#include "datarepository/adapters/ZUnitConverter.h"

#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datacommon/values/ZDataValue.h"

#include <cmath>

namespace ZUnitConverterNs {

// A scale that can divide and be divided by: the conversion divides by the
// in and out scales, and both are ratios over the base unit's scale.
bool IsUsableScale(double scale)
{
    return scale != 0.0 && std::isfinite(scale);
}

} // namespace ZUnitConverterNs

int ZUnitConverter::SetInUnit(ZData::UnitType::Enum unit)
{
    if (unit == mInUnit)
        return mSetupResult;
    mInUnit = unit;
    if (mOutUnit == ZData::UnitType::NoUnit)
        mOutUnit = unit;
    return SetupConversionParameters();
}

int ZUnitConverter::SetOutUnit(ZData::UnitType::Enum unit)
{
    if (unit == mOutUnit)
        return mSetupResult;
    mOutUnit = unit;
    if (mInUnit == ZData::UnitType::NoUnit)
        mInUnit = unit;
    return SetupConversionParameters();
}

int ZUnitConverter::SetupConversionParameters()
{
    mSetupResult = ComputeConversionParameters();
    return mSetupResult;
}

int ZUnitConverter::ComputeConversionParameters()
{
    using ZUnitConverterNs::IsUsableScale;

    mConverting = 0;
    mInScale = mOutScale = 1.0;
    mInOffset = mOutOffset = 0.0;

    if (mInUnit == ZData::UnitType::NoUnit || mOutUnit == ZData::UnitType::NoUnit)
        return SetupResult::UnitUnset;
    if (!ZUnitManager::UnitsAreInSameGroup(mInUnit, mOutUnit))
        return SetupResult::NotConvertible;
    if (mInUnit == mOutUnit)
        return SetupResult::Ready;

    const UnitConversionInfo base = ZUnitManager::GetUnitInfo(ZUnitManager::GetUnitGroupBaseUnit(mInUnit));
    const UnitConversionInfo in = ZUnitManager::GetUnitInfo(mInUnit);
    const UnitConversionInfo out = ZUnitManager::GetUnitInfo(mOutUnit);

    // A row with a zero or unreadable scale would make the conversion divide
    // by zero and turn every value into an infinity or NaN: refuse it.
    if (!IsUsableScale(base.scale) || !IsUsableScale(in.scale) || !IsUsableScale(out.scale))
        return SetupResult::NotConvertible;
    const double inScale = in.scale / base.scale;
    const double outScale = out.scale / base.scale;
    const double inOffset = in.offset - base.offset;
    const double outOffset = out.offset - base.offset;
    if (!IsUsableScale(inScale) || !IsUsableScale(outScale) || !std::isfinite(inOffset)
        || !std::isfinite(outOffset))
        return SetupResult::NotConvertible;

    mInScale = inScale;
    mOutScale = outScale;
    mInOffset = inOffset;
    mOutOffset = outOffset;
    mConverting = 1;
    return SetupResult::Ready;
}

bool ZUnitConverter::ConvertsValue(const ZDataValue& value) const
{
    return !value.IsEmpty() && mInUnit != mOutUnit && mConverting == 1;
}

// The arithmetic with a double keeps the value's kind and attribute bits and
// leaves imaginary values alone.
void ZUnitConverter::ConvertDataValueOut(ZDataValue& value) const
{
    if (!ConvertsValue(value))
        return;
    if (value.GetKind() == ZDataValue::RealKind) {
        // The common case on the number alone: the same operations in the
        // same order as below, without four calls per value.
        value = (value.GetNumber() - mInOffset) / mInScale * mOutScale + mOutOffset;
        return;
    }
    value -= mInOffset;
    value /= mInScale;
    value *= mOutScale;
    value += mOutOffset;
}

// Each operation rounds as the four steps on a value do, so real and text
// values come out alike.
void ZUnitConverter::ConvertNumbersOut(double* numbers, unsigned int count) const
{
    if (mInUnit == mOutUnit || mConverting != 1)
        return;
    for (unsigned int k = 0; k < count; ++k)
        numbers[k] = (numbers[k] - mInOffset) / mInScale * mOutScale + mOutOffset;
}

void ZUnitConverter::ConvertDataValueIn(ZDataValue& value) const
{
    if (!ConvertsValue(value))
        return;
    if (value.GetKind() == ZDataValue::RealKind) {
        value = (value.GetNumber() - mOutOffset) / mOutScale * mInScale + mInOffset;
        return;
    }
    value -= mOutOffset;
    value /= mOutScale;
    value *= mInScale;
    value += mInOffset;
}

void ZUnitConverter::InToBase(ZDataValue& value) const
{
    value -= mInOffset;
    value /= mInScale;
}

void ZUnitConverter::OutToBase(ZDataValue& value) const
{
    value -= mOutOffset;
    value /= mOutScale;
}

void ZUnitConverter::BaseToIn(ZDataValue& value) const
{
    value *= mInScale;
    value += mInOffset;
}

void ZUnitConverter::BaseToOut(ZDataValue& value) const
{
    value *= mOutScale;
    value += mOutOffset;
}

bool ZUnitConverter::AreUnitsEquivalent() const
{
    if (mInUnit == mOutUnit)
        return true;
    // A same-group pair the table refused is not known to be equivalent.
    if (mConverting != 1 || !ZUnitManager::UnitsAreInSameGroup(mInUnit, mOutUnit))
        return false;
    return mInScale == mOutScale && mInOffset == mOutOffset;
}
