#include "app/workbook/commands/WorkbookUndoCommands.h"

#include "app/workbook/items/WorkbookItem.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "base/text/ZResourceManager.h"

#include <QGraphicsTextItem>
#include <QGraphicsWidget>

namespace WorkbookUndoCommandsNs {
QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}
} // namespace WorkbookUndoCommandsNs

WorkbookItemCommand::WorkbookItemCommand(WorkbookPageContentScene* scene, WorkbookPage* /*page*/)
    : mScene(scene)
{ }

WorkbookItemCommand::~WorkbookItemCommand() = default;

void WorkbookItemCommand::AddItem(WorkbookItem* item)
{
    if (item)
        mItems.append(QExplicitlySharedDataPointer<WorkbookItem>(item));
}

QList<WorkbookItem*> WorkbookItemCommand::GetItems() const
{
    QList<WorkbookItem*> items;
    for (const auto& item : mItems)
        items.append(item.data());
    return items;
}

void WorkbookItemCommand::InsertItems()
{
    if (!mScene)
        return;
    mScene->clearSelection();
    bool firstItem = true;
    for (const auto& item : qAsConst(mItems)) {
        mScene->AddItem(item.data(), true);
        mScene->invalidate(mScene->sceneRect(), QGraphicsScene::AllLayers);
        if (firstItem)
            item->setSelected(true);
        firstItem = false;
    }
    mFirst = false;
}

void WorkbookItemCommand::RemoveItems()
{
    if (!mScene)
        return;
    mScene->clearSelection();
    for (const auto& item : qAsConst(mItems))
        mScene->RemoveItem(item.data());
    mScene->invalidate(mScene->sceneRect(), QGraphicsScene::AllLayers);
}

InsertItemCommand::InsertItemCommand(WorkbookPageContentScene* scene, WorkbookPage* page)
    : WorkbookItemCommand(scene, page)
{
    setText(WorkbookUndoCommandsNs::Text(10128));
}

void InsertItemCommand::undo()
{
    RemoveItems();
}

void InsertItemCommand::redo()
{
    InsertItems();
}

RemoveItemCommand::RemoveItemCommand(WorkbookPageContentScene* scene, WorkbookPage* page)
    : WorkbookItemCommand(scene, page)
{
    setText(WorkbookUndoCommandsNs::Text(10129));
}

void RemoveItemCommand::undo()
{
    InsertItems();
}

void RemoveItemCommand::redo()
{
    RemoveItems();
}

ReplaceItemCommand::ReplaceItemCommand(
    WorkbookPageContentScene* scene, WorkbookPage* page, WorkbookItem* oldItem, WorkbookItem* newItem)
    : WorkbookItemCommand(scene, page)
    , mNewItem(newItem)
    , mOldItem(oldItem)
{
    setText(WorkbookUndoCommandsNs::Text(10130));
}

ReplaceItemCommand::~ReplaceItemCommand() = default;

void ReplaceItemCommand::undo()
{
    SwapItems(mNewItem.data(), mOldItem.data());
}

void ReplaceItemCommand::redo()
{
    SwapItems(mOldItem.data(), mNewItem.data());
}

void ReplaceItemCommand::SwapItems(WorkbookItem* out, WorkbookItem* in)
{
    if (!mScene)
        return;
    mScene->clearSelection();
    if (out) {
        out->setSelected(false);
        mScene->RemoveItem(out);
    }
    if (in) {
        mScene->AddItem(in, true);
        in->setSelected(true);
    }
    mScene->update();
    mFirst = false;
}

ChangeItemGeometryCommand::ChangeItemGeometryCommand(WorkbookPageContentScene* scene, WorkbookPage* page)
    : WorkbookItemCommand(scene, page)
{ }

void ChangeItemGeometryCommand::UpdateText()
{
    setText(WorkbookUndoCommandsNs::Text(mKind == Kind::Move ? 10127 : 10131));
}

void ChangeItemGeometryCommand::AddItemGeometry(WorkbookItem* item, const QRectF& from, const QRectF& to)
{
    if (item)
        mGeometry.insert(item, Record { from, to, item->isSelected() });
}

void ChangeItemGeometryCommand::undo()
{
    Apply(false);
}

void ChangeItemGeometryCommand::redo()
{
    // The edit happened before the push.
    if (mFirst) {
        mFirst = false;
        return;
    }
    Apply(true);
}

void ChangeItemGeometryCommand::Apply(bool toEnd)
{
    if (!mScene)
        return;
    if (!mFirst)
        mScene->clearSelection();
    for (auto it = mGeometry.cbegin(); it != mGeometry.cend(); ++it) {
        WorkbookItem* item = it.key();
        item->setSelected(it->selected);
        const auto area = [item] { return item->mapRectToScene(QRectF(QPointF(0, 0), item->size())); };
        mScene->invalidate(area(), QGraphicsScene::AllLayers);
        item->setGeometry(toEnd ? it->to : it->from);
        mScene->invalidate(area(), QGraphicsScene::AllLayers);
    }
    mFirst = false;
}

ResizeUndoCommand::ResizeUndoCommand(
    QGraphicsWidget* widget, const QRectF& oldGeometry, const QRectF& newGeometry)
    : mOldGeometry(oldGeometry)
    , mNewGeometry(newGeometry)
    , mWidget(widget)
{
    setText(WorkbookUndoCommandsNs::Text(10131));
}

void ResizeUndoCommand::undo()
{
    mWidget->setGeometry(mOldGeometry);
    if (!mWidget->isVisible())
        mWidget->setVisible(true);
}

void ResizeUndoCommand::redo()
{
    if (mFirst) {
        mFirst = false;
        return;
    }
    mWidget->setGeometry(mNewGeometry);
    if (!mWidget->isVisible())
        mWidget->setVisible(true);
}

RenameTitleCommand::RenameTitleCommand(
    QGraphicsTextItem* item, const QString& oldHtml, const QString& newHtml)
    : mItem(item)
    , mOldHtml(oldHtml)
    , mNewHtml(newHtml)
{
    setText(WorkbookUndoCommandsNs::Text(10885));
}

void RenameTitleCommand::undo()
{
    mItem->setHtml(mOldHtml);
}

void RenameTitleCommand::redo()
{
    mItem->setHtml(mNewHtml);
}
