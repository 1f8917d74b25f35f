#include "gui/diagram/ZDiagramDialog.h"
#include "gui/diagram/ZDiagramItem.h"
#include "gui/diagram/ZDiagramLine.h"
#include "gui/diagram/ZDiagramScene.h"
#include "support/EnglishTexts.h"

#include <QBrush>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMenu>
#include <QPen>

#include <gtest/gtest.h>

namespace DiagramSceneTestNs {

// A node that belongs to no diagram scene.
class ForeignItem : public IDiagramItem
{
public:
    void SetItemColor(int, int, int, int) override { }
    void SetItemBorderColor(int, int, int, int) override { }
    void SetItemColor(unsigned int) override { }
    void SetItemBorderColor(unsigned int) override { }
};

ZDiagramItem* Node(IDiagramItem* item)
{
    return static_cast<ZDiagramItem*>(item);
}

// A 1000 x 1000 scene of the given alignment.
struct SceneFixture
{
    SceneFixture() { scene.setSceneRect(0, 0, 1000, 1000); }
    IDiagramScene& Producer() { return scene; }
    ZDiagramScene scene;
};

} // namespace DiagramSceneTestNs

TEST(DiagramScene, ProducersAddNodesUntilConstructed)
{
    DiagramSceneTestNs::SceneFixture fixture;
    IDiagramScene& producer = fixture.Producer();
    IDiagramItem* root
        = producer.AddDiagramItem(0, DiagramShapes::Rectangle, QStringLiteral("root"), nullptr);
    IDiagramItem* child = producer.AddDiagramItem(1, DiagramShapes::Circle, root);
    IDiagramItem* loose = producer.AddDiagramItem(1, DiagramShapes::Diamond, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(DiagramSceneTestNs::Node(root)->GetNumChildren(), 1);
    EXPECT_EQ(DiagramSceneTestNs::Node(root)->GetChild(0), DiagramSceneTestNs::Node(child));
    EXPECT_EQ(DiagramSceneTestNs::Node(root)->GetChild(5), nullptr);

    DiagramSceneTestNs::ForeignItem foreign;
    EXPECT_EQ(producer.AddDiagramItemConnection(&foreign, root), nullptr);
    EXPECT_EQ(producer.AddDiagramItemConnection(loose, nullptr), nullptr);
    EXPECT_EQ(DiagramSceneTestNs::Node(root)->GetNumChildren(), 1);
    EXPECT_EQ(producer.AddDiagramItemConnection(loose, root), loose);
    EXPECT_EQ(DiagramSceneTestNs::Node(root)->GetNumChildren(), 2);
    EXPECT_TRUE(fixture.scene.items().isEmpty());

    fixture.scene.ConstructScene();
    EXPECT_TRUE(fixture.scene.IsConstructed());
    EXPECT_EQ(producer.AddDiagramItem(2, DiagramShapes::Rectangle, nullptr), nullptr);
    EXPECT_EQ(fixture.scene.GetLevelItems(2).size(), 0);

    ZDiagramItem* rootNode = DiagramSceneTestNs::Node(root);
    ASSERT_EQ(rootNode->GetNumConnections(), 2);
    ZDiagramLine* line = rootNode->GetConnection(0);
    EXPECT_EQ(line->zValue(), -1000);
    EXPECT_EQ(line->GetLineType(), 1);
    EXPECT_FALSE(line->flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_EQ(line->pen().width(), 2);
    EXPECT_EQ(line->pen().capStyle(), Qt::RoundCap);
    line->updatePosition(); // lines follow the nodes when drawn
    EXPECT_EQ(line->line(), QLineF(rootNode->center(), DiagramSceneTestNs::Node(child)->center()));
    EXPECT_EQ(rootNode->GetConnection(2), nullptr);
    EXPECT_TRUE(rootNode->flags() & QGraphicsItem::ItemIsMovable);

    // The text is centred on the node.
    QGraphicsTextItem* label = nullptr;
    for (QGraphicsItem* item : rootNode->childItems())
        label = dynamic_cast<QGraphicsTextItem*>(item);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->toPlainText(), QStringLiteral("root"));
    EXPECT_NEAR(label->pos().x() + label->boundingRect().width() / 2, 0, 1e-9);
    fixture.scene.ConstructScene(); // once only
    EXPECT_EQ(rootNode->GetNumConnections(), 2);
}

TEST(DiagramScene, PackedColoursReadAsRgba)
{
    ZDiagramItem item(0, DiagramShapes::Rectangle, QString(), true, nullptr, nullptr, nullptr);
    EXPECT_EQ(item.brush().color(), QColor(Qt::white));
    item.SetItemColor(0x00FFFFFFu);
    EXPECT_EQ(item.brush().color(), QColor(0, 255, 255, 255));
    EXPECT_EQ(item.brush().style(), Qt::SolidPattern);
    item.SetItemColor(0xFF000080u);
    EXPECT_EQ(item.brush().color(), QColor(255, 0, 0, 128));
    item.SetItemBorderColor(0x0000FFFFu);
    EXPECT_EQ(item.pen().color(), QColor(0, 0, 255, 255));
    item.SetItemColor(300, 0, 0, 255);
    EXPECT_FALSE(item.brush().color().isValid());
}

TEST(DiagramScene, ShapesFollowTheirOutlines)
{
    struct Case
    {
        DiagramShapes::Enum shape;
        QRectF bounds;
    };
    // Size 100 x 100: half sizes 50.
    const Case cases[] = {
        { DiagramShapes::Rectangle, QRectF(-50, -50, 100, 100) },
        { DiagramShapes::WideRectangle, QRectF(-50, -37, 100, 74) },
        { DiagramShapes::Diamond, QRectF(-50, -50, 100, 100) },
        { DiagramShapes::Parallelogram, QRectF(-50, -50, 100, 100) },
        { DiagramShapes::Trapezoid, QRectF(-50, -50, 100, 100) },
        { DiagramShapes::Circle, QRectF(-50, -50, 100, 100) },
        { DiagramShapes::Ellipse, QRectF(-50, -37, 100, 74) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DiagramShapes::names[c.shape]);
        ZDiagramItem item(0, c.shape, QString(), true, nullptr, nullptr, nullptr);
        const QRectF bounds = item.polygon().boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 0.5);
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 0.5);
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 0.5);
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 0.5);
    }
    ZDiagramItem parallelogram(0, DiagramShapes::Parallelogram, QString(), true, nullptr, nullptr, nullptr);
    EXPECT_EQ(parallelogram.polygon().at(1), QPointF(-25, 50));
    ZDiagramItem trapezoid(0, DiagramShapes::Trapezoid, QString(), true, nullptr, nullptr, nullptr);
    EXPECT_EQ(trapezoid.polygon().at(0), QPointF(-25, -50));
}

