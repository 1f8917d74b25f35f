#include "app/shell/MainWindow.h"

#include "app/api/IWorkbookPages.h"
#include "app/shell/IExperimentFileCommands.h"
#include "app/shell/IMainWindowDialogs.h"
#include "app/shell/LorvantaApp.h"
#include "app/shell/MainWindowPrivate.h"
#include "app/shell/ZShellLog.h"
#include "app/shell/document/LorvantaDocument.h"
#include "base/application/ZModuleInstance.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZRepositoryEventArgs.h"
#include "experimentcontrol/api/IExperimentControl.h"
#include "gui/api/IClipboardManager.h"
#include "gui/undo/ZUndoStack.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IInterface.h"
#include "interface/api/ISensor.h"
#include "propertybrowser/controller/ZPropertyContextMenu.h"
#include "propertybrowser/editors/ZDataTokenEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QIcon>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimerEvent>
#include <QToolBar>

namespace MainWindowNs {

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

bool IsRunMode()
{
    const LorvantaApp* app = LorvantaApp::Instance();
    return app && app->IsRunMode();
}

// Software updates are never offered on this platform: there is no update
// service, so the Check-for-updates command does not exist.
bool SoftwareUpdatesOffered()
{
    return false;
}

// Entry tiles whose experiments need hardware; while one is opening, the
// window accepts the sensors the hub finds without asking.
bool EntryButtonNeedsHardware(int kind)
{
    return kind == 6 || kind == 7 || kind == 8 || kind == 9 || kind == 14;
}

QAction* MakeAction(QObject* parent, const char* name, const QString& text, const char* theme,
    QKeySequence::StandardKey key, bool lowPriority)
{
    QAction* action = theme ? new QAction(QIcon::fromTheme(QLatin1String(theme)), text, parent)
                            : new QAction(text, parent);
    if (name)
        action->setObjectName(QLatin1String(name));
    if (key != QKeySequence::UnknownKey)
        action->setShortcut(key);
    if (lowPriority)
        action->setPriority(QAction::LowPriority);
    return action;
}

// The hub's error kinds that are shown also while not recording.
bool ShownWhenNotRecording(int kind)
{
    return kind == 7 || kind == 8 || kind == 9;
}

using ErrorDelegate = ZTwoArgDelegate<MainWindow, MainWindow, Drovek::IDrovek&, Drovek::ErrorEventArgs&>;
using RepositoryErrorDelegate
    = ZTwoArgDelegate<MainWindow, MainWindow, ZData::IRepository&, ZData::RepositoryErrorEventArgs&>;
using QueryDelegate
    = ZTwoArgDelegate<MainWindow, MainWindow, Drovek::IDrovek&, Drovek::SensorQueryEventArgs&>;

} // namespace MainWindowNs

MainWindow::MainWindow(const QString& pendingFile, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , d(std::make_unique<Private>())
    , mDialogs(std::make_unique<MainWindowDialogs>())
    , mPendingFile(pendingFile)
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    IWorkspace::SetInstance(this);

    // A second running instance: the user's own lock file (a crashed
    // instance's lock is taken over).
    d->mInstanceLock
        = std::make_unique<QLockFile>(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
            + QStringLiteral("/LorvantaProcessID.lock"));
    d->mInstanceLock->setStaleLockTime(0);
    if (!d->mInstanceLock->tryLock(0)) {
        qCDebug(lcShell) << "Another instance of the program is running";
        ZModuleInstance::SetAnotherInstanceIsRunning(true);
    }

    mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    mPrinter->setPageMargins(QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch);

    resize(1244, 875);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    CreateActions();
    CreateMenus();
    CreateToolBars();

    // The dock that holds the journal while an experiment has one.
    d->mJournalDock = new QDockWidget(this);
    d->mJournalDock->setObjectName(QStringLiteral("JournalDock"));
    d->mJournalDock->hide();
    d->mJournalDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    d->mJournalDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    setContextMenuPolicy(Qt::NoContextMenu);
    ZDataTokenEditor::sInitialText = MainWindowNs::Text(10087);
    UpdateRecentFileActions();
    UpdateCommandStates();
}

MainWindow::~MainWindow()
{
    if (IWorkspace::sInstance == this)
        IWorkspace::SetInstance(nullptr);
    if (mStartupTimerId >= 0)
        killTimer(mStartupTimerId);
    delete d->mDisplayMenu;
    d->mDisplayMenu = nullptr;
    mPrinter.reset();
    UnsubscribeFromEvents();
    d->mProgress.RemoveProgressDialog();
}

