#include "WorkbookTestFixture.h"

#include "app/workbook/commands/WorkbookPageCommands.h"
#include "app/workbook/pages/WorkBookTabBar.h"
#include "app/workbook/toolbars/PageDisplayPalette.h"
#include "doubles/RecordingWorkspace.h"
#include "gui/widgets/ZLineEdit.h"
#include "support/SpinUntil.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

namespace LvTest {

TEST_F(WorkbookTest, ANewWorkbookHasOneNumberedPageAndNoMasterTab)
{
    EXPECT_EQ(TabTexts(), QStringList { QStringLiteral("Page 1") });
    EXPECT_FALSE(mWorkbook->GetMasterPageEdit());
    ASSERT_NE(mWorkbook->GetMasterPage(), nullptr);
    EXPECT_EQ(mWorkbook->GetCurrentPage(), mWorkbook->GetPage(0));
    EXPECT_EQ(mWorkbook->GetPage(0)->GetCanvasListenerService(), mWorkbook.get());
    EXPECT_EQ(UndoSteps(), 0);
}

// The view between the tool palette's place and the display palette, above
// the control bar's row; the tool palette and the control bar come from
// their own libraries, so their place and row stay empty.
TEST_F(WorkbookTest, APageHoldsItsViewBetweenThePalettesAboveTheControlBarRow)
{
    WorkbookPage* page = mWorkbook->GetPage(0);
    auto* column = page->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    auto* content = page->findChild<QHBoxLayout*>(QStringLiteral("ContentAreaLayout"));
    auto* controls = page->findChild<QHBoxLayout*>(QStringLiteral("ControlBarLayout"));
    auto* place = page->findChild<QWidget*>(QStringLiteral("ToolPalette"));
    ASSERT_TRUE(column && content && controls && place);
    EXPECT_LT(column->indexOf(content), column->indexOf(controls));
    EXPECT_EQ(controls->count(), 0);
    EXPECT_LT(content->indexOf(place), content->indexOf(page->GetContentView()));
    EXPECT_LT(content->indexOf(page->GetContentView()), content->indexOf(page->GetDisplayPalette()));
    EXPECT_FALSE(place->isVisible());
    EXPECT_TRUE(page->GetContentView()->isVisible());
    EXPECT_TRUE(page->GetDisplayPalette()->isVisible());
    EXPECT_EQ(page->GetToolPalette(), nullptr);
    EXPECT_EQ(page->GetControlBar(), nullptr);
}

// The page-properties button only opens the workspace's property dialog:
// grey without a workspace or while it has no dialog, and opening the dialog
// over the current page and the workbook where it has one.
TEST_F(WorkbookTest, PagePropertiesButtonIsEnabledOnlyWithAPropertyDialog)
{
    struct Case
    {
        bool workspace;
        bool hasDialog;
        const char* text;
    };
    const Case cases[] = { { false, false, "no workspace" }, { true, false, "workspace without dialog" },
        { true, true, "workspace with dialog" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<RecordingWorkspace> workspace;
        if (c.workspace) {
            workspace = std::make_unique<RecordingWorkspace>();
            workspace->mHasDialog = c.hasDialog;
        }
        const std::unique_ptr<Workbook> workbook = MakeWorkbook(true);
        auto* options = workbook->findChild<QAction*>(QStringLiteral("PagePropertiesAction"));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->isEnabled(), c.hasDialog);
        if (!c.hasDialog)
            continue;
        options->trigger();
        ASSERT_TRUE(SpinUntil([&] { return workspace->mPopups == 1; }));
        EXPECT_EQ(workspace->mWidgetAnchor, workbook.get());
        ASSERT_EQ(workspace->mObjects.size(), 2);
        EXPECT_EQ(workspace->mObjects.at(0).first, workbook->GetCurrentPage());
        EXPECT_EQ(workspace->mObjects.at(1).first, workbook.get());
    }
}

TEST_F(WorkbookTest, AddsRenamesAndDeletesPagesAsUndoSteps)
{
    mWorkbook->SlotAddNewPage();
    mWorkbook->SlotAddNewPage();
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Page 2", "Page 3" }));
    EXPECT_EQ(mWorkbook->currentIndex(), 2);
    EXPECT_EQ(UndoSteps(), 2);

    // The user names page 3; renumbering never touches it.
    mWorkbook->EditingFinished(QStringLiteral("Results"), QStringLiteral("Page 3"));
    EXPECT_EQ(UndoSteps(), 3);
    EXPECT_EQ(mWorkbook->GetPage(2)->GetPageName(), QStringLiteral("Results"));

    mWorkbook->setCurrentIndex(1); // a switch is an undo step of its own
    EXPECT_EQ(UndoSteps(), 4);
    QPointer<WorkbookPage> second = mWorkbook->GetPage(1);
    mWorkbook->SlotDeletePage();
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Results" }));
    ASSERT_FALSE(second.isNull()); // the command keeps it for undo

    Undo();
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Page 2", "Results" }));
    EXPECT_EQ(mWorkbook->GetPage(1), second.data());
    Undo(); // the switch
    EXPECT_EQ(mWorkbook->currentIndex(), 2);
    Undo(); // the rename
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Page 2", "Page 3" }));
    Undo(); // the second addition
    EXPECT_EQ(mWorkbook->count(), 2);
    Redo();
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Page 2", "Page 3" }));
}

TEST_F(WorkbookTest, AnUndoneAdditionDiesWithTheDiscardedCommand)
{
    mWorkbook->SlotAddNewPage();
    QPointer<WorkbookPage> added = mWorkbook->GetPage(1);
    Undo();
    ASSERT_FALSE(added.isNull());
    mWorkbook->SlotLockAllPages(); // a new step replaces the undone one
    EXPECT_TRUE(added.isNull());
    EXPECT_EQ(mWorkbook->count(), 1);
}

TEST_F(WorkbookTest, TheLastPageAndBusyOrLockedPagesAreNotClosed)
{
    mWorkbook->SlotDeletePage();
    mWorkbook->TabCloseRequested(0);
    EXPECT_EQ(mWorkbook->count(), 1);

    mWorkbook->SlotAddNewPage();
    WorkbookPage* busy = mWorkbook->GetPage(1);
    mWorkbook->SetPageBusy(busy, true);
    const int steps = UndoSteps();
    mWorkbook->SlotDeletePage();
    mWorkbook->TabCloseRequested(1);
    EXPECT_EQ(mWorkbook->count(), 2);
    EXPECT_EQ(UndoSteps(), steps);

    // Leaving the busy page and coming back keeps its close button off.
    const auto side = QTabBar::ButtonPosition(
        mWorkbook->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, mWorkbook->tabBar()));
    mWorkbook->setCurrentIndex(0);
    mWorkbook->setCurrentIndex(1);
    ASSERT_NE(mWorkbook->tabBar()->tabButton(1, side), nullptr);
    EXPECT_FALSE(mWorkbook->tabBar()->tabButton(1, side)->isEnabled());

