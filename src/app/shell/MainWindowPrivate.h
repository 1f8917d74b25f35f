#pragma once

#include "app/shell/LorvantaAppearance.h"
#include "app/shell/MainWindow.h"
#include "gui/services/ZProgressDialogHelper.h"

#include <QDomDocument>
#include <QVector>

#include <array>
#include <memory>

class QActionGroup;
class QLockFile;
class QDockWidget;
class QMenuBar;

// The window's widgets and actions, shared by its source files.
class MainWindow::Private
{
public:
    // First, so that the appearance exists before any action or widget.
    LorvantaAppearance mAppearance;
    ZProgressDialogHelper mProgress;
    // Held while this window lives; another program instance holds it when
    // taking it fails.
    std::unique_ptr<QLockFile> mInstanceLock;
    QMenuBar* mMenuBar = nullptr;
    QToolBar* mMainToolBar = nullptr;
    QDockWidget* mJournalDock = nullptr;
    QMenu* mRecentFilesMenu = nullptr;
    QMenu* mDisplayMenu = nullptr;
    QAction* mDisplayMenuAction = nullptr;

    QAction* mActionPreferences = nullptr;
    QAction* mActionNew = nullptr;
    QAction* mActionOpen = nullptr;
    QAction* mActionSave = nullptr;
    QAction* mActionSaveAs = nullptr;
    QAction* mActionSaveTemplate = nullptr;
    QAction* mActionImportData = nullptr;
    QAction* mActionExportData = nullptr;
    QAction* mActionPageSetup = nullptr;
    QAction* mActionPrintPreview = nullptr;
    QAction* mActionPrint = nullptr;
    QAction* mActionClearRecentFiles = nullptr;
    QAction* mActionExit = nullptr;
    QAction* mActionUndo = nullptr;
    QAction* mActionRedo = nullptr;
    QAction* mActionCut = nullptr;
    QAction* mActionCopy = nullptr;
    QAction* mActionPaste = nullptr;
    QAction* mActionDelete = nullptr;
    QAction* mActionSnapshotEntirePage = nullptr;
    QAction* mActionSnapshotPage = nullptr;
    QAction* mActionSnapshotWorkbookDisplay = nullptr;
    QAction* mActionTakeSnapshot = nullptr;
    QAction* mActionJournal = nullptr;
    QAction* mActionGettingStarted = nullptr;
    QAction* mActionHelp = nullptr;
    QAction* mActionAbout = nullptr;
    QAction* mActionWhatsNew = nullptr;
    // Only while software updates are offered; never on this platform.
    QAction* mActionCheckForUpdates = nullptr;
    QActionGroup* mSnapshotGroup = nullptr;
    std::array<QAction*, MainWindow::sMaxRecentFiles> mRecentFileActions {};

    // The Workbook menu; each entry's workbook slot, connected by name.
    struct WorkbookCommand
    {
        QAction* action;
        const char* signal;
        const char* slot;
        Qt::ConnectionType type;
        // Only opens the workspace's property dialog.
        bool needsPropertyDialog = false;
    };
    QVector<WorkbookCommand> mWorkbookCommands;

    // Workspace sections read while there was no workbook or journal to
    // hand them to; written back unchanged when the experiment is saved.
    QDomDocument mKeptSections;
};
