#include "gui/diagram/ZDiagramLine.h"

#include "gui/diagram/ZDiagramItem.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

ZDiagramLine::ZDiagramLine(
    int lineType, ZDiagramItem* start, ZDiagramItem* end, QGraphicsItem* parent, QGraphicsScene* scene)
    : QGraphicsLineItem(parent)
    , mLineType(lineType)
    , mStart(start)
    , mEnd(end)
{
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (scene && !parent)
        scene->addItem(this);
}

void ZDiagramLine::updatePosition()
{
    if (mStart && mEnd)
        setLine(QLineF(mStart->center(), mEnd->center()));
}

void ZDiagramLine::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (!mStart || !mEnd)
        return;
    // Follows nodes that moved since the last layout.
    updatePosition();
    QPen linePen = pen();
    linePen.setColor((option->state & QStyle::State_Selected) ? Qt::blue : Qt::black);
    painter->setPen(linePen);
    painter->drawLine(line());
}