    mWorkbook->SetPageBusy(busy, false);
    EXPECT_TRUE(mWorkbook->tabBar()->tabButton(1, side)->isEnabled());
    busy->SetLockPage(true);
    EXPECT_FALSE(mWorkbook->tabBar()->tabButton(1, side)->isEnabled());
    mWorkbook->TabCloseRequested(1);
    EXPECT_EQ(mWorkbook->count(), 2);
    busy->SetLockPage(false);
    mWorkbook->TabCloseRequested(1);
    EXPECT_EQ(mWorkbook->count(), 1);
}

TEST_F(WorkbookTest, MovingATabSwapsNumberedNamesAsOneStep)
{
    mWorkbook->SlotAddNewPage();
    mWorkbook->SlotAddNewPage();
    mWorkbook->EditingFinished(QStringLiteral("Mine"), QStringLiteral("Page 3"));
    WorkbookPage* first = mWorkbook->GetPage(0);
    const int steps = UndoSteps();

    mWorkbook->tabBar()->moveTab(0, 1); // as a drag of the tab does
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(mWorkbook->GetPage(1), first);
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Page 2", "Mine" }));

    // A long drag renumbers every page it passed.
    mWorkbook->tabBar()->moveTab(2, 0);
    EXPECT_EQ(TabTexts(), (QStringList { "Mine", "Page 2", "Page 3" }));

    Undo();
    Undo();
    EXPECT_EQ(mWorkbook->GetPage(0), first);
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Page 2", "Mine" }));
    Redo();
    EXPECT_EQ(mWorkbook->GetPage(1), first);
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Page 2", "Mine" }));
}

