#include "gui/services/ZViewSceneTransformer.h"

#include "gui/ZGuiLog.h"

#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QMenu>
#include <QPointer>
#include <QWidget>

ZViewSceneTransformer* ZViewSceneTransformer::mInstance = nullptr;
QGraphicsView* ZViewSceneTransformer::mViewWidget = nullptr;

namespace ZViewSceneTransformerNs {

// The end of the widget's chain of object parents.
QWidget* TopLevel(QWidget* widget)
{
    QWidget* top = widget;
    while (top->parentWidget())
        top = top->parentWidget();
    return top;
}

// A rectangle from two mapped corners, sized by their differences.
QRectF FromCorners(const QPointF& topLeft, const QPointF& bottomRight)
{
    return QRectF(topLeft, QSizeF(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

// Maps a polygon given in the proxied top-level widget's coordinates to the
// scene, through the proxy (or, for a proxy that ignores the view's
// transformations, through the inverse view transform and the proxy's place
// under its parent).
QPolygonF ProxyToScene(QGraphicsProxyWidget* proxy, QGraphicsView* view, const QPolygonF& polygon)
{
    if (proxy->flags() & QGraphicsItem::ItemIgnoresTransformations) {
        const QPolygonF local = view->transform().inverted().map(polygon).translated(proxy->pos());
        QGraphicsItem* parent = proxy->parentItem();
        return parent ? parent->mapToScene(local) : local;
    }
    return proxy->mapToScene(polygon);
}

// The two corners of a rectangle in view coordinates (those of the
// viewport, where mapFromScene answers) in window or screen coordinates.
QRectF ViewCornersTo(QGraphicsView* view, const QRect& bounds, ZViewSceneTransformer::TransformToType type)
{
    QWidget* viewport = view->viewport();
    const QPoint topLeft = bounds.topLeft();
    const QPoint bottomRight = bounds.bottomRight();
    if (type == ZViewSceneTransformer::TransformToWindow) {
        QWidget* top = TopLevel(view);
        return FromCorners(viewport->mapTo(top, topLeft), viewport->mapTo(top, bottomRight));
    }
    return FromCorners(viewport->mapToGlobal(topLeft), viewport->mapToGlobal(bottomRight));
}

} // namespace ZViewSceneTransformerNs

ZViewSceneTransformer::ZViewSceneTransformer(QGraphicsView* view)
{
    mInstance = this;
    mViewWidget = view;
}

ZViewSceneTransformer::ZViewSceneTransformer(const ZViewSceneTransformer&) { }

ZViewSceneTransformer& ZViewSceneTransformer::operator=(const ZViewSceneTransformer&)
{
    return *this;
}

ZViewSceneTransformer::~ZViewSceneTransformer()
{
    ClearInstance(this);
}

ZViewSceneTransformer* ZViewSceneTransformer::Instance()
{
    return mInstance;
}

void ZViewSceneTransformer::ChangeInstance(QGraphicsView* view, ZViewSceneTransformer* transformer)
{
    if (!view || !transformer)
        qCWarning(lcGui) << Q_FUNC_INFO << " - View widget not set.";
    mInstance = transformer;
    mViewWidget = view;
}

void ZViewSceneTransformer::ClearInstance(ZViewSceneTransformer* transformer)
{
    if (transformer == mInstance) {
        mInstance = nullptr;
        mViewWidget = nullptr;
    }
}

QGraphicsView* ZViewSceneTransformer::View()
{
    return mViewWidget;
}

QPoint ZViewSceneTransformer::GetGlobalPosition(QWidget* widget, const QPoint& p)
{
    using namespace ZViewSceneTransformerNs;
    QGraphicsView* view = View();
    if (!widget || !view)
        return QPoint();
    QWidget* top = TopLevel(widget);
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy)
        return widget->mapToGlobal(p);
    // One pixel down, so the pop-up does not cover the point itself.
    const QPoint inTop = widget->mapTo(top, p) + QPoint(0, 1);
    const QPointF inScene = ProxyToScene(proxy, view, QPolygonF(QVector<QPointF> { QPointF(inTop) })).first();
    return view->viewport()->mapToGlobal(view->mapFromScene(inScene));
}

QPoint ZViewSceneTransformer::GetGlobalPosition(QGraphicsItem* item, const QPointF& p)
{
    QGraphicsView* view = View();
    if (!item || !view)
        return QPoint();
    return view->viewport()->mapToGlobal(view->mapFromScene(item->mapToScene(p)));
}

bool ZViewSceneTransformer::DisplayMenu(QWidget* widget, QMenu* menu, const QPoint& p)
{
    if (!widget || !menu || !View())
        return false;
    if (!ZViewSceneTransformerNs::TopLevel(widget)->graphicsProxyWidget())
        return false;
    menu->exec(GetGlobalPosition(widget, p));
    return true;
}

bool ZViewSceneTransformer::DisplayMenu(QGraphicsItem* item, QMenu* menu, const QPointF& p)
{
    if (!item || !menu || !View())
        return false;
    menu->exec(GetGlobalPosition(item, p));
    return true;
}

QRectF ZViewSceneTransformer::TransformRectTo(QWidget* widget, QRect rect, TransformToType type)
{
    using namespace ZViewSceneTransformerNs;
    QGraphicsView* view = View();
    if (!widget || !view)
        return QRectF(0, 0, 0, 0);
    QWidget* top = TopLevel(widget);
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy) {
        if (type == TransformToWindow)
            return FromCorners(widget->mapTo(top, rect.topLeft()), widget->mapTo(top, rect.bottomRight()));
        return FromCorners(widget->mapToGlobal(rect.topLeft()), widget->mapToGlobal(rect.bottomRight()));
    }
    const QRectF inTop
        = FromCorners(widget->mapTo(top, rect.topLeft()), widget->mapTo(top, rect.bottomRight()));
    const QPolygonF inScene = ProxyToScene(proxy, view, QPolygonF(inTop));
    const QRect inView = view->mapFromScene(inScene).boundingRect();
    return ViewCornersTo(view, inView, type);
}

QRectF ZViewSceneTransformer::TransformRectTo(QGraphicsItem* item, QRectF rect, TransformToType type)
{
    QGraphicsView* view = View();
    if (!item || !view)
        return QRectF(0, 0, 0, 0);
    // Up the chain of parent items to the top-level item, then to the scene.
    QPolygonF polygon(rect);
    QGraphicsItem* current = item;
    while (QGraphicsItem* parent = current->parentItem()) {
        polygon = current->mapToParent(polygon);
        current = parent;
    }
    polygon = current->mapToScene(polygon);
    const QRect inView = view->mapFromScene(polygon).boundingRect();
    return ZViewSceneTransformerNs::ViewCornersTo(view, inView, type);
}

QPointF ZViewSceneTransformer::TransformPointTo(QGraphicsItem* item, QPointF p, TransformToType type)
{
    return TransformRectTo(item, QRectF(p.x(), p.y(), 1, 1), type).topLeft();
}

QPolygonF ZViewSceneTransformer::TransformRectToScene(QRect rect)
{
    QGraphicsView* view = View();
    return view ? view->mapToScene(rect) : QPolygonF();
}
