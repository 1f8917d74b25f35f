#include "gui/graphics/ZGraphicsButton.h"
#include "gui/graphics/ZTextButton.h"
#include "gui/text/ZAlignment.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTouchDevice>
#include <QTouchEvent>

#include <utility>

#include <gtest/gtest.h>

namespace GraphicsButtonsTestNs {

// Sends a scene mouse event of the given type to the item at the item's
// local position.
void SendMouse(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, const QPointF& local,
    Qt::MouseButton button = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setScenePos(item->mapToScene(local));
    event.setPos(local);
    event.setButtonDownScenePos(button, item->mapToScene(local));
    event.setButtonDownPos(button, local);
    scene.sendEvent(item, &event);
}

void Hover(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type)
{
    QGraphicsSceneHoverEvent event(type);
    scene.sendEvent(item, &event);
}

QIcon RedIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

QTouchEvent::TouchPoint Point(const QPointF& scene, const QPointF& start, Qt::TouchPointState state)
{
    QTouchEvent::TouchPoint point(1);
    point.setScenePos(scene);
    point.setStartScenePos(start);
    point.setLastScenePos(scene);
    point.setState(state);
    return point;
}

void SendTouch(
    QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, const QTouchEvent::TouchPoint& point)
{
    QTouchEvent event(type, nullptr, Qt::NoModifier, point.state(), { point });
    scene.sendEvent(item, &event);
}

} // namespace GraphicsButtonsTestNs

TEST(GraphicsButtons, SwapHorizontalAlignment)
{
    struct Case
    {
        Qt::Alignment in;
        bool swap;
        Qt::Alignment out;
    };
    const Case cases[] = {
        { Qt::AlignLeft | Qt::AlignVCenter, true, Qt::AlignRight | Qt::AlignVCenter },
        { Qt::AlignRight | Qt::AlignTop, true, Qt::AlignRight | Qt::AlignTop },
        { Qt::AlignLeft | Qt::AlignVCenter, false, Qt::AlignLeft | Qt::AlignVCenter },
        { Qt::AlignHCenter, true, Qt::AlignHCenter },
        { Qt::Alignment(), true, Qt::Alignment() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.in));
        EXPECT_EQ(swapHorizontalAlignment(c.in, c.swap), c.out);
    }
}

TEST(GraphicsButtons, TextButtonOpacity)
{
    ZTextButton button(nullptr, QStringLiteral("Play"), QIcon());
    EXPECT_EQ(button.GetOpacity(), 65);
    EXPECT_EQ(button.GetTextColor().alpha(), 65 * 255 / 100);
    EXPECT_EQ(button.GetHoverColor().alpha(), 65 * 255 / 100);
    EXPECT_EQ(button.GetMargin(), 15);
    EXPECT_EQ(button.GetTextFlags(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_TRUE(button.acceptHoverEvents());
    button.SetOpacity(150);
    EXPECT_EQ(button.GetOpacity(), 100);
    EXPECT_EQ(button.GetTextColor().alpha(), 255);
    button.SetOpacity(-5);
    EXPECT_EQ(button.GetOpacity(), 0);
    EXPECT_EQ(button.GetHoverColor().alpha(), 0);
    button.SetOpacity(0);
    EXPECT_EQ(button.GetOpacity(), 0);

    button.ConfigureButton();
    EXPECT_TRUE(button.GetShowBoundingRect());
    EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(button.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(button.GetTextOption().alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(GraphicsButtons, TextButtonClicksWhereverReleased)
{
    QGraphicsScene scene;
    auto* button = new ZTextButton(nullptr, QStringLiteral("Play"), GraphicsButtonsTestNs::RedIcon());
    scene.addItem(button);
    button->resize(120, 30);
    QSignalSpy clicked(button, &ZTextButton::clicked);

    GraphicsButtonsTestNs::Hover(scene, button, QEvent::GraphicsSceneHoverEnter);
    EXPECT_TRUE(button->IsHovered());
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMousePress, QPointF(10, 10));
    EXPECT_TRUE(button->IsPressed());
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(500, 500));
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsHovered());

    // A release without a press, or a hover leave between, is no click.
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(10, 10));
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMousePress, QPointF(10, 10));
    GraphicsButtonsTestNs::Hover(scene, button, QEvent::GraphicsSceneHoverLeave);
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(10, 10));
    EXPECT_EQ(clicked.size(), 1);
}

TEST(GraphicsButtons, TextButtonSwapsSidesRightToLeft)
{
    // The icon square sits at the leading edge, the text beyond it.
    auto render = [](Qt::LayoutDirection direction) {
        ZTextButton button(nullptr, QStringLiteral("WWW"), GraphicsButtonsTestNs::RedIcon());
        button.setLayoutDirection(direction);
        button.SetOpacity(100);
        button.resize(200, 40);
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        button.paint(&painter, &option, nullptr);
        return image;
    };
    auto redColumns = [](const QImage& image) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, 20) == QColor(Qt::red)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return std::make_pair(first, last);
    };
    auto darkColumns = [](const QImage& image) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() < 80 && c.green() < 80 && c.blue() < 80) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
        }
        return std::make_pair(first, last);
    };
    const QImage ltr = render(Qt::LeftToRight);
    const QImage rtl = render(Qt::RightToLeft);
    const auto ltrIcon = redColumns(ltr);
    const auto rtlIcon = redColumns(rtl);
    ASSERT_GE(ltrIcon.first, 0);
    ASSERT_GE(rtlIcon.first, 0);
    EXPECT_LT(ltrIcon.second, 100);
    EXPECT_GT(rtlIcon.first, 100);
    // Left-aligned text starts after the icon; right-aligned ends before it.
    const auto ltrText = darkColumns(ltr);
    const auto rtlText = darkColumns(rtl);
    EXPECT_GT(ltrText.first, ltrIcon.second);
    EXPECT_LT(ltrText.second, 150);
    EXPECT_LT(rtlText.second, rtlIcon.first);
    EXPECT_GT(rtlText.first, 50);
}

