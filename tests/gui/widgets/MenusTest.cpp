#include "gui/widgets/ZCheckBoxTreeWidget.h"
#include "gui/widgets/ZMenu.h"
#include "gui/widgets/ZTreeWidget.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace MenusTestNs {

// A menu with a plain action, a separator and a checkable action, popped up.
struct MenuFixture
{
    explicit MenuFixture(ZMenu& menu)
        : menu(menu)
    {
        plain = menu.addAction(QStringLiteral("Plain"));
        separator = menu.addSeparator();
        toggle = menu.addAction(QStringLiteral("Toggle"));
        toggle->setCheckable(true);
        menu.popup(QPoint(100, 100));
        exposed = QTest::qWaitForWindowExposed(&menu);
    }
    void Click(QAction* action) { Click(menu.actionGeometry(action).center()); }
    void Click(const QPoint& point)
    {
        menu.setActiveAction(menu.actionAt(point));
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, point);
    }

    ZMenu& menu;
    QAction* plain = nullptr;
    QAction* separator = nullptr;
    QAction* toggle = nullptr;
    bool exposed = false;
};

Qt::CheckState State(ZCheckBoxTreeWidget& tree, QTreeWidgetItem* item)
{
    return tree.CheckBoxOf(item)->checkState();
}

void ClickBox(ZCheckBoxTreeWidget& tree, QTreeWidgetItem* item)
{
    QCheckBox* box = tree.CheckBoxOf(item);
    // A check box toggles on a click on its indicator.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

} // namespace MenusTestNs

