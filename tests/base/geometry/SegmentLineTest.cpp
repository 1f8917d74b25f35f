#include "base/geometry/QLineHelper.h"
#include "base/geometry/ZSegmentLine.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SegmentLineTest, ClosestPointOnSegmentHoldsTheEnds)
{
    struct Case
    {
        QPointF point;
        QPointF closest;
        bool inside;
    };
    const ZSegmentLine segment(QPointF(0, 0), QPointF(10, 0));
    const Case cases[] = {
        { QPointF(5, 5), QPointF(5, 0), true },
        { QPointF(0, 3), QPointF(0, 0), true },
        { QPointF(20, 0), QPointF(10, 0), false },
        { QPointF(10, 0), QPointF(10, 0), false }, // t = 1 counts as held
        { QPointF(-4, 2), QPointF(0, 0), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        QPointF closest(-1, -1);
        EXPECT_EQ(segment.ClosestPointOnSegment(c.point, closest), c.inside);
        EXPECT_EQ(closest, c.closest);
        QPointF viaHelper(-1, -1);
        EXPECT_EQ(QLineHelper::ClosestPointOnLineSegment(c.point, QLineF(0, 0, 10, 0), viaHelper), c.inside);
        EXPECT_EQ(viaHelper, c.closest);
    }
}

TEST(SegmentLineTest, ClosestPointOnLineProjectsBeyondTheEnds)
{
    const ZSegmentLine segment(QPointF(0, 0), QPointF(10, 10));
    QPointF closest;
    EXPECT_FALSE(segment.ClosestPointOnLine(QPointF(20, 20), closest));
    EXPECT_EQ(closest, QPointF(20, 20));
    EXPECT_TRUE(segment.ClosestPointOnLine(QPointF(10, 0), closest));
    EXPECT_EQ(closest, QPointF(5, 5));
    EXPECT_TRUE(QLineHelper::ClosestPointOnLine(QPointF(10, 0), QLineF(0, 0, 10, 10), closest));
    EXPECT_EQ(closest, QPointF(5, 5));
    EXPECT_FALSE(QLineHelper::ClosestPointOnLine(QPointF(-3, -1), QLineF(0, 0, 10, 10), closest));
    EXPECT_EQ(closest, QPointF(-2, -2));
}

TEST(SegmentLineTest, ZeroLengthSegmentAnswersWithItsStart)
{
    const ZSegmentLine point(QPointF(3, 4), QPointF(3, 4));
    EXPECT_EQ(point.Compute_t(QPointF(100, -7)), 0.0);
    QPointF closest;
    EXPECT_TRUE(point.ClosestPointOnSegment(QPointF(100, -7), closest));
    EXPECT_EQ(closest, QPointF(3, 4));
    EXPECT_DOUBLE_EQ(point.DistanceFromPointToLineSegment(QPointF(0, 0)), 5.0);
    EXPECT_DOUBLE_EQ(QLineHelper::DistanceToLineSegment(QPointF(0, 0), QLineF(3, 4, 3, 4)), 5.0);
    EXPECT_TRUE(point.IsLineVertical());
    EXPECT_TRUE(point.IsLineHorizontal());
}

TEST(SegmentLineTest, DistancesToSegmentsAndBetweenPoints)
{
    struct Case
    {
        QPointF point;
        double squared;
    };
    const QLineF line(0, 0, 4, 0);
    const Case cases[]
        = { { QPointF(2, 3), 9 }, { QPointF(7, 4), 25 }, { QPointF(-1, 0), 1 }, { QPointF(1, 0), 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_DOUBLE_EQ(QLineHelper::RelativeDistanceToLineSegment(c.point, line), c.squared);
        EXPECT_DOUBLE_EQ(QLineHelper::DistanceToLineSegment(c.point, line), std::sqrt(c.squared));
        EXPECT_DOUBLE_EQ(
            ZSegmentLine(line.p1(), line.p2()).DistanceFromPointToLineSegment(c.point), std::sqrt(c.squared));
    }
    EXPECT_DOUBLE_EQ(QLineHelper::ActualDistanceBetweenPoints(QPointF(1, 1), QPointF(4, 5)), 5.0);
    EXPECT_DOUBLE_EQ(QLineHelper::SumOfSquaresDistanceBetweenPoints(QPointF(1, 1), QPointF(4, 5)), 25.0);
    EXPECT_EQ(MidPointOfLineSegment(QLineF(2, 4, 6, -2)), QPointF(4, 1));
    EXPECT_EQ(MidPointOfLineSegment(QPointF(-2, 0), QPointF(0, 8)), QPointF(-1, 4));
}

TEST(SegmentLineTest, LengthIsRecomputedWhenTheEndPointsChange)
{
    ZSegmentLine segment(QPoint(0, 0), QPoint(3, 4));
    EXPECT_DOUBLE_EQ(segment.SquaredDistanceBetweenEndPoints(), 25.0);
    EXPECT_DOUBLE_EQ(segment.DistanceBetweenEndPoints(), 5.0);
    segment.SetSegmentEndpoints(QPoint(1, 1), QPoint(7, 9));
    EXPECT_DOUBLE_EQ(segment.DistanceBetweenEndPoints(), 10.0);
    segment.SetSegmentEndpoints(QPointF(0, 0), QPointF(0, 2));
    EXPECT_DOUBLE_EQ(segment.DistanceBetweenEndPoints(), 2.0);
    EXPECT_TRUE(segment.IsLineVertical());
    EXPECT_FALSE(segment.IsLineHorizontal());
    EXPECT_TRUE(segment.IsSlopeInfinite());
    EXPECT_FALSE(ZSegmentLine(QPointF(0, 0), QPointF(1, 2)).IsSlopeInfinite());
    EXPECT_TRUE(segment.EqualsZero(1e-308));
    EXPECT_FALSE(segment.EqualsZero(1e-306));
}

TEST(SegmentLineTest, IntersectionsOfLinesAndOfSegments)
{
    struct Case
    {
        QLineF a;
        QLineF b;
        bool lines;
        bool segments;
        QPointF point;
    };
    const Case cases[] = {
        { QLineF(0, 0, 2, 2), QLineF(0, 2, 2, 0), true, true, QPointF(1, 1) },
        { QLineF(0, 0, 0.5, 0.5), QLineF(0, 2, 2, 0), true, false, QPointF(1, 1) },
        { QLineF(0, 0, 4, 0), QLineF(1, -1, 1, 5), true, true, QPointF(1, 0) },
        { QLineF(0, 0, 4, 0), QLineF(6, -1, 6, 1), true, false, QPointF(6, 0) },
        { QLineF(0, 0, 2, 2), QLineF(2, 2, 4, 0), true, true, QPointF(2, 2) }, // touching ends
        { QLineF(0, 0, 2, 2), QLineF(1, 0, 3, 2), false, false, QPointF() }, // parallel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const ZSegmentLine a(c.a.p1(), c.a.p2());
        const ZSegmentLine b(c.b.p1(), c.b.p2());
        QPointF point(-99, -99);
        EXPECT_EQ(a.LineIntersection(b, point), c.lines);
        if (c.lines) {
            EXPECT_NEAR(point.x(), c.point.x(), 1e-12);
            EXPECT_NEAR(point.y(), c.point.y(), 1e-12);
        }
        QPointF segmentPoint(-99, -99);
        EXPECT_EQ(a.SegmentIntersection(b, segmentPoint), c.segments);
        if (c.segments) {
            EXPECT_NEAR(segmentPoint.x(), c.point.x(), 1e-12);
            EXPECT_NEAR(segmentPoint.y(), c.point.y(), 1e-12);
        } else {
            EXPECT_EQ(segmentPoint, QPointF(-99, -99));
        }
    }
}

TEST(SegmentLineTest, PointsOnTheLineFromXOrY)
{
    const ZSegmentLine sloped(QPointF(1, 1), QPointF(3, 5));
    EXPECT_EQ(sloped.PointOnLineFromX(4), QPointF(4, 7));
    EXPECT_EQ(sloped.PointOnLineFromY(-1), QPointF(0, -1));
    const ZSegmentLine vertical(QPointF(4, 0), QPointF(4, 10));
    EXPECT_EQ(vertical.PointOnLineFromY(3), QPointF(4, 3));
    EXPECT_EQ(vertical.PointOnLineFromX(7), QPointF(7, 0));
    const ZSegmentLine horizontal(QPointF(0, 2), QPointF(5, 2));
    EXPECT_EQ(horizontal.PointOnLineFromX(9), QPointF(9, 2));
    EXPECT_EQ(horizontal.PointOnLineFromY(6), QPointF(0, 6));
}

TEST(SegmentLineTest, RelativeLocationOfOnePointToAnother)
{
    struct Case
    {
        QPointF b;
        int location;
    };
    const Case cases[] = {
        { QPointF(1, -1), 1 },
        { QPointF(-1, -1), 2 },
        { QPointF(1, 1), 3 },
        { QPointF(-1, 1), 4 },
        { QPointF(1, 0), 5 },
        { QPointF(-1, 0), 6 },
        { QPointF(0, -1), 7 },
        { QPointF(0, 1), 8 },
        { QPointF(0, 0), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(DetermineRelativeLocation(QPointF(0, 0), c.b), c.location);
    }
}