void MainWindow::SetFileCommands(std::unique_ptr<IExperimentFileCommands> commands)
{
    mFileCommands = std::move(commands);
    UpdateCommandStates();
}

IExperimentFileCommands* MainWindow::GetFileCommands() const
{
    return mFileCommands.get();
}

void MainWindow::SetDialogs(std::unique_ptr<IMainWindowDialogs> dialogs)
{
    mDialogs = dialogs ? std::move(dialogs) : std::make_unique<MainWindowDialogs>();
}

void MainWindow::CreateActions()
{
    using MainWindowNs::MakeAction;
    using MainWindowNs::Text;
    using Key = QKeySequence;

    // Preferences: three languages mark the command as opening a dialog.
    const QString language = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationLanguageAbbreviation();
    const bool dialogMarked = language == QLatin1String("esl") || language == QLatin1String("ptb")
        || language == QLatin1String("pol");
    d->mActionPreferences = MakeAction(this, nullptr,
        dialogMarked ? Text(12005) + QStringLiteral("...") : Text(12005), nullptr, Key::UnknownKey, false);
    d->mActionPreferences->setMenuRole(
        dialogMarked ? QAction::ApplicationSpecificRole : QAction::PreferencesRole);

    d->mActionNew = MakeAction(this, "mActionNewExperiment", Text(10420), "document-new", Key::New, true);
    connect(d->mActionNew, &QAction::triggered, this, &MainWindow::FileNew);
    d->mActionOpen
        = MakeAction(this, "mActionOpenExperiment", Text(10421), "document-open", Key::Open, false);
    connect(d->mActionOpen, &QAction::triggered, this, &MainWindow::FileOpen);
    d->mActionSave = MakeAction(this, "mActionSave", Text(10422), "document-save", Key::Save, false);
    connect(d->mActionSave, &QAction::triggered, this, &MainWindow::FileSave);
    d->mActionSaveAs = MakeAction(this, "mActionSaveAs", Text(10423), nullptr, Key::UnknownKey, true);
    connect(d->mActionSaveAs, &QAction::triggered, this, &MainWindow::FileSaveAs);
    d->mActionSaveTemplate
        = MakeAction(this, "mActionSaveTemplate", Text(10424), nullptr, Key::UnknownKey, true);
    connect(d->mActionSaveTemplate, &QAction::triggered, this, &MainWindow::FileSaveTemplate);
    d->mActionImportData = MakeAction(this, "mActionImportData", Text(10425), nullptr, Key::UnknownKey, true);
    connect(d->mActionImportData, &QAction::triggered, this, &MainWindow::ImportData);
    d->mActionExportData = MakeAction(this, "mActionExportData", Text(10426), nullptr, Key::UnknownKey, true);
    connect(d->mActionExportData, &QAction::triggered, this, &MainWindow::ExportData);
    d->mActionPageSetup
        = MakeAction(this, "mActionPageSetup", Text(10428), "document-page-setup", Key::UnknownKey, false);
    connect(d->mActionPageSetup, &QAction::triggered, this, &MainWindow::FilePageSetup);
    d->mActionPrintPreview = MakeAction(
        this, "mActionPrintPreview", Text(10429), "document-print-preview", Key::UnknownKey, false);
    connect(d->mActionPrintPreview, &QAction::triggered, this, &MainWindow::FilePrintPreview);
    d->mActionPrint = MakeAction(this, "mActionPrint", Text(10430), "document-print", Key::Print, true);
    connect(d->mActionPrint, &QAction::triggered, this, &MainWindow::FilePrint);
    d->mActionClearRecentFiles
        = MakeAction(this, "mActionClearRecentFiles", Text(10433), "edit-clear", Key::UnknownKey, false);
    connect(d->mActionClearRecentFiles, &QAction::triggered, this, &MainWindow::FileClearRecentFiles);
    d->mActionExit = MakeAction(this, "mActionExit", Text(10432), "application-exit", Key::Quit, false);
    d->mActionExit->setMenuRole(QAction::QuitRole);
    connect(d->mActionExit, &QAction::triggered, this, &MainWindow::FileExit);

    // The undo stack wires its own actions; the window only places them.
    if (ZUndoStack* undo = ZUndoStack::Instance()) {
        // The window's modified mark follows the stack's clean state.
        connect(undo, &ZUndoStack::IsCleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
        d->mActionUndo = undo->CreateUndoAction(this, Text(10440));
        d->mActionUndo->setObjectName(QStringLiteral("mActionUndo"));
        d->mActionUndo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
        d->mActionUndo->setShortcut(QKeySequence::Undo);
        d->mActionRedo = undo->CreateRedoAction(this, Text(10441));
        d->mActionRedo->setObjectName(QStringLiteral("mActionRedo"));
        d->mActionRedo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
        d->mActionRedo->setShortcut(QKeySequence::Redo);
        d->mActionRedo->setPriority(QAction::LowPriority);
    }

    // Cut, Copy and Paste start grey; the clipboard manager enables and
    // performs them. Delete is connected to the workbook when one exists.
    d->mActionCut = MakeAction(this, "mActionCut", Text(10442), "edit-cut", Key::Cut, true);
    d->mActionCopy = MakeAction(this, "mActionCopy", Text(10443), "edit-copy", Key::Copy, true);
    d->mActionPaste = MakeAction(this, "mActionPaste", Text(10444), "edit-paste", Key::Paste, true);
    d->mActionDelete = MakeAction(this, "mActionDelete", Text(10009), "edit-delete", Key::UnknownKey, true);
    for (QAction* action : { d->mActionCut, d->mActionCopy, d->mActionPaste, d->mActionDelete })
        action->setEnabled(false);

    // Journal snapshots: one exclusive group of modes, page content first.
    d->mActionSnapshotEntirePage
        = MakeAction(this, "mActionSnapshotEntirePage", Text(19015), nullptr, Key::UnknownKey, true);
    d->mActionSnapshotPage = MakeAction(this, "mActionSnapshot", Text(19016), nullptr, Key::UnknownKey, true);
    d->mActionSnapshotWorkbookDisplay
        = MakeAction(this, "mActionSnapshotWorkbookDisplay", Text(19017), nullptr, Key::UnknownKey, true);
    d->mSnapshotGroup = new QActionGroup(this);
    d->mSnapshotGroup->setExclusive(true);
    for (QAction* action :
        { d->mActionSnapshotEntirePage, d->mActionSnapshotPage, d->mActionSnapshotWorkbookDisplay }) {
        action->setCheckable(true);
        d->mSnapshotGroup->addAction(action);
    }
    d->mActionSnapshotPage->setChecked(true);
    const QString snapshot = Text(19003);
    d->mActionTakeSnapshot = MakeAction(this, "mActionSnapshot", snapshot.section(QLatin1Char('|'), 0, 0),
        "snapshot-workbook", Key::UnknownKey, true);
    d->mActionTakeSnapshot->setToolTip(snapshot);
    d->mActionJournal
        = MakeAction(this, "mActionJournal", Text(19004), "snapshot-journal", Key::UnknownKey, true);
    d->mActionJournal->setCheckable(true);

    d->mActionGettingStarted
        = MakeAction(this, "mActionGettingStarted", Text(10463), nullptr, Key::UnknownKey, false);
    d->mActionHelp = MakeAction(this, "mActionHelp", Text(10461), nullptr, Key::HelpContents, false);
    d->mActionAbout = MakeAction(this, "mActionAbout", Text(10462), nullptr, Key::UnknownKey, false);
    d->mActionAbout->setMenuRole(QAction::AboutRole);
    d->mActionWhatsNew = MakeAction(this, "mActionWhatsNew", Text(13545), nullptr, Key::UnknownKey, false);
    if (MainWindowNs::SoftwareUpdatesOffered()
        && !(LorvantaApp::Instance() && LorvantaApp::Instance()->GetDisableSoftwareUpdates()))
        d->mActionCheckForUpdates
            = MakeAction(this, "mActionCheckForUpdates", Text(13153), nullptr, Key::UnknownKey, false);

    // The clipboard manager enables, disables and performs the edit commands.
    if (IClipboardManager* clipboard = IClipboardManager::Instance())
        clipboard->SetEditActions(d->mActionCut, d->mActionCopy, d->mActionPaste);

    for (QAction*& action : d->mRecentFileActions) {
        action = new QAction(this);
        action->setObjectName(QStringLiteral("RecentFileAction"));
        action->setVisible(false);
        connect(action, &QAction::triggered, this, qOverload<>(&MainWindow::FileOpenRecentFile));
    }
}

void MainWindow::CreateMenus()
{
    using MainWindowNs::Text;
    // A run-mode window has no menu bar at all.
    if (MainWindowNs::IsRunMode())
        return;
    d->mMenuBar = new QMenuBar(this);
    d->mMenuBar->setObjectName(QStringLiteral("mMainMenuBar"));
    d->mMenuBar->setGeometry(QRect(0, 0, width(), 22));

    QMenu* file = new QMenu(Text(10415), d->mMenuBar);
    file->setObjectName(QStringLiteral("FileMenu"));
    d->mRecentFilesMenu = new QMenu(Text(10416), d->mMenuBar);
    d->mRecentFilesMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
    d->mRecentFilesMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->mRecentFilesMenu, &QMenu::customContextMenuRequested, this,
        &MainWindow::SlotRecentFilesContextMenu);
    connect(d->mRecentFilesMenu, &QMenu::aboutToShow, this, &MainWindow::SlotRecentFilesMenuAboutToShow);
    file->addAction(d->mActionNew);
    file->addAction(d->mActionOpen);
    file->addSeparator();
    file->addAction(d->mActionSave);
    file->addAction(d->mActionSaveAs);
    file->addSeparator();
    file->addAction(d->mActionPreferences);
    file->addSeparator();
    file->addAction(d->mActionImportData);
    file->addAction(d->mActionExportData);
    file->addSeparator();
    file->addMenu(d->mRecentFilesMenu);
    file->addSeparator();
    file->addAction(d->mActionPageSetup);
    file->addAction(d->mActionPrintPreview);
    file->addAction(d->mActionPrint);
    file->addSeparator();
    file->addAction(d->mActionExit);

    QMenu* edit = new QMenu(Text(10417), d->mMenuBar);
    edit->setObjectName(QStringLiteral("EditMenu"));
    if (d->mActionUndo) {
        edit->addAction(d->mActionUndo);
        edit->addAction(d->mActionRedo);
    }
    edit->addSeparator();
    edit->addAction(d->mActionCut);
    edit->addAction(d->mActionCopy);
    edit->addAction(d->mActionPaste);

    // The Workbook menu owns its entries; each reaches the workbook by slot
    // name once a workbook exists.
    QMenu* workbook = new QMenu(Text(10898), d->mMenuBar);
    workbook->setObjectName(QStringLiteral("WorkbookMenu"));
    using Command = Private::WorkbookCommand;
    auto command = [workbook](unsigned int text, const char* icon) {
        return icon ? workbook->addAction(
                   QIcon(ZResourceManager::sInstance.GetPathToIconResource(QLatin1String(icon))),
                   MainWindowNs::Text(text))
                    : workbook->addAction(MainWindowNs::Text(text));
    };
    auto checked = [workbook](unsigned int text) {
        QAction* action = workbook->addAction(MainWindowNs::Text(text));
        action->setCheckable(true);
        action->setChecked(true);
        return action;
    };
    const char* triggered = "triggered()";
    const char* triggeredBool = "triggered(bool)";
    d->mWorkbookCommands = { Command { command(10900, "WBAddPage.ico"), triggered, "SlotAddNewPage()",
                                 Qt::AutoConnection },
        Command { command(10012, nullptr), triggered, "SlotDeletePage()", Qt::AutoConnection },
        Command { command(10909, nullptr), triggered, "SignalRenamePage()", Qt::AutoConnection },
        Command { command(10944, "general_Lock.ico"), triggered, "SlotLockAllPages()", Qt::AutoConnection },
        Command {
            command(10945, "general_LockOpen.ico"), triggered, "SlotUnlockAllPages()", Qt::AutoConnection },
        Command { command(10913, "workbook_MasterPage.ico"), triggered, "SlotEditMasterPage()",
            Qt::AutoConnection } };
    workbook->addSeparator();
    d->mWorkbookCommands += { Command { checked(10447), triggeredBool, "SlotShowPageToolPalette(bool)",
                                  Qt::QueuedConnection },
        Command { checked(10449), triggeredBool, "SlotShowPageDisplayPalette(bool)", Qt::QueuedConnection },
        Command { checked(10451), triggeredBool, "SlotShowPageControlPalette(bool)", Qt::QueuedConnection },
        Command { checked(12965), triggeredBool, "SlotShowAllPagePalettes(bool)", Qt::QueuedConnection },
        Command {
            command(10916, "general_Options.ico"), triggered, "ShowOptions()", Qt::QueuedConnection, true },
        Command { d->mActionDelete, triggered, "SlotDeleteCurrentlySelectedDisplay()", Qt::AutoConnection } };

    // The Display menu lists the current page's display properties; it is
    // filled from the workbook's selection when shown.
    d->mDisplayMenu = new ZPropertyContextMenu(nullptr);
    d->mDisplayMenu->setTitle(Text(10014));
    d->mDisplayMenu->addAction(new QAction(QString(), this));
    d->mDisplayMenuAction = d->mDisplayMenu->menuAction();

    QMenu* journal = new QMenu(Text(10418), this);
    journal->setObjectName(QStringLiteral("JournalMenu"));
    journal->addAction(d->mActionTakeSnapshot);
    journal->addAction(d->mActionJournal);
    journal->addSeparator();
    journal->addAction(d->mActionSnapshotEntirePage);
    journal->addAction(d->mActionSnapshotPage);
    journal->addAction(d->mActionSnapshotWorkbookDisplay);

    QMenu* help = new QMenu(Text(10419), d->mMenuBar);
    help->setObjectName(QStringLiteral("HelpMenu"));
    help->addAction(d->mActionHelp);
    help->addSeparator();
    if (d->mActionCheckForUpdates) {
        help->addAction(d->mActionCheckForUpdates);
        help->addSeparator();
    }
    help->addAction(d->mActionAbout);
    help->addAction(d->mActionWhatsNew);

    d->mMenuBar->addMenu(file);
    d->mMenuBar->addMenu(edit);
    d->mMenuBar->addMenu(workbook);
    d->mMenuBar->addAction(d->mDisplayMenuAction);
    d->mMenuBar->addMenu(journal);
    d->mMenuBar->addMenu(help);
    setMenuBar(d->mMenuBar);
}

