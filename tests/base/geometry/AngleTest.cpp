#include "base/geometry/ZAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(AngleTest, WrappingAngleStaysWithinOneTurn)
{
    ZAngle angle(350.0, true);
    angle += 20.0;
    EXPECT_DOUBLE_EQ(angle.Deg(), 10.0);
    angle -= ZAngle(30, false);
    EXPECT_DOUBLE_EQ(angle.Deg(), -20.0);
    angle *= 40;
    EXPECT_DOUBLE_EQ(angle.Deg(), -80.0); // -800 wraps with the sign kept
    angle /= 0.1;
    EXPECT_NEAR(angle.Deg(), -80.0, 1e-9); // -800 again
    angle = 720;
    EXPECT_DOUBLE_EQ(angle.Deg(), 0.0);
    angle = 360.0;
    EXPECT_DOUBLE_EQ(angle.Deg(), 360.0); // a full turn survives
    angle = -360;
    EXPECT_DOUBLE_EQ(angle.Deg(), -360.0);
    EXPECT_DOUBLE_EQ(ZAngle(-30.0, true).Deg(), -30.0);
    EXPECT_DOUBLE_EQ(ZAngle(-750, true).Deg(), -30.0);
}

TEST(AngleTest, NonWrappingAngleKeepsPlainArithmetic)
{
    ZAngle angle(350.0, false);
    angle += 20;
    EXPECT_DOUBLE_EQ(angle.Deg(), 370.0);
    angle *= 2.0;
    EXPECT_DOUBLE_EQ(angle.Deg(), 740.0);
    EXPECT_DOUBLE_EQ(ZAngle(false).Deg(), 0.0);
}

TEST(AngleTest, AssignmentCopiesTheValueButNotTheWrapFlag)
{
    ZAngle wrapping(true);
    wrapping = ZAngle(400.0, false);
    EXPECT_DOUBLE_EQ(wrapping.Deg(), 40.0);
    wrapping += 350.0;
    EXPECT_DOUBLE_EQ(wrapping.Deg(), 30.0); // still wraps

    ZAngle plain(false);
    plain = ZAngle(10.0, true);
    plain += 355.0;
    EXPECT_DOUBLE_EQ(plain.Deg(), 365.0); // still does not wrap

    const ZAngle copy(ZAngle(10.0, true));
    ZAngle copied = copy;
    copied += 355.0;
    EXPECT_DOUBLE_EQ(copied.Deg(), 5.0); // the copy constructor takes the flag
}

TEST(AngleTest, NormalFormsAndQuadrants)
{
    struct Case
    {
        double degrees;
        double normal;
        double second;
        int quadrant;
    };
    const Case cases[] = {
        { -30, -30, 330, 4 },
        { 0, 0, 0, 1 },
        { 89.5, 89.5, 89.5, 1 },
        { 90, 90, 90, 2 },
        { 200, 200, 200, 3 },
        { 270, 270, 270, 4 },
        { 360, 360, 360, 1 },
        { -360, -360, 0, 1 },
        { 725, 5, 5, 1 },
        { -100, -100, 260, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const ZAngle angle(c.degrees, false);
        EXPECT_DOUBLE_EQ(angle.GetNormalForm().Deg(), c.normal);
        EXPECT_DOUBLE_EQ(angle.GetSecondNormalForm().Deg(), c.second);
        EXPECT_EQ(angle.Quadrant(), c.quadrant);
    }
    EXPECT_EQ(ZAngle(std::numeric_limits<double>::quiet_NaN(), false).Quadrant(), 1);
    ZAngle normal = ZAngle(10.0, false).GetNormalForm();
    normal += 355.0;
    EXPECT_DOUBLE_EQ(normal.Deg(), 5.0); // normal forms wrap
}

TEST(AngleTest, Normalize2GivesZeroToFullTurn)
{
    struct Case
    {
        double degrees;
        double expected;
    };
    const Case cases[] = { { -360, 0 }, { 720, 0 }, { 360, 360 }, { -30, 330 }, { 45, 45 }, { -390, 330 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_DOUBLE_EQ(ZAngle::Normalize2(c.degrees), c.expected);
        EXPECT_FLOAT_EQ(ZAngle::Normalize2(static_cast<float>(c.degrees)), static_cast<float>(c.expected));
        EXPECT_EQ(ZAngle::Normalize2(static_cast<int>(c.degrees)), static_cast<int>(c.expected));
    }
}

TEST(AngleTest, NegateNeverGivesNegativeZero)
{
    struct Case
    {
        double degrees;
        double expected;
    };
    const Case cases[] = { { 30, -30 }, { -390, 30 }, { 360, -360 }, { 0, 0 }, { 1e-9, 0 }, { -1e-9, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const ZAngle negated = ZAngle::Negate(ZAngle(c.degrees, false));
        EXPECT_DOUBLE_EQ(negated.Deg(), c.expected);
        EXPECT_FALSE(std::signbit(negated.Deg()) && negated.Deg() == 0.0);
    }
    ZAngle negated = ZAngle::Negate(ZAngle(10.0, false));
    negated -= 355.0;
    EXPECT_DOUBLE_EQ(negated.Deg(), -5.0); // the result wraps
}

TEST(AngleTest, RadiansAndTrigonometry)
{
    const ZAngle angle(30.0, false);
    EXPECT_DOUBLE_EQ(angle.Rad(), 30.0 * 0.017453292519943295);
    EXPECT_NEAR(angle.Sin(), 0.5, 1e-5);
    EXPECT_NEAR(angle.Cos(), std::sqrt(3.0) / 2, 1e-5);
    EXPECT_NEAR(angle.Tan(), 1 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(ZAngle(-135.0, false).Sin(), -std::sqrt(0.5), 1e-5);
}
