#include "doubles/CompositeTestObject.h"
#include "doubles/EditorTestSupport.h"

#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/browsers/QtTreePropertyBrowser.h"
#include "propertybrowser/controller/ZTreePropertyBrowser.h"
#include "propertybrowser/editors/ZStringEdit.h"
#include "propertybrowser/factories/ZEditorFactoryTemplate.h"
#include "propertybrowser/managers/ZGroupPropertyManager.h"
#include "propertybrowser/managers/ZStringPropertyManager.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace TreePropertyBrowserTestNs {

using StringFactory = ZEditorFactoryTemplate<ZStringPropertyManager, ZStringEdit, QString>;

// A tree with a group "Group" holding the texts "First" and "Second", each
// edited by a ZStringEdit.
class TreePropertyBrowserTest : public LvTest::EditorTest
{
protected:
    void SetUp() override
    {
        LvTest::EditorTest::SetUp();
        mTree = std::make_unique<QtTreePropertyBrowser>();
        mFactory = new StringFactory(mTree.get());
        if (mTree->addFactory(&mStrings, mFactory))
            mFactory->addManager(&mStrings);
        mGroup = mGroups.addProperty(QStringLiteral("Group"));
        mGroup->setDisplayName(QStringLiteral("Group"));
        mFirst = mStrings.addProperty(QStringLiteral("First"));
        mFirst->setDisplayName(QStringLiteral("First label"));
        mStrings.SetValue(mFirst, QStringLiteral("one"));
        mSecond = mStrings.addProperty(QStringLiteral("Second"));
        mStrings.SetValue(mSecond, QStringLiteral("two"));
        mGroup->addSubProperty(mFirst);
        mGroup->addSubProperty(mSecond);
        mGroupItem = mTree->addProperty(mGroup);
        mTree->resize(400, 300);
    }
    void TearDown() override { mTree.reset(); }

    QTreeWidgetItem* Row(QtProperty* property) const
    {
        const QList<QtBrowserItem*> items = mTree->items(property);
        return items.isEmpty() ? nullptr : mTree->treeItem(items.first());
    }
    QtBrowserItem* Item(QtProperty* property) const { return mTree->items(property).value(0); }
    ZStringEdit* OpenEditor() const { return mTree->treeWidget()->findChild<ZStringEdit*>(); }
    QPoint CellCentre(QtProperty* property, int column) const
    {
        QTreeWidget* tree = mTree->treeWidget();
        const QRect row = tree->visualItemRect(Row(property));
        const int x
            = tree->header()->sectionViewportPosition(column) + tree->header()->sectionSize(column) / 2;
        return QPoint(x, row.center().y());
    }

    ZGroupPropertyManager mGroups;
    ZStringPropertyManager mStrings;
    std::unique_ptr<QtTreePropertyBrowser> mTree;
    StringFactory* mFactory = nullptr;
    QtProperty* mGroup = nullptr;
    QtProperty* mFirst = nullptr;
    QtProperty* mSecond = nullptr;
    QtBrowserItem* mGroupItem = nullptr;
};

TEST_F(TreePropertyBrowserTest, RowsShowNamesValuesAndTips)
{
    QTreeWidgetItem* group = Row(mGroup);
    QTreeWidgetItem* first = Row(mFirst);
    ASSERT_TRUE(group && first);
    EXPECT_EQ(first->parent(), group);
    EXPECT_TRUE(group->isFirstColumnSpanned());
    EXPECT_TRUE(group->text(1).isEmpty());
    EXPECT_TRUE(group->isExpanded());
    EXPECT_FALSE(first->isFirstColumnSpanned());
    EXPECT_EQ(first->text(0), QStringLiteral("First label"));
    EXPECT_EQ(first->toolTip(0), QStringLiteral("First label"));
    EXPECT_EQ(first->text(1), QStringLiteral("one"));
    // Without a tool tip the value text is the value column's tip.
    EXPECT_EQ(first->toolTip(1), QStringLiteral("one"));
    mFirst->setToolTip(QStringLiteral("tip"));
    EXPECT_EQ(first->toolTip(1), QStringLiteral("tip"));
    EXPECT_EQ(first->toolTip(0), QStringLiteral("First label"));

    mGroup->setVisible(false);
    EXPECT_TRUE(group->isHidden());
    EXPECT_FALSE(mTree->isItemVisible(mGroupItem));
    mGroup->setVisible(true);
    EXPECT_FALSE(group->isHidden());

    // Defaults.
    EXPECT_TRUE(mTree->isHeaderVisible());
    EXPECT_EQ(mTree->resizeMode(), QtTreePropertyBrowser::Stretch);
    EXPECT_TRUE(mTree->alternatingRowColors());
    EXPECT_FALSE(mTree->propertiesWithoutValueMarked());
}

