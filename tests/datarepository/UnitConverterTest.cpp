#include "datarepository/adapters/ZUnitConverter.h"

#include "base/application/ZModuleInstance.h"
#include "datacommon/units/ZUnitManager.h"
#include "datacommon/values/ZDataValue.h"

#include <QDir>
#include <QDomDocument>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace UnitConverterTestNs {

using U = ZData::UnitType::Enum;
constexpr U Code(int code) { return static_cast<U>(code); }

// Codes of the shipped unit table (resources/datasheets.xml).
constexpr U kSeconds = Code(0x0100), kMilliseconds = Code(0x0101), kMinutes = Code(0x0103), kHours = Code(0x0104);
constexpr U kDegC = Code(0x0200), kDegF = Code(0x0201), kKelvin = Code(0x0202);
constexpr U kKiloPascal = Code(0x0400), kAtmosphere = Code(0x0407);
constexpr U kMeters = Code(0x0500), kFt = Code(0x0504), kMiles = Code(0x0505), kKilometers = Code(0x0506);
constexpr U kFeet = Code(0x050A); // a second code with the scale of kFt
constexpr U kHertz = Code(0x1F00);

class UnitConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZModuleInstance::SetResourcePath(QDir(QStringLiteral(LORVANTA_SOURCE_DIR "/resources")));
        ASSERT_TRUE(ZUnitManager::Initialize());
    }
};

// Relative closeness for numbers of any size, absolute near zero.
void ExpectNear(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
}

ZUnitConverter Converter(U in, U out, int* result = nullptr)
{
    ZUnitConverter converter;
    const int inResult = converter.SetInUnit(in);
    const int outResult = converter.SetOutUnit(out);
    if (result)
        *result = inResult != 0 ? inResult : outResult;
    return converter;
}

} // namespace UnitConverterTestNs

using namespace UnitConverterTestNs;

