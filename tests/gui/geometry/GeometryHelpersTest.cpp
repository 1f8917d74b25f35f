#include "gui/geometry/ZGeometryHelpers.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(GeometryHelpers, CircleThroughThreePoints)
{
    QPointF centre;
    double radius = 0;
    ASSERT_TRUE(ZTriangulator::Calculate(QPointF(0, 0), QPointF(1, 1), QPointF(2, 0), centre, radius));
    EXPECT_NEAR(centre.x(), 1, 1e-12);
    EXPECT_NEAR(centre.y(), 0, 1e-12);
    EXPECT_NEAR(radius, 1, 1e-6);

    // Only the fifth ordering avoids a horizontal or vertical side.
    ASSERT_TRUE(ZTriangulator::Calculate(QPointF(0, 0), QPointF(2, 0), QPointF(2, 2), centre, radius));
    EXPECT_NEAR(centre.x(), 1, 1e-12);
    EXPECT_NEAR(centre.y(), 1, 1e-12);
    EXPECT_NEAR(radius, std::sqrt(2.0), 1e-6);

    centre = QPointF(7, 7);
    radius = 7;
    EXPECT_FALSE(ZTriangulator::Calculate(QPointF(0, 0), QPointF(1, 2), QPointF(2, 4), centre, radius));
    EXPECT_EQ(centre, QPointF(7, 7));
    EXPECT_EQ(radius, 7);
}

TEST(GeometryHelpers, CircleFittedToPoints)
{
    QPointF centre;
    double radius = 0;
    const QVector<QPointF> square { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
    ASSERT_TRUE(ZTriangulator::Calculate(square, centre, radius));
    EXPECT_NEAR(centre.x(), 0, 1e-12);
    EXPECT_NEAR(centre.y(), 0, 1e-12);
    EXPECT_NEAR(radius, 1, 1e-12);
    EXPECT_FALSE(ZTriangulator::Calculate(square.mid(0, 3), centre, radius));
    const QVector<QPointF> line { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } };
    EXPECT_FALSE(ZTriangulator::Calculate(line, centre, radius));
}

TEST(GeometryHelpers, SegmentAgainstRectangle)
{
    const QRectF rect(0, 0, 10, 10);
    QPointF hit;
    double angle = -1;
    ASSERT_TRUE(ZRectLineSegmentIntersection::Calculate(rect, QPointF(5, 5), QPointF(15, 5), hit, &angle));
    EXPECT_EQ(hit, QPointF(10, 5));
    EXPECT_DOUBLE_EQ(angle, 270);

    ASSERT_TRUE(ZRectLineSegmentIntersection::Calculate(rect, QPointF(5, 2), QPointF(5, 20), hit, nullptr));
    EXPECT_EQ(hit, QPointF(5, 10));

    // A start on a border line is a hit at t = 0.
    ASSERT_TRUE(ZRectLineSegmentIntersection::Calculate(rect, QPointF(0, 5), QPointF(3, 6), hit, nullptr));
    EXPECT_EQ(hit, QPointF(0, 5));

    hit = QPointF(-1, -1);
    EXPECT_FALSE(ZRectLineSegmentIntersection::Calculate(rect, QPointF(2, 2), QPointF(3, 3), hit, nullptr));
    EXPECT_FALSE(ZRectLineSegmentIntersection::Calculate(rect, QPointF(2, 2), QPointF(2, 2), hit, nullptr));
    EXPECT_EQ(hit, QPointF(-1, -1));

    // From the centre to a point, and from a point along an angle.
    ASSERT_TRUE(ZRectLineSegmentIntersection::Calculate(rect, QPointF(5, 30), hit));
    EXPECT_EQ(hit, QPointF(5, 10));
    ASSERT_TRUE(ZRectLineSegmentIntersection::Calculate(rect, QPointF(5, 5), 0.0, hit));
    EXPECT_NEAR(hit.x(), 10, 1e-12);
    EXPECT_NEAR(hit.y(), 5, 1e-12);
}

TEST(GeometryHelpers, CentreToBorderDistance)
{
    double distance = 0;
    ASSERT_TRUE(ZRectCenterToBorderDistance::Calculate(QRectF(-20, -10, 40, 20), 0, distance));
    EXPECT_NEAR(distance, 20, 1e-5);
    ASSERT_TRUE(ZRectCenterToBorderDistance::Calculate(QRectF(-20, -10, 40, 20), 90, distance));
    EXPECT_NEAR(distance, 10, 1e-5);
}

TEST(GeometryHelpers, LinesSystemsAndQuadratics)
{
    double t = 0;
    EXPECT_TRUE(ZParametricLineEquation::Parameter(15, 10, 20, t));
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_FALSE(ZParametricLineEquation::Parameter(15, 10, 10, t));
    EXPECT_EQ(t, -1);
    EXPECT_DOUBLE_EQ(ZParametricLineEquation::Coordinate(10, 20, 0.25), 12.5);

    QPointF out;
    ASSERT_TRUE(ZParametricLineEquation::PointAtDistance(QPointF(0, 0), QPointF(3, 4), 5, out));
    EXPECT_NEAR(out.x(), -3, 1e-12);
    EXPECT_NEAR(out.y(), -4, 1e-12);
    EXPECT_FALSE(ZParametricLineEquation::PointAtDistance(QPointF(1, 1), QPointF(1, 1), 5, out));

    double x = 0, y = 0;
    ASSERT_TRUE(ZLinearSystem::Solve(1, 1, 1, -1, 3, 1, x, y));
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 1);
    EXPECT_FALSE(ZLinearSystem::Solve(1, 2, 2, 4, 1, 1, x, y));

    double x1 = 9, x2 = 9;
    ASSERT_TRUE(ZQuadraticEquationSolution::Calculate(1, -2, 1, x1, x2));
    EXPECT_DOUBLE_EQ(x1, 1);
    EXPECT_DOUBLE_EQ(x2, 1);
    x1 = x2 = 9;
    EXPECT_FALSE(ZQuadraticEquationSolution::Calculate(1, 0, 1, x1, x2));
    EXPECT_EQ(x1, 9);
    EXPECT_EQ(x2, 9);
    ASSERT_TRUE(ZQuadraticEquationSolution::Calculate(1, -5, 6, x1, x2));
    EXPECT_DOUBLE_EQ(x1, 3);
    EXPECT_DOUBLE_EQ(x2, 2);
    ASSERT_TRUE(ZQuadraticEquationSolution::Calculate(0, 2, -4, x1, x2));
    EXPECT_DOUBLE_EQ(x1, 2);
    EXPECT_FALSE(ZQuadraticEquationSolution::Calculate(0, 0, 1, x1, x2));
}
