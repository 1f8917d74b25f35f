#pragma once

#include <QPointF>
#include <QRectF>
#include <QVector>

// Plane-geometry helpers of the video measuring tools. Each function returns
// whether it produced a result and writes into its out arguments; a false
// result leaves them as they were unless a function says otherwise.
// Quantities below the machine epsilon of a double count as zero; angles are
// in degrees.

// The circle through three points, or fitted to many points.
class ZTriangulator
{
public:
    static bool Calculate(
        const QPointF& p1, const QPointF& p2, const QPointF& p3, QPointF& centre, double& radius);
    // Algebraic least squares; needs at least four points.
    static bool Calculate(const QVector<QPointF>& points, QPointF& centre, double& radius);
    static bool IsPerpendicular(const QPointF& p1, const QPointF& p2, const QPointF& p3);
    static bool CalcCircle(
        const QPointF& p1, const QPointF& p2, const QPointF& p3, QPointF& centre, double& radius);
};

// Where a segment first meets the border lines of a rectangle.
class ZRectLineSegmentIntersection
{
public:
    // angle (when given) receives the angle from the segment to the side hit.
    static bool Calculate(
        const QRectF& rect, const QPointF& p1, const QPointF& p2, QPointF& hit, double* angle);
    // The segment from the rectangle's centre to p.
    static bool Calculate(const QRectF& rect, const QPointF& p, QPointF& hit);
    // The segment from p along angle, long enough to leave the rectangle.
    static bool Calculate(const QRectF& rect, const QPointF& p, double angle, QPointF& hit);
};

// Distance from a rectangle's centre to its border along a direction.
class ZRectCenterToBorderDistance
{
public:
    // Without a hit the distance written is the length of the centre.
    static bool Calculate(const QRectF& rect, double angle, double& distance);
};

// A line between two values or points, by its parameter t.
class ZParametricLineEquation
{
public:
    static bool Parameter(double value, double start, double end, double& t);
    static double Coordinate(double start, double end, double t);
    // The point at distance from p1 on the side away from p2.
    static bool PointAtDistance(const QPointF& p1, const QPointF& p2, double distance, QPointF& out);
};

// a·x + b·y = e, c·x + d·y = f.
class ZLinearSystem
{
public:
    static bool Solve(double a, double b, double c, double d, double e, double f, double& x, double& y);
};

// a·x² + b·x + c = 0.
class ZQuadraticEquationSolution
{
public:
    static bool Calculate(double a, double b, double c, double& x1, double& x2);
};