TEST(Menus, MenuIsFramelessAndTranslucent)
{
    ZMenu menu;
    EXPECT_TRUE(menu.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(menu.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(menu.GetTriangle()->isVisible());
}

TEST(Menus, PersistentMenuIgnoresClicksOffItsActions)
{
    ZMenu menu;
    menu.SetPersistent(true);
    MenusTestNs::MenuFixture fixture(menu);
    ASSERT_TRUE(fixture.exposed);
    QSignalSpy triggered(&menu, &QMenu::triggered);

    fixture.Click(fixture.separator);
    EXPECT_TRUE(menu.isVisible());
    fixture.Click(QPoint(-20, -20)); // outside the menu
    EXPECT_TRUE(menu.isVisible());
    QTest::mouseDClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(fixture.plain).center());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(triggered.size(), 0);

    // An action still triggers and closes it.
    fixture.Click(fixture.plain);
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_FALSE(menu.isVisible());
}

TEST(Menus, PlainMenuClosesOnAClickOutside)
{
    ZMenu menu;
    MenusTestNs::MenuFixture fixture(menu);
    ASSERT_TRUE(fixture.exposed);
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    EXPECT_FALSE(menu.isVisible());
}

TEST(Menus, PersistentContextMenuTogglesWithoutClosing)
{
    ZPersistentContextMenu menu;
    MenusTestNs::MenuFixture fixture(menu);
    ASSERT_TRUE(fixture.exposed);
    QSignalSpy toggled(fixture.toggle, &QAction::toggled);
    QSignalSpy plainTriggered(fixture.plain, &QAction::triggered);

    fixture.Click(fixture.toggle);
    EXPECT_TRUE(fixture.toggle->isChecked());
    EXPECT_TRUE(fixture.toggle->isEnabled());
    EXPECT_TRUE(menu.isVisible());
    fixture.Click(fixture.toggle);
    EXPECT_FALSE(fixture.toggle->isChecked());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(toggled.size(), 2);

    fixture.Click(fixture.plain);
    EXPECT_EQ(plainTriggered.size(), 1);
    EXPECT_FALSE(menu.isVisible());
}

TEST(Menus, TrianglePointsAtTheOwner)
{
    QWidget window;
    window.setGeometry(200, 200, 400, 400);
    auto* owner = new QPushButton(QStringLiteral("Owner"), &window);
    owner->setGeometry(50, 100, 100, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint ownerTopLeft = owner->mapToGlobal(QPoint(0, 0));

    ZMenu menu(owner);
    menu.SetDrawTriangleIndicator(true);
    menu.addAction(QStringLiteral("One"));
    // Below the owner: an upward triangle 8 pixels above the menu's top.
    const QPoint below = ownerTopLeft + QPoint(0, owner->height() + 20);
    menu.popup(below);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    Triangle* triangle = menu.GetTriangle();
    ASSERT_TRUE(triangle->isVisible());
    EXPECT_FALSE(triangle->IsPointDown());
    EXPECT_EQ(triangle->geometry().top(), menu.geometry().top() - 8);
    EXPECT_EQ(triangle->geometry().size(), QSize(15, 10));
    EXPECT_EQ(triangle->geometry().left(), ownerTopLeft.x() + static_cast<int>(0.1 * (owner->width() - 1)));
    menu.hide();
    EXPECT_FALSE(triangle->isVisible());

    // Above the owner: a downward triangle at the menu's bottom.
    const QPoint above = ownerTopLeft - QPoint(0, menu.sizeHint().height() + 20);
    menu.popup(above);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_TRUE(triangle->isVisible());
    EXPECT_TRUE(triangle->IsPointDown());
    EXPECT_EQ(triangle->geometry().top(), menu.geometry().bottom());
    menu.hide();
}

TEST(Menus, TreeFitsItsHeightToVisibleRows)
{
    ZTreeWidget tree;
    tree.header()->hide();
    tree.setContentsMargins(0, 0, 0, 0);
    tree.setFrameShape(QFrame::NoFrame);
    const int metric = tree.style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, &tree);
    EXPECT_EQ(tree.CalculateHeight(), metric);

    auto* first = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("a")));
    new QTreeWidgetItem(&tree, QStringList(QStringLiteral("b")));
    auto* child = new QTreeWidgetItem(first, QStringList(QStringLiteral("child")));
    const int row = tree.visualItemRect(first).height();
    ASSERT_GT(row, 0);
    EXPECT_EQ(tree.CalculateHeight(), 2 * row + metric);
    EXPECT_EQ(tree.minimumHeight(), 2 * row);

    tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tree.CalculateHeight(), 2 * row);

    // Expanding counts the children and resets the minimum height.
    tree.expandItem(first);
    EXPECT_EQ(tree.minimumHeight(), 2 * row + tree.visualItemRect(child).height());
    tree.mFitHeightToContents = true;
    EXPECT_EQ(tree.sizeHint().height(), tree.CalculateHeight());
}

