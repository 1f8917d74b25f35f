#include "app/workbook/commands/WorkbookPageCommands.h"

#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/pages/WorkBookTabBar.h"
#include "app/workbook/pages/Workbook.h"
#include "app/workbook/pages/WorkbookPage.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "app/workbook/toolbars/PageDisplayPalette.h"
#include "base/text/ZResourceManager.h"

#include <QAction>
#include <QWidget>

namespace WorkbookPageCommandsNs {
QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}
} // namespace WorkbookPageCommandsNs

WorkbookCommand::WorkbookCommand(Workbook* workbook, WorkbookPage* page)
    : mWorkbook(workbook)
    , mPage(page)
    , mName(WorkbookPageCommandsNs::Text(10008))
{ }

void WorkbookCommand::InsertPage()
{
    if (!mWorkbook || !mPage)
        return;
    if (WorkbookPageContentScene* scene = mWorkbook->GetCurrentScene())
        scene->clearSelection();
    const bool blocked = mWorkbook->blockSignals(true);
    mIndex = mWorkbook->insertTab(mIndex, mPage, mPage->GetPageName());
    if (WorkbookPageContentScene* scene = mPage->GetScene())
        scene->NotifyItemsInsertedIntoScene();
    mWorkbook->blockSignals(blocked);
}

void WorkbookCommand::RemovePage()
{
    if (!mWorkbook || !mPage)
        return;
    mIndex = mWorkbook->indexOf(mPage);
    if (mIndex < 0)
        return;
    mName = mWorkbook->tabText(mIndex);
    if (WorkbookPageContentScene* scene = mPage->GetScene()) {
        scene->clearSelection();
        scene->NotifyItemsRemovedFromScene();
    }
    const bool blocked = mWorkbook->blockSignals(true);
    mPage->hide();
    mWorkbook->removeTab(mIndex);
    mWorkbook->blockSignals(blocked);
    qCDebug(lcWorkbook) << "Remove Page " << mIndex;
}

SwitchWorkbookPage::SwitchWorkbookPage(Workbook* workbook, WorkbookPage* page, int newIndex, int oldIndex)
    : WorkbookCommand(workbook, page)
    , mOldIndex(oldIndex)
{
    mIndex = newIndex;
    setText(WorkbookPageCommandsNs::Text(10132));
}

void SwitchWorkbookPage::Switch(int from, int to)
{
    if (!mWorkbook)
        return;
    if (WorkBookTabBar* bar = mWorkbook->GetTabBar())
        bar->UpdateCloseButtons(from, to);
    if (mWorkbook->currentIndex() != to) {
        const bool blocked = mWorkbook->blockSignals(true);
        mWorkbook->setCurrentIndex(to);
        mWorkbook->blockSignals(blocked);
    }
    mWorkbook->UpdateCurrentPage();
}

void SwitchWorkbookPage::redo()
{
    Switch(mOldIndex, mIndex);
    qCDebug(lcWorkbook) << QStringLiteral("Redo Page Change: %1 to %2").arg(mOldIndex).arg(mIndex);
}

void SwitchWorkbookPage::undo()
{
    Switch(mIndex, mOldIndex);
    qCDebug(lcWorkbook) << QStringLiteral("Undo Page Change: %1 to %2").arg(mIndex).arg(mOldIndex);
}

AddWorkbookPageCommand::AddWorkbookPageCommand(Workbook* workbook, WorkbookPage* page)
    : WorkbookCommand(workbook, page)
{
    setText(WorkbookPageCommandsNs::Text(10013));
}

AddWorkbookPageCommand::~AddWorkbookPageCommand()
{
    // The page whose addition was undone goes with the command.
    if (mPage && (!mWorkbook || mWorkbook->indexOf(mPage) < 0))
        delete mPage.data();
}

void AddWorkbookPageCommand::redo()
{
    InsertPage();
}

void AddWorkbookPageCommand::undo()
{
    RemovePage();
}

RemoveWorkbookPageCommand::RemoveWorkbookPageCommand(Workbook* workbook, WorkbookPage* page)
    : WorkbookCommand(workbook, page)
{
    setText(WorkbookPageCommandsNs::Text(10012));
}

void RemoveWorkbookPageCommand::redo()
{
    RemovePage();
}

void RemoveWorkbookPageCommand::undo()
{
    InsertPage();
}

RenameWorkbookPageCommand::RenameWorkbookPageCommand(
    Workbook* workbook, WorkbookPage* page, const QString& newName, const QString& oldName)
    : WorkbookCommand(workbook, page)
    , mOldName(oldName)
{
    mName = newName;
    setText(WorkbookPageCommandsNs::Text(10909));
}

void RenameWorkbookPageCommand::redo()
{
    if (mPage)
        mPage->ChangePageName(mName);
}

void RenameWorkbookPageCommand::undo()
{
    if (mPage)
        mPage->ChangePageName(mOldName);
}

ChangePalettesVisibilityCommand::ChangePalettesVisibilityCommand(
    Workbook* workbook, WorkbookPage* page, bool show)
    : WorkbookCommand(workbook, page)
    , mShow(show)
    , mDisplayPaletteShown(page && page->GetShowDisplayPalette())
{
    setText(WorkbookPageCommandsNs::Text(12966));
}

