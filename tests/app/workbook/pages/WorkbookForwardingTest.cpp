#include "WorkbookTestFixture.h"

#include "app/workbook/registry/DisplayPluginTemplateSpec.h"
#include "propertybrowser/controller/ZPropertyContextMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>

#include <functional>
#include <memory>

namespace LvTest {

namespace WorkbookForwardingTestNs {

// Runs the action on the popup once one shows (from inside its own event
// loop); gives up after many idle turns so a test without a popup ends.
void OnNextPopup(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, turns, action] {
        QWidget* popup = QApplication::activePopupWidget();
        if ((!popup || !popup->isVisible()) && ++*turns < 100000)
            return;
        timer->stop();
        timer->deleteLater();
        if (popup)
            action(popup);
    });
    timer->start(0);
}

} // namespace WorkbookForwardingTestNs

TEST_F(WorkbookTest, DisplaysAndTemplatesGoToTheCurrentPageAsOneStepEach)
{
    mWorkbook->SlotAddNewPage();
    WorkbookPage* second = mWorkbook->GetPage(1);
    ASSERT_EQ(mWorkbook->GetCurrentPage(), second);
    const int steps = UndoSteps();

    DisplayPluginSpec meter;
    ASSERT_TRUE(
        DisplayPluginDatabase::Instance()->FindDisplayPluginSpec(QStringLiteral("LVDataMeter"), meter));
    mWorkbook->AddNewDisplayToCurrentPage(meter, QMimeData());
    ASSERT_NE(second->GetScene(), nullptr);
    EXPECT_EQ(second->GetScene()->GetItemCount(), 1);
    EXPECT_EQ(UndoSteps(), steps + 1);

    DisplayPluginDatabase* registry = DisplayPluginDatabase::Instance();
    ASSERT_GT(registry->GetTemplateCount(), 0);
    DisplayPluginTemplateSpec layout;
    ASSERT_TRUE(registry->GetTemplate(0, layout));
    mWorkbook->AddTemplateToCurrentPage(layout, QMimeData());
    EXPECT_EQ(second->GetScene()->GetItemCount(), 1 + layout.mPlacements.size());
    EXPECT_EQ(UndoSteps(), steps + 2);

    // The first page is untouched.
    WorkbookPage* first = mWorkbook->GetPage(0);
    EXPECT_TRUE(first->GetScene() == nullptr || first->GetScene()->GetItemCount() == 0);
    Undo();
    Undo();
    EXPECT_EQ(second->GetScene()->GetItemCount(), 0);
}

TEST_F(WorkbookTest, TheContextMenuShowsOnlyOverTheCurrentPagesView)
{
    WorkbookPageContentView* view = mWorkbook->GetCurrentPage()->GetContentView();
    ASSERT_NE(view, nullptr);
    const struct
    {
        const char* where;
        QPoint global;
        bool shown;
    } cases[] = {
        { "over the view", view->mapToGlobal(view->rect().center()), true },
        { "beside the view", view->mapToGlobal(view->rect().bottomRight() + QPoint(40, 40)), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        bool shown = false;
        if (c.shown)
            WorkbookForwardingTestNs::OnNextPopup([&shown](QWidget* popup) {
                shown = qobject_cast<ZPropertyContextMenu*>(popup) != nullptr;
                popup->close();
            });
        QContextMenuEvent event(QContextMenuEvent::Mouse, mWorkbook->mapFromGlobal(c.global), c.global);
        QCoreApplication::sendEvent(mWorkbook.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.shown);
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace LvTest
