#include "gui/geometry/ZGeometryHelpers.h"

#include <QLineF>
#include <QVector2D>

#include <cmath>

namespace ZGeometryHelpersNs {

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kDegreesToRadians = 0.017453292519943295;

bool IsZero(double value)
{
    return std::fabs(value) < kEpsilon;
}

} // namespace ZGeometryHelpersNs

bool ZTriangulator::Calculate(
    const QPointF& p1, const QPointF& p2, const QPointF& p3, QPointF& centre, double& radius)
{
    const QPointF orders[6][3]
        = { { p1, p2, p3 }, { p1, p3, p2 }, { p2, p1, p3 }, { p2, p3, p1 }, { p3, p2, p1 }, { p3, p1, p2 } };
    for (const auto& order : orders) {
        if (!IsPerpendicular(order[0], order[1], order[2]))
            return CalcCircle(order[0], order[1], order[2], centre, radius);
    }
    return false;
}

bool ZTriangulator::Calculate(const QVector<QPointF>& points, QPointF& centre, double& radius)
{
    const int n = points.size();
    if (n < 4)
        return false;
    double mx = 0;
    double my = 0;
    for (const QPointF& p : points) {
        mx += p.x();
        my += p.y();
    }
    mx /= n;
    my /= n;
    double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (const QPointF& p : points) {
        const double u = p.x() - mx;
        const double v = p.y() - my;
        suu += u * u;
        svv += v * v;
        suv += u * v;
        suuu += u * u * u;
        svvv += v * v * v;
        suvv += u * v * v;
        svuu += u * u * v;
    }
    const double det = suu * svv - suv * suv;
    if (ZGeometryHelpersNs::IsZero(det))
        return false;
    const double ru = (suuu + suvv) / 2;
    const double rv = (svvv + svuu) / 2;
    const double uc = (svv * ru - suv * rv) / det;
    const double vc = (suu * rv - suv * ru) / det;
    radius = std::sqrt((suu + svv) / n + uc * uc + vc * vc);
    centre = QPointF(uc + mx, vc + my);
    return true;
}

bool ZTriangulator::IsPerpendicular(const QPointF& p1, const QPointF& p2, const QPointF& p3)
{
    using ZGeometryHelpersNs::IsZero;
    const double dxa = p2.x() - p1.x();
    const double dya = p2.y() - p1.y();
    const double dxb = p3.x() - p2.x();
    const double dyb = p3.y() - p2.y();
    if (IsZero(dxa) && IsZero(dyb))
        return false;
    return IsZero(dya) || IsZero(dyb) || IsZero(dxa) || IsZero(dxb);
}

bool ZTriangulator::CalcCircle(
    const QPointF& p1, const QPointF& p2, const QPointF& p3, QPointF& centre, double& radius)
{
    using ZGeometryHelpersNs::IsZero;
    const double dxa = p2.x() - p1.x();
    const double dya = p2.y() - p1.y();
    const double dxb = p3.x() - p2.x();
    const double dyb = p3.y() - p2.y();
    if (IsZero(dxa) && IsZero(dyb)) {
        centre = QPointF((p2.x() + p3.x()) / 2, (p1.y() + p2.y()) / 2);
        radius = QVector2D(centre - p1).length();
        return true;
    }
    const double sa = dya / dxa;
    const double sb = dyb / dxb;
    if (IsZero(sa - sb))
        return false;
    const double cx
        = (sa * sb * (p1.y() - p3.y()) + sb * (p1.x() + p2.x()) - sa * (p2.x() + p3.x())) / (2 * (sb - sa));
    const double cy = (p1.y() + p2.y()) / 2 - (cx - (p1.x() + p2.x()) / 2) / sa;
    centre = QPointF(cx, cy);
    radius = QVector2D(centre - p1).length();
    return true;
}

