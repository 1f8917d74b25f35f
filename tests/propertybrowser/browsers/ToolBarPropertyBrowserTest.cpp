#include "doubles/CompositeTestObject.h"
#include "doubles/EditorTestSupport.h"

#include "gui/undo/ZUndoStack.h"
#include "gui/widgets/ZMenu.h"
#include "gui/widgets/ZToolButton.h"
#include "propertybrowser/browsers/EditorWidgetAction.h"
#include "propertybrowser/browsers/ZToolBarPropertyBrowser.h"
#include "propertybrowser/controller/ZPropertyToolBar.h"
#include "propertybrowser/controller/ZToolBarObjectController.h"
#include "propertybrowser/editors/ZBoolButton.h"
#include "propertybrowser/editors/ZListWithStateButton.h"
#include "propertybrowser/editors/ZStringLabel.h"
#include "propertybrowser/metadata/PropertyUtils.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <memory>

namespace ToolBarPropertyBrowserTestNs {

class ToolBarPropertyBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        PropertyUtils::LoadTexts();
        ZUndoStack::InitInstance(true);
        mToolBar = std::make_unique<ZPropertyToolBar>(QPoint(5, 7), false, &mHost);
        mToolBar->SetViewButtonToolTip(QStringLiteral("before any button"));
    }
    void TearDown() override
    {
        mToolBar.reset();
        ZUndoStack::ExitInstance();
    }

    ZToolBarPropertyBrowser* Browser() const { return mToolBar->GetController()->GetToolBarBrowser(); }

    // The tool bar's entries: property names of editors, "|" for a
    // separator, "eye" for the visibility button; hidden entries in brackets.
    QStringList Entries() const
    {
        QStringList entries;
        QToolBar* bar = Browser()->GetToolBar();
        const QList<QAction*> actions = bar->actions();
        for (QAction* action : actions) {
            QString entry;
            if (action->isSeparator()) {
                entry = QStringLiteral("|");
            } else if (auto* editorAction = qobject_cast<EditorWidgetAction*>(action)) {
                entry = editorAction->GetBrowserItem()
                    ? editorAction->GetBrowserItem()->property()->propertyName()
                    : QStringLiteral("eye");
            } else {
                entry = QStringLiteral("?");
            }
            entries << (action->isVisible() ? entry : QLatin1Char('(') + entry + QLatin1Char(')'));
        }
        return entries;
    }
    QStringList MenuEntries() const
    {
        QStringList entries;
        const QList<QAction*> actions = Browser()->GetViewMenu()->actions();
        for (QAction* action : actions)
            entries << action->data().toString() + (action->isChecked() ? QString() : QStringLiteral("-"));
        return entries;
    }
    QWidget* EditorOf(const QString& name) const
    {
        ZToolBarPropertyBrowser::WidgetItem* item = Browser()->GetItem(name);
        return item ? Browser()->GetToolBar()->widgetForAction(item->mEditorAction) : nullptr;
    }

    QWidget mHost;
    std::unique_ptr<ZPropertyToolBar> mToolBar;
};

TEST_F(ToolBarPropertyBrowserTest, OneCompactEditorPerToolBarProperty)
{
    LvTest::CompositeTestObject object;
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&object), true) });
    // Check lists without state, limits and integers have no tool-bar manager.
    EXPECT_EQ(Entries(), QStringList({ "Choice", "Title", "Active", "eye" }));
    EXPECT_TRUE(qobject_cast<ZListWithStateButton*>(EditorOf("Choice")));
    EXPECT_TRUE(qobject_cast<ZStringLabel*>(EditorOf("Title")));
    auto* active = qobject_cast<ZBoolButton*>(EditorOf("Active"));
    ASSERT_TRUE(active);
    EXPECT_EQ(mToolBar->GetController()->GetFacingValue(), 2);
    EXPECT_EQ(mToolBar->pos(), QPoint(5, 7));

    // An edit on the tool bar reaches the object as one undoable command.
    const int index = ZUndoStack::Instance()->Index();
    active->click();
    EXPECT_TRUE(object.mActive);
    EXPECT_EQ(ZUndoStack::Instance()->Index(), index + 1);
}

