#pragma once

#include <QPointF>

class QPoint;

// The line through two end points, with the values that projections and
// intersections need derived once whenever the end points are set. Used by
// the hit tests of graph tools and the video overlay's measuring tools.
// Quantities within +/- the tolerance count as zero.
class ZSegmentLine
{
public:
    // Five times the smallest normal double.
    static constexpr double DefaultTolerance = 1.1125369292536007e-307;

    ZSegmentLine(const QPointF& start, const QPointF& end);
    ZSegmentLine(const QPoint& start, const QPoint& end);

    void SetSegmentEndpoints(const QPointF& start, const QPointF& end);
    void SetSegmentEndpoints(const QPoint& start, const QPoint& end);
    // Recomputes the derived values from the end points.
    void UpdateLine();

    bool IsLineVertical() const;
    bool IsLineHorizontal() const;
    bool EqualsZero(double value) const;
    bool IsSlopeInfinite() const;

    // The length, computed on first use after the end points changed.
    double DistanceBetweenEndPoints();
    double SquaredDistanceBetweenEndPoints() const;

    // The parameter t of the projection of point onto the line, start + t *
    // (end - start); 0 for a segment of no length.
    double Compute_t(const QPointF& point) const;
    // The projection of point onto the infinite line; true when it lies
    // within the segment (0 <= t <= 1).
    bool ClosestPointOnLine(const QPointF& point, QPointF& closest) const;
    // The point of the segment nearest to point. t is taken in single
    // precision and held to [0, 1]; false when it had to be held at either
    // end (t < 0 or t >= 1).
    bool ClosestPointOnSegment(const QPointF& point, QPointF& closest) const;
    double DistanceFromPointToLineSegment(const QPointF& point) const;

    // The meeting point of the two infinite lines; false when they are parallel.
    bool LineIntersection(const ZSegmentLine& other, QPointF& intersection) const;
    // As LineIntersection, but true (and intersection written) only when the
    // point lies on both segments.
    bool SegmentIntersection(const ZSegmentLine& other, QPointF& intersection) const;

    // The point of the line at x (at y). A horizontal or vertical line gives
    // (x, start y) and (start x, y).
    QPointF PointOnLineFromX(double x) const;
    QPointF PointOnLineFromY(double y) const;

private:
    // The parameters of the meeting point along this line and along other;
    // false when the lines are parallel.
    bool IntersectionParameters(const ZSegmentLine& other, double& thisT, double& otherT) const;

    QPointF mBack; // start - end
    QPointF mDirection; // end - start
    QPointF mStart;
    QPointF mEnd;
    double mSquaredLength = 0.0;
    bool mLengthStale = true;
    double mLength = 0.0;
    double mSlope = 0.0; // direction y / direction x; infinite or NaN when vertical
    double mTolerance = DefaultTolerance;
};