TEST(DiagramScene, LevelLayouts)
{
    DiagramSceneTestNs::SceneFixture fixture;
    ZDiagramScene& scene = fixture.scene;
    ZDiagramItem* root
        = scene.AddDiagramItem(0, DiagramShapes::Rectangle, static_cast<ZDiagramItem*>(nullptr));
    ZDiagramItem* a = scene.AddDiagramItem(1, DiagramShapes::Rectangle, root);
    ZDiagramItem* b = scene.AddDiagramItem(1, DiagramShapes::Rectangle, root);
    ZDiagramItem* c = scene.AddDiagramItem(1, DiagramShapes::Rectangle, root);
    ZDiagramItem* d = scene.AddDiagramItem(2, DiagramShapes::Rectangle, a);
    ZDiagramItem* e = scene.AddDiagramItem(2, DiagramShapes::Rectangle, a);
    scene.ConstructScene();
    // Three levels, three items at most: cells of 333 x 333.
    const double w = 1000;
    const int cw = 333;
    const int rh = 333;
    // Center: the two items of level 2 sit at w/2 - cw/2 and w/2 + cw/2.
    EXPECT_EQ(d->pos(), QPointF(w / 2 - cw / 2.0, 2 * rh + rh / 2));
    EXPECT_EQ(e->pos(), QPointF(w / 2 + cw / 2.0, 2 * rh + rh / 2));
    EXPECT_EQ(b->pos().x(), w / 2);
    EXPECT_EQ(root->pos(), QPointF(w / 2, rh / 2));

    // Far, vertical: the first item of each level at the right edge.
    scene.SetAlignment(DiagramAlignment::Far);
    EXPECT_EQ(a->pos().x(), w - cw / 2);
    EXPECT_EQ(b->pos().x(), w - cw / 2 - cw);
    EXPECT_EQ(c->pos().x(), w - cw / 2 - 2 * cw);
    EXPECT_EQ(d->pos().x(), w - cw / 2);

    // Near, horizontal: levels are columns, items run down.
    scene.SetOrientation(Qt::Horizontal);
    scene.SetAlignment(DiagramAlignment::Near);
    EXPECT_EQ(root->pos(), QPointF(cw / 2, rh / 2));
    EXPECT_EQ(c->pos(), QPointF(cw + cw / 2, rh / 2 + 2 * rh));
}

