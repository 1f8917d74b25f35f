#include "experimentcontrol/conditions/ConditionTester.h"

#include "base/numeric/ZDoubleHelper.h"

#include <gtest/gtest.h>

#include <QVector>

#include <memory>

namespace ConditionTesterTestNs {

using Mode = ZData::TriggerMode;

struct Case
{
    const char* name;
    Mode::Enum kind;
    double level;
    QVector<double> values;
    // The index of the first value that passes, or -1.
    int firesAt;
};

int FirstPassing(ConditionTester& tester, const QVector<double>& values)
{
    for (int i = 0; i < values.size(); ++i)
        if (tester.Test(ZDataValue(values.at(i))))
            return i;
    return -1;
}

TEST(ConditionTester, EachKindFiresAtTheFirstValueThatMeetsIt)
{
    const double nan = ZDoubleHelper::Nan;
    const Case cases[] = {
        { "rises through the level", Mode::PositiveEdge, 10, { 9, 10 }, 1 },
        { "rises from the level", Mode::PositiveEdge, 10, { 10, 10 }, 1 },
        { "first value alone never fires", Mode::PositiveEdge, 10, { 12 }, -1 },
        { "rising never from above", Mode::PositiveEdge, 10, { 12, 13, 14 }, -1 },
        { "falls below", Mode::NegativeEdge, 0, { 1, -1 }, 1 },
        { "at the level is above", Mode::IsAbove, 0, { 0 }, 0 },
        { "within the tolerance is above", Mode::IsAbove, 0, { -1e-17 }, 0 },
        { "outside the tolerance is not", Mode::IsAbove, 0, { -1e-15 }, -1 },
        { "NaN counts as above", Mode::IsAbove, 0, { nan }, 0 },
        { "NaN is not below", Mode::IsBelow, 0, { nan }, -1 },
        { "NaN never equals", Mode::Equals, 0, { nan }, -1 },
        { "below", Mode::IsBelow, 5, { 7, 5.5, 5 }, 2 },
        { "equals", Mode::Equals, 2, { 1, 2.5, 2 }, 2 },
        { "none passes everything", Mode::None, 0, { -100 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ConditionTester> tester = ConditionTester::Make(c.kind, ZDataValue(c.level));
        ASSERT_NE(tester, nullptr);
        EXPECT_EQ(FirstPassing(*tester, c.values), c.firesAt);
    }
}

TEST(ConditionTester, ImmediateHasNoValueTest)
{
    EXPECT_EQ(ConditionTester::Make(Mode::Immediate, ZDataValue(0.0)), nullptr);
}

TEST(ConditionTester, ResetForgetsThePreviousValueOfAnEdge)
{
    std::unique_ptr<ConditionTester> tester = ConditionTester::Make(Mode::PositiveEdge, ZDataValue(10.0));
    EXPECT_FALSE(tester->Test(ZDataValue(5.0)));
    tester->Reset();
    // After the reset 11 is a first value again, not a crossing.
    EXPECT_FALSE(tester->Test(ZDataValue(11.0)));
    EXPECT_FALSE(tester->Test(ZDataValue(12.0)));
}

} // namespace ConditionTesterTestNs