TEST(Menus, CheckBoxTreeKeepsParentsConsistent)
{
    ZCheckBoxTreeWidget tree(nullptr, QString());
    tree.SetRootIsMutuallyExclusive(false);
    tree.show();
    EXPECT_EQ(tree.GetMessageLabel(), nullptr);
    QTreeWidgetItem* root = tree.AddRootItem(QStringLiteral("Root"), false);
    QTreeWidgetItem* parent = tree.AddChildItem(root, QStringLiteral("Parent"), false);
    QTreeWidgetItem* a = tree.AddChildItem(parent, QStringLiteral("A"), false);
    QTreeWidgetItem* b = tree.AddChildItem(parent, QStringLiteral("B"), false);
    QTreeWidgetItem* other = tree.AddChildItem(root, QStringLiteral("Other"), false);
    EXPECT_EQ(tree.CheckBoxOf(a)->toolTip(), QStringLiteral("A"));
    QSignalSpy changed(&tree, &ZCheckBoxTreeWidget::CheckStateChanged);

    MenusTestNs::ClickBox(tree, a);
    EXPECT_EQ(MenusTestNs::State(tree, parent), Qt::PartiallyChecked);
    EXPECT_EQ(MenusTestNs::State(tree, root), Qt::PartiallyChecked);
    MenusTestNs::ClickBox(tree, b);
    EXPECT_EQ(MenusTestNs::State(tree, parent), Qt::Checked);
    EXPECT_EQ(MenusTestNs::State(tree, root), Qt::PartiallyChecked);
    EXPECT_EQ(changed.size(), 2);

    // A click on a partially checked item checks it and everything below.
    MenusTestNs::ClickBox(tree, root);
    EXPECT_EQ(MenusTestNs::State(tree, root), Qt::Checked);
    EXPECT_EQ(MenusTestNs::State(tree, other), Qt::Checked);
    EXPECT_EQ(MenusTestNs::State(tree, a), Qt::Checked);

    // Unchecking a leaf makes its ancestors partial again.
    MenusTestNs::ClickBox(tree, b);
    EXPECT_EQ(MenusTestNs::State(tree, parent), Qt::PartiallyChecked);
    EXPECT_EQ(MenusTestNs::State(tree, root), Qt::PartiallyChecked);
    MenusTestNs::ClickBox(tree, root);
    MenusTestNs::ClickBox(tree, root);
    EXPECT_EQ(MenusTestNs::State(tree, root), Qt::Unchecked);
    EXPECT_EQ(MenusTestNs::State(tree, a), Qt::Unchecked);
}

TEST(Menus, CheckBoxTreeExclusiveRootsAndPayload)
{
    ZCheckBoxTreeWidget tree(nullptr, QStringLiteral("Pick one"));
    tree.SetRootIsMutuallyExclusive(true);
    tree.show();
    ASSERT_NE(tree.GetMessageLabel(), nullptr);
    EXPECT_TRUE(tree.GetMessageLabel()->wordWrap());
    QTreeWidgetItem* first = tree.AddRootItem(QStringLiteral("First"), false);
    QTreeWidgetItem* withPayload = tree.AddChildItem(first, QStringLiteral("Payload"), true);
    withPayload->setData(0, Qt::UserRole, 1);
    QTreeWidgetItem* hidden = tree.AddChildItem(withPayload, QStringLiteral("Under payload"), true);
    hidden->setData(0, Qt::UserRole, 99);
    QTreeWidgetItem* second = tree.AddRootItem(QStringLiteral("Second"), false);
    QTreeWidgetItem* x = tree.AddChildItem(second, QStringLiteral("X"), false);
    x->setData(0, Qt::UserRole, 2);
    QTreeWidgetItem* y = tree.AddChildItem(second, QStringLiteral("Y"), false);
    y->setData(0, Qt::UserRole, 3);

    QList<QVariant> data;
    tree.GetCheckedData(data);
    EXPECT_EQ(data, QList<QVariant>({ 1 })); // the payload item hides its children

    // Checking a child of the second root clears the first root's subtree.
    MenusTestNs::ClickBox(tree, y);
    EXPECT_EQ(MenusTestNs::State(tree, second), Qt::PartiallyChecked);
    EXPECT_EQ(MenusTestNs::State(tree, first), Qt::Unchecked);
    EXPECT_EQ(MenusTestNs::State(tree, withPayload), Qt::Unchecked);
    EXPECT_EQ(MenusTestNs::State(tree, hidden), Qt::Unchecked);
    data.clear();
    tree.GetCheckedData(data);
    EXPECT_EQ(data, QList<QVariant>({ 3 }));

    // Without exclusion every checked root contributes.
    tree.SetRootIsMutuallyExclusive(false);
    tree.SetAllItemsChecked();
    data.clear();
    tree.GetCheckedData(data);
    EXPECT_EQ(data, QList<QVariant>({ 1, 2, 3 }));

    tree.Clear();
    EXPECT_EQ(tree.GetTree()->topLevelItemCount(), 0);
    data.clear();
    tree.GetCheckedData(data);
    EXPECT_TRUE(data.isEmpty());
}
