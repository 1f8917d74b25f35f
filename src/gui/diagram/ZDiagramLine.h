#pragma once

#include <QGraphicsLineItem>

class ZDiagramItem;

// The line from a diagram node to one of its children; it follows the
// nodes when they move.
class ZDiagramLine : public QGraphicsLineItem
{
public:
    ZDiagramLine(
        int lineType, ZDiagramItem* start, ZDiagramItem* end, QGraphicsItem* parent, QGraphicsScene* scene);

    int GetLineType() const { return mLineType; }
    ZDiagramItem* GetStartItem() const { return mStart; }
    ZDiagramItem* GetEndItem() const { return mEnd; }
    void updatePosition();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int mLineType;
    ZDiagramItem* mStart;
    ZDiagramItem* mEnd;
};