bool ZRectLineSegmentIntersection::Calculate(
    const QRectF& rect, const QPointF& p1, const QPointF& p2, QPointF& hit, double* angle)
{
    using ZGeometryHelpersNs::IsZero;
    if (IsZero(p2.x() - p1.x()) && IsZero(p2.y() - p1.y()))
        return false;
    const double dx = p2.x() - p1.x();
    const double dy = p2.y() - p1.y();
    const double left = rect.left();
    const double right = rect.left() + rect.width();
    const double top = rect.top();
    const double bottom = rect.top() + rect.height();
    const double t[4] = { dx != 0 ? (left - p1.x()) / dx : -1, dx != 0 ? (right - p1.x()) / dx : -1,
        dy != 0 ? (top - p1.y()) / dy : -1, dy != 0 ? (bottom - p1.y()) / dy : -1 };
    int side = -1;
    for (int i = 0; i < 4; ++i) {
        if (t[i] >= 0 && t[i] <= 1 && (side < 0 || t[i] < t[side]))
            side = i;
    }
    if (side < 0)
        return false;
    const double s = t[side];
    const double y = (1 - s) * p1.y() + s * p2.y();
    const double x = (1 - s) * p1.x() + s * p2.x();
    QLineF edge;
    switch (side) {
    case 0:
        hit = QPointF(left, y);
        edge = QLineF(rect.topLeft(), rect.bottomLeft());
        break;
    case 1:
        hit = QPointF(right, y);
        edge = QLineF(rect.topRight(), rect.bottomRight());
        break;
    case 2:
        hit = QPointF(x, top);
        edge = QLineF(rect.topLeft(), rect.topRight());
        break;
    default:
        hit = QPointF(x, bottom);
        edge = QLineF(rect.bottomLeft(), rect.bottomRight());
        break;
    }
    if (angle)
        *angle = QLineF(p1, p2).angleTo(edge);
    return true;
}

bool ZRectLineSegmentIntersection::Calculate(const QRectF& rect, const QPointF& p, QPointF& hit)
{
    return Calculate(rect, rect.center(), p, hit, nullptr);
}

bool ZRectLineSegmentIntersection::Calculate(const QRectF& rect, const QPointF& p, double angle, QPointF& hit)
{
    const double length = rect.width() + rect.height();
    const double radians = angle * ZGeometryHelpersNs::kDegreesToRadians;
    const QPointF end = p + QPointF(length * std::cos(radians), length * std::sin(radians));
    return Calculate(rect, p, end, hit, nullptr);
}

bool ZRectCenterToBorderDistance::Calculate(const QRectF& rect, double angle, double& distance)
{
    const double m = qMax(rect.width(), rect.height());
    const double radians = angle * ZGeometryHelpersNs::kDegreesToRadians;
    const QPointF centre = rect.center();
    const QPointF end = centre + QPointF(2 * m * std::cos(radians), -2 * m * std::sin(radians));
    QPointF hit(0, 0);
    const bool found = ZRectLineSegmentIntersection::Calculate(rect, centre, end, hit, nullptr);
    distance = QVector2D(centre - hit).length();
    return found;
}

bool ZParametricLineEquation::Parameter(double value, double start, double end, double& t)
{
    if (ZGeometryHelpersNs::IsZero(end - start)) {
        t = -1;
        return false;
    }
    t = (value - start) / (end - start);
    return true;
}

double ZParametricLineEquation::Coordinate(double start, double end, double t)
{
    return start * (1 - t) + end * t;
}

bool ZParametricLineEquation::PointAtDistance(
    const QPointF& p1, const QPointF& p2, double distance, QPointF& out)
{
    using ZGeometryHelpersNs::IsZero;
    if (IsZero(p2.x() - p1.x()) && IsZero(p2.y() - p1.y()))
        return false;
    const QPointF d = p2 - p1;
    const double t = -distance / std::sqrt(d.x() * d.x() + d.y() * d.y());
    out = (1 - t) * p1 + t * p2;
    return true;
}

bool ZLinearSystem::Solve(double a, double b, double c, double d, double e, double f, double& x, double& y)
{
    const double det = a * d - b * c;
    if (ZGeometryHelpersNs::IsZero(det))
        return false;
    x = (d * e - b * f) / det;
    y = (a * f - c * e) / det;
    return true;
}

bool ZQuadraticEquationSolution::Calculate(double a, double b, double c, double& x1, double& x2)
{
    using ZGeometryHelpersNs::IsZero;
    if (IsZero(a)) {
        if (IsZero(b))
            return false;
        x1 = x2 = -c / b;
        return true;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return false;
    if (disc <= ZGeometryHelpersNs::kEpsilon) {
        x1 = x2 = -b / (2 * a);
        return true;
    }
    x1 = (std::sqrt(disc) - b) / (2 * a);
    x2 = (-b - std::sqrt(disc)) / (2 * a);
    return true;
}