TEST_F(WorkbookTest, TheMasterPageIsATabOnlyWhileEdited)
{
    mWorkbook->SlotAddNewPage();
    const int steps = UndoSteps();
    mWorkbook->SlotEditMasterPage();
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(mWorkbook->GetMasterPageEdit());
    EXPECT_EQ(mWorkbook->GetMasterPageTabIndex(), 0);
    EXPECT_EQ(TabTexts(), (QStringList { "", "Page 1", "Page 2" }));
    EXPECT_EQ(mWorkbook->GetCurrentPage(), mWorkbook->GetMasterPage());
    EXPECT_NE(mWorkbook->GetMasterView(), nullptr);

    mWorkbook->SlotDeletePage(); // never deletes the master page
    EXPECT_EQ(mWorkbook->count(), 3);
    mWorkbook->SlotAddNewPage();
    EXPECT_EQ(mWorkbook->tabText(3), QStringLiteral("Page 3"));

    mWorkbook->TabCloseRequested(0);
    EXPECT_FALSE(mWorkbook->GetMasterPageEdit());
    EXPECT_EQ(TabTexts(), (QStringList { "Page 1", "Page 2", "Page 3" }));
    Undo();
    EXPECT_TRUE(mWorkbook->GetMasterPageEdit());
}

TEST_F(WorkbookTest, MasterDisplaysShowBeneathPagesThatUseThem)
{
    mWorkbook->SlotEditMasterPage();
    ASSERT_NE(AddDisplay(mWorkbook->GetMasterPage(), "LVDataMeter"), nullptr);
    mWorkbook->TabCloseRequested(0);
    WorkbookPage* page = mWorkbook->GetPage(0);
    page->hide();
    page->show();
    EXPECT_EQ(page->GetContentView()->GetMasterPageScene(), mWorkbook->GetMasterView()->GetScene());
    page->SetUseMasterPage(false);
    EXPECT_EQ(page->GetContentView()->GetMasterPageScene(), nullptr);
}

TEST_F(WorkbookTest, LockingAllPagesIsOneStepThatSparesTheMasterPage)
{
    mWorkbook->SlotAddNewPage();
    mWorkbook->SlotEditMasterPage();
    const int steps = UndoSteps();
    mWorkbook->SlotLockAllPages();
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(mWorkbook->GetPage(1)->GetLockPage());
    EXPECT_TRUE(mWorkbook->GetPage(2)->GetLockPage());
    EXPECT_FALSE(mWorkbook->GetMasterPage()->GetLockPage());
    EXPECT_TRUE(mWorkbook->GetPage(1)->GetScene()->IsLocked());
    Undo();
    EXPECT_FALSE(mWorkbook->GetPage(1)->GetLockPage());
    EXPECT_FALSE(mWorkbook->GetPage(2)->GetLockPage());
}