TEST_F(ToolBarPropertyBrowserTest, SeparatorsFrameTheirEditorAndFollowTheViewMenu)
{
    LvTest::CompositeTestObject object;
    object.mSeparators = { { "Title", "before after" }, { "Active", "after" } };
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&object), true) });
    EXPECT_EQ(Entries(), QStringList({ "Choice", "|", "Title", "|", "Active", "|", "eye" }));

    // Unticking in the view menu hides the editor and its separators.
    Browser()->GetItem("Title")->mViewAction->trigger();
    EXPECT_EQ(Entries(), QStringList({ "Choice", "(|)", "(Title)", "(|)", "Active", "|", "eye" }));
    Browser()->GetItem("Title")->mViewAction->trigger();
    EXPECT_EQ(Entries(), QStringList({ "Choice", "|", "Title", "|", "Active", "|", "eye" }));

    // A view state hides only the editor.
    ZCheckListType state;
    state.mNames = QStringList { "Title" };
    state.mChecked.insert(0, false);
    mToolBar->SetToolBarViewState(state);
    EXPECT_EQ(Entries(), QStringList({ "Choice", "|", "(Title)", "|", "Active", "|", "eye" }));
    EXPECT_EQ(MenuEntries(), QStringList({ "Choice", "Title-", "Active" }));
}

TEST_F(ToolBarPropertyBrowserTest, EditorsKeepTheirToolTipsWhenShownAgain)
{
    LvTest::CompositeTestObject object;
    object.mToolTips = { { "Title", "The title" } };
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&object), true) });
    ASSERT_TRUE(EditorOf("Title"));
    EXPECT_EQ(EditorOf("Title")->toolTip(), QStringLiteral("The title"));
    Browser()->GetItem("Title")->mViewAction->trigger();
    Browser()->GetItem("Title")->mViewAction->trigger();
    EXPECT_EQ(EditorOf("Title")->toolTip(), QStringLiteral("The title"));
}

TEST_F(ToolBarPropertyBrowserTest, GroupsSwitchOnRequestInItemOrder)
{
    LvTest::GroupingTestObject object;
    object.mGroups = { { "Choice", 1 }, { "Active", 2 } };
    object.mSeparators = { { "Choice", "before" }, { "Active", "before after" } };
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&object), true) });
    EXPECT_EQ(Entries(), QStringList({ "Title", "eye" }));
    EXPECT_EQ(MenuEntries(), QStringList({ "Title" }));

    emit object.SwitchGrouping(1);
    EXPECT_EQ(Entries(), QStringList({ "|", "Choice", "Title", "eye" }));
    EXPECT_EQ(MenuEntries(), QStringList({ "Choice", "Title" }));
    emit object.SwitchGrouping(2);
    EXPECT_EQ(Entries(), QStringList({ "Title", "|", "Active", "|", "eye" }));
    EXPECT_EQ(MenuEntries(), QStringList({ "Title", "Active" }));
    // No property carries group 7: nothing changes.
    emit object.SwitchGrouping(7);
    EXPECT_EQ(Entries(), QStringList({ "Title", "|", "Active", "|", "eye" }));
    EXPECT_TRUE(qobject_cast<ZBoolButton*>(EditorOf("Active")));

    // The same pair again keeps the active group; a new set shows group -1.
    mToolBar->GetController()->SetObject(&object, true);
    EXPECT_EQ(Browser()->GetActiveGroup(), 2);
    mToolBar->GetController()->SetObject(&object, false);
    EXPECT_EQ(Entries(), QStringList({ "Title", "eye" }));

    // The view state lists grouped properties too, in item order.
    EXPECT_EQ(mToolBar->GetToolBarViewState().mNames, QStringList({ "Choice", "Title", "Active" }));
}

TEST_F(ToolBarPropertyBrowserTest, ViewStateRoundTrip)
{
    EXPECT_TRUE(mToolBar->GetToolBarViewState().mNames.isEmpty());
    mToolBar->SetToolBarViewState(mToolBar->GetToolBarViewState());

    LvTest::CompositeTestObject object;
    object.mHidden = QStringList { "Active" };
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&object), true) });
    // Not visible: unticked in the menu, yet the editor shows.
    EXPECT_EQ(MenuEntries(), QStringList({ "Choice", "Title", "Active-" }));
    EXPECT_EQ(Entries(), QStringList({ "Choice", "Title", "Active", "eye" }));
    Browser()->GetItem("Choice")->mViewAction->trigger();
    const ZCheckListType saved = mToolBar->GetToolBarViewState();

    ZPropertyToolBar other(QPoint(), true, &mHost);
    LvTest::CompositeTestObject second;
    other.SetObjects({ qMakePair(static_cast<QObject*>(&second), true) });
    other.SetToolBarViewState(saved);
    EXPECT_EQ(other.GetToolBarViewState(), saved);

    // A name without a stored tick counts as ticked; unknown names are skipped.
    ZCheckListType state;
    state.mNames = QStringList { "Nothing", "Choice" };
    mToolBar->SetToolBarViewState(state);
    EXPECT_TRUE(Browser()->GetItem("Choice")->mEditorAction->isVisible());
}