TEST(GraphicsButtons, GraphicsButtonActiveRectAndPush)
{
    QGraphicsScene scene;
    auto* button = new ZGraphicsButton;
    scene.addItem(button);
    button->SetIcon(GraphicsButtonsTestNs::RedIcon());
    EXPECT_EQ(button->GetIconSize(), QSizeF(32, 32));
    button->resize(100, 60);
    button->DetermineActiveRect();
    EXPECT_EQ(button->GetActiveRect(), QRectF(34, 14, 32, 32));
    EXPECT_EQ(button->GetPopupPoint(), QPointF(34, 14));

    QSignalSpy pressed(button, &ZGraphicsButton::pressed);
    QSignalSpy released(button, &ZGraphicsButton::released);
    QSignalSpy clicked(button, &ZGraphicsButton::clicked);
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMousePress, QPointF(5, 5));
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(5, 5));
    EXPECT_EQ(pressed.size(), 0);
    EXPECT_EQ(clicked.size(), 0);
    GraphicsButtonsTestNs::SendMouse(
        scene, button, QEvent::GraphicsSceneMousePress, QPointF(50, 30), Qt::RightButton);
    EXPECT_EQ(pressed.size(), 0);

    for (int i = 0; i < 2; ++i) {
        GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMousePress, QPointF(50, 30));
        GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(50, 30));
    }
    EXPECT_EQ(pressed.size(), 2);
    EXPECT_EQ(released.size(), 2);
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_FALSE(clicked.at(1).at(0).toBool());

    button->SetIcon(QIcon());
    EXPECT_EQ(button->GetIconSize().width(), 0);
}

TEST(GraphicsButtons, GraphicsButtonToggles)
{
    QGraphicsScene scene;
    auto* button = new ZGraphicsButton;
    scene.addItem(button);
    button->SetButtonStyle(ZGraphicsButton::ToggleButtonStyle);
    button->SetToolButtonStyle(Qt::ToolButtonIconOnly);
    button->SetIconSize(QSize(20, 20));
    button->SetIcon(GraphicsButtonsTestNs::RedIcon());
    EXPECT_EQ(button->GetIconSize(), QSizeF(20, 20));
    button->resize(40, 40);
    QSignalSpy toggled(button, &ZGraphicsButton::toggled);
    QSignalSpy clicked(button, &ZGraphicsButton::clicked);
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMousePress, QPointF(20, 20));
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(20, 20));
    EXPECT_TRUE(button->IsChecked());

    // While checked the frame is filled grey.
    button->SetIcon(QIcon());
    button->SetIconSize(QSize(20, 20));
    QPixmap blank(20, 20);
    blank.fill(Qt::transparent);
    button->SetIcon(QIcon(blank));
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        button->paint(&painter, &option, nullptr);
    }
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::gray));

    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMousePress, QPointF(20, 20));
    GraphicsButtonsTestNs::SendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(20, 20));
    EXPECT_FALSE(button->IsChecked());
    ASSERT_EQ(toggled.size(), 2);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
    EXPECT_EQ(clicked.size(), 0);
}

TEST(GraphicsButtons, GraphicsButtonTapActsLikeAClick)
{
    QGraphicsScene scene;
    auto* button = new ZGraphicsButton;
    scene.addItem(button);
    button->SetIcon(GraphicsButtonsTestNs::RedIcon());
    button->resize(32, 32);
    QSignalSpy clicked(button, &ZGraphicsButton::clicked);
    const QPointF at(16, 16);
    GraphicsButtonsTestNs::SendTouch(
        scene, button, QEvent::TouchBegin, GraphicsButtonsTestNs::Point(at, at, Qt::TouchPointPressed));
    GraphicsButtonsTestNs::SendTouch(
        scene, button, QEvent::TouchEnd, GraphicsButtonsTestNs::Point(at, at, Qt::TouchPointReleased));
    EXPECT_EQ(clicked.size(), 1);

    // A touch that slides away is no tap.
    const QPointF away(26, 16);
    GraphicsButtonsTestNs::SendTouch(
        scene, button, QEvent::TouchBegin, GraphicsButtonsTestNs::Point(at, at, Qt::TouchPointPressed));
    GraphicsButtonsTestNs::SendTouch(
        scene, button, QEvent::TouchUpdate, GraphicsButtonsTestNs::Point(away, at, Qt::TouchPointMoved));
    GraphicsButtonsTestNs::SendTouch(
        scene, button, QEvent::TouchEnd, GraphicsButtonsTestNs::Point(away, at, Qt::TouchPointReleased));
    EXPECT_EQ(clicked.size(), 1);
}
