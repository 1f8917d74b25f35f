#pragma once

#include "base/types/ZListType.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUndoCommand>

class Workbook;
class WorkbookPage;

// The undo steps of the workbook's page set: switching, adding, removing,
// renaming and moving pages, the palettes of a page, master-page editing and
// the page format. Workbook and page are guarded references; each command
// runs only against the workbook that made it.
class WorkbookCommand : public QUndoCommand
{
public:
    WorkbookCommand(Workbook* workbook, WorkbookPage* page);

protected:
    // Inserts the page as a tab at mIndex (-1 appends); it becomes current.
    void InsertPage();
    // Takes the page's tab away, remembering its index and text.
    void RemovePage();

    QPointer<Workbook> mWorkbook;
    QPointer<WorkbookPage> mPage;
    int mIndex = -1;
    QString mName;
};

class SwitchWorkbookPage : public WorkbookCommand
{
public:
    SwitchWorkbookPage(Workbook* workbook, WorkbookPage* page, int newIndex, int oldIndex);
    void undo() override;
    void redo() override;

private:
    void Switch(int from, int to);
    int mOldIndex = -1;
};

// Deletes its page when the command goes while the page is not a tab (the
// addition was undone).
class AddWorkbookPageCommand : public WorkbookCommand
{
public:
    AddWorkbookPageCommand(Workbook* workbook, WorkbookPage* page);
    ~AddWorkbookPageCommand() override;
    void undo() override;
    void redo() override;
};

class RemoveWorkbookPageCommand : public WorkbookCommand
{
public:
    RemoveWorkbookPageCommand(Workbook* workbook, WorkbookPage* page);
    void undo() override;
    void redo() override;
};

class RenameWorkbookPageCommand : public WorkbookCommand
{
public:
    RenameWorkbookPageCommand(
        Workbook* workbook, WorkbookPage* page, const QString& newName, const QString& oldName);
    void undo() override;
    void redo() override;

private:
    QString mOldName;
};

// Shows all bars of a page or hides them; undo gives each its earlier state.
class ChangePalettesVisibilityCommand : public WorkbookCommand
{
public:
    ChangePalettesVisibilityCommand(Workbook* workbook, WorkbookPage* page, bool show);
    void undo() override;
    void redo() override;

private:
    bool mShow = true;
    bool mDisplayPaletteShown = true;
};

// Shows or hides single entries of one page bar. Edits of the same bar merge;
// an entry hidden and shown again drops out.
class ChangeWidgetsVisibilityCommand : public WorkbookCommand
{
public:
    ChangeWidgetsVisibilityCommand(Workbook* workbook, WorkbookPage* page, int toolBarKind);
    void AddWidget(QObject* object, bool visible);
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override { Apply(true); }
    void redo() override { Apply(false); }

private:
    void Apply(bool undoing);
    int mToolBarKind = 0;
    struct Entry
    {
        QPointer<QObject> object; // skipped once destroyed
        bool visible = true;
    };
    QMap<QObject*, Entry> mVisibility;
};

// Pushed after the tab bar moved the tab: the first redo does nothing.
class MoveWorkbookPageCommand : public QUndoCommand
{
public:
    MoveWorkbookPageCommand(Workbook* workbook, int from, int to);
    void undo() override;
    void redo() override;

private:
    QPointer<Workbook> mWorkbook;
    int mFrom = 0;
    int mTo = 0;
    bool mFirstRun = true;
};

class EditMasterPageCommand : public QUndoCommand
{
public:
    explicit EditMasterPageCommand(Workbook* workbook);
    void undo() override { Toggle(); }
    void redo() override { Toggle(); }

private:
    void Toggle();
    QPointer<Workbook> mWorkbook;
};

// Remembers every page's display geometries, so that undo gives back the
// exact rectangles the rescaling changed.
class ChangePageFormatCommand : public QUndoCommand
{
public:
    ChangePageFormatCommand(Workbook* workbook, const ZListType& oldFormat, const ZListType& newFormat);
    void undo() override;
    void redo() override;

private:
    QPointer<Workbook> mWorkbook;
    ZListType mOldFormat;
    ZListType mNewFormat;
    bool mFirstRun = true;
    QList<QList<QRectF>> mGeometries;
};
