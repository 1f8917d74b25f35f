#include "base/geometry/QLineHelper.h"

#include "base/geometry/ZSegmentLine.h"

#include <cmath>

bool QLineHelper::ClosestPointOnLineSegment(const QPointF& point, const QLineF& line, QPointF& closest)
{
    return ZSegmentLine(line.p1(), line.p2()).ClosestPointOnSegment(point, closest);
}

bool QLineHelper::ClosestPointOnLine(const QPointF& point, const QLineF& line, QPointF& closest)
{
    return ZSegmentLine(line.p1(), line.p2()).ClosestPointOnLine(point, closest);
}

double QLineHelper::RelativeDistanceToLineSegment(const QPointF& point, const QLineF& line)
{
    const ZSegmentLine segment(line.p1(), line.p2());
    double t = segment.Compute_t(point);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const QPointF closest = line.p1() + t * (line.p2() - line.p1());
    return SumOfSquaresDistanceBetweenPoints(point, closest);
}

double QLineHelper::DistanceToLineSegment(const QPointF& point, const QLineF& line)
{
    return std::sqrt(RelativeDistanceToLineSegment(point, line));
}

double QLineHelper::ActualDistanceBetweenPoints(const QPointF& a, const QPointF& b)
{
    return std::sqrt(SumOfSquaresDistanceBetweenPoints(a, b));
}

double QLineHelper::SumOfSquaresDistanceBetweenPoints(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return dx * dx + dy * dy;
}

QPointF MidPointOfLineSegment(const QLineF& line)
{
    return MidPointOfLineSegment(line.p1(), line.p2());
}

QPointF MidPointOfLineSegment(const QPointF& p1, const QPointF& p2)
{
    return p1 + (p2 - p1) * 0.5;
}

int DetermineRelativeLocation(const QPointF& a, const QPointF& b)
{
    // [b right of, left of, level with a][b above, below, level with a]
    static const int locations[3][3] = { { 1, 3, 5 }, { 2, 4, 6 }, { 7, 8, 0 } };
    const int horizontal = b.x() > a.x() ? 0 : (b.x() < a.x() ? 1 : 2);
    const int vertical = b.y() < a.y() ? 0 : (b.y() > a.y() ? 1 : 2);
    return locations[horizontal][vertical];
}