void MainWindow::CreateToolBars()
{
    d->mMainToolBar = new QToolBar(this);
    d->mMainToolBar->setWindowTitle(QStringLiteral("Main Toolbar"));
    d->mMainToolBar->setObjectName(QStringLiteral("mMainToolBar"));
    d->mMainToolBar->setMovable(false);
    d->mMainToolBar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    d->mMainToolBar->setContextMenuPolicy(Qt::NoContextMenu);
    if (MainWindowNs::IsRunMode()) {
        d->mMainToolBar->addAction(d->mActionExit);
        d->mMainToolBar->addSeparator();
    } else {
        d->mMainToolBar->addAction(d->mActionNew);
        d->mMainToolBar->addAction(d->mActionOpen);
    }
    d->mMainToolBar->addAction(d->mActionSave);
    d->mMainToolBar->addAction(d->mActionPrint);
    d->mMainToolBar->addSeparator();
    d->mMainToolBar->addAction(d->mActionCut);
    d->mMainToolBar->addAction(d->mActionCopy);
    d->mMainToolBar->addAction(d->mActionPaste);
    d->mMainToolBar->addSeparator();
    d->mMainToolBar->addAction(d->mActionDelete);
    d->mMainToolBar->addSeparator();
    if (d->mActionUndo) {
        d->mMainToolBar->addAction(d->mActionUndo);
        d->mMainToolBar->addAction(d->mActionRedo);
    }
    addToolBar(Qt::TopToolBarArea, d->mMainToolBar);
    d->mMainToolBar->setVisible(ZSettings().value(QStringLiteral("MainToolBarVisible"), true).toBool());
}

