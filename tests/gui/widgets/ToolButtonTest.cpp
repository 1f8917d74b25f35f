#include "gui/widgets/ZGuiEvents.h"
#include "gui/widgets/ZToolButton.h"
#include "gui/widgets/ZToolButtonController.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace ToolButtonTestNs {

TEST(ToolButton, AVerticalButtonSwapsItsSizeHintAndOptionRectangle)
{
    ZToolButton horizontal;
    ZToolButton vertical(Qt::Vertical);
    horizontal.setText(QStringLiteral("A long caption"));
    vertical.setText(QStringLiteral("A long caption"));
    const QSize hint = horizontal.sizeHint();
    ASSERT_NE(hint.width(), hint.height());
    EXPECT_EQ(vertical.sizeHint(), hint.transposed());
    vertical.resize(20, 80);
    EXPECT_EQ(vertical.GetStytleOption().rect.size(), QSize(80, 20));
}

TEST(ToolButton, MenuFeaturesAreClearedAndSetAsAsked)
{
    QMenu menu;
    ZToolButton plain;
    plain.setMenu(&menu);
    EXPECT_FALSE(plain.GetStytleOption().features & QStyleOptionToolButton::HasMenu);
    ZToolButton custom(nullptr, 0, QStyleOptionToolButton::PopupDelay);
    custom.setMenu(&menu);
    EXPECT_TRUE(custom.GetStytleOption().features & QStyleOptionToolButton::HasMenu);
    EXPECT_TRUE(custom.GetStytleOption().features & QStyleOptionToolButton::PopupDelay);
}

TEST(ToolButton, AlphaIsAProperty)
{
    ZToolButton button;
    EXPECT_DOUBLE_EQ(button.property("Alpha").toDouble(), 1.0);
    button.setProperty("Alpha", 0.25);
    EXPECT_DOUBLE_EQ(button.GetAlpha(), 0.25);
}

TEST(ToolButtonController, ShowsAndHidesItsWidget)
{
    QWidget parent;
    auto* controlled = new QWidget(&parent);
    auto* controller = new ZToolButtonController(controlled, false, &parent);
    parent.show();
    EXPECT_FALSE(controlled->isVisible());
    EXPECT_FALSE(controller->isChecked());
    EXPECT_EQ(controller->objectName(), QStringLiteral("toolButtonController"));
    controller->toggle();
    EXPECT_TRUE(controller->IsOpen());
    EXPECT_TRUE(controlled->isVisible());
    controller->toggle();
    EXPECT_FALSE(controlled->isVisible());
    // Switching the follow-up on twice connects it once.
    controller->EnableAutoToggle(true);
    controller->EnableAutoToggle(true);
    controller->toggle();
    EXPECT_TRUE(controlled->isVisible());
    controller->EnableAutoToggle(false);
    controller->toggle();
    EXPECT_TRUE(controlled->isVisible());

    ZToolButtonController orphan(nullptr, false);
    orphan.toggle();
    EXPECT_FALSE(orphan.IsOpen());
}

TEST(ToolButtonController, RemovingFromTheParentCanTakeTheControlledWidget)
{
    QWidget parent;
    auto* layout = new QHBoxLayout(&parent);
    QPointer<QWidget> controlled = new QWidget(&parent);
    auto* controller = new ZToolButtonControllerWithIcon(controlled, &parent);
    layout->addWidget(controller);
    layout->addWidget(controlled);
    controller->SetIconOnButton(QIcon(), QSize(8, 8));
    controller->RemoveFromParent(true);
    EXPECT_EQ(layout->indexOf(controller), -1);
    EXPECT_TRUE(controlled.isNull());
}

TEST(GuiEvents, EventTypesAreDistinctRegisteredTypes)
{
    EXPECT_GE(ZCursorNotifyEvent::EventType, int(QEvent::User));
    EXPECT_NE(ZCursorNotifyEvent::EventType, ZDelayedResizeEvent::DelayedResizeEventType);
    EXPECT_NE(ZDelayedResizeEvent::DelayedResizeEventType, ZDelayedMenuEvent::DelayedMenuEvent);
    QWidget widget;
    ZCursorNotifyEvent event(QCursor(Qt::WaitCursor), &widget);
    EXPECT_EQ(int(event.type()), ZCursorNotifyEvent::EventType);
    EXPECT_EQ(event.GetCursor().shape(), Qt::WaitCursor);
}

} // namespace ToolButtonTestNs
