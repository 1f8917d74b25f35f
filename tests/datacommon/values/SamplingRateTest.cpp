#include "datacommon/values/SamplingRate.h"
#include "datacommon/values/ZDuration.h"

#include "datacommon/enums/ZUnitEnums.h"
#include "doubles/FakeHWResourceInfo.h"
#include "support/EnglishTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace SamplingRateTestNs {

using U = ZData::UnitType;

constexpr double kMax = std::numeric_limits<double>::max();

ZDataValue WithFlags(double number, quint32 flags)
{
    ZDataValue value(number);
    value.SetFlags(flags);
    return value;
}

TEST(SamplingRateTest, ConversionTable)
{
    struct Case
    {
        double value;
        U::Enum from, to;
        bool converts;
        double expected; // in the target unit, or the unchanged value
    };
    const Case cases[] = {
        { 200, U::Microseconds, U::Hertz, true, 5000 },
        { 5000, U::Hertz, U::Microseconds, true, 200 },
        { 2, U::Days, U::Seconds, true, 172800 },
        { 36, U::Hours, U::Days, true, 1.5 },
        { 7200, U::Seconds, U::Hours, true, 2 },
        { 0.5, U::Milliseconds, U::Hertz, true, 2000 },
        { 2, U::KiloHertz, U::Seconds, true, 0.0005 },
        { 4, U::MegaHertz, U::Hertz, true, 4e6 },
        { 2e-9, U::Seconds, U::GigaHertz, true, 0.5 },
        { 3, U::GigaHertz, U::Seconds, true, 1.0 / 3e9 },
        { 2, U::Minutes, U::Hertz, false, 2 },
        { 2, U::Hours, U::Minutes, false, 2 },
        { 1, U::KiloHertz, U::MegaHertz, false, 1 },
        { 5, U::Unitless, U::Hertz, false, 5 },
        { 5, U::NoUnit, U::Seconds, false, 5 },
        // The own unit always succeeds, entry or not.
        { 2, U::Minutes, U::Minutes, true, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " from " << c.from << " to " << c.to);
        SamplingRate rate(c.value, c.from);
        EXPECT_EQ(rate.ConvertTo(c.to), c.converts);
        EXPECT_EQ(rate.GetUnit(), c.converts ? c.to : c.from);
        EXPECT_NEAR(rate.GetNumber(), c.expected, std::fabs(c.expected) * 1e-12);
    }
}

TEST(SamplingRateTest, CanConvertToFollowsTheTableOnly)
{
    EXPECT_TRUE(SamplingRate(1, U::Seconds).CanConvertTo(U::Seconds));
    EXPECT_TRUE(SamplingRate(1, U::Seconds).CanConvertTo(U::GigaHertz));
    EXPECT_FALSE(SamplingRate(1, U::Minutes).CanConvertTo(U::Minutes));
    EXPECT_FALSE(SamplingRate(1, U::Minutes).CanConvertTo(U::Hertz));
    EXPECT_FALSE(SamplingRate().CanConvertTo(U::Hertz));
}

TEST(SamplingRateTest, ConversionMakesARealValidValue)
{
    SamplingRate marked(
        ZPhysicalQuantity(WithFlags(0.5, ZDataValue::Selected | ZDataValue::RealKind), U::Seconds));
    marked.SetValid(false);

    SamplingRate sameUnit(marked);
    EXPECT_TRUE(sameUnit.ConvertTo(U::Seconds));
    EXPECT_EQ(sameUnit.GetFlags(), ZDataValue::Selected | ZDataValue::RealKind);
    EXPECT_FALSE(sameUnit.GetValidFlag());

    SamplingRate converted(marked);
    EXPECT_TRUE(converted.ConvertTo(U::Hertz));
    EXPECT_EQ(converted.GetFlags(), static_cast<quint32>(ZDataValue::RealKind));
    EXPECT_EQ(converted.GetNumber(), 2.0);
    EXPECT_TRUE(converted.GetValidFlag());

    SamplingRate imaginary(ZPhysicalQuantity(WithFlags(2, ZDataValue::ImaginaryKind), U::Hertz));
    EXPECT_TRUE(imaginary.ConvertTo(U::Seconds));
    EXPECT_EQ(imaginary.GetKind(), ZDataValue::RealKind);
    EXPECT_TRUE(std::isnan(imaginary.GetNumber()));
}