// Which commands can work now: file commands need the application's document,
// page commands a workbook; commands whose service the program does not have
// (preferences, journal snapshots, help pages, data import and export) stay
// disabled.
void MainWindow::UpdateCommandStates()
{
    const bool files = mFileCommands != nullptr;
    for (QAction* action : { d->mActionNew, d->mActionOpen, d->mActionSave, d->mActionSaveAs })
        action->setEnabled(files);
    d->mActionSaveTemplate->setEnabled(files && mWorkbook);
    d->mActionPrintPreview->setEnabled(mWorkbook != nullptr);
    d->mActionPrint->setEnabled(mWorkbook != nullptr);
    for (QAction* action : { d->mActionPreferences, d->mActionImportData, d->mActionExportData,
             d->mActionSnapshotEntirePage, d->mActionSnapshotPage, d->mActionSnapshotWorkbookDisplay,
             d->mActionTakeSnapshot, d->mActionJournal, d->mActionGettingStarted, d->mActionHelp,
             d->mActionAbout, d->mActionWhatsNew })
        action->setEnabled(false);
    QObject* target = mWorkbook ? mWorkbook->GetWidget() : nullptr;
    for (const Private::WorkbookCommand& command : d->mWorkbookCommands) {
        if (command.action == d->mActionDelete)
            continue; // follows the page's selection
        // A command that only opens the property dialog is grey while the
        // workspace has none, rather than doing nothing when chosen.
        command.action->setEnabled(target && target->metaObject()->indexOfMethod(command.slot) >= 0
            && (!command.needsPropertyDialog || HasPropertyDialog()));
    }
    if (d->mDisplayMenuAction)
        d->mDisplayMenuAction->setEnabled(false);
}

