#include "app/workbook/commands/WorkbookUndoCommands.h"
#include "WorkbookTestFixture.h"

#include <QPointer>

namespace WorkbookUndoCommandsTestNs {

using CommandTest = LvTest::WorkbookSceneTest;

QRectF Geometry(WorkbookItem* item)
{
    return item->geometry();
}

TEST_F(CommandTest, RemovesAndRestoresSelectedDisplaysThroughUndo)
{
    QList<WorkbookItem*> items = { Add("LVDataMeter"), Add("LVDataTable"), Add("LVDataDigits") };
    WorkbookItem* kept = Add("LVLineGraph");
    TestDisplayContent::Journal().clear();

    auto* remove = new RemoveItemCommand(mScene.get(), nullptr);
    for (WorkbookItem* item : items)
        remove->AddItem(item);
    ZUndoStack::Instance()->Push(remove);
    EXPECT_EQ(mScene->GetItemCount(), 1);
    EXPECT_EQ(TestDisplayContent::CallsOf(QStringLiteral("LVDataTable")),
        QStringList({ "SetCurveFitEditor(null)", "OnRemovedFromPage" }));

    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(mScene->GetItemCount(), 4);
    EXPECT_TRUE(items[0]->isSelected());
    EXPECT_FALSE(items[1]->isSelected());
    for (WorkbookItem* item : items)
        EXPECT_GT(item->zValue(), kept->zValue());

    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(mScene->GetItemCount(), 1);
    EXPECT_NE(Content(items[2]), nullptr); // alive while the command holds it
}

TEST_F(CommandTest, AnUndoneInsertionDiesWithItsDiscardedCommand)
{
    QPointer<WorkbookItem> item = Add("LVDataMeter");
    ASSERT_FALSE(item.isNull());
    ZUndoStack::Instance()->Undo();
    EXPECT_FALSE(item.isNull());
    EXPECT_EQ(mScene->GetItemCount(), 0);
    Add("LVDataTable");
    EXPECT_TRUE(item.isNull());
}

TEST_F(CommandTest, ReplacesADisplayAndKeepsBothForUndoAndRedo)
{
    WorkbookItem* oldItem = Add("LVDataMeter");
    oldItem->setGeometry(100, 100, 200, 150);
    QMimeData none;
    WorkbookItem* newItem = mScene->CreateDisplayItem(Spec("LVDataTable"), none, oldItem->geometry());
    ASSERT_NE(newItem, nullptr);
    ZUndoStack::Instance()->Push(new ReplaceItemCommand(mScene.get(), nullptr, oldItem, newItem));
    EXPECT_EQ(mScene->GetWorkbookItems(Qt::AscendingOrder), QList<WorkbookItem*>({ newItem }));
    EXPECT_EQ(Geometry(newItem), QRectF(100, 100, 200, 150));
    EXPECT_TRUE(newItem->isSelected());

    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(mScene->GetWorkbookItems(Qt::AscendingOrder), QList<WorkbookItem*>({ oldItem }));
    EXPECT_TRUE(oldItem->isSelected());
    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(mScene->GetWorkbookItems(Qt::AscendingOrder), QList<WorkbookItem*>({ newItem }));
}

TEST_F(CommandTest, MovesAndResizesThroughGeometryCommands)
{
    WorkbookItem* item = Add("LVDataMeter");
    const int steps = ZUndoStack::Instance()->Index();
    item->BeginGeometryChange(WorkbookItem::GeometryKind::Move);
    EXPECT_EQ(item->EndGeometryChange(), nullptr);

    struct Case
    {
        int kind;
        QRectF to;
        int id;
        const char* text;
    };
    const Case cases[] = {
        { WorkbookItem::GeometryKind::Move, QRectF(50, 60, 770, 570), 3, "Move Display" },
        { WorkbookItem::GeometryKind::Resize, QRectF(50, 60, 300, 200), 4, "Resize Display" },
    };
    QRectF from = Geometry(item);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        item->BeginGeometryChange(c.kind);
        item->setGeometry(c.to);
        ChangeItemGeometryCommand* command = item->EndGeometryChange();
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->id(), c.id);
        EXPECT_EQ(command->text(), QString::fromLatin1(c.text));
        ZUndoStack::Instance()->Push(command);
        EXPECT_EQ(Geometry(item), c.to);
        ZUndoStack::Instance()->Undo();
        EXPECT_EQ(Geometry(item), from);
        ZUndoStack::Instance()->Redo();
        EXPECT_EQ(Geometry(item), c.to);
        from = c.to;
    }
    EXPECT_EQ(ZUndoStack::Instance()->Index(), steps + 2);
}

TEST_F(CommandTest, ResizesAnyGraphicsWidgetAfterTheFact)
{
    QGraphicsWidget box;
    box.setGeometry(0, 0, 50, 40);
    box.hide();
    auto* command = new ResizeUndoCommand(&box, QRectF(0, 0, 50, 40), QRectF(10, 10, 80, 60));
    box.setGeometry(10, 10, 80, 60);
    ZUndoStack::Instance()->Push(command);
    EXPECT_EQ(box.geometry(), QRectF(10, 10, 80, 60));
    ZUndoStack::Instance()->Undo();
    EXPECT_EQ(box.geometry(), QRectF(0, 0, 50, 40));
    EXPECT_TRUE(box.isVisible());
    ZUndoStack::Instance()->Redo();
    EXPECT_EQ(box.geometry(), QRectF(10, 10, 80, 60));
    ZUndoStack::Instance()->Clear();
}

} // namespace WorkbookUndoCommandsTestNs