TEST(SamplingRateTest, ConvertedCopiesAndTexts)
{
    const SamplingRate twoMinutes(2, U::Minutes);
    const SamplingRate hertz = twoMinutes.toHertz();
    EXPECT_EQ(hertz.GetUnit(), U::Minutes);
    EXPECT_EQ(hertz.GetNumber(), 2.0);
    EXPECT_EQ(twoMinutes.toSeconds().GetNumber(), 120.0);
    EXPECT_EQ(twoMinutes.GetUnit(), U::Minutes);

    const SamplingRate twoHertz(2, U::Hertz);
    EXPECT_EQ(twoHertz.ToString(), QStringLiteral("2.000000 Hertz"));
    EXPECT_EQ(twoHertz.ToString(U::Seconds), QStringLiteral("0.500000 Seconds"));
    EXPECT_EQ(twoHertz.ToString(U::Minutes), QStringLiteral("2.000000 Hertz"));
    EXPECT_EQ(SamplingRate(0.123456789, U::Hertz).ToDebugString(),
        QStringLiteral("{Value: 0.123457, UnitType: 7936}"));
    // Called through the base, the rate's own debug form answers.
    const ZPhysicalQuantity& base = twoHertz;
    EXPECT_EQ(base.ToDebugString(), QStringLiteral("{Value: 2, UnitType: 7936}"));
}

TEST(SamplingRateTest, ClassConstants)
{
    EXPECT_EQ(SamplingRate::Fastest.GetNumber(), kMax);
    EXPECT_EQ(SamplingRate::Fastest.GetUnit(), U::Hertz);
    EXPECT_EQ(SamplingRate::Slowest.GetNumber(), kMax);
    EXPECT_EQ(SamplingRate::Slowest.GetUnit(), U::Seconds);
    EXPECT_EQ(SamplingRate::Null.GetNumber(), 0.0);
    EXPECT_EQ(SamplingRate::Null.GetUnit(), U::NoUnit);
    EXPECT_EQ(SamplingRate::Null.ToString(), QStringLiteral("0.000000 None"));
    EXPECT_EQ(SamplingRate::sRateUnitFormat, QStringLiteral("%1 %2"));
    EXPECT_TRUE(SamplingRate::sHourSymbol.isEmpty());
    EXPECT_TRUE(SamplingRate::sDaySymbol.isEmpty());
    // 30 entries, filled before main.
    int entries = 0;
    for (const auto& row : SamplingRate::sConversionTable)
        entries += row.size();
    EXPECT_EQ(entries, 30);
}

TEST(SamplingRateTest, BestUnit)
{
    struct Case
    {
        double seconds;
        U::Enum unit;
    };
    const Case cases[] = {
        { 1, U::Hertz },
        { 1.0000001, U::Seconds },
        { 0.0010001, U::Hertz },
        { 0.001, U::KiloHertz },
        { 0.000001, U::MegaHertz },
        { 0.0000010001, U::KiloHertz },
        { 1e-9, U::GigaHertz },
        { 0, U::GigaHertz },
        { -5, U::GigaHertz },
        { std::nan(""), U::Seconds },
        { 60, U::Seconds },
        { 60.5, U::Minutes },
        { 3599, U::Minutes },
        { 3600, U::Hours },
        { 86399, U::Hours },
        { 86400, U::Days },
        { std::numeric_limits<double>::infinity(), U::Days },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(SamplingRate::DetermineBestUnit(c.seconds), c.unit);
    }
}

class SamplingRateFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        mNames.SetName(U::Hertz, QStringLiteral("Hz"));
        mNames.SetName(U::KiloHertz, QStringLiteral("kHz"));
        mNames.SetName(U::MegaHertz, QStringLiteral("MHz"));
        mNames.SetName(U::Seconds, QStringLiteral("s"));
        mNames.SetName(U::Minutes, QStringLiteral("min"));
        mNames.SetName(U::Hours, QStringLiteral("h"));
        mNames.SetName(U::Days, QStringLiteral("d"));
    }

    void TearDown() override
    {
        SamplingRate::sRateUnitFormat = QStringLiteral("%1 %2");
        SamplingRate::sHourSymbol.clear();
        SamplingRate::sDaySymbol.clear();
    }

    FakeHWResourceInfo mNames;
};

TEST_F(SamplingRateFormatTest, ShowsTheRateInItsBestUnit)
{
    struct Case
    {
        double value;
        U::Enum unit;
        const char* text;
    };
    const Case cases[] = {
        { 0.5, U::Seconds, "2.0 Hz" },
        { 0.001, U::Seconds, "1.0 kHz" },
        { 30, U::Seconds, "30.0 s" },
        { 120, U::Seconds, "2.0 min" },
        { 86400, U::Seconds, "1.0 d" },
        { 4, U::Hertz, "4.0 Hz" },
        { 2.5e6, U::Hertz, "2.5 MHz" },
        // No direct entry: through seconds.
        { 2, U::Minutes, "2.0 min" },
        { 90, U::Minutes, "1.5 h" },
        { 0.5, U::Milliseconds, "2.0 kHz" },
        { 48, U::Hours, "2.0 d" },
        { 2, U::KiloHertz, "2.0 kHz" },
        // No entry at all: the number stays, read as seconds to choose the unit.
        { 5, U::Unitless, "5.0 s" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SamplingRate(c.value, c.unit).FormatSamplingRate(FixedDecimalsOutput, 1),
            QString::fromUtf8(c.text));
    }
}

