#pragma once

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

class QGraphicsItem;
class QGraphicsView;
class QMenu;
class QWidget;

// Finds where something inside the active page view is on the screen: page
// controls are widgets embedded in the scene through graphics proxies, maybe
// scaled by the view, and their menus and pop-ups must open at the right
// global place. The page views derive from it and register the active view;
// one transformer is registered at a time. Main thread only.
class ZViewSceneTransformer
{
public:
    enum TransformToType { TransformToWindow = 0, TransformToGlobal = 1 };

    explicit ZViewSceneTransformer(QGraphicsView* view);
    // Copying copies nothing and registers nothing.
    ZViewSceneTransformer(const ZViewSceneTransformer&);
    ZViewSceneTransformer& operator=(const ZViewSceneTransformer&);

    // Runs the menu modally at p of the widget or item; false (the caller runs
    // the menu itself) without a view or when the widget is not embedded in
    // the scene.
    virtual bool DisplayMenu(QWidget* widget, QMenu* menu, const QPoint& p);
    virtual bool DisplayMenu(QGraphicsItem* item, QMenu* menu, const QPointF& p);
    // Screen position of p of the widget or item; (0, 0) without a view.
    virtual QPoint GetGlobalPosition(QWidget* widget, const QPoint& p);
    virtual QPoint GetGlobalPosition(QGraphicsItem* item, const QPointF& p);
    // The rectangle in window or screen coordinates; empty without a view.
    virtual QRectF TransformRectTo(QWidget* widget, QRect rect, TransformToType type);
    virtual QRectF TransformRectTo(QGraphicsItem* item, QRectF rect, TransformToType type);
    virtual QPolygonF TransformRectToScene(QRect rect);
    virtual ~ZViewSceneTransformer();

    QPointF TransformPointTo(QGraphicsItem* item, QPointF p, TransformToType type);

    static ZViewSceneTransformer* Instance();
    // Registers the transformer and its view (a page view became active).
    static void ChangeInstance(QGraphicsView* view, ZViewSceneTransformer* transformer);
    static void ClearInstance(ZViewSceneTransformer* transformer);

protected:
    static QGraphicsView* View();

private:
    static ZViewSceneTransformer* mInstance;
    static QGraphicsView* mViewWidget;
};
