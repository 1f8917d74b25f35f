#include "gui/services/ZViewSceneTransformer.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ViewSceneTransformerTestNs {

// A view scaled by two showing one embedded widget with a child control, and
// one plain window outside the scene.
class ViewSceneTransformerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mView.setScene(&mScene);
        mView.resize(400, 300);
        mView.scale(2.0, 2.0);
        mScene.setSceneRect(0, 0, 300, 200);
        auto* embedded = new QWidget();
        embedded->resize(100, 60);
        mControl = new QWidget(embedded);
        mControl->setGeometry(10, 20, 30, 10);
        mProxy = mScene.addWidget(embedded);
        mProxy->setPos(40, 30);
        mItem = mScene.addRect(0, 0, 10, 10);
        mItem->setPos(5, 5);
        mView.show();
        mPlainChild = new QWidget(&mPlain);
        mPlainChild->setGeometry(7, 9, 20, 20);
    }

    QGraphicsScene mScene;
    QGraphicsView mView;
    QGraphicsProxyWidget* mProxy = nullptr;
    QGraphicsRectItem* mItem = nullptr;
    QWidget* mControl = nullptr;
    QWidget mPlain;
    QWidget* mPlainChild = nullptr;
};

TEST_F(ViewSceneTransformerTest, WithoutARegisteredViewEveryMappingIsEmpty)
{
    EXPECT_EQ(ZViewSceneTransformer::Instance(), nullptr);
    {
        ZViewSceneTransformer transformer(&mView);
        EXPECT_EQ(ZViewSceneTransformer::Instance(), &transformer);
        ZViewSceneTransformer copy(transformer);
        EXPECT_EQ(ZViewSceneTransformer::Instance(), &transformer);
        ZViewSceneTransformer::ClearInstance(&copy); // not the registered one
        EXPECT_EQ(ZViewSceneTransformer::Instance(), &transformer);
        ZViewSceneTransformer::ChangeInstance(nullptr, &transformer);
        QMenu menu;
        EXPECT_EQ(transformer.GetGlobalPosition(mControl, QPoint(1, 1)), QPoint());
        EXPECT_EQ(transformer.GetGlobalPosition(mItem, QPointF(1, 1)), QPoint());
        EXPECT_EQ(transformer.TransformRectTo(
                      mControl, QRect(0, 0, 5, 5), ZViewSceneTransformer::TransformToGlobal),
            QRectF(0, 0, 0, 0));
        EXPECT_TRUE(transformer.TransformRectToScene(QRect(0, 0, 5, 5)).isEmpty());
        EXPECT_FALSE(transformer.DisplayMenu(mControl, &menu, QPoint()));
        EXPECT_FALSE(transformer.DisplayMenu(mItem, &menu, QPointF()));
    }
    EXPECT_EQ(ZViewSceneTransformer::Instance(), nullptr);
}

TEST_F(ViewSceneTransformerTest, EmbeddedControlsMapThroughTheScaledView)
{
    ZViewSceneTransformer transformer(&mView);
    const QPoint origin = transformer.GetGlobalPosition(mControl, QPoint(0, 0));
    // The view's scale applies to distances inside the embedded widget.
    EXPECT_EQ(transformer.GetGlobalPosition(mControl, QPoint(10, 0)) - origin, QPoint(20, 0));
    EXPECT_EQ(transformer.GetGlobalPosition(mControl, QPoint(0, 5)) - origin, QPoint(0, 10));
    // One pixel below the point in the embedded widget, mapped to the screen.
    const QPointF inScene = mProxy->mapToScene(QPointF(10, 21));
    EXPECT_EQ(origin, mView.viewport()->mapToGlobal(mView.mapFromScene(inScene)));

    const QRectF onScreen
        = transformer.TransformRectTo(mControl, QRect(0, 0, 11, 6), ZViewSceneTransformer::TransformToGlobal);
    EXPECT_DOUBLE_EQ(onScreen.width(), 20.0);
    EXPECT_DOUBLE_EQ(onScreen.height(), 10.0);
    const QRectF inWindow
        = transformer.TransformRectTo(mControl, QRect(0, 0, 11, 6), ZViewSceneTransformer::TransformToWindow);
    EXPECT_EQ(inWindow.size(), onScreen.size());
    EXPECT_EQ(mView.mapToGlobal(inWindow.topLeft().toPoint()), onScreen.topLeft().toPoint());
}

TEST_F(ViewSceneTransformerTest, PlainWidgetsAndSceneItemsMapDirectly)
{
    ZViewSceneTransformer transformer(&mView);
    EXPECT_EQ(
        transformer.GetGlobalPosition(mPlainChild, QPoint(3, 4)), mPlainChild->mapToGlobal(QPoint(3, 4)));
    const QRectF window = transformer.TransformRectTo(
        mPlainChild, QRect(1, 1, 5, 5), ZViewSceneTransformer::TransformToWindow);
    EXPECT_EQ(window, QRectF(8, 10, 4, 4)); // inclusive corners: (1,1) to (5,5)
    QMenu menu;
    EXPECT_FALSE(transformer.DisplayMenu(mPlainChild, &menu, QPoint()));

    const QPoint item = transformer.GetGlobalPosition(mItem, QPointF(0, 0));
    EXPECT_EQ(transformer.GetGlobalPosition(mItem, QPointF(4, 0)) - item, QPoint(8, 0));
    const QPointF point
        = transformer.TransformPointTo(mItem, QPointF(0, 0), ZViewSceneTransformer::TransformToGlobal);
    EXPECT_EQ(point.toPoint(), item);
    EXPECT_EQ(transformer.TransformRectToScene(QRect(0, 0, 20, 20)).boundingRect().size(), QSizeF(10, 10));
}

} // namespace ViewSceneTransformerTestNs