TEST_F(WorkbookTest, APageFormatRescalesDisplaysProportionallyAndUndoRestoresThem)
{
    WorkbookPage* page = mWorkbook->GetPage(0);
    WorkbookItem* item = AddDisplay(page, "LVDataMeter");
    ASSERT_NE(item, nullptr);
    const QSizeF before = page->GetContentView()->sceneRect().size();
    // Format 0 fits the screen: (1919 - 160) by (1079 - 172), snapped to 5.
    EXPECT_EQ(before, QSizeF(1760, 905));
    const QRectF geometry = item->geometry();

    ZListType format = mWorkbook->GetPageFormat();
    format.mCurrentIndex = 2; // 4:3
    mWorkbook->SetPageFormat(format);
    const QSizeF after = page->GetContentView()->sceneRect().size();
    EXPECT_EQ(after, QSizeF(1210, 905));
    EXPECT_EQ(page->GetScene()->sceneRect().size(), after);
    EXPECT_NEAR(item->geometry().width() / geometry.width(), after.width() / before.width(), 0.02);
    EXPECT_LE(item->geometry().right(), after.width());
    EXPECT_NEAR(item->geometry().height(), geometry.height(), 1.0);

    const int steps = UndoSteps();
    mWorkbook->SetPageFormat(format); // the same format changes nothing
    EXPECT_EQ(UndoSteps(), steps);

    Undo();
    EXPECT_EQ(mWorkbook->GetPageFormatIndex(), 0);
    EXPECT_EQ(page->GetContentView()->sceneRect().size(), before);
    EXPECT_EQ(item->geometry(), geometry);
}

TEST_F(WorkbookTest, FollowingTheWindowSwitchesMarginsAndGridOffUntilLeft)
{
    WorkbookPage* page = mWorkbook->GetPage(0);
    page->SetSnapToGrid(true);
    page->SetEnableMargins(true);
    ZListType format = mWorkbook->GetPageFormat();
    format.mCurrentIndex = Workbook::FollowWindowFormat;
    mWorkbook->SetPageFormat(format);
    EXPECT_FALSE(page->GetSnapToGrid());
    EXPECT_FALSE(page->GetEnableMargins());
    const QSize view = page->GetContentView()->size();
    EXPECT_EQ(page->GetContentView()->sceneRect().size(), QSizeF(view));
    Undo();
    EXPECT_TRUE(page->GetSnapToGrid());
    EXPECT_TRUE(page->GetEnableMargins());
}

TEST_F(WorkbookTest, TheTabBarRenamesInPlace)
{
    WorkBookTabBar* bar = mWorkbook->GetTabBar();
    QStringList emitted;
    QObject::connect(bar, qOverload<const QString&, const QString&>(&WorkBookTabBar::EditingFinished),
        [&](const QString& name, const QString& old) { emitted << name + QLatin1Char('/') + old; });

    bar->StartEditing();
    ASSERT_TRUE(bar->IsEditing());
    bar->GetEditor()->setText(QStringLiteral("Draft"));
    bar->SlotTextEdited(QStringLiteral("Draft"));
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Draft"));
    bar->EditingCanceled();
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Page 1"));
    EXPECT_TRUE(emitted.isEmpty());

    bar->StartEditing();
    bar->EditingFinished(); // the same text
    EXPECT_TRUE(emitted.isEmpty());

    bar->StartEditing();
    bar->GetEditor()->setText(QStringLiteral("Speed"));
    bar->SlotTextEdited(QStringLiteral("Speed"));
    bar->EditingFinished();
    EXPECT_EQ(emitted, QStringList { QStringLiteral("Speed/Page 1") });
    EXPECT_EQ(mWorkbook->GetPage(0)->GetPageName(), QStringLiteral("Speed"));

    // An empty name is refused and the tab keeps the page's name.
    bar->StartEditing();
    bar->GetEditor()->setText(QString());
    bar->SlotTextEdited(QString());
    bar->EditingFinished();
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Speed"));

    mWorkbook->GetPage(0)->SetLockPage(true);
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_FALSE(bar->IsEditing());
}

// ---- Listener services ----

class RecordingCanvas : public ICanvasListener
{
public:
    void ClearLayer(int) override { calls << "ClearLayer"; }
    void SetLayerVisibility(int, bool) override { }
    void DrawToLayer(int) override { }
    void MoveTo(const QPointF&) override { }
    void DrawTo(const QPointF&) override
    {
        calls << "DrawTo";
        if (onDraw)
            onDraw();
    }
    void SetPenColor(unsigned int) override { }
    void SetPenWidth(double) override { }
    void DrawRect(const QSizeF&, double) override { }
    void DrawEllipse(const QSizeF&, double) override { }
    void SetBrushColor(unsigned int) override { }
    void SetBrushStyle(int) override { }
    void Draw5x5Sprite(QVector<int> pattern) override { calls << QString::number(pattern.size()); }
    void DrawSizedSprite(QPixmap*, const QSizeF&, double) override { }