TEST(DiagramScene, BinaryTreeSplitsTheParentRectangle)
{
    DiagramSceneTestNs::SceneFixture fixture;
    ZDiagramScene& scene = fixture.scene;
    scene.SetAlignment(DiagramAlignment::BinaryTree);
    ZDiagramItem* root
        = scene.AddDiagramItem(0, DiagramShapes::Rectangle, static_cast<ZDiagramItem*>(nullptr));
    ZDiagramItem* kids[3];
    for (auto*& kid : kids)
        kid = scene.AddDiagramItem(1, DiagramShapes::Rectangle, root);
    ZDiagramItem* grandchild = scene.AddDiagramItem(2, DiagramShapes::Rectangle, kids[1]);
    scene.ConstructScene();
    const int step = 1000 / 3;
    const int third = 1000 / 3;
    EXPECT_EQ(root->pos(), QPointF(500, step / 2.0));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(kids[k]->pos(), QPointF(k * third + third / 2.0, step + step / 2.0));
    EXPECT_EQ(grandchild->pos(), QPointF(third + third / 2.0, 2 * step + step / 2.0));

    scene.SetOrientation(Qt::Horizontal);
    EXPECT_EQ(root->pos(), QPointF(step / 2.0, 500));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(kids[k]->pos(), QPointF(step + step / 2.0, k * third + third / 2.0));
}

TEST(DiagramScene, ColourMenuPaintsTheSelectedNode)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    DiagramSceneTestNs::SceneFixture fixture;
    ZDiagramScene& scene = fixture.scene;
    ZDiagramItem* first
        = scene.AddDiagramItem(0, DiagramShapes::Rectangle, static_cast<ZDiagramItem*>(nullptr));
    scene.ConstructScene();
    const QList<QAction*> actions = scene.GetContextMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("red"));
    actions.at(0)->trigger(); // nothing selected
    EXPECT_EQ(first->brush().color(), QColor(Qt::white));
    first->setSelected(true);
    actions.at(2)->trigger();
    EXPECT_EQ(first->brush().color(), QColor(Qt::blue));
    actions.at(0)->trigger();
    EXPECT_EQ(first->brush().color(), QColor(Qt::red));
}

TEST(DiagramScene, DialogControls)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    ZDiagramDialog dialog(Qt::Horizontal, DiagramAlignment::Far);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Diagram"));
    ZDiagramScene* scene = dialog.GetScene();
    EXPECT_EQ(scene->sceneRect(), QRectF(0, 0, 5000, 5000));
    EXPECT_EQ(scene->GetOrientation(), Qt::Horizontal);
    EXPECT_EQ(scene->GetAlignment(), DiagramAlignment::Far);
    EXPECT_EQ(dialog.GetOrientationBox()->currentText(), QStringLiteral("Horizontal"));
    EXPECT_EQ(dialog.GetAlignmentBox()->currentIndex(), 2);
    EXPECT_EQ(dialog.GetScaleBox()->currentText(), QStringLiteral("25%"));
    EXPECT_DOUBLE_EQ(dialog.GetView()->transform().m11(), 0.1);

    // A new scale keeps the view's translation.
    dialog.GetView()->setTransform(QTransform::fromTranslate(7, 9).scale(0.1, 0.1));
    dialog.GetScaleBox()->setCurrentText(QStringLiteral("50%"));
    const QTransform scaled = dialog.GetView()->transform();
    EXPECT_DOUBLE_EQ(scaled.m11(), 0.2);
    EXPECT_DOUBLE_EQ(scaled.m22(), 0.2);
    EXPECT_DOUBLE_EQ(scaled.dx(), 7);
    EXPECT_DOUBLE_EQ(scaled.dy(), 9);
    dialog.OnSceneScaleChanged(QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(dialog.GetView()->transform().m11(), 0.4);

    dialog.GetOrientationBox()->setCurrentIndex(0);
    EXPECT_EQ(scene->GetOrientation(), Qt::Vertical);
    dialog.GetAlignmentBox()->setCurrentIndex(3);
    EXPECT_EQ(scene->GetAlignment(), DiagramAlignment::BinaryTree);
    dialog.OnSceneAlignmentChanged(9);
    EXPECT_EQ(scene->GetAlignment(), DiagramAlignment::BinaryTree);

    ZDiagramDialog plain;
    EXPECT_EQ(plain.GetScene()->GetOrientation(), Qt::Vertical);
    EXPECT_EQ(plain.GetAlignmentBox()->currentText(), QStringLiteral("Center"));
}
