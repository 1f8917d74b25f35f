#include "doubles/EditorTestSupport.h"
#include "doubles/RecordingTransformer.h"

#include "base/types/ZCheckListType.h"
#include "base/types/ZCheckListWithStateType.h"
#include "base/types/ZListType.h"
#include "base/types/ZListWithStateType.h"
#include "base/types/ZPixmapListType.h"
#include "propertybrowser/editors/ZButtonGroupTypeComboBox.h"
#include "propertybrowser/editors/ZCheckListButton.h"
#include "propertybrowser/editors/ZCheckListWithStateButton.h"
#include "propertybrowser/editors/ZListButtonGroup.h"
#include "propertybrowser/editors/ZListTypeButton.h"
#include "propertybrowser/editors/ZListTypeComboBox.h"
#include "propertybrowser/editors/ZListWithStateButton.h"
#include "propertybrowser/editors/ZPixmapListTypeComboBox.h"

#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace ListEditorsTestNs {

template<typename List> List Names(int index, const QStringList& names)
{
    List list;
    list.mCurrentIndex = index;
    list.mNames = names;
    return list;
}

QStringList CheckedTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions) {
        if (action->isChecked())
            texts << action->text();
    }
    return texts;
}

// Pops the check-list button's menu up and clicks the entry of the inner
// menu, as a user would.
void ClickEntry(QToolButton& button, QMenu* inner, int entry)
{
    QMenu* outer = button.menu();
    if (!outer->isVisible()) {
        outer->popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(outer));
    }
    QAction* action = inner->actions().at(entry);
    const QPoint point = inner->actionGeometry(action).center();
    inner->setActiveAction(action);
    QTest::mouseClick(inner, Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace ListEditorsTestNs

using ListEditorsTest = LvTest::EditorTest;
using ListEditorsTestNs::CheckedTexts;
using ListEditorsTestNs::Names;

TEST_F(ListEditorsTest, ComboBoxesShowMixedValuesAndReportOtherEntries)
{
    ZProperty* property = NewProperty();
    property->SetDuplicateValue(true);
    ZListTypeComboBox lists(nullptr);
    QSignalSpy commits(&lists, &ZListTypeComboBox::ValueChanged);
    lists.Initialize(property, QVariant::fromValue(Names<ZListType>(0, { "A", "B", "C" })));
    EXPECT_EQ(lists.count(), 3);
    EXPECT_EQ(lists.currentIndex(), 2);
    EXPECT_EQ(commits.count(), 0);

    ZButtonGroupTypeComboBox groups(nullptr);
    groups.Initialize(property, QVariant::fromValue(Names<ZButtonGroupType>(0, { "A", "B" })));
    EXPECT_EQ(groups.currentIndex(), -1);

    // A value from the model moves the selection without rebuilding.
    property->SetDuplicateValue(false);
    lists.SetValue(QVariant::fromValue(Names<ZListType>(1, { "X" })));
    EXPECT_EQ(lists.currentIndex(), 1);
    EXPECT_EQ(lists.itemText(0), QStringLiteral("A"));
    EXPECT_EQ(commits.count(), 0);

    // Reselecting the held entry reports nothing; another entry reports.
    lists.setCurrentIndex(1);
    EXPECT_EQ(commits.count(), 0);
    lists.setCurrentIndex(0);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(lists.GetValue().mCurrentIndex, 0);

    // A value of another type leaves a new box empty.
    ZListTypeComboBox empty(nullptr);
    empty.Initialize(property, QVariant::fromValue(Names<ZButtonGroupType>(0, { "A" })));
    EXPECT_EQ(empty.count(), 0);
}

TEST_F(ListEditorsTest, PixmapComboBoxShowsTheImages)
{
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : { "one.png", "two.png" }) {
        files << dir.filePath(QString::fromLatin1(name));
        QImage image(6, 6, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(files.last()));
    }
    ZPixmapListType value;
    value.mFileNames = files;
    value.mCurrentIndex = 1;
    ZPixmapListTypeComboBox box(nullptr);
    QSignalSpy commits(&box, &ZPixmapListTypeComboBox::ValueChanged);
    box.Initialize(NewProperty(), QVariant::fromValue(value));
    ASSERT_EQ(box.count(), 2);
    EXPECT_FALSE(box.itemIcon(0).isNull());
    EXPECT_TRUE(box.itemText(0).isEmpty());
    EXPECT_EQ(box.currentIndex(), 1);
    box.setCurrentIndex(0);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(box.GetValue().mCurrentIndex, 0);
}

