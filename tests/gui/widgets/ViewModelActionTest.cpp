#include "gui/widgets/ViewModelAction.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ViewModelAction, EnablingAndShowingReachEveryWidgetAndAlwaysAnnounce)
{
    QWidget window;
    ViewModelAction action(QStringLiteral("Record"), &window);
    QWidget first(&window);
    QToolButton second(&window);
    first.addAction(&action);
    second.setDefaultAction(&action);
    window.show();

    QSignalSpy enabledSpy(&action, &ViewModelAction::signalEnabledChanged);
    QSignalSpy visibleSpy(&action, &ViewModelAction::signalVisibleChanged);
    action.SetEnabled(false);
    action.SetEnabled(false);
    EXPECT_FALSE(first.isEnabled());
    EXPECT_FALSE(second.isEnabled());
    ASSERT_EQ(enabledSpy.size(), 2);
    EXPECT_FALSE(enabledSpy.at(1).at(0).toBool());

    action.SetVisible(false);
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(visibleSpy.size(), 1);
}

TEST(ViewModelAction, PropertiesByNameAndSilentCheck)
{
    ViewModelAction action(nullptr);
    QSignalSpy tagSpy(&action, &ViewModelAction::signalTagChanged);
    QSignalSpy textSpy(&action, &ViewModelAction::signalTextChanged);
    EXPECT_FALSE(action.property("tag").isValid());
    EXPECT_TRUE(action.setProperty("tag", 42));
    EXPECT_EQ(action.property("tag").toInt(), 42);
    EXPECT_EQ(tagSpy.size(), 1);
    EXPECT_TRUE(action.setProperty("text", QStringLiteral("Stop")));
    EXPECT_EQ(action.text(), QStringLiteral("Stop"));
    EXPECT_EQ(textSpy.size(), 1);

    action.setCheckable(true);
    QSignalSpy toggledSpy(&action, &QAction::toggled);
    action.SetCheckedSilently(true);
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(toggledSpy.size(), 0);
}
