#pragma once

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUndoCommand>

class QGraphicsTextItem;
class QGraphicsWidget;
class WorkbookItem;
class WorkbookPage;
class WorkbookPageContentScene;

// Base of the undoable edits of the displays on a page. It holds counted
// references to its items, so a display taken off its page lives as long as a
// command still refers to it. A command whose scene is gone does nothing.
class WorkbookItemCommand : public QUndoCommand
{
public:
    // The page is the scene's page (null while the scene has none).
    WorkbookItemCommand(WorkbookPageContentScene* scene, WorkbookPage* page);
    ~WorkbookItemCommand() override;

    // Appends a counted reference; a null item is ignored.
    void AddItem(WorkbookItem* item);
    QList<WorkbookItem*> GetItems() const;
    // Sets the command's text from its state.
    virtual void UpdateText() { }

protected:
    // Adds every item with bring-to-front, the first one selected.
    void InsertItems();
    void RemoveItems();

    bool mFirst = true;
    QList<QExplicitlySharedDataPointer<WorkbookItem>> mItems;
    QPointer<WorkbookPageContentScene> mScene;
};

class InsertItemCommand : public WorkbookItemCommand
{
public:
    InsertItemCommand(WorkbookPageContentScene* scene, WorkbookPage* page);
    void undo() override;
    void redo() override;
    int id() const override { return 5; }
};

class RemoveItemCommand : public WorkbookItemCommand
{
public:
    RemoveItemCommand(WorkbookPageContentScene* scene, WorkbookPage* page);
    void undo() override;
    void redo() override;
    int id() const override { return 6; }
};

// One display takes the place of another (an empty display replaced by a
// chosen type); both stay alive for undo and redo.
class ReplaceItemCommand : public WorkbookItemCommand
{
public:
    ReplaceItemCommand(
        WorkbookPageContentScene* scene, WorkbookPage* page, WorkbookItem* oldItem, WorkbookItem* newItem);
    ~ReplaceItemCommand() override;
    void undo() override;
    void redo() override;

private:
    void SwapItems(WorkbookItem* out, WorkbookItem* in);

    QExplicitlySharedDataPointer<WorkbookItem> mNewItem;
    QExplicitlySharedDataPointer<WorkbookItem> mOldItem;
};

// A move (kind 0) or resize (kind 1) of one or more displays, recorded after
// the edit happened: its first redo does nothing. Items are plain pointers
// (the linear history guarantees they exist whenever the command runs; a
// pending command is owned by its item).
class ChangeItemGeometryCommand : public WorkbookItemCommand
{
public:
    struct Kind
    {
        enum Enum { Move = 0, Resize = 1 };
    };

    ChangeItemGeometryCommand(WorkbookPageContentScene* scene, WorkbookPage* page);
    void undo() override;
    void redo() override;
    int id() const override { return mKind == Kind::Move ? 3 : 4; }
    void UpdateText() override;

    void SetKind(int kind) { mKind = kind; }
    int GetKind() const { return mKind; }
    // Records the item's present selection state with both rectangles; a
    // second record of the same item replaces the first.
    void AddItemGeometry(WorkbookItem* item, const QRectF& from, const QRectF& to);
    int GetRecordCount() const { return mGeometry.size(); }

private:
    struct Record
    {
        QRectF from;
        QRectF to;
        bool selected = false;
    };
    void Apply(bool toEnd);

    int mKind = -1;
    QMap<WorkbookItem*, Record> mGeometry;
};

// The resize of any graphics widget, recorded after the edit happened.
class ResizeUndoCommand : public QUndoCommand
{
public:
    ResizeUndoCommand(QGraphicsWidget* widget, const QRectF& oldGeometry, const QRectF& newGeometry);
    void undo() override;
    void redo() override;

private:
    bool mFirst = true;
    QRectF mOldGeometry;
    QRectF mNewGeometry;
    QGraphicsWidget* mWidget;
};

// A finished edit of a display title's text (HTML before and after).
class RenameTitleCommand : public QUndoCommand
{
public:
    RenameTitleCommand(QGraphicsTextItem* item, const QString& oldHtml, const QString& newHtml);
    void undo() override;
    void redo() override;

private:
    QGraphicsTextItem* mItem;
    QString mOldHtml;
    QString mNewHtml;
};
