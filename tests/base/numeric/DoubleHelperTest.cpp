#include "base/numeric/ZDoubleHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

TEST(DoubleHelperTest, ConstantsAreTheDocumentedDoubles)
{
    EXPECT_TRUE(std::isinf(ZDoubleHelper::Infinity) && ZDoubleHelper::Infinity > 0);
    std::uint64_t bits = 0;
    const double nan = ZDoubleHelper::Nan;
    std::memcpy(&bits, &nan, sizeof bits);
    EXPECT_EQ(bits, 0x7FF8000000000000ull);
    EXPECT_EQ(ZDoubleHelper::Max, 1.7976931348623157e308);
    EXPECT_EQ(ZDoubleHelper::Min, 2.2250738585072014e-308);
}

TEST(DoubleHelperTest, ValidityRejectsNanInfinityAndTheNoValueMarker)
{
    struct Case
    {
        double value;
        bool nan;
        bool infinite;
        bool valid;
    };
    const Case cases[] = {
        { 0.0, false, false, true },
        { 1e308, false, false, true },
        { ZDoubleHelper::Max, false, false, false },
        { -ZDoubleHelper::Max, false, false, false },
        { ZDoubleHelper::Infinity, false, true, false },
        { -ZDoubleHelper::Infinity, false, true, false },
        { ZDoubleHelper::Nan, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ZDoubleHelper::IsNan(c.value), c.nan);
        EXPECT_EQ(ZDoubleHelper::IsInfinite(c.value), c.infinite);
        EXPECT_EQ(ZDoubleHelper::IsValid(c.value), c.valid);
    }
}

TEST(DoubleHelperTest, ComparisonsAreStrictAgainstTheTolerance)
{
    EXPECT_EQ(ZDoubleHelper::Compare(1.0, 1.0 + 1e-17), 0);
    EXPECT_EQ(ZDoubleHelper::Compare(1.0, 2.0, 0.5), -1);
    EXPECT_EQ(ZDoubleHelper::Compare(2.0, 1.0, 0.5), 1);
    EXPECT_EQ(ZDoubleHelper::Compare(1.0, 1.5, 0.5), -1); // a difference equal to the tolerance is outside it

    EXPECT_TRUE(ZDoubleHelper::Equals(0.1 + 0.2, 0.3, 1e-12));
    EXPECT_FALSE(ZDoubleHelper::Equals(1.0, 1.0, 0.0));
    EXPECT_FALSE(ZDoubleHelper::IsZero(0.0, 0.0));
    EXPECT_TRUE(ZDoubleHelper::IsZero(1e-17));

    // NaN is never within a tolerance and compares as "greater".
    EXPECT_FALSE(ZDoubleHelper::Equals(ZDoubleHelper::Nan, ZDoubleHelper::Nan, 1.0));
    EXPECT_FALSE(ZDoubleHelper::IsZero(ZDoubleHelper::Nan, 1.0));
    EXPECT_EQ(ZDoubleHelper::Compare(ZDoubleHelper::Nan, 1.0, 1.0), 1);
}

TEST(DoubleHelperTest, IsIntegerLooksAtFloorAndCeilingAtEveryMagnitude)
{
    struct Case
    {
        double value;
        double tolerance;
        bool integer;
    };
    const Case cases[] = {
        { 2.9999999, 1e-6, true }, // near the ceiling
        { 3.0000001, 1e-6, true }, // near the floor
        { 2.5, 1e-6, false },
        { -7.0, 1e-9, true },
        { -6.9999999, 1e-6, true },
        // Beyond the range of a 32-bit integer.
        { 3e9, 1e-6, true },
        { 3e9 + 0.5, 1e-6, false },
        { -5e12 - 0.25, 1e-6, false },
        { 1e300, 1e-6, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ZDoubleHelper::IsInteger(c.value, c.tolerance), c.integer);
    }
}

TEST(DoubleHelperTest, NumberOfSignificantDigitsCountsTheDecimalsTheFractionNeeds)
{
    struct Case
    {
        double value;
        int decimals;
    };
    const Case cases[] = {
        { 3.25, 2 },
        { 0.1, 1 },
        { 7.0, 0 },
        { -12.125, 3 },
        { 0.3333333333333333, 15 },
        { 123456789012345.0, 0 },
        { 0.0, 0 },
        { 1e20, 0 },
        { ZDoubleHelper::Infinity, 0 },
        { ZDoubleHelper::Nan, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ZDoubleHelper::GetNumberOfSignificantDigits(c.value), c.decimals);
    }
}
