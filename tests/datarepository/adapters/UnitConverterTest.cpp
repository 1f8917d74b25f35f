#include "datarepository/adapters/ZUnitConverter.h"

#include "UnitTestSupport.h"

#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datacommon/values/ZDataValue.h"

#include <QDomDocument>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace UnitConverterTestNs {

using namespace LvTest::ShippedUnits;

using U = ZData::UnitType::Enum;
using LvTest::ExpectConvertedNear;

class UnitConverterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(LvTest::LoadShippedUnitTable()); }
};

ZUnitConverter Converter(U in, U out, int* result = nullptr)
{
    ZUnitConverter converter;
    const int inResult = converter.SetInUnit(in);
    const int outResult = converter.SetOutUnit(out);
    if (result)
        *result = inResult != 0 ? inResult : outResult;
    return converter;
}

TEST_F(UnitConverterTest, ConvertsBetweenUnitsOfOneGroupBothWays)
{
    struct Case
    {
        U in;
        U out;
        double value;
        double expected;
        const char* what;
    };
    const Case cases[] = {
        { DegC, DegF, 100.0, 212.0, "boiling water C to F" },
        { DegC, DegF, -40.0, -40.0, "the crossing point of C and F" },
        { DegF, DegC, 32.0, 0.0, "freezing water F to C" },
        { DegC, Kelvin, 0.0, 273.15, "C to K" },
        { Kelvin, DegC, 300.0, 26.85, "K to C" },
        { Kelvin, DegF, 0.0, -459.67, "absolute zero K to F" },
        { DegF, Kelvin, 212.0, 373.15, "F to K through the base unit" },
        { Meters, Ft, 1.0, 3.280839895013123, "m to ft" },
        { Kilometers, Miles, 1.609344, 1.0, "km to mi, neither the base unit" },
        { Milliseconds, Seconds, 1500.0, 1.5, "ms to s" },
        { Minutes, Hours, 90.0, 1.5, "min to h" },
        { KiloPascal, Atmosphere, 101.325, 1.0, "kPa to atm" },
        { DegC, DegF, 0.0, 32.0, "zero with an offset" },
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
        ExpectConvertedNear(out.GetNumber(), c.expected);

        ZDataValue in(c.expected);
        converter.ConvertDataValueIn(in);
        ExpectConvertedNear(in.GetNumber(), c.value);

        // Out and back gives the starting number.
        ZDataValue roundTrip(c.value);
        converter.ConvertDataValueOut(roundTrip);
        converter.ConvertDataValueIn(roundTrip);
        ExpectConvertedNear(roundTrip.GetNumber(), c.value);
    }
}

TEST_F(UnitConverterTest, UnitsThatDoNotConvertReportAnErrorAndLeaveValuesAlone)
{
    struct Case
    {
        U in;
        U out;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        { DegC, Meters, ZUnitConverter::SetupResult::NotConvertible, "different groups" },
        { ZData::UnitType::Unitless, Seconds, ZUnitConverter::SetupResult::NotConvertible,
            "unitless and a unit" },
        { Seconds, Hertz, ZUnitConverter::SetupResult::NotConvertible, "time and frequency are not scaled" },
        { Code(0x8000), Code(0x8001), ZUnitConverter::SetupResult::NotConvertible, "user-defined units" },
        { DegC, ZData::UnitType::NoUnit, ZUnitConverter::SetupResult::UnitUnset, "out unit taken away" },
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
    EXPECT_EQ(outOnly.SetOutUnit(DegF), ZUnitConverter::SetupResult::Ready);
    EXPECT_EQ(outOnly.GetInUnit(), DegF);
    EXPECT_FALSE(outOnly.IsConverting());
    EXPECT_TRUE(outOnly.AreUnitsEquivalent());
    ZDataValue fahrenheit(98.6);
    outOnly.ConvertDataValueOut(fahrenheit);
    outOnly.ConvertDataValueIn(fahrenheit);
    EXPECT_EQ(fahrenheit.GetNumber(), 98.6);

    // Two codes with the same row convert, but to the same number.
    int result = -1;
    const ZUnitConverter sameRow = Converter(Ft, Feet, &result);
    EXPECT_EQ(result, ZUnitConverter::SetupResult::Ready);
    EXPECT_TRUE(sameRow.IsConverting());
    EXPECT_TRUE(sameRow.AreUnitsEquivalent());
    ZDataValue length(12.25);
    sameRow.ConvertDataValueOut(length);
    ExpectConvertedNear(length.GetNumber(), 12.25);
}

TEST_F(UnitConverterTest, EmptyImaginaryAndNanValuesPassThrough)
{
    const ZUnitConverter converter = Converter(DegC, Kelvin);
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
    ExpectConvertedNear(marked.GetNumber(), 283.15);
}

TEST_F(UnitConverterTest, ChangingAUnitRecomputesTheConversion)
{
    ZUnitConverter converter = Converter(DegC, DegF);
    const ZUnitConverter copy = converter; // a value object: the copy keeps its own units

    EXPECT_EQ(converter.SetOutUnit(Kelvin), ZUnitConverter::SetupResult::Ready);
    ZDataValue value(25.0);
    converter.ConvertDataValueOut(value);
    ExpectConvertedNear(value.GetNumber(), 298.15);

    EXPECT_EQ(converter.SetInUnit(DegF), ZUnitConverter::SetupResult::Ready);
    value = 32.0;
    converter.ConvertDataValueOut(value);
    ExpectConvertedNear(value.GetNumber(), 273.15);

    // A failed change leaves a converter that passes values through; a
    // convertible unit afterwards makes it work again.
    EXPECT_EQ(converter.SetOutUnit(Meters), ZUnitConverter::SetupResult::NotConvertible);
    value = 32.0;
    converter.ConvertDataValueOut(value);
    EXPECT_EQ(value.GetNumber(), 32.0);
    EXPECT_EQ(converter.SetOutUnit(DegC), ZUnitConverter::SetupResult::Ready);
    converter.ConvertDataValueOut(value);
    ExpectConvertedNear(value.GetNumber(), 0.0);

    ZDataValue viaCopy(100.0);
    copy.ConvertDataValueOut(viaCopy);
    ExpectConvertedNear(viaCopy.GetNumber(), 212.0);
}

TEST_F(UnitConverterTest, SingleStepsGoThroughTheGroupBaseUnit)
{
    // Temperature's base unit is °C.
    const ZUnitConverter converter = Converter(DegF, Kelvin);
    ZDataValue value(212.0);
    converter.InToBase(value);
    ExpectConvertedNear(value.GetNumber(), 100.0);
    converter.BaseToOut(value);
    ExpectConvertedNear(value.GetNumber(), 373.15);
    converter.OutToBase(value);
    ExpectConvertedNear(value.GetNumber(), 100.0);
    converter.BaseToIn(value);
    ExpectConvertedNear(value.GetNumber(), 212.0);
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

    struct Case
    {
        int in;
        int out;
        const char* what;
    };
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

} // namespace UnitConverterTestNs
