#pragma once

#include <QLineF>
#include <QPointF>

// Distances and projections between points and line segments, for hit tests
// of graph tools and overlays. All members are static.
class QLineHelper
{
public:
    QLineHelper() = delete;

    // The point of the segment nearest to point (see
    // ZSegmentLine::ClosestPointOnSegment); false when it is an end point
    // reached by holding the projection at that end.
    static bool ClosestPointOnLineSegment(const QPointF& point, const QLineF& line, QPointF& closest);
    // The projection of point onto the infinite line; true when it lies
    // within the segment.
    static bool ClosestPointOnLine(const QPointF& point, const QLineF& line, QPointF& closest);
    // Squared distance from point to the nearest point of the segment.
    static double RelativeDistanceToLineSegment(const QPointF& point, const QLineF& line);
    static double DistanceToLineSegment(const QPointF& point, const QLineF& line);
    static double ActualDistanceBetweenPoints(const QPointF& a, const QPointF& b);
    static double SumOfSquaresDistanceBetweenPoints(const QPointF& a, const QPointF& b);
};

QPointF MidPointOfLineSegment(const QLineF& line);
QPointF MidPointOfLineSegment(const QPointF& p1, const QPointF& p2);

// Where b lies relative to a: 1 right and above (smaller y), 2 left and above,
// 3 right and below, 4 left and below, 5 right on the same row, 6 left on the
// same row, 7 straight above, 8 straight below, 0 the same point.
int DetermineRelativeLocation(const QPointF& a, const QPointF& b);
