#include "base/geometry/ZSegmentLine.h"

#include <QPoint>

#include <cmath>

namespace ZSegmentLineNs {

double Dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

} // namespace ZSegmentLineNs

ZSegmentLine::ZSegmentLine(const QPointF& start, const QPointF& end)
{
    SetSegmentEndpoints(start, end);
}

ZSegmentLine::ZSegmentLine(const QPoint& start, const QPoint& end)
{
    SetSegmentEndpoints(start, end);
}

void ZSegmentLine::SetSegmentEndpoints(const QPointF& start, const QPointF& end)
{
    mStart = start;
    mEnd = end;
    UpdateLine();
}

void ZSegmentLine::SetSegmentEndpoints(const QPoint& start, const QPoint& end)
{
    SetSegmentEndpoints(QPointF(start), QPointF(end));
}

void ZSegmentLine::UpdateLine()
{
    mBack = mStart - mEnd;
    mDirection = mEnd - mStart;
    mSquaredLength = ZSegmentLineNs::Dot(mBack, mBack);
    mSlope = mDirection.y() / mDirection.x();
    mTolerance = DefaultTolerance;
    mLengthStale = true;
}

bool ZSegmentLine::IsLineVertical() const
{
    return EqualsZero(mBack.x());
}

bool ZSegmentLine::IsLineHorizontal() const
{
    return EqualsZero(mBack.y());
}

bool ZSegmentLine::EqualsZero(double value) const
{
    return std::fabs(value) <= mTolerance;
}

bool ZSegmentLine::IsSlopeInfinite() const
{
    return std::isinf(mSlope);
}

double ZSegmentLine::DistanceBetweenEndPoints()
{
    if (mLengthStale) {
        mLength = std::sqrt(mSquaredLength);
        mLengthStale = false;
    }
    return mLength;
}

double ZSegmentLine::SquaredDistanceBetweenEndPoints() const
{
    return mSquaredLength;
}

double ZSegmentLine::Compute_t(const QPointF& point) const
{
    const double directionSquared = ZSegmentLineNs::Dot(mDirection, mDirection);
    if (EqualsZero(directionSquared))
        return 0.0;
    return -ZSegmentLineNs::Dot(mStart - point, mDirection) / directionSquared;
}

bool ZSegmentLine::ClosestPointOnLine(const QPointF& point, QPointF& closest) const
{
    const double t = Compute_t(point);
    closest = mStart + t * mDirection;
    return t >= 0.0 && t <= 1.0;
}

bool ZSegmentLine::ClosestPointOnSegment(const QPointF& point, QPointF& closest) const
{
    float t = static_cast<float>(Compute_t(point));
    bool inside = true;
    if (t < 0.0f) {
        t = 0.0f;
        inside = false;
    } else if (t >= 1.0f) {
        t = 1.0f;
        inside = false;
    }
    closest = mStart + static_cast<double>(t) * mDirection;
    return inside;
}

double ZSegmentLine::DistanceFromPointToLineSegment(const QPointF& point) const
{
    QPointF closest = mStart;
    if (!EqualsZero(ZSegmentLineNs::Dot(mDirection, mDirection))) {
        double t = Compute_t(point);
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        closest = mStart + t * mDirection;
    }
    const QPointF offset = point - closest;
    return std::sqrt(ZSegmentLineNs::Dot(offset, offset));
}

bool ZSegmentLine::IntersectionParameters(const ZSegmentLine& other, double& thisT, double& otherT) const
{
    const QPointF& d = mDirection;
    const QPointF& e = other.mDirection;
    const double cross = d.y() * e.x() - d.x() * e.y();
    if (EqualsZero(cross))
        return false;
    const QPointF s = other.mStart - mStart;
    thisT = (e.x() * s.y() - e.y() * s.x()) / cross;
    otherT = (d.x() * s.y() - d.y() * s.x()) / cross;
    return true;
}

bool ZSegmentLine::LineIntersection(const ZSegmentLine& other, QPointF& intersection) const
{
    double thisT = 0.0;
    double otherT = 0.0;
    if (!IntersectionParameters(other, thisT, otherT))
        return false;
    intersection = mStart + thisT * mDirection;
    return true;
}

bool ZSegmentLine::SegmentIntersection(const ZSegmentLine& other, QPointF& intersection) const
{
    double thisT = 0.0;
    double otherT = 0.0;
    if (!IntersectionParameters(other, thisT, otherT))
        return false;
    if (thisT < 0.0 || thisT > 1.0 || otherT < 0.0 || otherT > 1.0)
        return false;
    intersection = mStart + thisT * mDirection;
    return true;
}

QPointF ZSegmentLine::PointOnLineFromX(double x) const
{
    if (IsLineHorizontal() || IsLineVertical())
        return QPointF(x, mStart.y());
    return QPointF(x, mStart.y() + (x - mStart.x()) * mSlope);
}

QPointF ZSegmentLine::PointOnLineFromY(double y) const
{
    if (IsLineHorizontal() || IsLineVertical())
        return QPointF(mStart.x(), y);
    return QPointF(mStart.x() + (y - mStart.y()) * mDirection.x() / mDirection.y(), y);
}
