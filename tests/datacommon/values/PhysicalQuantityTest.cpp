#include "datacommon/values/ZPhysicalQuantity.h"
#include "datacommon/values/ZStatisticsInfo.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace PhysicalQuantityTestNs {

using U = ZData::UnitType;

constexpr U::Enum Code(int code)
{
    return static_cast<U::Enum>(code);
}

ZDataValue WithFlags(double number, quint32 flags)
{
    ZDataValue value(number);
    value.SetFlags(flags);
    return value;
}

TEST(PhysicalQuantityTest, ConstructionAndValidity)
{
    const ZPhysicalQuantity empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetUnit(), U::Unitless);
    EXPECT_TRUE(empty.GetValidFlag());

    const ZPhysicalQuantity fromValue(
        WithFlags(2.5, ZDataValue::Selected | ZDataValue::ImaginaryKind), U::Meters);
    EXPECT_EQ(fromValue.GetFlags(), ZDataValue::Selected | ZDataValue::ImaginaryKind);
    EXPECT_EQ(fromValue.GetNumber(), 2.5);
    EXPECT_EQ(fromValue.GetUnit(), U::Meters);

    const ZPhysicalQuantity fromInt(3, U::Seconds);
    EXPECT_EQ(fromInt.GetFlags(), static_cast<quint32>(ZDataValue::RealKind));
    EXPECT_EQ(fromInt.GetNumber(), 3.0);

    ZPhysicalQuantity cleared(4.0, U::Hertz);
    cleared.SetValid(false);
    const ZPhysicalQuantity copy(cleared);
    EXPECT_FALSE(copy.GetValidFlag());

    struct Case
    {
        const char* name;
        ZPhysicalQuantity quantity;
        bool valid;
    };
    const Case cases[] = {
        { "real", ZPhysicalQuantity(1.0, U::Meters), true },
        { "valid flag cleared", cleared, false },
        { "empty", ZPhysicalQuantity(), false },
        { "imaginary", ZPhysicalQuantity(WithFlags(1, ZDataValue::ImaginaryKind), U::Meters), false },
        { "NaN", ZPhysicalQuantity(std::nan(""), U::Meters), false },
        { "invalid mark", ZPhysicalQuantity(WithFlags(1, 0x40000000u | ZDataValue::RealKind), U::Meters),
            false },
        { "text kind", ZPhysicalQuantity(WithFlags(1, ZDataValue::TextKind), U::Meters), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.quantity.IsValid(), c.valid);
    }
}

TEST(PhysicalQuantityTest, TakesPartInDataValueArithmetic)
{
    const ZDataValue sum = ZPhysicalQuantity(2.0, U::Meters) + ZPhysicalQuantity(3.0, U::Feet);
    EXPECT_EQ(sum.GetNumber(), 5.0);
    EXPECT_TRUE(ZPhysicalQuantity(1.0, U::Meters) == ZPhysicalQuantity(1.0000000001, U::Seconds));
}

TEST(PhysicalQuantityTest, XmlRoundTrip)
{
    const ZPhysicalQuantity quantities[] = {
        ZPhysicalQuantity(98765.4321, U::Meters),
        ZPhysicalQuantity(WithFlags(-0.1, ZDataValue::Excluded | ZDataValue::ImaginaryKind), U::Hertz),
        ZPhysicalQuantity(std::numeric_limits<double>::max(), Code(0x8005)),
        ZPhysicalQuantity(WithFlags(0, ZDataValue::EmptyKind), U::NoUnit),
    };
    QDomDocument document;
    for (const ZPhysicalQuantity& original : quantities) {
        SCOPED_TRACE(original.GetNumber());
        ZPhysicalQuantity quantity(original);
        QDomElement element = document.createElement(QStringLiteral("Stat"));
        quantity.Save(element);
        EXPECT_EQ(element.attribute(QStringLiteral("Units")),
            QString::number(static_cast<int>(original.GetUnit())));
        EXPECT_FALSE(element.hasChildNodes());

        // The valid flag is the reader's own: neither saved nor read.
        ZPhysicalQuantity read(7.0, U::Days);
        read.SetValid(false);
        read.Open(element);
        EXPECT_EQ(read.GetFlags(), original.GetFlags());
        EXPECT_EQ(read.GetNumber(), original.GetNumber());
        EXPECT_EQ(read.GetUnit(), original.GetUnit());
        EXPECT_FALSE(read.GetValidFlag());
    }
}