void MainWindow::SubscribeToEvents()
{
    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        hub->HardwareError.AddDelegate(MainWindowNs::ErrorDelegate(this, &MainWindow::OnHardwareError));
        hub->CanAddAutoDetectedSensor.AddDelegate(
            MainWindowNs::QueryDelegate(this, &MainWindow::OnSensorQuery));
    }
}

void MainWindow::UnsubscribeFromEvents()
{
    if (ZData::IRepository* repository = ZData::Repository())
        repository->RepositoryError.RemoveDelegate(
            MainWindowNs::RepositoryErrorDelegate(this, &MainWindow::OnRepositoryError));
    if (Drovek::IsDrovekSubsystemRunning()) {
        Drovek::IDrovek* hub = Drovek::Hardware();
        hub->HardwareError.RemoveDelegate(MainWindowNs::ErrorDelegate(this, &MainWindow::OnHardwareError));
        hub->CanAddAutoDetectedSensor.RemoveDelegate(
            MainWindowNs::QueryDelegate(this, &MainWindow::OnSensorQuery));
    }
}

QMessageBox::StandardButton MainWindow::Ask(QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return mDialogs->ShowMessage(icon, this, title, text, buttons, defaultButton);
}

void MainWindow::OnHardwareError(Drovek::IDrovek& /*hub*/, Drovek::ErrorEventArgs& args)
{
    using MainWindowNs::Text;
    const int kind = args.mErrorCode;
    if (!MainWindowNs::ShownWhenNotRecording(kind)) {
        ExperimentControls::IExperimentControl* engine = ExperimentControls::ExperimentControl();
        if (!engine || engine->GetState() != ExperimentControls::State::Recording)
            return;
    }
    QString title;
    QString text;
    const QString blank = QStringLiteral("\n\n");
    switch (kind) {
    case 1:
        title = Text(11872);
        text = Text(12141);
        break;
    case 2:
        title = Text(11872);
        text = Text(11873).arg(Text(10399)) + blank + Text(11874);
        break;
    case 3:
        title = Text(11869);
        text = Text(11870) + blank + Text(13584);
        args.mInterfaceType = ZData::InterfaceType::Enum(1059);
        break;
    case 7:
    case 8:
        title = Text(42226);
        text = ZResourceManager::sInstance.LoadTwoLineStringResource(42227, 42228, true);
        break;
    case 9:
        title = Text(42438);
        text = Text(42439).arg(3);
        break;
    default:
        // Any other error while recording: the general hardware message.
        title = Text(11872);
        text = Text(12141);
        break;
    }
    if (args.mStopCollection)
        StopDataCollection();
    qCWarning(lcShell) << "Hardware error" << kind << "shown:" << title;
    Ask(QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MainWindow::OnSensorQuery(Drovek::IDrovek& hub, Drovek::SensorQueryEventArgs& args)
{
    if (MainWindowNs::EntryButtonNeedsHardware(mEntryButtonKind)) {
        bool reset = false;
        if (mAutoAcceptCount != 0) {
            const int count = mAutoAcceptCount--;
            if (count > 1) {
                args.mAnswer = true;
                return;
            }
            reset = true;
        } else {
            Drovek::IInterface* owner = args.mSensor ? args.mSensor->GetInterface() : nullptr;
            const int channels = owner ? owner->Channels().size() : 0;
            if (channels > 0) {
                mAutoAcceptCount = channels - 1;
                args.mAnswer = true;
                return;
            }
            reset = true;
        }
        if (reset && mEntryButtonKind != 0) {
            mEntryButtonKind = 0;
            mAutoAcceptCount = 0;
        }
        args.mAnswer = true;
        return;
    }
    // No further hardware events while the question is open.
    hub.StopPolling();
    const QString name = args.mSensor ? args.mSensor->GetName() : QString();
    const QMessageBox::StandardButton answer = Ask(QMessageBox::Question, MainWindowNs::Text(10484),
        MainWindowNs::Text(10487).arg(name), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    hub.StartPolling();
    args.mAnswer = answer == QMessageBox::Yes;
}

void MainWindow::OnRepositoryError(ZData::IRepository& /*repository*/, ZData::RepositoryErrorEventArgs& args)
{
    using MainWindowNs::Text;
    qCWarning(lcShell) << "Repository error" << args.mErrorCode;
    ExperimentControls::IExperimentControl* engine = ExperimentControls::ExperimentControl();
    if (engine && engine->GetState() != ExperimentControls::State::Idle)
        StopDataCollection();
    Ask(QMessageBox::Critical, Text(11875), Text(11876) + QStringLiteral("\n\n") + Text(11877),
        QMessageBox::Ok, QMessageBox::Ok);
}

void MainWindow::StartStartupTimer()
{
    if (mStartupTimerStarted)
        return;
    mStartupTimerStarted = true;
    mStartupTimerId = startTimer(sStartupDelayMs);
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == mStartupTimerId && mStartupTimerId >= 0) {
        if (!isVisible())
            return;
        killTimer(mStartupTimerId);
        mStartupTimerId = -1;
        OnStartupTimer();
        return;
    }
    QMainWindow::timerEvent(event);
}

void MainWindow::OnStartupTimer()
{
    // The start-up dialogs (second instance, updates, what is new, crash
    // report) come with their own services; without them the sequence agrees.
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->StartPolling();
    // The repository starts after the window; its errors reach the user from
    // now on.
    if (ZData::IRepository* repository = ZData::Repository())
        repository->RepositoryError.AddDelegate(
            MainWindowNs::RepositoryErrorDelegate(this, &MainWindow::OnRepositoryError));
    mStartupComplete = true;
    if (!mPendingFile.isEmpty())
        DoFileOpen(mPendingFile, FilePathOrigin::CommandLine, 0);
}

void MainWindow::FileExit()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (QuerySaveChanges())
        event->accept();
    else
        event->ignore();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    mFirstShow = false;
}

bool MainWindow::QuerySaveChanges()
{
    ZUndoStack* undo = ZUndoStack::Instance();
    if (!undo || undo->IsClean()) {
        StopDataCollection();
        return true;
    }
    const QMessageBox::StandardButton answer
        = Ask(QMessageBox::Warning, MainWindowNs::Text(10399), MainWindowNs::Text(10401),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Cancel)
        return false;
    StopDataCollection();
    if (answer == QMessageBox::Save && !FileSave())
        return false;
    return true;
}

void MainWindow::StopDataCollection()
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (!hub || !hub->IsSampling())
        return;
    if (ExperimentControls::IExperimentControl* engine = ExperimentControls::ExperimentControl())
        engine->PlaybackStop();
    hub->StopSampling(false, false);
}

