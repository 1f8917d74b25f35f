#include "gui/diagram/ZDiagramItem.h"

#include "gui/diagram/ZDiagramLine.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QPainterPath>
#include <QPen>

namespace ZDiagramItemNs {

// A colour from components of 0 to 255; any other component gives an
// invalid colour.
QColor FromComponents(int red, int green, int blue, int alpha)
{
    auto inRange = [](int value) { return value >= 0 && value <= 255; };
    if (!inRange(red) || !inRange(green) || !inRange(blue) || !inRange(alpha))
        return QColor();
    return QColor(red, green, blue, alpha);
}

} // namespace ZDiagramItemNs

ZDiagramItem::ZDiagramItem(int level, DiagramShapes::Enum shape, const QString& text, bool buildNow,
    QMenu* menu, QGraphicsItem* parent, QGraphicsScene* scene)
    : QGraphicsPolygonItem(parent)
    , mLevel(level)
    , mShape(shape)
    , mText(text)
    , mMenu(menu)
{
    setBrush(QBrush(Qt::white, Qt::SolidPattern));
    if (buildNow)
        ConstructPolygon(QSize(100, 100));
    if (scene && !parent)
        scene->addItem(this);
}

void ZDiagramItem::ConstructPolygon(const QSize& size)
{
    const int hw = size.width() / 2;
    int hh = size.height() / 2;
    switch (mShape) {
    case DiagramShapes::Rectangle:
        mPolygon << QPointF(-hw, -hh) << QPointF(hw, -hh) << QPointF(hw, hh) << QPointF(-hw, hh)
                 << QPointF(-hw, -hh);
        break;
    case DiagramShapes::WideRectangle:
        if (hw == hh)
            hh = (3 * hw) / 4;
        mPolygon << QPointF(-hw, -hh) << QPointF(hw, -hh) << QPointF(hw, hh) << QPointF(-hw, hh)
                 << QPointF(-hw, -hh);
        break;
    case DiagramShapes::RoundedRectangle: {
        const int w4 = size.width() / 4;
        const int t = (3 * hh) / 4;
        QPainterPath path;
        path.moveTo(hw, 0);
        path.arcTo(w4, -t, w4, t, 0, 90);
        path.arcTo(-hw, -t, w4, t, 90, 90);
        path.arcTo(-hw, 0, w4, t, 180, 90);
        path.arcTo(w4, 0, w4, t, 270, 90);
        path.lineTo(hw, 0);
        mPolygon = path.toFillPolygon();
        break;
    }
    case DiagramShapes::Diamond:
        mPolygon << QPointF(-hw, 0) << QPointF(0, hh) << QPointF(hw, 0) << QPointF(0, -hh) << QPointF(-hw, 0);
        break;
    case DiagramShapes::Parallelogram:
        mPolygon << QPointF(-hw, -hh) << QPointF((hw >> 1) - hw, hh) << QPointF(hw, hh)
                 << QPointF(hw - (hw >> 1), -hh) << QPointF(-hw, -hh);
        break;
    case DiagramShapes::Trapezoid:
        mPolygon << QPointF(-(hw >> 1), -hh) << QPointF(-hw, hh) << QPointF(hw, hh) << QPointF(hw >> 1, -hh)
                 << QPointF(-(hw >> 1), -hh);
        break;
    case DiagramShapes::Circle: {
        const int r = qMin(hw, hh);
        QPainterPath path;
        path.addEllipse(QRectF(-r, -r, 2 * r, 2 * r));
        mPolygon = path.toFillPolygon();
        break;
    }
    default: {
        if (hw == hh)
            hh = (3 * hw) / 4;
        QPainterPath path;
        path.addEllipse(QRectF(-hw, -hh, size.width(), 2 * hh));
        mPolygon = path.toFillPolygon();
        break;
    }
    }
    setPolygon(mPolygon);
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
}

void ZDiagramItem::ConstructConnections()
{
    for (ZDiagramItem* child : qAsConst(mChildren)) {
        auto* line = new ZDiagramLine(1, this, child, nullptr, scene());
        line->setZValue(-1000);
        line->updatePosition();
        mConnections.append(line);
    }
}

void ZDiagramItem::AddChild(ZDiagramItem* child)
{
    if (child)
        mChildren.append(child);
}

ZDiagramItem* ZDiagramItem::GetChild(int index) const
{
    return index >= 0 && index < mChildren.size() ? mChildren.at(index) : nullptr;
}

ZDiagramLine* ZDiagramItem::GetConnection(int index) const
{
    return index >= 0 && index < mConnections.size() ? mConnections.at(index) : nullptr;
}

QPointF ZDiagramItem::center() const
{
    const QRectF bounds = boundingRect();
    return pos() + bounds.topLeft() + QPointF(bounds.width() / 2, bounds.height() / 2);
}

void ZDiagramItem::SetItemColor(const QColor& colour)
{
    setBrush(QBrush(colour, Qt::SolidPattern));
}

void ZDiagramItem::SetItemBorderColor(const QColor& colour)
{
    setPen(QPen(colour));
}

void ZDiagramItem::SetItemColor(int red, int green, int blue, int alpha)
{
    SetItemColor(ZDiagramItemNs::FromComponents(red, green, blue, alpha));
}

void ZDiagramItem::SetItemBorderColor(int red, int green, int blue, int alpha)
{
    SetItemBorderColor(ZDiagramItemNs::FromComponents(red, green, blue, alpha));
}

void ZDiagramItem::SetItemColor(unsigned int rgba)
{
    SetItemColor(
        int((rgba >> 24) & 0xFF), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF), int(rgba & 0xFF));
}

void ZDiagramItem::SetItemBorderColor(unsigned int rgba)
{
    SetItemBorderColor(
        int((rgba >> 24) & 0xFF), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF), int(rgba & 0xFF));
}

void ZDiagramItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (scene())
        scene()->clearSelection();
    setSelected(true);
    if (mMenu)
        mMenu->exec(event->screenPos());
}
