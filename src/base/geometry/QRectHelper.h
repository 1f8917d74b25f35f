#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Placing rectangles inside others (image and item layout) and distances from
// points to rectangles (hit tests). All members are static. Integer
// rectangles have inclusive right and bottom edges, as in Qt.
class QRectHelper
{
public:
    QRectHelper() = delete;

    // The largest rectangle with width / height = aspect, centred in the
    // container. The integer form centres with integer divisions, so an odd
    // leftover puts the extra pixel after the rectangle.
    static QRect MakeRectToFitInContainer(double aspect, const QRect& container);
    static QRectF MakeRectToFitInContainer(double aspect, const QRectF& container);
    // IgnoreAspectRatio: the container; KeepAspectRatio: the fit above with
    // the aspect of size; KeepAspectRatioByExpanding: size scaled to cover the
    // container's size, with its top-left corner at (0, 0).
    static QRect MakeRectToFitInContainer(
        Qt::AspectRatioMode mode, const QSize& size, const QRect& container);
    static QRectF MakeRectToFitInContainer(
        Qt::AspectRatioMode mode, const QSizeF& size, const QRectF& container);

    // rect shrunk to at most the container's size and moved inside it.
    static QRect PinRectInContainer(const QRect& rect, const QRect& container);
    static QRectF PinRectInContainer(const QRectF& rect, const QRectF& container);

    // top <= y <= top + height
    static bool IsValueBetweenTopAndBottomEdges(const QRectF& rect, double y);
    // left <= x <= left + width
    static bool IsValueBetweenLeftAndRightEdges(const QRectF& rect, double x);

    // 0 when the rectangle contains the point (edges included), else the
    // squared distance from the point to the nearest edge.
    static double RelativeDistanceFromPoint(const QRectF& rect, const QPointF& point);
    static double ActualDistanceFromPoint(const QRectF& rect, const QPointF& point);
};