TEST_F(ToolBarPropertyBrowserTest, LastObjectAndEmptyListsLeaveTheToolBar)
{
    LvTest::CompositeTestObject first;
    LvTest::CompositeTestObject second;
    second.mFacing = { { "Choice", 0 }, { "Title", 0 } };
    mToolBar->SetObject(&first, true);
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&second), true) });
    EXPECT_EQ(Entries(), QStringList({ "Active", "eye" }));
    mToolBar->SetObject(&first, true);
    EXPECT_EQ(Entries(), QStringList({ "Active", "eye" }));
    mToolBar->SetObjects({});
    EXPECT_EQ(Entries(), QStringList({ "Active", "eye" }));
}

TEST_F(ToolBarPropertyBrowserTest, SameNamedPropertiesOfTwoObjectsGetTwoEditors)
{
    LvTest::CompositeTestObject first;
    LvTest::CompositeTestObject second;
    first.mFacing = second.mFacing = { { "Choice", 0 }, { "Title", 0 } };
    mToolBar->SetObjects(
        { qMakePair(static_cast<QObject*>(&first), true), qMakePair(static_cast<QObject*>(&second), true) });
    EXPECT_EQ(Entries(), QStringList({ "Active", "Active", "eye" }));
}

TEST_F(ToolBarPropertyBrowserTest, VisibilityButtonFollowsLockAndItems)
{
    LvTest::CompositeTestObject object;
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&object), true) });
    EditorWidgetAction* eye = Browser()->GetVisibilityAction();
    ASSERT_TRUE(eye);
    ASSERT_EQ(eye->GetCreatedWidgets().size(), 1);
    QWidget* button = eye->GetCreatedWidgets().first();
    // The tool tip given before the button existed is lost.
    EXPECT_TRUE(button->toolTip().isEmpty());
    mToolBar->SetToolBarViewEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    mToolBar->SetViewButtonToolTip(QStringLiteral("Show"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Show"));
    EXPECT_TRUE(button->isEnabled());

    mToolBar->SetToolBarViewLocked(true);
    mToolBar->SetToolBarViewLocked(true);
    EXPECT_TRUE(mToolBar->IsToolBarViewLocked());
    EXPECT_EQ(Entries(), QStringList({ "Choice", "Title", "Active", "(eye)" }));
    mToolBar->SetToolBarViewLocked(false);

    // Removing the last item deletes the button; the next update makes it again.
    mToolBar->GetController()->ClearObjects();
    EXPECT_EQ(Browser()->GetVisibilityAction(), nullptr);
    Browser()->SlotUpdate();
    EXPECT_EQ(Entries(), QStringList({ "eye" }));
}

TEST_F(ToolBarPropertyBrowserTest, VisibilityButtonOpensTheViewMenuAfterTheClick)
{
    LvTest::CompositeTestObject object;
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&object), true) });
    mHost.show();
    auto* button = qobject_cast<ZToolButton*>(Browser()->GetVisibilityAction()->GetCreatedWidgets().value(0));
    ASSERT_TRUE(button);
    bool opened = false;
    LvTest::OnNextPopup([&](QWidget* popup) {
        opened = popup == static_cast<QWidget*>(Browser()->GetPopupMenu());
        popup->close();
    });
    button->click();
    // Not inside the click: the menu waits for the posted event.
    EXPECT_FALSE(opened);
    QCoreApplication::sendPostedEvents(Browser());
    EXPECT_TRUE(opened);
}

TEST_F(ToolBarPropertyBrowserTest, APressOnAnEditorIsRelayed)
{
    LvTest::CompositeTestObject object;
    mToolBar->SetObjects({ qMakePair(static_cast<QObject*>(&object), true) });
    mHost.show();
    QSignalSpy pressed(mToolBar.get(), &ZPropertyToolBar::SignalMouseButtonPressed);
    QWidget* title = EditorOf("Title");
    ASSERT_TRUE(title);
    QTest::mousePress(title, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 1);
}

} // namespace ToolBarPropertyBrowserTestNs