TEST_F(UnitConverterTest, ConvertsBetweenUnitsOfOneGroupBothWays)
{
    struct Case { U in; U out; double value; double expected; const char* what; };
    const Case cases[] = {
        { kDegC, kDegF, 100.0, 212.0, "boiling water C to F" },
        { kDegC, kDegF, -40.0, -40.0, "the crossing point of C and F" },
        { kDegF, kDegC, 32.0, 0.0, "freezing water F to C" },
        { kDegC, kKelvin, 0.0, 273.15, "C to K" },
        { kKelvin, kDegC, 300.0, 26.85, "K to C" },
        { kKelvin, kDegF, 0.0, -459.67, "absolute zero K to F" },
        { kDegF, kKelvin, 212.0, 373.15, "F to K through the base unit" },
        { kMeters, kFt, 1.0, 3.280839895013123, "m to ft" },
        { kKilometers, kMiles, 1.609344, 1.0, "km to mi, neither the base unit" },
        { kMilliseconds, kSeconds, 1500.0, 1.5, "ms to s" },
        { kMinutes, kHours, 90.0, 1.5, "min to h" },
        { kKiloPascal, kAtmosphere, 101.325, 1.0, "kPa to atm" },
        { kDegC, kDegF, 0.0, 32.0, "zero with an offset" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int result = -1;
        const ZUnitConverter converter = Converter(c.in, c.out, &result);
        EXPECT_EQ(result, ZUnitConverter::SetupResult::Ready);
        EXPECT_TRUE(converter.IsConverting());
        EXPECT_FALSE(converter.AreUnitsEquivalent());

        ZDataValue out(c.value);
        converter.ConvertDataValueOut(out);
        EXPECT_EQ(out.GetKind(), ZDataValue::RealKind);
        ExpectNear(out.GetNumber(), c.expected);

        ZDataValue in(c.expected);
        converter.ConvertDataValueIn(in);
        ExpectNear(in.GetNumber(), c.value);

        // Out and back gives the starting number.
        ZDataValue roundTrip(c.value);
        converter.ConvertDataValueOut(roundTrip);
        converter.ConvertDataValueIn(roundTrip);
        ExpectNear(roundTrip.GetNumber(), c.value);
    }
}

TEST_F(UnitConverterTest, UnitsThatDoNotConvertReportAnErrorAndLeaveValuesAlone)
{
    struct Case { U in; U out; int expected; const char* what; };
    const Case cases[] = {
        { kDegC, kMeters, ZUnitConverter::SetupResult::NotConvertible, "different groups" },
        { ZData::UnitType::Unitless, kSeconds, ZUnitConverter::SetupResult::NotConvertible, "unitless and a unit" },
        { kSeconds, kHertz, ZUnitConverter::SetupResult::NotConvertible, "time and frequency are not scaled" },
        { Code(0x8000), Code(0x8001), ZUnitConverter::SetupResult::NotConvertible, "user-defined units" },
        { kDegC, ZData::UnitType::NoUnit, ZUnitConverter::SetupResult::UnitUnset, "out unit taken away" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int result = -1;
        ZUnitConverter converter = Converter(c.in, c.out, &result);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(converter.IsConverting());
        EXPECT_FALSE(converter.AreUnitsEquivalent());
        // Asking again for the unit it already holds must not report success.
        EXPECT_EQ(converter.SetOutUnit(c.out), c.expected);

        ZDataValue value(ZDataValue::Selected, 21.5);
        converter.ConvertDataValueOut(value);
        EXPECT_EQ(value.GetFlags(), ZDataValue::Selected | ZDataValue::RealKind);
        EXPECT_EQ(value.GetNumber(), 21.5);
        converter.ConvertDataValueIn(value);
        EXPECT_EQ(value.GetNumber(), 21.5);
    }
}

TEST_F(UnitConverterTest, EqualAndEquivalentUnitsLeaveValuesUnchanged)
{
    ZUnitConverter fresh;
    EXPECT_EQ(fresh.GetInUnit(), ZData::UnitType::NoUnit);
    EXPECT_EQ(fresh.GetOutUnit(), ZData::UnitType::NoUnit);
    EXPECT_TRUE(fresh.AreUnitsEquivalent());
    ZDataValue untouched(7.0);
    fresh.ConvertDataValueOut(untouched);
    EXPECT_EQ(untouched.GetNumber(), 7.0);

    // Setting only the out unit takes it as the in unit too.
    ZUnitConverter outOnly;
    EXPECT_EQ(outOnly.SetOutUnit(kDegF), ZUnitConverter::SetupResult::Ready);
    EXPECT_EQ(outOnly.GetInUnit(), kDegF);
    EXPECT_FALSE(outOnly.IsConverting());
    EXPECT_TRUE(outOnly.AreUnitsEquivalent());
    ZDataValue fahrenheit(98.6);
    outOnly.ConvertDataValueOut(fahrenheit);
    outOnly.ConvertDataValueIn(fahrenheit);
    EXPECT_EQ(fahrenheit.GetNumber(), 98.6);

    // Two codes with the same row convert, but to the same number.
    int result = -1;
    const ZUnitConverter sameRow = Converter(kFt, kFeet, &result);
    EXPECT_EQ(result, ZUnitConverter::SetupResult::Ready);
    EXPECT_TRUE(sameRow.IsConverting());
    EXPECT_TRUE(sameRow.AreUnitsEquivalent());
    ZDataValue length(12.25);
    sameRow.ConvertDataValueOut(length);
    ExpectNear(length.GetNumber(), 12.25);
}

TEST_F(UnitConverterTest, EmptyImaginaryAndNanValuesPassThrough)
{
    const ZUnitConverter converter = Converter(kDegC, kKelvin);
    ASSERT_TRUE(converter.IsConverting());

    ZDataValue empty;
    converter.ConvertDataValueOut(empty);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetNumber(), 0.0);
    converter.ConvertDataValueIn(empty);
    EXPECT_TRUE(empty.IsEmpty());

    ZDataValue imaginary(4.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    converter.ConvertDataValueOut(imaginary);
    EXPECT_TRUE(imaginary.IsImaginary());
    EXPECT_EQ(imaginary.GetNumber(), 4.0);

    ZDataValue nan(std::numeric_limits<double>::quiet_NaN());
    converter.ConvertDataValueOut(nan);
    EXPECT_EQ(nan.GetKind(), ZDataValue::RealKind);
    EXPECT_TRUE(std::isnan(nan.GetNumber()));

    // Attribute bits travel with the converted number.
    ZDataValue marked(ZDataValue::Excluded | ZDataValue::Preview, 10.0);
    converter.ConvertDataValueOut(marked);
    EXPECT_EQ(marked.GetFlags(), ZDataValue::Excluded | ZDataValue::Preview | ZDataValue::RealKind);
    ExpectNear(marked.GetNumber(), 283.15);
}

TEST_F(UnitConverterTest, ChangingAUnitRecomputesTheConversion)
{
    ZUnitConverter converter = Converter(kDegC, kDegF);
    const ZUnitConverter copy = converter; // a value object: the copy keeps its own units

    EXPECT_EQ(converter.SetOutUnit(kKelvin), ZUnitConverter::SetupResult::Ready);
    ZDataValue value(25.0);
    converter.ConvertDataValueOut(value);
    ExpectNear(value.GetNumber(), 298.15);

    EXPECT_EQ(converter.SetInUnit(kDegF), ZUnitConverter::SetupResult::Ready);
    value = 32.0;
    converter.ConvertDataValueOut(value);
    ExpectNear(value.GetNumber(), 273.15);

    // A failed change leaves a converter that passes values through; a
    // convertible unit afterwards makes it work again.
    EXPECT_EQ(converter.SetOutUnit(kMeters), ZUnitConverter::SetupResult::NotConvertible);
    value = 32.0;
    converter.ConvertDataValueOut(value);
    EXPECT_EQ(value.GetNumber(), 32.0);
    EXPECT_EQ(converter.SetOutUnit(kDegC), ZUnitConverter::SetupResult::Ready);
    converter.ConvertDataValueOut(value);
    ExpectNear(value.GetNumber(), 0.0);

    ZDataValue viaCopy(100.0);
    copy.ConvertDataValueOut(viaCopy);
    ExpectNear(viaCopy.GetNumber(), 212.0);
}

TEST_F(UnitConverterTest, SingleStepsGoThroughTheGroupBaseUnit)
{
    // Temperature's base unit is °C.
    const ZUnitConverter converter = Converter(kDegF, kKelvin);
    ZDataValue value(212.0);
    converter.InToBase(value);
    ExpectNear(value.GetNumber(), 100.0);
    converter.BaseToOut(value);
    ExpectNear(value.GetNumber(), 373.15);
    converter.OutToBase(value);
    ExpectNear(value.GetNumber(), 100.0);
    converter.BaseToIn(value);
    ExpectNear(value.GetNumber(), 212.0);
}

TEST(UnitConverterTableTest, RowsThatWouldDivideByZeroAreRefused)
{
    QDomDocument library;
    ASSERT_TRUE(library.setContent(QStringLiteral(R"(
<Datasheets><Units>
  <UnitGroup ID="9">
    <Unit ID="0" Tag="base" Scale="1" Offset="0"/>
    <Unit ID="1" Tag="twice" Scale="2" Offset="0"/>
    <Unit ID="2" Tag="zero" Scale="0" Offset="0"/>
    <Unit ID="3" Tag="missing" Offset="5"/>
  </UnitGroup>
  <UnitGroup ID="10">
    <Unit ID="0" Tag="zeroBase" Scale="0" Offset="0"/>
    <Unit ID="1" Tag="other" Scale="3" Offset="0"/>
  </UnitGroup>
  <UnitGroup ID="11">
    <Unit ID="0" Tag="tinyBase" Scale="1e-308" Offset="0"/>
    <Unit ID="1" Tag="large" Scale="1e10" Offset="0"/>
  </UnitGroup>
</Units></Datasheets>)")));
    ZUnitManager::Initialize(library);

    struct Case { int in; int out; const char* what; };
    const Case cases[] = {
        { 0x0901, 0x0902, "out unit of scale 0" },
        { 0x0902, 0x0901, "in unit of scale 0" },
        { 0x0900, 0x0903, "unit without a scale" },
        { 0x0A01, 0x0A00, "base unit of scale 0" },
        { 0x0B01, 0x0B00, "scale ratio overflows" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int result = -1;
        const ZUnitConverter converter = Converter(Code(c.in), Code(c.out), &result);
        EXPECT_EQ(result, ZUnitConverter::SetupResult::NotConvertible);
        EXPECT_FALSE(converter.IsConverting());
        EXPECT_FALSE(converter.AreUnitsEquivalent());
        for (double number : { 0.0, 1.0, -3.5 }) {
            ZDataValue value(number);
            converter.ConvertDataValueOut(value);
            EXPECT_EQ(value.GetNumber(), number);
            converter.ConvertDataValueIn(value);
            EXPECT_EQ(value.GetNumber(), number);
        }
    }

    // A usable pair of the same table still converts.
    int result = -1;
    const ZUnitConverter usable = Converter(Code(0x0900), Code(0x0901), &result);
    EXPECT_EQ(result, ZUnitConverter::SetupResult::Ready);
    ZDataValue value(1.5);
    usable.ConvertDataValueOut(value);
    EXPECT_EQ(value.GetNumber(), 3.0);
}