TEST_F(ListEditorsTest, ListButtonMenuChoosesOneEntry)
{
    ZProperty* property = NewProperty();
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    property->SetEnumIcons(QMap<int, QIcon> { { 1, QIcon(pixmap) } });
    ZListType value = Names<ZListType>(1, { "Lines", "Bars", "Dots" });
    value.mEnabled = { true, true, false };
    ZListTypeButton button(nullptr);
    QSignalSpy commits(&button, &ZListTypeButton::ValueChanged);
    button.Initialize(property, QVariant::fromValue(value));
    EXPECT_EQ(button.objectName(), QStringLiteral("ZEnumButton"));
    QMenu* menu = button.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("EnumButtonMenu"));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0)->objectName(), QStringLiteral("EnumAction"));
    EXPECT_EQ(CheckedTexts(actions), QStringList { "Bars" });
    EXPECT_FALSE(actions.at(2)->isEnabled());
    EXPECT_FALSE(actions.at(1)->icon().isNull());
    EXPECT_TRUE(actions.at(0)->icon().isNull());

    actions.at(1)->trigger(); // the held entry again
    EXPECT_EQ(commits.count(), 0);
    actions.at(0)->trigger();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(button.GetValue().mCurrentIndex, 0);

    // Index -1 unchecks every entry and applies the flags.
    ZListType none = Names<ZListType>(-1, { "Lines", "Bars", "Dots" });
    none.mEnabled = { false, true, true };
    button.SetValue(QVariant::fromValue(none));
    EXPECT_TRUE(CheckedTexts(actions).isEmpty());
    EXPECT_FALSE(actions.at(0)->isEnabled());
    EXPECT_TRUE(actions.at(2)->isEnabled());
    EXPECT_EQ(commits.count(), 1);
}

TEST_F(ListEditorsTest, ButtonGroupHasOneButtonPerName)
{
    ZListButtonGroup group(nullptr);
    QSignalSpy commits(&group, &ZListButtonGroup::ValueChanged);
    group.Initialize(NewProperty(), QVariant::fromValue(Names<ZButtonGroupType>(0, { "Left", "Right" })));
    QList<QToolButton*> buttons = group.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(group.findChild<QActionGroup*>()->objectName(), QStringLiteral("EnumActionGroup"));
    EXPECT_EQ(CheckedTexts(group.actions()), QStringList { "Left" });

    buttons.at(0)->click();
    EXPECT_EQ(commits.count(), 0);
    buttons.at(1)->click();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(group.GetValue().mCurrentIndex, 1);

    // Rebuilt on every Initialize; an index outside the names checks none.
    group.Initialize(NewProperty(), QVariant::fromValue(Names<ZButtonGroupType>(-1, { "A", "B", "C" })));
    EXPECT_EQ(group.findChildren<QToolButton*>().size(), 3);
    EXPECT_EQ(group.actions().size(), 3);
    EXPECT_TRUE(CheckedTexts(group.actions()).isEmpty());
}

TEST_F(ListEditorsTest, ListWithStateButtonSwitchesAndChooses)
{
    ZListWithStateButton bare(nullptr);
    QSignalSpy bareCommits(&bare, &ZListWithStateButton::ValueChanged);
    bare.Initialize(NewProperty(), QVariant::fromValue(ZListWithStateType()));
    EXPECT_EQ(bare.menu(), nullptr);
    bare.click();
    ASSERT_EQ(bareCommits.count(), 1);
    EXPECT_TRUE(bare.GetValue().mState);

    ZListWithStateType value;
    value.mNames = QStringList { "Ch 1", "Ch 2" };
    value.mCurrentIndex = 0;
    value.mState = true;
    ZListWithStateButton button(nullptr);
    QSignalSpy commits(&button, &ZListWithStateButton::ValueChanged);
    button.Initialize(NewProperty(), QVariant::fromValue(value));
    EXPECT_EQ(button.objectName(), QStringLiteral("ZListButton"));
    EXPECT_EQ(button.popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_TRUE(button.isChecked());
    ASSERT_NE(button.menu(), nullptr);
    const QList<QAction*> actions = button.menu()->actions();
    EXPECT_EQ(CheckedTexts(actions), QStringList { "Ch 1" });

    actions.at(1)->trigger();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(button.GetValue().mCurrentIndex, 1);
    EXPECT_TRUE(button.GetValue().mState);
    actions.at(1)->trigger();
    EXPECT_EQ(commits.count(), 1);

    // The model moves the check marks and the state.
    value.mCurrentIndex = 0;
    value.mState = false;
    button.SetValue(QVariant::fromValue(value));
    EXPECT_EQ(CheckedTexts(actions), QStringList { "Ch 1" });
    EXPECT_FALSE(button.isChecked());
    actions.at(1)->trigger();
    EXPECT_EQ(CheckedTexts(actions), QStringList { "Ch 2" });
    EXPECT_EQ(commits.count(), 2);
}

TEST_F(ListEditorsTest, CheckListMenuStaysOpenAndReportsEachToggle)
{
    ZCheckListType value;
    value.SetNames({ "Time", "Position", "Velocity" });
    value.SetChecked(1, true);
    ZCheckListButton button(nullptr);
    QSignalSpy commits(&button, &ZCheckListButton::ValueChanged);
    button.Initialize(NewProperty(), QVariant::fromValue(value));
    auto* inner = button.findChild<QMenu*>(QStringLiteral("CheckListButtonMenu"));
    if (!inner)
        inner = button.menu()->findChild<QMenu*>(QStringLiteral("CheckListButtonMenu"));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->actions().size(), 3);
    EXPECT_EQ(inner->actions().at(0)->objectName(), QStringLiteral("CheckListAction"));
    EXPECT_EQ(CheckedTexts(inner->actions()), QStringList { "Position" });
    EXPECT_EQ(button.menu()->minimumSize(), inner->sizeHint() + QSize(3, 3));

    ListEditorsTestNs::ClickEntry(button, inner, 0);
    EXPECT_TRUE(button.menu()->isVisible());
    ASSERT_EQ(commits.count(), 1);
    EXPECT_TRUE(button.GetValue().mChecked.value(0));
    ListEditorsTestNs::ClickEntry(button, inner, 1);
    EXPECT_TRUE(button.menu()->isVisible());
    ASSERT_EQ(commits.count(), 2);
    EXPECT_FALSE(button.GetValue().mChecked.value(1));
    button.menu()->hide();

    // The model's value rebuilds the entries.
    value.SetNames({ "Time", "Force" });
    button.SetValue(QVariant::fromValue(value));
    EXPECT_EQ(inner->actions().size(), 2);
    EXPECT_TRUE(CheckedTexts(inner->actions()).isEmpty());
}