TEST(PhysicalQuantityTest, XmlOpenOfOlderAndDamagedElements)
{
    struct Case
    {
        const char* xml;
        double number;
        quint32 flags;
        int unit;
    };
    const Case cases[] = {
        { R"(<Q Value="98765.4" Attribute="1" Units="1280"/>)", 98765.4, 1, 1280 },
        { R"(<Q Value="3" Attribute="1"/>)", 3, 1, 0 },
        { R"(<Q Value="3" Attribute="1" Units="metres"/>)", 3, 1, 0 },
        { R"(<Q Value="3" Units="-1"/>)", 3, 0, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QString::fromUtf8(c.xml)));
        QDomElement element = document.documentElement();
        ZPhysicalQuantity read(1.0, U::Days);
        read.Open(element);
        EXPECT_EQ(read.GetNumber(), c.number);
        EXPECT_EQ(read.GetFlags(), c.flags);
        EXPECT_EQ(static_cast<int>(read.GetUnit()), c.unit);
    }
}

TEST(PhysicalQuantityTest, TextForms)
{
    struct Case
    {
        ZPhysicalQuantity quantity;
        const char* text;
        const char* debug;
    };
    const Case cases[] = {
        { ZPhysicalQuantity(2.0, U::Hertz), "2.000000 Hertz", "{Value: 2, Units: 7936}" },
        { ZPhysicalQuantity(0.1, U::Seconds), "0.100000 Seconds", "{Value: 0.1, Units: 256}" },
        { ZPhysicalQuantity(-1234.5, U::NanometersPerSecond), "-1234.500000 nmps",
            "{Value: -1234.5, Units: 2313}" },
        { ZPhysicalQuantity(WithFlags(3, ZDataValue::ImaginaryKind), U::Degrees), "nan Deg",
            "{Value: nan, Units: 2561}" },
        { ZPhysicalQuantity(0.0, U::NoUnit), "0.000000 None", "{Value: 0, Units: -1}" },
        { ZPhysicalQuantity(1.0, U::Unitless), "1.000000 Unitless", "{Value: 1, Units: 0}" },
        { ZPhysicalQuantity(1.0, Code(5)), "1.000000 ***Bad value***", "{Value: 1, Units: 5}" },
        { ZPhysicalQuantity(1.0, U::CustomUnit), "1.000000 ***Bad value***", "{Value: 1, Units: 32768}" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.quantity.ToString(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.quantity.ToDebugString(), QString::fromUtf8(c.debug));
    }
}

TEST(PhysicalQuantityTest, UnitSymbols)
{
    struct Case
    {
        int unit;
        const char* symbol;
    };
    const Case cases[] = {
        { 256, "Seconds" },
        { 261, "Days" },
        { 262, "***Bad value***" },
        { 1285, "***Bad value***" },
        { 1286, "km" },
        { 1537, "lbs" },
        { 2049, "grav" },
        { 2308, "knots" },
        { 3073, "Degps2" },
        { 7939, "GigaHertz" },
        { 7940, "***Bad value***" },
        { -2, "***Bad value***" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(SamplingRateUnitSymbol(Code(c.unit)), QString::fromUtf8(c.symbol));
    }
}

TEST(PhysicalQuantityTest, NewStatisticsRecordHoldsNothingValid)
{
    const ZStatisticsInfo info;
    EXPECT_FALSE(info.mComplete);
    EXPECT_FALSE(info.mCollecting);
    EXPECT_FALSE(info.mReplaying);
    EXPECT_EQ(info.mPercentComplete, 0);
    EXPECT_EQ(info.mInput, 0);
    EXPECT_EQ(info.mDataSetID, ZData::NullSetID);
    EXPECT_TRUE(info.mModes.isEmpty());

    ASSERT_EQ(info.mStatistics.size(), 9);
    EXPECT_EQ(info.mStatistics[0].GetNumber(), 1.7976931348623157e308);
    EXPECT_EQ(info.mStatistics[1].GetNumber(), -1.7976931348623157e308);
    for (int i = 0; i < info.mStatistics.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 1) {
            EXPECT_EQ(info.mStatistics[i].GetNumber(), 0.0);
        }
        EXPECT_EQ(info.mStatistics[i].GetUnit(), U::Unitless);
        EXPECT_FALSE(info.mStatistics[i].IsValid());
    }
}

} // namespace PhysicalQuantityTestNs
