#include "datacommon/values/ZCalcDataHistory.h"

#include <gtest/gtest.h>

namespace CalcDataHistoryTestNs {

ZDataPoint2D Point(double x, double y, unsigned int attributes = 0)
{
    return ZDataPoint2D(ZDataValue(x), ZDataValue(attributes, y));
}

TEST(CalcDataHistoryTest, CountBoundedHistoryIsFullOnlyAtItsSpan)
{
    ZCalcDataHistory history(2);
    EXPECT_FALSE(history.AddHistoryPoint(Point(0, 10)));
    EXPECT_TRUE(history.AddHistoryPoint(Point(1, 11)));
    EXPECT_TRUE(history.AddHistoryPoint(Point(2, 12)));
    EXPECT_EQ(history.GetPointCount(), 2);

    HistoryPoint point;
    ASSERT_TRUE(history.GetPreviousPoint(0, point));
    EXPECT_EQ(point.y.GetNumber(), 12.0);
    ASSERT_TRUE(history.GetPreviousPoint(1, point));
    EXPECT_EQ(point.y.GetNumber(), 11.0);
    EXPECT_EQ(point.independentValue.GetNumber(), 1.0);
    EXPECT_FALSE(history.GetPreviousPoint(2, point));
    ASSERT_TRUE(history.GetOldestPoint(point));
    EXPECT_EQ(point.x.GetNumber(), 1.0);

    // The third form keeps the row's own independent value.
    history.AddHistoryPoint(Point(3, 13), ZDataValue(30.0));
    history.GetPreviousPoint(0, point);
    EXPECT_EQ(point.independentValue.GetNumber(), 30.0);

    history.SetHistorySpan(3);
    EXPECT_EQ(history.GetPointCount(), 0);
    EXPECT_FALSE(history.GetOldestPoint(point));
}

TEST(CalcDataHistoryTest, TimeBoundedHistoryDropsPointsOlderThanItsSpan)
{
    ZCalcDataHistory history;
    history.SetHistoryTimeSpan(1.0);
    for (double x : { 0.0, 0.5, 1.0 })
        EXPECT_TRUE(history.AddHistoryPointInTime(Point(x, x)));
    EXPECT_EQ(history.GetPointCount(), 3);
    history.AddHistoryPointInTime(Point(1.6, 1.6));
    EXPECT_EQ(history.GetPointCount(), 2);
    HistoryPoint oldest;
    history.GetOldestPoint(oldest);
    EXPECT_EQ(oldest.x.GetNumber(), 1.0);
    // Points beyond the count span are refused even when held.
    HistoryPoint point;
    EXPECT_FALSE(history.GetPreviousPoint(0, point));
}

TEST(CalcDataHistoryTest, UnconditionalAddsGrowTheSpanAndIteratorsSurviveErasing)
{
    ZCalcDataHistory history;
    history.SetHistoryTimeSpan(10.0);
    for (int i = 0; i < 3; ++i)
        history.AddHistoryPointInTime(Point(i, i));
    ASSERT_EQ(history.GetPointCount(), 3);
    EXPECT_EQ(history.GetHistorySpan(), 0u);
    EXPECT_TRUE(history.AddHistoryPointUnconditionally(Point(3, 3)));
    EXPECT_EQ(history.GetHistorySpan(), 4u);

    ZCalcDataHistory::Iterator it = history.Get1stHistoryPointIterator();
    ++it;
    ++it;
    const HistoryPoint* kept = &*it;
    ZCalcDataHistory::Iterator rest = history.EraseIteratedPoints(it);
    EXPECT_EQ(history.GetPointCount(), 2);
    EXPECT_EQ(rest->x.GetNumber(), 2.0);
    EXPECT_EQ(&*rest, kept);
    EXPECT_EQ(rest, history.Get1stHistoryPointIterator());
}

TEST(CalcDataHistoryTest, CompositeAttributesOfTheValues)
{
    ZCalcDataHistory history(3);
    EXPECT_EQ(history.CompositeHistoryAttributes(), 0u);
    history.AddHistoryPoint(Point(0, 1, 0x400));
    EXPECT_EQ(history.CompositeHistoryAttributes(), 0x400u);
    history.AddHistoryPoint(Point(1, 1, 0x800));
    EXPECT_EQ(history.CompositeHistoryAttributes(), 0xC00u);
    history.ClearHistory();
    EXPECT_EQ(history.GetPointCount(), 0);
    EXPECT_EQ(history.GetHistorySpan(), 3u);
}

} // namespace CalcDataHistoryTestNs
