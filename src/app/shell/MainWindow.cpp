#include "app/shell/MainWindow.h"

#include "app/shell/LorvantaApp.h"
#include "app/shell/LorvantaAppearance.h"
#include "app/shell/ZShellLog.h"
#include "base/text/ZResourceManager.h"
#include "gui/services/ZProgressDialogHelper.h"
#include "gui/undo/ZUndoStack.h"
#include "interface/api/IDrovek.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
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

} // namespace MainWindowNs

class MainWindow::Private
{
public:
    // First, so that the appearance exists before any action or widget.
    LorvantaAppearance mAppearance;
    ZProgressDialogHelper mProgress;
    QMenuBar* mMenuBar = nullptr;
    QToolBar* mMainToolBar = nullptr;
    QAction* mActionExit = nullptr;
    QAction* mActionUndo = nullptr;
    QAction* mActionRedo = nullptr;
};

MainWindow::MainWindow(const QString& pendingFile, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , d(std::make_unique<Private>())
    , mPendingFile(pendingFile)
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    IWorkspace::SetInstance(this);
    CreateActions();
    CreateMenus();
    CreateToolBars();
    setContextMenuPolicy(Qt::NoContextMenu);
}

MainWindow::~MainWindow()
{
    if (mStartupTimerId >= 0)
        killTimer(mStartupTimerId);
    d->mProgress.RemoveProgressDialog();
    if (IWorkspace::sInstance == this)
        IWorkspace::SetInstance(nullptr);
}

void MainWindow::CreateActions()
{
    d->mActionExit
        = new QAction(QIcon::fromTheme(QStringLiteral("application-exit")), MainWindowNs::Text(10432), this);
    d->mActionExit->setObjectName(QStringLiteral("mActionExit"));
    d->mActionExit->setShortcut(QKeySequence::Quit);
    d->mActionExit->setMenuRole(QAction::QuitRole);
    connect(d->mActionExit, &QAction::triggered, this, &MainWindow::FileExit);

    // The undo stack wires its own actions; the window only places them.
    if (ZUndoStack* undo = ZUndoStack::Instance()) {
        // The window's modified mark follows the stack's clean state.
        connect(undo, &ZUndoStack::IsCleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
        d->mActionUndo = undo->CreateUndoAction(this, MainWindowNs::Text(10440));
        d->mActionUndo->setObjectName(QStringLiteral("mActionUndo"));
        d->mActionUndo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
        d->mActionUndo->setShortcut(QKeySequence::Undo);
        d->mActionRedo = undo->CreateRedoAction(this, MainWindowNs::Text(10441));
        d->mActionRedo->setObjectName(QStringLiteral("mActionRedo"));
        d->mActionRedo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
        d->mActionRedo->setShortcut(QKeySequence::Redo);
        d->mActionRedo->setPriority(QAction::LowPriority);
    }
}

void MainWindow::CreateMenus()
{
    // A run-mode window has no menu bar at all.
    if (MainWindowNs::IsRunMode())
        return;
    d->mMenuBar = new QMenuBar(this);
    d->mMenuBar->setObjectName(QStringLiteral("mMainMenuBar"));
    QMenu* file = d->mMenuBar->addMenu(MainWindowNs::Text(10415));
    file->addAction(d->mActionExit);
    QMenu* edit = d->mMenuBar->addMenu(MainWindowNs::Text(10417));
    if (d->mActionUndo) {
        edit->addAction(d->mActionUndo);
        edit->addAction(d->mActionRedo);
    }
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
    }
    if (d->mActionUndo) {
        d->mMainToolBar->addAction(d->mActionUndo);
        d->mMainToolBar->addAction(d->mActionRedo);
    }
    addToolBar(d->mMainToolBar);
}

void MainWindow::SubscribeToEvents()
{
    // The place in the start-up order where the window's handlers of the
    // hub's error and sensor-query events subscribe; those handlers come with
    // the hardware set-up and are not part of the window yet.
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
    if (!mPendingFile.isEmpty())
        qCDebug(lcShell) << "File to open after start-up:" << mPendingFile;
    mStartupComplete = true;
}

void MainWindow::FileExit()
{
    close();
}

void MainWindow::SetCurrentFile(const QString& path)
{
    mCurrentFile = path;
    setWindowFilePath(path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath());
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

void MainWindow::CloseWorkspace()
{
    if (ZUndoStack* undo = ZUndoStack::Instance())
        undo->Clear();
}

void MainWindow::CreateWorkspace()
{
    CreateWorkspace(true);
}

void MainWindow::CreateWorkspace(bool /*addFirstPage*/)
{
    // The workbook and the journal join the window with their own services.
    SetCurrentFile(QString());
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

void MainWindow::Save(QDomElement& /*element*/) { }

void MainWindow::Open(QDomElement& /*element*/) { }