TEST_F(ListEditorsTest, CheckListWithStateButtonFaceAndArrow)
{
    ZCheckListWithStateType value;
    value.mNames = QStringList { "Grid", "Legend" };
    value.mChecked.insert(0, true);
    ZCheckListWithStateButton button(nullptr);
    button.resize(60, 24);
    QSignalSpy commits(&button, &ZCheckListWithStateButton::ValueChanged);
    button.Initialize(NewProperty(), QVariant::fromValue(value));
    EXPECT_EQ(button.popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_FALSE(button.isChecked());

    // The face switches the state.
    button.click();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_TRUE(button.GetValue().mState);

    // An entry toggled in the menu is kept as the last toggled index.
    auto* inner = button.menu()->findChild<QMenu*>(QStringLiteral("CheckListWithStateButtonMenu"));
    ASSERT_NE(inner, nullptr);
    inner->actions().at(1)->trigger();
    ASSERT_EQ(commits.count(), 2);
    EXPECT_EQ(button.GetValue().mLastToggled, 1);
    EXPECT_TRUE(button.GetValue().mChecked.value(1));

    // A press on the arrow of a button on a page goes through the view's
    // transformer.
    LvTest::RecordingTransformer transformer;
    QStyleOptionToolButton option = button.GetStytleOption();
    const QRect arrow
        = button.style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, &button);
    ASSERT_TRUE(arrow.isValid());
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, arrow.center());
    ASSERT_EQ(transformer.mShown.size(), 1);
    EXPECT_EQ(transformer.mShown.at(0), button.menu());
    EXPECT_EQ(transformer.mPoints.at(0), QPoint(0, button.height() - 1));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, arrow.center());

    // An empty check list: the arrow does nothing.
    ZCheckListWithStateButton empty(nullptr);
    empty.resize(60, 24);
    empty.Initialize(NewProperty(), QVariant::fromValue(ZCheckListWithStateType()));
    QTest::mousePress(&empty, Qt::LeftButton, Qt::NoModifier, arrow.center());
    EXPECT_EQ(transformer.mShown.size(), 1);
    QTest::mouseRelease(&empty, Qt::LeftButton, Qt::NoModifier, arrow.center());
}

TEST_F(ListEditorsTest, CheckListWithStateFaceCanOpenTheMenu)
{
    ZProperty* property = NewProperty();
    property->SetStateButtonTriggersMenu(true);
    ZCheckListWithStateType value;
    value.mNames = QStringList { "Grid" };
    ZCheckListWithStateButton button(nullptr);
    QSignalSpy commits(&button, &ZCheckListWithStateButton::ValueChanged);
    button.Initialize(property, QVariant::fromValue(value));

    QPoint shownAt;
    bool checkedWhileOpen = true;
    LvTest::OnNextPopup([&](QWidget* popup) {
        shownAt = popup->pos();
        checkedWhileOpen = button.isChecked();
        popup->close();
    });
    button.click();
    EXPECT_EQ(shownAt, button.mapToGlobal(QPoint(0, button.height() - 1)));
    EXPECT_FALSE(checkedWhileOpen);
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(commits.count(), 0);
}