QProgressDialog* MainWindow::GetProgressDialog(
    bool cancellable, const QString& label, const QString& cancelText)
{
    // Title 10399, default label 10409 and default cancel text 10410.
    return d->mProgress.GetProgressDialog(cancellable, MainWindowNs::Text(10399),
        label.isEmpty() ? MainWindowNs::Text(10409) : label,
        cancelText.isEmpty() ? MainWindowNs::Text(10410) : cancelText, this);
}

void MainWindow::RemoveProgressDialog()
{
    d->mProgress.RemoveProgressDialog();
}

QProgressDialog* MainWindow::GetCurrentProgressDialog()
{
    return d->mProgress.GetCurrentProgressDialog();
}

void MainWindow::TaskStarted(ZProgressTask* task)
{
    d->mProgress.TaskStarted(task);
}

void MainWindow::TaskCompleted(ZProgressTask* task)
{
    d->mProgress.TaskCompleted(task);
}

void MainWindow::TaskUpdated(ZProgressTask* task)
{
    d->mProgress.TaskUpdated(task);
}

bool MainWindow::IsDocumentOpening()
{
    const LorvantaApp* app = LorvantaApp::Instance();
    const LorvantaDocument* document = app != nullptr ? app->GetDocument() : nullptr;
    return document != nullptr && document->IsOpening();
}