void ChangePalettesVisibilityCommand::redo()
{
    if (!mPage)
        return;
    mPage->SetShowAllPalettesChecked(mShow);
    for (ConfigurableToolBar* bar : { mPage->GetToolPalette(),
             static_cast<ConfigurableToolBar*>(mPage->GetDisplayPalette()), mPage->GetControlBar() })
        if (bar)
            bar->SetClosed(!mShow, false);
    mPage->SetShowAllPalettesChecked(mShow);
}

void ChangePalettesVisibilityCommand::undo()
{
    if (!mPage)
        return;
    if (PageDisplayPalette* palette = mPage->GetDisplayPalette())
        palette->SetClosed(!mDisplayPaletteShown, false);
    mPage->SetShowAllPalettesChecked(!mShow);
}

ChangeWidgetsVisibilityCommand::ChangeWidgetsVisibilityCommand(
    Workbook* workbook, WorkbookPage* page, int toolBarKind)
    : WorkbookCommand(workbook, page)
    , mToolBarKind(toolBarKind)
{
    setText(WorkbookPageCommandsNs::Text(10137));
}

void ChangeWidgetsVisibilityCommand::AddWidget(QObject* object, bool visible)
{
    if (object)
        mVisibility.insert(object, Entry { object, visible });
}

bool ChangeWidgetsVisibilityCommand::mergeWith(const QUndoCommand* other)
{
    const auto* edit = dynamic_cast<const ChangeWidgetsVisibilityCommand*>(other);
    if (!edit || other->id() != id() || edit->mToolBarKind != mToolBarKind)
        return false;
    for (auto it = edit->mVisibility.cbegin(); it != edit->mVisibility.cend(); ++it) {
        auto mine = mVisibility.find(it.key());
        if (mine == mVisibility.end())
            mVisibility.insert(it.key(), it.value());
        else if (mine->visible != it->visible)
            mVisibility.erase(mine); // hidden and shown again: no change
    }
    return true;
}

void ChangeWidgetsVisibilityCommand::Apply(bool undoing)
{
    for (const Entry& entry : qAsConst(mVisibility)) {
        const bool visible = undoing ? !entry.visible : entry.visible;
        if (auto* action = qobject_cast<QAction*>(entry.object))
            action->setVisible(visible);
        else if (auto* widget = qobject_cast<QWidget*>(entry.object))
            widget->setVisible(visible);
    }
}

MoveWorkbookPageCommand::MoveWorkbookPageCommand(Workbook* workbook, int from, int to)
    : mWorkbook(workbook)
    , mFrom(from)
    , mTo(to)
{
    setText(WorkbookPageCommandsNs::Text(10928));
}

void MoveWorkbookPageCommand::redo()
{
    qCDebug(lcWorkbook) << QStringLiteral("Redo Move Page: %1 to %2").arg(mFrom).arg(mTo);
    if (mFirstRun) {
        mFirstRun = false;
        return;
    }
    if (!mWorkbook)
        return;
    mWorkbook->MoveTabGuarded(mFrom, mTo);
    mWorkbook->RenumberPages(qMin(mFrom, mTo), qMax(mFrom, mTo));
}

void MoveWorkbookPageCommand::undo()
{
    if (!mWorkbook)
        return;
    mWorkbook->MoveTabGuarded(mTo, mFrom);
    mWorkbook->RenumberPages(qMin(mFrom, mTo), qMax(mFrom, mTo));
    qCDebug(lcWorkbook) << QStringLiteral("Undo Move Page: %1 to %2").arg(mTo).arg(mFrom);
}

EditMasterPageCommand::EditMasterPageCommand(Workbook* workbook)
    : mWorkbook(workbook)
{
    setText(WorkbookPageCommandsNs::Text(10913));
}

void EditMasterPageCommand::Toggle()
{
    if (!mWorkbook)
        return;
    const bool blocked = mWorkbook->blockSignals(true);
    mWorkbook->SetMasterPageEdit(!mWorkbook->GetMasterPageEdit());
    mWorkbook->blockSignals(blocked);
    mWorkbook->UpdateCurrentPage();
    mWorkbook->NotifyMasterPageVisible();
}

ChangePageFormatCommand::ChangePageFormatCommand(
    Workbook* workbook, const ZListType& oldFormat, const ZListType& newFormat)
    : mWorkbook(workbook)
    , mOldFormat(oldFormat)
    , mNewFormat(newFormat)
{
    setText(WorkbookPageCommandsNs::Text(10897));
    for (int i = 0; workbook && i < workbook->count(); ++i)
        if (WorkbookPage* page = workbook->GetPage(i))
            mGeometries.append(page->GetItemGeometries());
}

void ChangePageFormatCommand::redo()
{
    if (mWorkbook)
        mWorkbook->ApplyPageFormat(mNewFormat, true, mFirstRun);
    mFirstRun = false;
}

void ChangePageFormatCommand::undo()
{
    if (!mWorkbook)
        return;
    mWorkbook->ApplyPageFormat(mOldFormat, false, false);
    for (int i = 0, entry = 0; i < mWorkbook->count() && entry < mGeometries.size(); ++i)
        if (WorkbookPage* page = mWorkbook->GetPage(i))
            page->SetItemGeometries(mGeometries[entry++]);
}