TEST_F(SamplingRateFormatTest, HourAndDaySymbolsAndFormatReplaceTheDefaults)
{
    SamplingRate::sHourSymbol = QStringLiteral("hours");
    SamplingRate::sDaySymbol = QStringLiteral("days");
    SamplingRate::sRateUnitFormat = QStringLiteral("%2: %1");
    EXPECT_EQ(SamplingRate(90, U::Minutes).FormatSamplingRate(SignificantFiguresOutput, 2),
        QStringLiteral("hours: 1.5"));
    EXPECT_EQ(SamplingRate(3, U::Days).FormatSamplingRate(FixedDecimalsOutput, 0), QStringLiteral("days: 3"));
    EXPECT_EQ(
        SamplingRate(2, U::Minutes).FormatSamplingRate(FixedDecimalsOutput, 0), QStringLiteral("min: 2"));

    ZPhysicalQuantity imaginary(WithFlags(2, ZDataValue::ImaginaryKind), U::Seconds);
    EXPECT_EQ(SamplingRate(imaginary).FormatSamplingRate(FixedDecimalsOutput, 1), QStringLiteral("s: NaN"));
}

TEST(DurationTest, ConversionTable)
{
    struct Case
    {
        double value;
        U::Enum from, to;
        bool converts;
        double expected;
    };
    const Case cases[] = {
        { 90, U::Seconds, U::Minutes, true, 1.5 },
        { 2, U::Hours, U::Seconds, true, 7200 },
        { 2, U::Hours, U::Minutes, false, 2 },
        { 2, U::Minutes, U::Minutes, false, 2 },
        { 2, U::Seconds, U::Seconds, true, 2 },
        { 1.5, U::Seconds, U::Milliseconds, true, 1500 },
        { 250, U::Milliseconds, U::Seconds, true, 0.25 },
        { 3, U::Seconds, U::Microseconds, true, 3e6 },
        { 5e5, U::Microseconds, U::Seconds, true, 0.5 },
        { 1, U::Days, U::Seconds, false, 1 },
        { 1, U::Seconds, U::Hertz, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " from " << c.from << " to " << c.to);
        ZDuration duration(c.value, c.from);
        EXPECT_EQ(duration.CanConvertTo(c.to), c.converts);
        EXPECT_EQ(duration.ConvertTo(c.to), c.converts);
        EXPECT_EQ(duration.GetUnit(), c.converts ? c.to : c.from);
        EXPECT_NEAR(duration.GetNumber(), c.expected, std::fabs(c.expected) * 1e-12);
    }

    ZDuration marked;
    static_cast<ZDataValue&>(marked) = ZDataValue(ZDataValue::Excluded, 60);
    marked.SetUnit(U::Seconds);
    ASSERT_TRUE(marked.ConvertTo(U::Minutes));
    EXPECT_EQ(marked.GetFlags(), static_cast<quint32>(ZDataValue::RealKind));

    EXPECT_EQ(ZDuration::Shortest.GetNumber(), 0.0);
    EXPECT_EQ(ZDuration::Shortest.GetUnit(), U::Seconds);
    EXPECT_EQ(ZDuration::Longest.GetNumber(), kMax);
    EXPECT_EQ(ZDuration::Longest.GetUnit(), U::Seconds);
    EXPECT_EQ(ZDuration::Null.GetUnit(), U::NoUnit);
    EXPECT_EQ(ZDuration(90, U::Seconds).ToString(), QStringLiteral("90.000000 Seconds"));
}

TEST_F(SamplingRateFormatTest, InterfaceTextsComeFromTheEnglishStringFile)
{
    SamplingRate::LoadNumberedTexts();
    EXPECT_EQ(SamplingRate::sRateUnitFormat, QStringLiteral("%1 %2"));
    EXPECT_EQ(SamplingRate(3, U::Days).FormatSamplingRate(FixedDecimalsOutput, 0), QStringLiteral("3 days"));
    EXPECT_EQ(
        SamplingRate(2, U::Hours).FormatSamplingRate(FixedDecimalsOutput, 0), QStringLiteral("2 hours"));
}

} // namespace SamplingRateTestNs
