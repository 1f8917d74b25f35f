#include "datarepository/adapters/ZQuickCalcProcessor.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <cmath>

ZData::DataError::Enum ZQuickCalcProcessor::ProcessData(ZDataValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidValue;
}

ZData::DataError::Enum ZQuickCalcProcessor::ProcessInverseData(ZDataValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidValue;
}

ZQuickCalcProcessor* ZQuickCalcProcessor::SharedInstance()
{
    static ZQuickCalcProcessor shared;
    return &shared;
}

bool ZQuickCalcProcessor::IsProcessable(const ZDataValue& value, bool imaginaryToo)
{
    if (value.IsEmpty() || std::isnan(value.GetNumber())
        || (value.GetFlags() & ZDataValue::InvalidMarks) != 0)
        return false;
    return imaginaryToo || !value.IsImaginary();
}

// ---- Squared --------------------------------------------------------------------------

ZData::DataError::Enum ZQuickCalcSquaredProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value, true))
        value = ZDataValue::Sq(value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZQuickCalcSquaredProcessor::ProcessInverseData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = ZDataValue::Sqrt(value);
    return ZData::DataError::NoError;
}

// ---- Cubed ------------------------------------------------------------------------------

ZData::DataError::Enum ZQuickCalcCubedProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = ZDataValue::Cube(value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZQuickCalcCubedProcessor::ProcessInverseData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = ZDataValue::Cubert(value);
    return ZData::DataError::NoError;
}

// ---- Square root ---------------------------------------------------------------------

ZData::DataError::Enum ZQuickCalcSqrtProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = ZDataValue::Sqrt(value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZQuickCalcSqrtProcessor::ProcessInverseData(ZDataValue& value)
{
    if (!IsProcessable(value))
        return ZData::DataError::NoError;
    const bool negative = value.GetNumber() < 0.0;
    value = ZDataValue::Sq(value);
    // The mark follows the sign written, also when the value written carried
    // it from an earlier read: a positive value must read back positive.
    const quint32 flags = value.GetFlags() & ~quint32(ZDataValue::NegativeRoot);
    value.SetFlags(negative ? (flags | ZDataValue::NegativeRoot) : flags);
    return ZData::DataError::NoError;
}

// ---- Inverse ----------------------------------------------------------------------------

ZData::DataError::Enum ZQuickCalcInverseProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = 1.0 / value;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZQuickCalcInverseProcessor::ProcessInverseData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = 1.0 / value;
    return ZData::DataError::NoError;
}

// ---- Inverse square ----------------------------------------------------------------------

ZData::DataError::Enum ZQuickCalcInverseSqProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value, true))
        value = 1.0 / ZDataValue::Sq(value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZQuickCalcInverseSqProcessor::ProcessInverseData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = 1.0 / ZDataValue::Sqrt(value);
    return ZData::DataError::NoError;
}

// ---- Negation ----------------------------------------------------------------------------

ZData::DataError::Enum ZQuickCalcNegateProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = -value;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZQuickCalcNegateProcessor::ProcessInverseData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = -value;
    return ZData::DataError::NoError;
}

// ---- Natural logarithm -------------------------------------------------------------------

ZData::DataError::Enum ZQuickCalcNaturalLogProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = ZDataValue::Log(value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZQuickCalcNaturalLogProcessor::ProcessInverseData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = ZDataValue::Exp(value);
    return ZData::DataError::NoError;
}

// ---- Stress-strain calibrations ---------------------------------------------------------

ZData::DataError::Enum ZStressStrainForceCalProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = value * Factor;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZStressStrainForceCalProcessor::ProcessInverseData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = value / Factor;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZStressStrainPositionCalProcessor::ProcessData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = value / Factor;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZStressStrainPositionCalProcessor::ProcessInverseData(ZDataValue& value)
{
    if (IsProcessable(value))
        value = value * Factor;
    return ZData::DataError::NoError;
}
