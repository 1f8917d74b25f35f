#pragma once

#include "gui/api/IDiagramScene.h"

#include <QGraphicsScene>
#include <QList>
#include <QMap>

class QMenu;
class ZDiagramItem;

// A tree diagram for looking inside object structures: producers add nodes
// level by level through IDiagramScene, then ConstructScene lays them out in
// one of four alignments and two orientations. Owns its nodes, lines and
// context menu.
class ZDiagramScene : public QGraphicsScene, public IDiagramScene
{
    Q_OBJECT

public:
    explicit ZDiagramScene(QObject* parent = nullptr);
    ~ZDiagramScene() override;

    void SetOrientation(Qt::Orientation orientation);
    Qt::Orientation GetOrientation() const { return mOrientation; }
    void SetAlignment(DiagramAlignment::Enum alignment);
    DiagramAlignment::Enum GetAlignment() const { return mAlignment; }
    bool IsConstructed() const { return mConstructed; }
    QMenu* GetContextMenu() const { return mContextMenu; }
    QList<ZDiagramItem*> GetLevelItems(int level) const { return mLevels.value(level); }

    IDiagramItem* AddDiagramItem(int level, DiagramShapes::Enum shape, IDiagramItem* parent) override;
    IDiagramItem* AddDiagramItem(
        int level, DiagramShapes::Enum shape, const QString& text, IDiagramItem* parent) override;
    IDiagramItem* AddDiagramItemConnection(IDiagramItem* child, IDiagramItem* parent) override;
    ZDiagramItem* AddDiagramItem(int level, DiagramShapes::Enum shape, ZDiagramItem* parent);
    ZDiagramItem* AddDiagramItem(
        int level, DiagramShapes::Enum shape, const QString& text, ZDiagramItem* parent);

    // Places the nodes and draws the lines; once only.
    void ConstructScene();
    void UpdatePositions();
    void UpdateForBinaryTree();
    void UpdateItemsVBinaryTreePosition(
        int level, ZDiagramItem* item, const QRectF& rect, const QSizeF& step);
    void UpdateItemsHBinaryTreePosition(
        int level, ZDiagramItem* item, const QRectF& rect, const QSizeF& step);

public slots:
    void OnSetRedBrush();
    void OnSetWhiteBrush();
    void OnSetBlueBrush();
    void OnSetBrushColor(const QColor& colour);

private:
    ZDiagramItem* FindItem(IDiagramItem* item) const;
    void Relayout();
    int LargestLevel() const;

    bool mConstructed = false;
    Qt::Orientation mOrientation = Qt::Vertical;
    QMenu* mContextMenu = nullptr;
    DiagramAlignment::Enum mAlignment = DiagramAlignment::Center;
    QMap<int, QList<ZDiagramItem*>> mLevels;
};
