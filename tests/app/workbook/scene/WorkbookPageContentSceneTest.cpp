#include "WorkbookTestFixture.h"
#include "app/workbook/items/LVDisplayTitle.h"

#include <QSignalSpy>

namespace WorkbookPageContentSceneTestNs {

using SceneTest = LvTest::WorkbookSceneTest;

QRectF Geometry(WorkbookItem* item)
{
    return item->geometry();
}

TEST_F(SceneTest, AddsAFramedDisplayByTypeWithTheContractsCallOrder)
{
    QMimeData token;
    token.setData(QStringLiteral("application/x-test-token"), QByteArray("run 1"));
    QSignalSpy added(mScene.get(), &WorkbookPageContentScene::SignalItemAdded);
    WorkbookItem* item = mScene->AddNewDisplay(Spec("LVDataMeter"), token);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type(), QGraphicsItem::UserType + 1);
    EXPECT_EQ(item->GetDisplayClassName(), QStringLiteral("LVDataMeter"));
    EXPECT_EQ(mScene->GetItemCount(), 1);
    EXPECT_EQ(added.count(), 1);
    ASSERT_NE(Content(item), nullptr);
    EXPECT_EQ(item->GetContentWidget()->parentItem(), item);
    ASSERT_NE(item->GetTitle(), nullptr);
    EXPECT_EQ(item->GetTitle()->toPlainText(), QStringLiteral("Meter"));
    EXPECT_NE(item->GetDataOptions(), nullptr);
    EXPECT_TRUE(item->GetDrawBorder());

    // Creation (the tool bar lists the display's objects), then the creating
    // data; without a page nothing else reaches the display.
    EXPECT_EQ(TestDisplayContent::CallsOf(QStringLiteral("LVDataMeter")).join(QLatin1Char(' ')),
        QStringLiteral("UpdateAppearance SetWorkbookItem GetObjectsForPropertyBrowser "
                       "DropMimeData:application/x-test-token"));
    // The first display fills the content area and is selected.
    EXPECT_EQ(Geometry(item), QRectF(15, 15, 770, 570));
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(mScene->GetSelectedItems(), QList<WorkbookItem*>({ item }));
}

TEST_F(SceneTest, RefusesTypesWhoseFrameOrContentCannotBeMade)
{
    // The empty display's frame class is not registered in this program yet,
    // and the scope has no display class registered.
    EXPECT_EQ(Add("LVEmptyElement"), nullptr);
    EXPECT_EQ(Add("LVScope"), nullptr);
    EXPECT_EQ(mScene->GetItemCount(), 0);
    EXPECT_EQ(ZUndoStack::Instance()->Index(), 0);

    // A palette payload naming an unknown display adds nothing.
    DisplayPluginSpec unknown = Spec("LVDataMeter");
    unknown.mDisplayClassName = QStringLiteral("LVNoSuchDisplay");
    QMimeData payload;
    unknown.WriteToMimeData(payload);
    mScene->OnAddDisplayPaletteItem(payload, QMimeData());
    EXPECT_EQ(mScene->GetItemCount(), 0);

    // A forged frame class is replaced by the registry's.
    DisplayPluginSpec forged = Spec("LVDataTable");
    forged.mItemClassName = QStringLiteral("NotAFrame");
    QMimeData forgedPayload;
    forged.WriteToMimeData(forgedPayload);
    mScene->OnAddDisplayPaletteItem(forgedPayload, QMimeData());
    EXPECT_EQ(mScene->GetItemCount(), 1);
}

TEST_F(SceneTest, TilesTwoAndThreeDisplaysAsOneUndoStepEach)
{
    WorkbookItem* first = Add("LVDataMeter");
    WorkbookItem* second = Add("LVDataTable");
    EXPECT_EQ(Geometry(first), QRectF(15, 15, 380, 570));
    EXPECT_EQ(Geometry(second), QRectF(410, 15, 375, 570));

    WorkbookItem* third = Add("LVDataDigits");
    EXPECT_EQ(Geometry(first), QRectF(15, 15, 380, 280));
    EXPECT_EQ(Geometry(second), QRectF(410, 15, 375, 280));
    EXPECT_EQ(Geometry(third), QRectF(15, 310, 380, 275));
    EXPECT_GT(third->zValue(), second->zValue());
    EXPECT_GT(second->zValue(), first->zValue());

    // One step undoes the insertion and the tiling together.
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(mScene->GetItemCount(), 2);
    EXPECT_EQ(third->scene(), nullptr);
    EXPECT_EQ(Geometry(first), QRectF(15, 15, 380, 570));
    EXPECT_EQ(Geometry(second), QRectF(410, 15, 375, 570));
    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(mScene->GetItemCount(), 3);
    EXPECT_EQ(Geometry(third), QRectF(15, 310, 380, 275));
}

