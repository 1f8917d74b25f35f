#include "doubles/EditorTestSupport.h"
#include "doubles/MenuTestObject.h"

#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/browsers/ZMenuPropertyBrowser.h"
#include "propertybrowser/controller/ZMenuObjectController.h"
#include "propertybrowser/controller/ZPropertyContextMenu.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace PropertyContextMenuTestNs {

class PropertyContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        PropertyUtils::LoadTexts();
        ZUndoStack::InitInstance(true);
    }
    void TearDown() override { ZUndoStack::ExitInstance(); }

    static QList<QPair<QObject*, bool>> Pairs(std::initializer_list<QObject*> objects)
    {
        QList<QPair<QObject*, bool>> pairs;
        for (QObject* object : objects)
            pairs << qMakePair(object, true);
        return pairs;
    }
    // The entries as shown: texts, "|" for a separator the menu draws;
    // hidden entries and collapsed separators are left out.
    static QStringList Shown(QMenu& menu)
    {
        menu.adjustSize();
        QStringList entries;
        const QList<QAction*> actions = menu.actions();
        for (QAction* action : actions) {
            if (!action->isVisible() || menu.actionGeometry(action).isEmpty())
                continue;
            entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
        }
        return entries;
    }
    static QAction* Entry(QMenu& menu, const QString& text)
    {
        const QList<QAction*> actions = menu.actions();
        for (QAction* action : actions) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
};

TEST_F(PropertyContextMenuTest, EntriesMirrorTheButtons)
{
    ZPropertyContextMenu menu;
    LvTest::MenuTestObject object;
    menu.SetObjects(Pairs({ &object }));
    // Texts and numbers have no menu editor; entry texts are display names.
    EXPECT_EQ(Shown(menu), QStringList({ "Mode entry", "First entry", "Second entry", "Third entry" }));
    QAction* mode = Entry(menu, "Mode entry");
    ASSERT_TRUE(mode && mode->menu());
    EXPECT_GE(mode->menu()->actions().size(), 2);
    QAction* first = Entry(menu, "First entry");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isCheckable());
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(Entry(menu, "Second entry")->isChecked());

    // Choosing an entry clicks its button: the flag flips in the object.
    Entry(menu, "Second entry")->trigger();
    EXPECT_TRUE(object.mSecond);
    // A choice from the sub-menu edits the list.
    mode->menu()->actions().at(1)->trigger();
    EXPECT_EQ(object.mMode.mCurrentIndex, 1);
}

TEST_F(PropertyContextMenuTest, SeparatorsCollapse)
{
    struct Case
    {
        QHash<QString, QString> separators;
        QStringList shown;
    };
    const Case cases[] = {
        { { { "Mode", "before" } }, { "Mode entry", "First entry", "Second entry", "Third entry" } },
        { { { "Third", "after" } }, { "Mode entry", "First entry", "Second entry", "Third entry" } },
        { { { "First", "after" }, { "Second", "before" } },
            { "Mode entry", "First entry", "|", "Second entry", "Third entry" } },
    };
    for (const Case& test : cases) {
        ZPropertyContextMenu menu;
        LvTest::MenuTestObject object;
        object.mSeparators = test.separators;
        menu.SetObjects(Pairs({ &object }));
        EXPECT_EQ(Shown(menu), test.shown) << test.separators.keys().join(',').toStdString();
    }
}

TEST_F(PropertyContextMenuTest, EntriesFollowFlagsAndRefreshAtOnce)
{
    ZPropertyContextMenu menu;
    LvTest::MenuTestObject object;
    object.mDisabled = QStringList { "First" };
    object.mHidden = QStringList { "Third" };
    menu.SetObjects(Pairs({ &object }));
    EXPECT_FALSE(Entry(menu, "First entry")->isEnabled());
    EXPECT_FALSE(Entry(menu, "Third entry")->isVisible());

    // A refresh with metadata renames the entries before the signal returns.
    object.mSuffix = QStringLiteral(" item");
    emit object.UpdateProperties(true);
    EXPECT_TRUE(Entry(menu, "Second item"));
}

TEST_F(PropertyContextMenuTest, ObjectsAreNeverMergedAndAnEmptyListClears)
{
    ZPropertyContextMenu menu;
    LvTest::MenuTestObject first;
    LvTest::MenuTestObject second;
    first.mExcluded = second.mExcluded = QStringList { "Mode", "Second", "Third" };
    menu.SetObjects(Pairs({ &first, &second }));
    EXPECT_EQ(Shown(menu), QStringList({ "First entry", "First entry" }));
    menu.SetObjects({});
    EXPECT_TRUE(Shown(menu).isEmpty());
}

TEST_F(PropertyContextMenuTest, ShowRunsUntilTheMenuCloses)
{
    ZPropertyContextMenu menu;
    LvTest::MenuTestObject object;
    menu.SetObjects(Pairs({ &object }));
    bool shown = false;
    LvTest::OnNextPopup([&](QWidget* popup) {
        shown = popup == static_cast<QWidget*>(&menu);
        popup->close();
    });
    menu.Show();
    EXPECT_TRUE(shown);
}

} // namespace PropertyContextMenuTestNs