    QStringList calls;
    std::function<void()> onDraw;
};

TEST_F(WorkbookTest, BroadcastsReachEachListenerOnceInTheListOfTheirStart)
{
    RecordingCanvas first;
    RecordingCanvas second;
    ICanvasListenerService* service = mWorkbook->GetPage(0)->GetCanvasListenerService();
    service->DrawTo(QPointF()); // nobody listens
    service->AddCanvasListener(&first);
    service->AddCanvasListener(&first);
    service->RemoveCanvasListener(&second); // never added
    // The first listener takes itself off and adds the second while called.
    first.onDraw = [&] {
        service->RemoveCanvasListener(&first);
        service->AddCanvasListener(&second);
    };
    service->DrawTo(QPointF(1, 1));
    EXPECT_EQ(first.calls, QStringList { "DrawTo" });
    EXPECT_TRUE(second.calls.isEmpty());
    service->Draw5x5Sprite(QVector<int>(24));
    EXPECT_EQ(second.calls, QStringList { "24" });
    EXPECT_EQ(first.calls.size(), 1);
    service->RemoveCanvasListener(&second);
}

} // namespace LvTest

namespace LvTest {

TEST_F(WorkbookTest, ThePalettesOfAPageCloseAndOpenAsUndoSteps)
{
    WorkbookPage* page = mWorkbook->GetPage(0);
    PageDisplayPalette* palette = page->GetDisplayPalette();
    ASSERT_NE(palette, nullptr);
    auto* ellipsis = page->findChild<QWidget*>(QStringLiteral("DisplayPaletteEllipsisButton"));
    ASSERT_NE(ellipsis, nullptr);
    EXPECT_TRUE(page->GetShowDisplayPalette());

    page->setProperty("ShowDisplayPalette", true); // toggles whatever is written
    EXPECT_FALSE(page->GetShowDisplayPalette());
    EXPECT_FALSE(page->GetShowAllPalettesChecked());
    EXPECT_TRUE(ellipsis->isVisible());
    EXPECT_EQ(UndoSteps(), 1);
    Undo();
    EXPECT_TRUE(page->GetShowDisplayPalette());
    EXPECT_TRUE(page->GetShowAllPalettesChecked());
    EXPECT_FALSE(ellipsis->isVisible());

    mWorkbook->SlotShowAllPagePalettes(false);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_FALSE(page->GetShowAllPalettesChecked());
    Undo();
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(page->GetShowAllPalettesChecked());

    // Locking hides the palette; unlocking shows it again.
    page->SetLockPage(true);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_FALSE(ellipsis->isVisible());
    page->SetLockPage(false);
    EXPECT_TRUE(palette->isVisible());

    // The master page's palette cannot be closed.
    mWorkbook->GetMasterPage()->CloseDisplayPalette();
    EXPECT_TRUE(mWorkbook->GetMasterPage()->GetShowDisplayPalette());
}

TEST_F(WorkbookTest, VisibilityEditsOfOneBarMergeAndCancelOut)
{
    WorkbookPage* page = mWorkbook->GetPage(0);
    QWidget first(page);
    QWidget second(page);
    first.show();
    second.show();
    ChangeWidgetsVisibilityCommand hide(mWorkbook.get(), page, 2);
    hide.AddWidget(&first, false);
    hide.AddWidget(&second, false);
    ChangeWidgetsVisibilityCommand showFirst(mWorkbook.get(), page, 2);
    showFirst.AddWidget(&first, true);
    ChangeWidgetsVisibilityCommand otherBar(mWorkbook.get(), page, 1);
    otherBar.AddWidget(&first, true);

    EXPECT_FALSE(hide.mergeWith(&otherBar));
    EXPECT_TRUE(hide.mergeWith(&showFirst));
    hide.redo(); // only the second entry is left
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    hide.undo();
    EXPECT_TRUE(second.isVisible());
}

} // namespace LvTest
