#pragma once

#include "gui/api/IDiagramScene.h"

#include <QGraphicsPolygonItem>
#include <QList>

class QMenu;
class ZDiagramLine;

// One node of a diagram scene: a shape of its level with an optional text,
// its children and the lines to them. The scene owns it.
class ZDiagramItem : public QGraphicsPolygonItem, public IDiagramItem
{
public:
    // With buildNow the polygon is built at once for 100 x 100. The menu is
    // the scene's colour menu (not owned).
    ZDiagramItem(int level, DiagramShapes::Enum shape, const QString& text, bool buildNow, QMenu* menu,
        QGraphicsItem* parent, QGraphicsScene* scene);

    int GetLevel() const { return mLevel; }
    DiagramShapes::Enum GetShape() const { return mShape; }
    QString GetText() const { return mText; }
    void ConstructPolygon(const QSize& size);
    void ConstructConnections();
    void AddChild(ZDiagramItem* child);
    int GetNumChildren() const { return mChildren.size(); }
    ZDiagramItem* GetChild(int index) const;
    int GetNumConnections() const { return mConnections.size(); }
    ZDiagramLine* GetConnection(int index) const;
    // Centre of the bounding rectangle in scene coordinates.
    QPointF center() const;
    void SetItemColor(const QColor& colour);
    void SetItemBorderColor(const QColor& colour);

    void SetItemColor(int red, int green, int blue, int alpha) override;
    void SetItemBorderColor(int red, int green, int blue, int alpha) override;
    void SetItemColor(unsigned int rgba) override;
    void SetItemBorderColor(unsigned int rgba) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    int mLevel;
    DiagramShapes::Enum mShape;
    QPolygonF mPolygon;
    QString mText;
    QMenu* mMenu;
    QList<ZDiagramItem*> mChildren;
    QList<ZDiagramLine*> mConnections;
};
