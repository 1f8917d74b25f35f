#pragma once

#include "app/api/IWorkspace.h"
#include "base/events/ZEventHandlerHost.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QToolBar;

// The program's one top-level window and the workspace other subsystems reach
// through IWorkspace::sInstance. The application object creates it during
// start-up and deletes it at shut-down. It builds the actions, the menu bar
// (none in run mode) and the main tool bar, holds the progress dialog of long
// tasks and, 500 ms after it is first shown, starts the hub's polling.
class MainWindow : public QMainWindow, public IWorkspace, public ZEventHandlerHost
{
    Q_OBJECT

public:
    // The delay between the first show and the start-up timer's tick.
    static constexpr int sStartupDelayMs = 500;

    MainWindow(const QString& pendingFile, QWidget* parent, Qt::WindowFlags flags);
    ~MainWindow() override;

    // Subscribes to the hub's events once the hub runs.
    void SubscribeToEvents();
    // Starts the one-shot start-up timer, once.
    void StartStartupTimer();
    // True once the start-up timer has ticked.
    bool IsStartupComplete() const { return mStartupComplete; }

    // The file name shown in the title; empty means untitled.
    void SetCurrentFile(const QString& path);
    QString GetCurrentFile() const { return mCurrentFile; }
    // The file opened once start-up completes.
    void SetPendingFile(const QString& path) { mPendingFile = path; }
    QString GetPendingFile() const { return mPendingFile; }

    // IWorkspace
    QProgressDialog* GetProgressDialog(
        bool cancellable, const QString& label, const QString& cancelText) override;
    void RemoveProgressDialog() override;
    QProgressDialog* GetCurrentProgressDialog() override;
    void CloseWorkspace() override;
    void CreateWorkspace() override;
    void CreateWorkspace(bool addFirstPage);
    // IProgressTaskHost
    void TaskStarted(ZProgressTask* task) override;
    void TaskCompleted(ZProgressTask* task) override;
    void TaskUpdated(ZProgressTask* task) override;
    // ISavable: the workspace section; nothing to write without a workbook.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

public slots:
    void FileExit();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void OnStartupTimer();

    class Private;
    std::unique_ptr<Private> d;
    QString mPendingFile;
    QString mCurrentFile;
    int mStartupTimerId = -1;
    bool mStartupTimerStarted = false;
    bool mStartupComplete = false;
};