TEST_F(SceneTest, TilesFiveAndSixDisplaysInTwoRows)
{
    struct Case
    {
        int count;
        int topRow;
        bool lastReachesRightEdge;
    };
    const Case cases[] = { { 5, 3, false }, { 6, 3, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        mScene = std::make_unique<WorkbookPageContentScene>(nullptr, nullptr);
        mScene->setSceneRect(0, 0, 800, 600);
        QList<WorkbookItem*> items;
        for (int i = 0; i < c.count; ++i)
            items.append(Add("LVDataMeter"));
        int top = 0;
        const QRectF content = mScene->GetContentRect();
        for (int i = 0; i < c.count; ++i) {
            const QRectF g = Geometry(items[i]);
            EXPECT_TRUE(content.contains(g)) << i;
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(g.intersects(Geometry(items[j]))) << i << " " << j;
            top += g.top() == content.top() ? 1 : 0;
        }
        EXPECT_EQ(top, c.topRow);
        EXPECT_EQ(Geometry(items[c.topRow - 1]).right(), content.right());
        EXPECT_EQ(Geometry(items.last()).right() == content.right(), c.lastReachesRightEdge);
    }
}

TEST_F(SceneTest, PlacementRulesSnapFitAndScale)
{
    mScene->SetMarginsEnabled(false);
    EXPECT_FALSE(mScene->AreMarginsEnabled());
    EXPECT_EQ(mScene->GetContentRect(), QRectF(0, 0, 800, 600));
    EXPECT_EQ(mScene->AdjustRect(QRectF(12.4, 7.6, 100.2, 50), 1, false, nullptr), QRectF(10, 10, 105, 50));
    EXPECT_EQ(mScene->SnapRectToGrid(QRectF(12.4, 7.6, 100.2, 50)), QRectF(10, 10, 100, 50));
    mScene->SetSnapToGrid(false);
    EXPECT_EQ(mScene->SnapRectToGrid(QRectF(12.4, 7.6, 100.2, 50)), QRectF(12.4, 7.6, 100.2, 50));

    mScene->SetMarginsEnabled(true);
    const QRectF wide(-20, 100, 900, 50);
    EXPECT_EQ(
        mScene->FitRectInContent(wide, WorkbookPageContentScene::FitMode::Move), QRectF(-115, 100, 900, 50));
    EXPECT_EQ(
        mScene->FitRectInContent(wide, WorkbookPageContentScene::FitMode::Clip), QRectF(15, 100, 770, 50));
    EXPECT_EQ(mScene->GetTemplateItemRect(QRectF(0.5, 0, 0.5, 1), QRectF()), QRectF(400, 0, 400, 600));
    EXPECT_EQ(mScene->GetDefaultDisplayRect(Spec("LVDataMeter")), QRectF(15, 15, 308, 228));
    EXPECT_EQ(mScene->GetMinimumItemExtent(), 20.0);

    mScene->SetSnapToGrid(true);
    WorkbookItem* item = Add("LVDataMeter");
    item->setGeometry(100, 100, 200, 100);
    EXPECT_TRUE(mScene->IsPointOverItem(QPointF(150, 150)));
    EXPECT_FALSE(mScene->IsPointOverItem(QPointF(50, 50)));
    mScene->SetPageSize(QSizeF(1600, 1200), true);
    EXPECT_EQ(mScene->sceneRect(), QRectF(0, 0, 1600, 1200));
    EXPECT_EQ(Geometry(item), QRectF(200, 200, 400, 200));
}

TEST_F(SceneTest, KeepsEveryDisplayAtLeastTheSmallestExtent)
{
    WorkbookItem* item = Add("LVDataMeter");
    struct Case
    {
        const char* name;
        QRectF requested;
        QRectF expected;
    };
    const Case cases[] = {
        { "dragged past the far edge", QRectF(100, 100, -50, 5), QRectF(100, 100, 20, 20) },
        { "flat at the right margin", QRectF(780, 300, 2, 200), QRectF(765, 300, 20, 200) },
        { "large enough", QRectF(100, 100, 40, 30), QRectF(100, 100, 40, 30) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mScene->SetItemRect(item, c.requested, 0, false);
        EXPECT_EQ(Geometry(item), c.expected);
    }
}

TEST_F(SceneTest, GuidesAlignWithOtherDisplaysAndSnapWhenAsked)
{
    mScene->SetMarginsEnabled(false);
    WorkbookItem* other = Add("LVDataMeter");
    other->setGeometry(100, 100, 200, 100);
    mScene->clearSelection();

    // A moving rectangle whose left edge lies 4 units from the other's left.
    const QRectF moving(104, 300, 150, 80);
    mScene->UpdateGuides(moving, nullptr);
    const QList<QLineF> guides = mScene->GetGuideLines();
    ASSERT_EQ(guides.size(), 1);
    EXPECT_EQ(guides.first(), QLineF(100, 0, 100, 600));
    EXPECT_EQ(mScene->SnapRectToGuides(moving, 0), QRectF(100, 300, 154, 80));
    EXPECT_EQ(mScene->SnapRectToGuides(moving, 1), QRectF(100, 300, 150, 80));

    // Without snapping only exact alignments show, and nothing moves.
    mScene->SetSnapToGuides(false);
    mScene->UpdateGuides(moving, nullptr);
    EXPECT_TRUE(mScene->GetGuideLines().isEmpty());
    mScene->UpdateGuides(QRectF(100, 300, 150, 80), nullptr);
    EXPECT_EQ(mScene->GetGuideLines().size(), 1);
    EXPECT_EQ(mScene->SnapRectToGuides(moving, 0), moving);

    // A locked page shows no guides.
    mScene->SetLocked(true);
    mScene->UpdateGuides(QRectF(100, 300, 150, 80), nullptr);
    EXPECT_TRUE(mScene->GetGuideLines().isEmpty());
}

TEST_F(SceneTest, StacksDisplaysInSmallSteps)
{
    WorkbookItem* a = Add("LVDataMeter");
    WorkbookItem* b = Add("LVDataTable");
    struct Case
    {
        const char* name;
        double za;
        double zb;
        bool toFront;
        double expected;
    };
    const Case cases[] = {
        { "front over negatives", -0.5, -0.5, true, 0.0 },
        { "front over positives", 0.2, 0.5, true, 0.501 },
        { "back under positives", 0.2, 0.5, false, 0.0 },
        { "back under negatives", -0.2, -0.5, false, -0.501 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->setZValue(c.za);
        b->setZValue(c.zb);
        mScene->clearSelection();
        a->setSelected(true);
        if (c.toFront)
            emit mScene->SignalBringToFront();
        else
            emit mScene->SignalSendToBack();
        EXPECT_NEAR(a->zValue(), c.expected, 1e-9);
    }
}

TEST_F(SceneTest, LockingStopsEditsAndTellsEveryDisplay)
{
    WorkbookItem* meter = Add("LVDataMeter");
    WorkbookItem* text = Add("LVTextEdit");
    const QRectF before = Geometry(meter);
    TestDisplayContent::Journal().clear();

    mScene->SetLocked(true);
    EXPECT_TRUE(Content(meter)->mLocked);
    EXPECT_TRUE(Content(text)->mLocked);
    // The text type is not interactive on a locked page; the meter is.
    EXPECT_FALSE(text->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    EXPECT_TRUE(meter->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    EXPECT_TRUE(text->GetTitle()->IsReadOnly());
    mScene->SetItemRect(meter, QRectF(20, 20, 100, 100), 0, false);
    EXPECT_EQ(Geometry(meter), before);
    mScene->SetLocked(true);
    EXPECT_EQ(TestDisplayContent::CallsOf(QStringLiteral("LVDataMeter")), QStringList({ "SetLocked:1" }));

    mScene->SetLocked(false);
    EXPECT_FALSE(Content(meter)->mLocked);
    EXPECT_TRUE(text->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    EXPECT_FALSE(text->GetTitle()->IsReadOnly());
    mScene->SetItemRect(meter, QRectF(20, 20, 100, 100), 0, false);
    EXPECT_EQ(Geometry(meter), QRectF(20, 20, 100, 100));
}

TEST_F(SceneTest, PassesPageStateToItsDisplays)
{
    WorkbookItem* meter = Add("LVDataMeter");
    TestDisplayContent::Journal().clear();
    mScene->DeactivatePage(true);
    EXPECT_FALSE(meter->isSelected());
    mScene->ActivatePage();
    mScene->NotifyItemsRemovedFromScene();
    mScene->NotifyItemsInsertedIntoScene();
    EXPECT_EQ(TestDisplayContent::CallsOf(QStringLiteral("LVDataMeter")),
        QStringList({ "SetRespondToNewDataSets:0", "OnItemDeactivated:1", "SetRespondToNewDataSets:1",
            "OnItemActivated", "OnItemRemovedFromScene", "OnItemInsertedIntoScene" }));
}

} // namespace WorkbookPageContentSceneTestNs