TEST_F(TreePropertyBrowserTest, DisablingClosesEditorsBelowAndEnablingRespectsOwnFlags)
{
    mTree->show();
    mTree->editItem(Item(mFirst));
    QPointer<ZStringEdit> editor = OpenEditor();
    ASSERT_TRUE(editor);
    mSecond->setEnabled(false);
    mGroup->setEnabled(false);
    EXPECT_FALSE(Row(mGroup)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(Row(mFirst)->flags() & Qt::ItemIsEnabled);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());

    mGroup->setEnabled(true);
    EXPECT_TRUE(Row(mFirst)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(Row(mSecond)->flags() & Qt::ItemIsEnabled);
}

TEST_F(TreePropertyBrowserTest, ClicksAndKeysOpenEditorsOnlyInEnabledValueCells)
{
    mTree->show();
    QWidget* viewport = mTree->treeWidget()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellCentre(mFirst, 0));
    EXPECT_EQ(OpenEditor(), nullptr);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellCentre(mFirst, 1));
    ZStringEdit* editor = OpenEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("one"));
    // Typed text reaches the manager when editing finishes.
    editor->setText(QStringLiteral("uno"));
    emit editor->editingFinished();
    EXPECT_EQ(mStrings.value(mFirst).toString(), QStringLiteral("uno"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenEditor(), nullptr);

    mSecond->setConstant(true);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellCentre(mSecond, 1));
    EXPECT_EQ(OpenEditor(), nullptr);

    // Return on the label cell moves to the value cell and opens its editor.
    mTree->treeWidget()->setCurrentItem(Row(mFirst), 0);
    QTest::keyClick(mTree->treeWidget(), Qt::Key_Return);
    EXPECT_EQ(mTree->treeWidget()->currentColumn(), 1);
    EXPECT_TRUE(OpenEditor());
}

TEST_F(TreePropertyBrowserTest, CurrentItemFollowsBothWays)
{
    QSignalSpy changes(mTree.get(), &QtAbstractPropertyBrowser::currentItemChanged);
    mTree->setCurrentItem(Item(mSecond));
    EXPECT_EQ(mTree->treeWidget()->currentItem(), Row(mSecond));
    EXPECT_EQ(changes.count(), 1);
    mTree->treeWidget()->setCurrentItem(Row(mFirst));
    EXPECT_EQ(mTree->currentItem(), Item(mFirst));
    // Removing the current row leaves no current item.
    mGroup->removeSubProperty(mFirst);
    EXPECT_EQ(mTree->currentItem(), nullptr);
    EXPECT_EQ(mTree->treeWidget()->currentItem(), nullptr);
}

TEST_F(TreePropertyBrowserTest, MarkedRowsWithoutValueToggleNearTheirStart)
{
    mTree->show();
    mTree->setRootIsDecorated(false);
    EXPECT_TRUE(Row(mGroup)->icon(0).isNull());
    mTree->setPropertiesWithoutValueMarked(true);
    EXPECT_FALSE(Row(mGroup)->icon(0).isNull());
    EXPECT_TRUE(Row(mFirst)->icon(0).isNull());
    const QRect rect = mTree->treeWidget()->visualItemRect(Row(mGroup));
    QTest::mouseClick(
        mTree->treeWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, rect.center().y()));
    EXPECT_FALSE(Row(mGroup)->isExpanded());
    mTree->setRootIsDecorated(true);
    EXPECT_TRUE(Row(mGroup)->icon(0).isNull());
}

