#pragma once

#include "datacommon/enums/QuickCalcType.h"
#include "datacommon/enums/ZDataErrorEnums.h"

class ZDataValue;

// The fixed function of a quick calculation, applied in place to values
// read (ProcessData) and its inverse to values written (ProcessInverseData).
// Each processor changes only a value that is a usable number: not empty,
// not imaginary, not NaN and free of the top four flag bits; anything else
// is left exactly as it was, still with NoError. The arithmetic is that of
// ZDataValue, so attribute bits travel with the value.
//
// This base handles no type: it changes nothing and answers InvalidValue.
// ZQuickCalcAdapter owns the derived processors; one shared base instance
// serves every adapter without a known type.
class ZQuickCalcProcessor
{
public:
    ZQuickCalcProcessor() = default;
    virtual ~ZQuickCalcProcessor() = default;
    ZQuickCalcProcessor(const ZQuickCalcProcessor&) = delete;
    ZQuickCalcProcessor& operator=(const ZQuickCalcProcessor&) = delete;

    // The quick-calculation type handled; -1 for this base.
    virtual int GetQuickCalcType() const { return -1; }
    virtual ZData::DataError::Enum ProcessData(ZDataValue& value);
    virtual ZData::DataError::Enum ProcessInverseData(ZDataValue& value);

    // The one base instance that adapters without a known type share.
    static ZQuickCalcProcessor* SharedInstance();

protected:
    // Whether a processor may change the value (see the class comment); the
    // two squaring reads also take imaginary values.
    static bool IsProcessable(const ZDataValue& value, bool imaginaryToo = false);
};

// v² read, √v written. Imaginary values are squared too (to their negative
// real square).
class ZQuickCalcSquaredProcessor : public ZQuickCalcProcessor
{
public:
    int GetQuickCalcType() const override { return ZData::QuickCalcType::Squared; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};

// v³ read, ∛v written.
class ZQuickCalcCubedProcessor : public ZQuickCalcProcessor
{
public:
    int GetQuickCalcType() const override { return ZData::QuickCalcType::Cubed; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};

// √v read, v² written. A negative value written is stored squared with the
// negative-root mark, so that it reads back negative.
class ZQuickCalcSqrtProcessor : public ZQuickCalcProcessor
{
public:
    int GetQuickCalcType() const override { return ZData::QuickCalcType::SquareRoot; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};

// 1 / v both ways (1 / 0 is infinite).
class ZQuickCalcInverseProcessor : public ZQuickCalcProcessor
{
public:
    int GetQuickCalcType() const override { return ZData::QuickCalcType::Inverse; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};

// 1 / v² read (imaginary values too), 1 / √v written.
class ZQuickCalcInverseSqProcessor : public ZQuickCalcProcessor
{
public:
    int GetQuickCalcType() const override { return ZData::QuickCalcType::InverseSquared; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};

// −v both ways.
class ZQuickCalcNegateProcessor : public ZQuickCalcProcessor
{
public:
    int GetQuickCalcType() const override { return ZData::QuickCalcType::Negate; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};

// ln v read (empty for a negative value), eᵛ written.
class ZQuickCalcNaturalLogProcessor : public ZQuickCalcProcessor
{
public:
    int GetQuickCalcType() const override { return ZData::QuickCalcType::NaturalLog; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};

// The stress-strain apparatus's force calibration: v × 5 read, v / 5 written.
class ZStressStrainForceCalProcessor : public ZQuickCalcProcessor
{
public:
    static constexpr double Factor = 5.0;
    int GetQuickCalcType() const override { return ZData::QuickCalcType::StressStrainForceCalibration; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};

// The stress-strain apparatus's position calibration: v / 2π read, v × 2π
// written.
class ZStressStrainPositionCalProcessor : public ZQuickCalcProcessor
{
public:
    static constexpr double Factor = 6.283185307179586;
    int GetQuickCalcType() const override { return ZData::QuickCalcType::StressStrainPositionCalibration; }
    ZData::DataError::Enum ProcessData(ZDataValue& value) override;
    ZData::DataError::Enum ProcessInverseData(ZDataValue& value) override;
};
