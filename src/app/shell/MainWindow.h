#pragma once

#include "app/api/IWorkspace.h"
#include "base/events/ZEventHandlerHost.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

class IExperimentFileCommands;
class IJournalPanel;
class IMainWindowDialogs;
class IWorkbookPages;
class QAction;
class QMenu;
class QPainter;
class QPrinter;
class QToolBar;

namespace ZData {
class IRepository;
class RepositoryErrorEventArgs;
} // namespace ZData

namespace Drovek {
class IDrovek;
class ErrorEventArgs;
class SensorQueryEventArgs;
} // namespace Drovek

// Where a file handed to DoFileOpen comes from.
enum class FilePathOrigin : int {
    CommandLine = 0,
    Recent = 1,
    QuickStart = 2,
    EntryButton = 3,
    OpenDialog = 4
};

// The program's one top-level window and the workspace other subsystems reach
// through IWorkspace::sInstance. The application object creates it during
// start-up and deletes it at shut-down. It builds the actions, the menu bar
// (none in run mode) and the main tool bar, holds the workbook and the
// journal, the recent-files list and the file commands, answers the hub's
// errors and sensor questions, and asks to save before the experiment is
// replaced or the window closes.
class MainWindow : public QMainWindow, public IWorkspace, public ZEventHandlerHost
{
    Q_OBJECT

public:
    // The delay between the first show and the start-up timer's tick.
    static constexpr int sStartupDelayMs = 500;
    // Recent files kept in "RecentFiles" and actions that show them.
    static constexpr int sMaxRecentFiles = 7;

    MainWindow(const QString& pendingFile, QWidget* parent, Qt::WindowFlags flags);
    ~MainWindow() override;

    // The file commands' target (the application object); none leaves the
    // file commands disabled. The dialogs default to the real ones.
    void SetFileCommands(std::unique_ptr<IExperimentFileCommands> commands);
    IExperimentFileCommands* GetFileCommands() const;
    void SetDialogs(std::unique_ptr<IMainWindowDialogs> dialogs);

    // Subscribes to, and leaves, the hub's error and sensor-query events.
    void SubscribeToEvents();
    void UnsubscribeFromEvents();
    // Starts the one-shot start-up timer, once.
    void StartStartupTimer();
    // True once the start-up timer has ticked.
    bool IsStartupComplete() const { return mStartupComplete; }

    // Makes the path the window's file and adds it to the recent files.
    void SetCurrentFile(const QString& path);
    QString GetCurrentFile() const { return windowFilePath(); }
    // The file opened once start-up completes.
    void SetPendingFile(const QString& path) { mPendingFile = path; }
    QString GetPendingFile() const { return mPendingFile; }

    // Recent files: the stored list, most recent first.
    static QStringList ReadRecentFiles();
    void AddToRecentFiles(const QString& path);
    void UpdateRecentFileActions();

    // Asks to save unsaved changes; false when the user cancels or saving
    // failed. Stops running data collection when it agrees.
    bool QuerySaveChanges();
    bool ConfirmCloseExperiment() { return QuerySaveChanges(); }
    // Stops sampling and sets the engine idle when the hub samples.
    void StopDataCollection();
    // The folder in which the open dialog starts.
    QString GetOpenFromFolder() const;
    // Opens a file without touching the recent files; false on failure.
    bool OpenExperimentFromFile(const QString& path);
    // Prints one tab of the workbook.
    void PrintPage(QPrinter* printer, QPainter* painter, int pageIndex);

    IWorkbookPages* GetWorkbook() const { return mWorkbook; }
    QPrinter* GetPrinter() const { return mPrinter.get(); }

    // IWorkspace
    QProgressDialog* GetProgressDialog(
        bool cancellable, const QString& label, const QString& cancelText) override;
    void RemoveProgressDialog() override;
    QProgressDialog* GetCurrentProgressDialog() override;
    bool IsPrinting() override { return mPrinting; }
    bool IsPrintingInColor() override;
    bool IsPrintingInGrayscale() override;
    // While the application's document reads a file.
    bool IsDocumentOpening() override;
    void CloseWorkspace() override;
    void CreateWorkspace() override;
    void CreateWorkspace(bool addFirstPage);
    // IProgressTaskHost
    void TaskStarted(ZProgressTask* task) override;
    void TaskCompleted(ZProgressTask* task) override;
    void TaskUpdated(ZProgressTask* task) override;
    // ISavable: the "Workspace" section, "Workbook" then "Journal".
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // The hub's events.
    void OnHardwareError(Drovek::IDrovek& hub, Drovek::ErrorEventArgs& args);
    void OnSensorQuery(Drovek::IDrovek& hub, Drovek::SensorQueryEventArgs& args);
    // The repository's values could not all be stored: collection stops and
    // the user is told. Subscribed once start-up has completed.
    void OnRepositoryError(ZData::IRepository& repository, ZData::RepositoryErrorEventArgs& args);
    int GetEntryButtonKind() const { return mEntryButtonKind; }
    int GetAutoAcceptCount() const { return mAutoAcceptCount; }
    void SetEntryButtonKind(int kind) { mEntryButtonKind = kind; }

signals:
    void UpdateRecentFiles();
    void InvokeFileExit();

public slots:
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    bool FileSaveTemplate();
    void ImportData();
    void ExportData();
    void FilePageSetup();
    void FilePrintPreview();
    void FilePrint();
    void PrintRequested(QPrinter* printer);
    void FileExit();
    void DoFileOpen(const QString& fileName, FilePathOrigin origin, int entryButton);
    void DoFileOpen(const QString& fileName, FilePathOrigin origin);
    void FileOpenRecentFile(const QString& recentFile);
    void FileOpenRecentFile();
    void FileRemoveRecentFile(const QString& fname);
    void FileClearRecentFiles();
    void DoThatThing();
    void SlotRecentFilesMenuAboutToShow();
    void SlotRecentFilesContextMenu(const QPoint& position);

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateWorkbook(bool addFirstPage);
    void DestroyWorkbook();
    void CreateJournal();
    void UpdateCommandStates();
    void OnStartupTimer();
    QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);

    class Private;
    std::unique_ptr<Private> d;
    std::unique_ptr<QPrinter> mPrinter;
    std::unique_ptr<IExperimentFileCommands> mFileCommands;
    std::unique_ptr<IMainWindowDialogs> mDialogs;
    IWorkbookPages* mWorkbook = nullptr; // a child widget of the window
    IJournalPanel* mJournal = nullptr; // a child widget of the journal dock
    QString mPendingFile;
    int mStartupTimerId = -1;
    int mEntryButtonKind = 0;
    int mAutoAcceptCount = 0;
    bool mStartupTimerStarted = false;
    bool mStartupComplete = false;
    bool mFirstShow = true;
    bool mPrinting = false;
};
