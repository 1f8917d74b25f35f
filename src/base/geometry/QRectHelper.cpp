#include "base/geometry/QRectHelper.h"

#include "base/geometry/QLineHelper.h"

#include <QLineF>

#include <algorithm>
#include <climits>
#include <cmath>

namespace QRectHelperNs {

// A size computed from an aspect ratio, as an int: a NaN or out-of-range
// result (an empty container, an aspect of 0 or infinity) must not reach
// the undefined double-to-int conversion.
int SizeToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Shared by QRect and QRectF: the edge tests use the rectangle as given.
template<typename Rect> Rect PinRect(const Rect& rect, const Rect& container)
{
    Rect result = rect;
    if (rect.width() > container.width())
        result.setWidth(container.width());
    if (rect.height() > container.height())
        result.setHeight(container.height());
    if (rect.left() < container.left())
        result.moveLeft(container.left());
    if (rect.top() < container.top())
        result.moveTop(container.top());
    if (rect.right() > container.right())
        result.moveRight(container.right());
    if (rect.bottom() > container.bottom())
        result.moveBottom(container.bottom());
    return result;
}

} // namespace QRectHelperNs

QRect QRectHelper::MakeRectToFitInContainer(double aspect, const QRect& container)
{
    const int containerWidth = container.right() - container.left() + 1;
    const int containerHeight = container.bottom() - container.top() + 1;
    int width = 0;
    int height = 0;
    if (aspect <= static_cast<double>(containerWidth) / static_cast<double>(containerHeight)) {
        height = containerHeight;
        width = QRectHelperNs::SizeToInt(containerHeight * aspect);
    } else {
        width = containerWidth;
        height = QRectHelperNs::SizeToInt(containerWidth / aspect);
    }
    const int left = (container.left() + container.right()) / 2 - (width - 1) / 2;
    const int top = (container.top() + container.bottom()) / 2 - (height - 1) / 2;
    return QRect(left, top, width, height);
}

QRectF QRectHelper::MakeRectToFitInContainer(double aspect, const QRectF& container)
{
    const double width = container.width();
    const double height = container.height();
    QSizeF size(width, width / aspect);
    if (aspect <= width / height)
        size = QSizeF(height * aspect, height);
    QRectF result(QPointF(0, 0), size);
    result.moveCenter(container.center());
    return result;
}

QRect QRectHelper::MakeRectToFitInContainer(
    Qt::AspectRatioMode mode, const QSize& size, const QRect& container)
{
    switch (mode) {
    case Qt::IgnoreAspectRatio:
        return container;
    case Qt::KeepAspectRatio:
        return MakeRectToFitInContainer(
            static_cast<double>(size.width()) / static_cast<double>(size.height()), container);
    case Qt::KeepAspectRatioByExpanding:
        break;
    }
    return QRect(QPoint(0, 0), size.scaled(container.size(), Qt::KeepAspectRatioByExpanding));
}

QRectF QRectHelper::MakeRectToFitInContainer(
    Qt::AspectRatioMode mode, const QSizeF& size, const QRectF& container)
{
    switch (mode) {
    case Qt::IgnoreAspectRatio:
        return container;
    case Qt::KeepAspectRatio:
        return MakeRectToFitInContainer(size.width() / size.height(), container);
    case Qt::KeepAspectRatioByExpanding:
        break;
    }
    return QRectF(QPointF(0, 0), size.scaled(container.size(), Qt::KeepAspectRatioByExpanding));
}

QRect QRectHelper::PinRectInContainer(const QRect& rect, const QRect& container)
{
    return QRectHelperNs::PinRect(rect, container);
}

QRectF QRectHelper::PinRectInContainer(const QRectF& rect, const QRectF& container)
{
    return QRectHelperNs::PinRect(rect, container);
}

bool QRectHelper::IsValueBetweenTopAndBottomEdges(const QRectF& rect, double y)
{
    return rect.top() <= y && y <= rect.top() + rect.height();
}

bool QRectHelper::IsValueBetweenLeftAndRightEdges(const QRectF& rect, double x)
{
    return rect.left() <= x && x <= rect.left() + rect.width();
}

double QRectHelper::RelativeDistanceFromPoint(const QRectF& rect, const QPointF& point)
{
    if (rect.contains(point))
        return 0.0;
    const QLineF edges[] = {
        QLineF(rect.topLeft(), rect.topRight()),
        QLineF(rect.topRight(), rect.bottomRight()),
        QLineF(rect.bottomRight(), rect.bottomLeft()),
        QLineF(rect.bottomLeft(), rect.topLeft()),
    };
    double nearest = QLineHelper::RelativeDistanceToLineSegment(point, edges[0]);
    for (const QLineF& edge : edges)
        nearest = std::min(nearest, QLineHelper::RelativeDistanceToLineSegment(point, edge));
    return nearest;
}

double QRectHelper::ActualDistanceFromPoint(const QRectF& rect, const QPointF& point)
{
    return std::sqrt(RelativeDistanceFromPoint(rect, point));
}
