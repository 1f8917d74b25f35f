#include "base/geometry/QRectHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RectHelperTest, FitByAspectCentresTheLargestRectangle)
{
    struct Case
    {
        double aspect;
        QRect container;
        QRect expected;
    };
    const Case cases[] = {
        { 2.0, QRect(QPoint(0, 0), QPoint(99, 99)), QRect(QPoint(0, 25), QPoint(99, 74)) },
        { 0.5, QRect(QPoint(0, 0), QPoint(99, 99)), QRect(QPoint(25, 0), QPoint(74, 99)) },
        { 1.0, QRect(10, 20, 100, 100), QRect(10, 20, 100, 100) },
        // 51 wide in 100: of the 49 pixels left over, the extra one goes after.
        { 0.51, QRect(0, 0, 100, 100), QRect(24, 0, 51, 100) },
        { 4.0 / 3.0, QRect(50, 50, 400, 100), QRect(183, 50, 133, 100) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(c.aspect, c.container), c.expected);
    }
}

TEST(RectHelperTest, FitByAspectWithDoublesCentresOnTheContainer)
{
    const QRectF container(10, 10, 200, 100);
    EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(1.0, container), QRectF(60, 10, 100, 100));
    EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(4.0, container), QRectF(10, 35, 200, 50));
}

TEST(RectHelperTest, DegenerateAspectsAndContainersGiveNoUndefinedSizes)
{
    // An empty container or an aspect of 0, infinity or NaN must not feed NaN
    // or infinity into an int conversion.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const QRect empty(QPoint(0, 0), QPoint(-1, -1));
    EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(0.0, empty).size(), QSize(0, 0));
    EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(nan, QRect(0, 0, 10, 10)).size(), QSize(10, 0));
    EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(infinity, QRect(0, 0, 10, 10)).size(), QSize(10, 0));
    EXPECT_EQ(
        QRectHelper::MakeRectToFitInContainer(Qt::KeepAspectRatio, QSize(10, 0), QRect(0, 0, 10, 10)).size(),
        QSize(10, 0));
}

TEST(RectHelperTest, FitByModeFollowsQtsAspectRatioModes)
{
    const QRect container(10, 10, 200, 200);
    EXPECT_EQ(
        QRectHelper::MakeRectToFitInContainer(Qt::IgnoreAspectRatio, QSize(100, 50), container), container);
    EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(Qt::KeepAspectRatio, QSize(100, 50), container),
        QRect(10, 60, 200, 100));
    EXPECT_EQ(
        QRectHelper::MakeRectToFitInContainer(Qt::KeepAspectRatioByExpanding, QSize(100, 50), container),
        QRect(0, 0, 400, 200));

    const QRectF containerF(10, 10, 200, 200);
    EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(Qt::IgnoreAspectRatio, QSizeF(100, 50), containerF),
        containerF);
    EXPECT_EQ(QRectHelper::MakeRectToFitInContainer(Qt::KeepAspectRatio, QSizeF(100, 50), containerF),
        QRectF(10, 60, 200, 100));
    EXPECT_EQ(
        QRectHelper::MakeRectToFitInContainer(Qt::KeepAspectRatioByExpanding, QSizeF(100, 50), containerF),
        QRectF(0, 0, 400, 200));
}

TEST(RectHelperTest, PinningShrinksAndMovesIntoTheContainer)
{
    struct Case
    {
        QRectF rect;
        QRectF expected;
    };
    const QRectF container(0, 0, 100, 100);
    const Case cases[] = {
        { QRectF(-5, 0, 10, 10), QRectF(0, 0, 10, 10) },
        { QRectF(95, 95, 10, 10), QRectF(90, 90, 10, 10) },
        { QRectF(0, 0, 200, 50), QRectF(0, 0, 100, 50) },
        { QRectF(-20, 30, 300, 300), QRectF(0, 0, 100, 100) },
        { QRectF(40, 40, 10, 10), QRectF(40, 40, 10, 10) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(QRectHelper::PinRectInContainer(c.rect, container), c.expected);
        const QRect integerRect = c.rect.toRect();
        EXPECT_EQ(QRectHelper::PinRectInContainer(integerRect, container.toRect()), c.expected.toRect());
    }
}

TEST(RectHelperTest, EdgeTestsIncludeBothEdges)
{
    const QRectF rect(0, 10, 20, 30);
    EXPECT_TRUE(QRectHelper::IsValueBetweenTopAndBottomEdges(rect, 10));
    EXPECT_TRUE(QRectHelper::IsValueBetweenTopAndBottomEdges(rect, 40));
    EXPECT_FALSE(QRectHelper::IsValueBetweenTopAndBottomEdges(rect, 40.001));
    EXPECT_FALSE(QRectHelper::IsValueBetweenTopAndBottomEdges(rect, 9.999));
    EXPECT_TRUE(QRectHelper::IsValueBetweenLeftAndRightEdges(rect, 0));
    EXPECT_TRUE(QRectHelper::IsValueBetweenLeftAndRightEdges(rect, 20));
    EXPECT_FALSE(QRectHelper::IsValueBetweenLeftAndRightEdges(rect, -0.001));
}

TEST(RectHelperTest, DistanceFromPointIsToTheNearestEdge)
{
    struct Case
    {
        QPointF point;
        double squared;
    };
    const QRectF rect(0, 0, 10, 10);
    const Case cases[] = {
        { QPointF(13, 5), 9 }, { QPointF(5, -2), 4 }, { QPointF(13, 14), 25 }, // beyond a corner
        { QPointF(10, 5), 0 }, // on an edge
        { QPointF(4, 4), 0 }, // inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_DOUBLE_EQ(QRectHelper::RelativeDistanceFromPoint(rect, c.point), c.squared);
        EXPECT_DOUBLE_EQ(QRectHelper::ActualDistanceFromPoint(rect, c.point), std::sqrt(c.squared));
    }
}