TEST_F(TreePropertyBrowserTest, BackgroundColoursInherit)
{
    EXPECT_FALSE(mTree->calculatedBackgroundColor(Item(mFirst)).isValid());
    mTree->setBackgroundColor(mGroupItem, Qt::yellow);
    EXPECT_EQ(mTree->calculatedBackgroundColor(Item(mFirst)), QColor(Qt::yellow));
    EXPECT_FALSE(mTree->backgroundColor(Item(mFirst)).isValid());
    mTree->setBackgroundColor(mGroupItem, QColor());
    EXPECT_FALSE(mTree->calculatedBackgroundColor(Item(mFirst)).isValid());
}

class TreeSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        PropertyUtils::LoadTexts();
        ZUndoStack::InitInstance(true);
    }
    void TearDown() override { ZUndoStack::ExitInstance(); }
};

TEST_F(TreeSurfaceTest, EditsObjectsInNestedCategories)
{
    ZTreePropertyBrowser browser;
    QtTreePropertyBrowser* tree = browser.GetTreeBrowser();
    ASSERT_TRUE(tree);
    EXPECT_EQ(browser.objectName(), QStringLiteral("ztreePropertyBrowser"));
    EXPECT_FALSE(tree->isHeaderVisible());
    EXPECT_TRUE(tree->rootIsDecorated());
    EXPECT_FALSE(tree->alternatingRowColors());

    LvTest::CompositeTestObject object;
    object.mCategories = { { "Title", QStringLiteral("Display") + QChar(0xD83D) + QStringLiteral("Text") } };
    browser.SetObject(&object, true);
    QtProperty* title = browser.GetProperty(&object, "Title");
    ASSERT_TRUE(title);
    QTreeWidgetItem* row = tree->treeItem(tree->items(title).value(0));
    ASSERT_TRUE(row && row->parent() && row->parent()->parent());
    EXPECT_EQ(row->parent()->text(0), QStringLiteral("Text"));
    EXPECT_EQ(row->parent()->parent()->text(0), QStringLiteral("Display"));

    browser.show();
    tree->editItem(tree->items(title).value(0));
    auto* editor = tree->treeWidget()->findChild<ZStringEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("renamed"));
    emit editor->editingFinished();
    EXPECT_EQ(object.mTitle, QStringLiteral("renamed"));

    dynamic_cast<ZProperty*>(title)->setVisible(false);
    browser.UpdateBrowserItem(title);
    EXPECT_TRUE(row->isHidden());
}

TEST_F(TreeSurfaceTest, ColumnSplitIsSavedAndRestored)
{
    ZTreePropertyBrowser first;
    first.GetTreeBrowser()->setResizeMode(QtTreePropertyBrowser::Interactive);
    first.GetTreeBrowser()->setSplitterPosition(123);
    QByteArray state = first.SaveState();
    ASSERT_FALSE(state.isEmpty());

    ZTreePropertyBrowser second;
    second.GetTreeBrowser()->setResizeMode(QtTreePropertyBrowser::Interactive);
    second.GetTreeBrowser()->setSplitterPosition(40);
    QByteArray empty;
    second.RestoreState(empty);
    EXPECT_EQ(second.GetTreeBrowser()->splitterPosition(), 40);
    QByteArray truncated = state.left(2);
    second.RestoreState(truncated);
    EXPECT_EQ(second.GetTreeBrowser()->splitterPosition(), 40);
    second.RestoreState(state);
    EXPECT_EQ(second.GetTreeBrowser()->splitterPosition(), 123);
}

} // namespace TreePropertyBrowserTestNs
