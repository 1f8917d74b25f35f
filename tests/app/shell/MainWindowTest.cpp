#include "app/shell/MainWindow.h"

#include "app/api/IWorkbookPages.h"
#include "app/shell/LorvantaInfo.h"
#include "base/application/ZModuleInstance.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZRepositoryEventArgs.h"
#include "datarepository/repository/ZDataRepository.h"
#include "doubles/FakeWorkbook.h"
#include "doubles/RecordingFileCommands.h"
#include "doubles/ScriptedDialogs.h"
#include "gui/appearance/IGUIAppearance.h"
#include "gui/undo/ZUndoStack.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeInterface.h"
#include "interface/doubles/FakeInterfaceChannel.h"
#include "interface/doubles/FakeSensor.h"
#include "support/EnglishTexts.h"
#include "support/SpinUntil.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoCommand>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace MainWindowTestNs {

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

// An action's place in a menu: its object name, "-" for a separator and
// "menu:" and the object name for a sub-menu.
QStringList Entries(const QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << QStringLiteral("menu:") + action->menu()->objectName();
        else
            entries << action->objectName();
    }
    return entries;
}

int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Page objects, not the page tree ("/Type /Pages").
    const QByteArray content = file.readAll();
    const QByteArray key("/Type /Page");
    int pages = 0;
    for (int at = content.indexOf(key); at >= 0; at = content.indexOf(key, at + 1))
        if (content.mid(at + key.size(), 1) != "s")
            ++pages;
    return pages;
}

} // namespace MainWindowTestNs

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        QCoreApplication::setOrganizationName(QStringLiteral("TALVO Scientific"));
        ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
        ZSettings().clear();
        ZUndoStack::InitInstance(true);
        ASSERT_TRUE(mFolder.isValid());
        NewWindow();
    }

    void TearDown() override
    {
        mWindow.reset();
        IWorkbookPages::sFactory = nullptr;
        ZUndoStack::ExitInstance();
        LorvantaInfo::DeleteInstance();
        ZSettings().clear();
    }

    void NewWindow(const QString& pendingFile = QString())
    {
        mWindow.reset();
        mWindow = std::make_unique<MainWindow>(pendingFile, nullptr, Qt::WindowFlags());
        auto dialogs = std::make_unique<ScriptedDialogs>();
        mDialogs = dialogs.get();
        mWindow->SetDialogs(std::move(dialogs));
        auto files = std::make_unique<RecordingFileCommands>();
        mFiles = files.get();
        mWindow->SetFileCommands(std::move(files));
    }

    QAction* Action(const char* name) const { return mWindow->findChild<QAction*>(QLatin1String(name)); }

    // An experiment file that exists.
    QString MakeFile(const QString& name) const
    {
        const QString path = mFolder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("experiment");
        return path;
    }

    static void MakeDirty() { ZUndoStack::Instance()->Push(new QUndoCommand(QStringLiteral("edit"))); }

    QList<QAction*> VisibleRecentActions() const
    {
        QList<QAction*> visible;
        for (QAction* action : mWindow->findChildren<QAction*>(QStringLiteral("RecentFileAction")))
            if (action->isVisible())
                visible << action;
        return visible;
    }

    QTemporaryDir mFolder;
    std::unique_ptr<MainWindow> mWindow;
    ScriptedDialogs* mDialogs = nullptr;
    RecordingFileCommands* mFiles = nullptr;
};

TEST_F(MainWindowTest, ActionsCarryTheirTextsShortcutsAndPlaces)
{
    using MainWindowTestNs::Text;
    struct Case
    {
        const char* name;
        unsigned int text;
        QKeySequence::StandardKey key;
    };
    const Case cases[] = {
        { "mActionNewExperiment", 10420, QKeySequence::New },
        { "mActionOpenExperiment", 10421, QKeySequence::Open },
        { "mActionSave", 10422, QKeySequence::Save },
        { "mActionSaveAs", 10423, QKeySequence::UnknownKey },
        { "mActionSaveTemplate", 10424, QKeySequence::UnknownKey },
        { "mActionImportData", 10425, QKeySequence::UnknownKey },
        { "mActionExportData", 10426, QKeySequence::UnknownKey },
        { "mActionPageSetup", 10428, QKeySequence::UnknownKey },
        { "mActionPrintPreview", 10429, QKeySequence::UnknownKey },
        { "mActionPrint", 10430, QKeySequence::Print },
        { "mActionClearRecentFiles", 10433, QKeySequence::UnknownKey },
        { "mActionExit", 10432, QKeySequence::Quit },
        { "mActionCut", 10442, QKeySequence::Cut },
        { "mActionCopy", 10443, QKeySequence::Copy },
        { "mActionPaste", 10444, QKeySequence::Paste },
        { "mActionDelete", 10009, QKeySequence::UnknownKey },
        { "mActionJournal", 19004, QKeySequence::UnknownKey },
        { "mActionHelp", 10461, QKeySequence::HelpContents },
        { "mActionAbout", 10462, QKeySequence::UnknownKey },
        { "mActionWhatsNew", 13545, QKeySequence::UnknownKey },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* action = Action(c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), Text(c.text));
        EXPECT_EQ(
            action->shortcut(), c.key == QKeySequence::UnknownKey ? QKeySequence() : QKeySequence(c.key));
    }
    // Edit commands start grey; no update command exists on this platform.
    for (const char* name : { "mActionCut", "mActionCopy", "mActionPaste", "mActionDelete" })
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_EQ(Action("mActionCheckForUpdates"), nullptr);

    QStringList titles;
    for (QAction* menu : mWindow->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles,
        QStringList({ Text(10415), Text(10417), Text(10898), Text(10014), Text(10418), Text(10419) }));

    const QMenu* file = mWindow->menuBar()->actions().at(0)->menu();
    EXPECT_EQ(MainWindowTestNs::Entries(file),
        QStringList({ "mActionNewExperiment", "mActionOpenExperiment", "-", "mActionSave", "mActionSaveAs",
            "-", "", "-", "mActionImportData", "mActionExportData", "-", "menu:RecentFilesMenu", "-",
            "mActionPageSetup", "mActionPrintPreview", "mActionPrint", "-", "mActionExit" }));
    EXPECT_EQ(file->actions().at(6)->text(), Text(12005));
    EXPECT_EQ(file->actions().at(6)->menuRole(), QAction::PreferencesRole);
    const QMenu* help = mWindow->menuBar()->actions().at(5)->menu();
    EXPECT_EQ(MainWindowTestNs::Entries(help),
        QStringList({ "mActionHelp", "-", "mActionAbout", "mActionWhatsNew" }));

    const QToolBar* tools = mWindow->findChild<QToolBar*>(QStringLiteral("mMainToolBar"));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->actions().value(0), Action("mActionNewExperiment"));
    EXPECT_EQ(tools->actions().value(1), Action("mActionOpenExperiment"));
    EXPECT_FALSE(tools->actions().contains(Action("mActionExit")));
    EXPECT_FALSE(tools->isHidden());

    ZSettings().setValue(QStringLiteral("MainToolBarVisible"), false);
    NewWindow();
    EXPECT_TRUE(mWindow->findChild<QToolBar*>(QStringLiteral("mMainToolBar"))->isHidden());
}

TEST_F(MainWindowTest, ReplacingTheExperimentAsksToSaveFirst)
{
    const QString other = MakeFile(QStringLiteral("other.lvw"));
    ZSettings().setValue(QStringLiteral("RecentFiles"), QStringList({ other }));
    mDialogs->mOpenAnswer = other;
    struct Case
    {
        const char* what;
        std::function<void(MainWindow&)> command;
        int newExperiments;
        int opened;
    };
    const Case cases[] = {
        { "new", [](MainWindow& window) { window.FileNew(); }, 1, 0 },
        { "open", [](MainWindow& window) { window.FileOpen(); }, 0, 1 },
        { "most recent", [](MainWindow& window) { window.DoThatThing(); }, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (QMessageBox::StandardButton answer : { QMessageBox::Cancel, QMessageBox::Discard }) {
            mFiles->mNewExperiments = 0;
            mFiles->mOpened.clear();
            mDialogs->mMessages.clear();
            mDialogs->mAnswers = { answer };
            MakeDirty();
            c.command(*mWindow);
            EXPECT_EQ(mDialogs->mMessages.size(), 1);
            const bool goesOn = answer == QMessageBox::Discard;
            EXPECT_EQ(mFiles->mNewExperiments, goesOn ? c.newExperiments : 0);
            EXPECT_EQ(mFiles->mOpened.size(), goesOn ? c.opened : 0);
            ZUndoStack::Instance()->SetClean();
        }
    }
}

TEST_F(MainWindowTest, CommandsAreEnabledOnlyWithTheServicesTheyNeed)
{
    auto workbookCommand = [this](unsigned int text) -> QAction* {
        for (QAction* action : mWindow->menuBar()->actions().at(2)->menu()->actions())
            if (action->text() == MainWindowTestNs::Text(text))
                return action;
        return nullptr;
    };
    for (const char* name :
        { "mActionNewExperiment", "mActionOpenExperiment", "mActionSave", "mActionSaveAs" })
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    // Without a workbook nothing can be printed; without an importer or an
    // exporter those commands stay grey.
    for (const char* name : { "mActionPrint", "mActionPrintPreview", "mActionSaveTemplate",
             "mActionImportData", "mActionExportData" })
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    ASSERT_NE(workbookCommand(10900), nullptr);
    EXPECT_FALSE(workbookCommand(10900)->isEnabled());

    mWindow->SetFileCommands(nullptr);
    for (const char* name :
        { "mActionNewExperiment", "mActionOpenExperiment", "mActionSave", "mActionSaveAs" })
        EXPECT_FALSE(Action(name)->isEnabled()) << name;

    QPointer<FakeWorkbook> workbook;
    IWorkbookPages::sFactory = [&workbook](QWidget* parent, bool addFirstPage) {
        workbook = new FakeWorkbook(parent, addFirstPage);
        return workbook.data();
    };
    mWindow->CreateWorkspace(true);
    ASSERT_FALSE(workbook.isNull());
    EXPECT_EQ(mWindow->centralWidget(), workbook.data());
    EXPECT_TRUE(Action("mActionPrint")->isEnabled());
    // The page commands the workbook offers are connected; the others stay grey.
    EXPECT_TRUE(workbookCommand(10900)->isEnabled());
    EXPECT_FALSE(workbookCommand(10012)->isEnabled());
    workbookCommand(10900)->trigger();
    EXPECT_EQ(workbook->mAddedPages, 1);

    mWindow->CloseWorkspace();
    EXPECT_TRUE(workbook.isNull());
    EXPECT_EQ(mWindow->GetWorkbook(), nullptr);
    EXPECT_FALSE(Action("mActionPrint")->isEnabled());
    EXPECT_FALSE(workbookCommand(10900)->isEnabled());
}

// The workbook's options command only opens the workspace's property
// dialog: it is grey while the window has none, though the workbook offers
// the command, and works once there is one.
TEST_F(MainWindowTest, WorkbookOptionsAreEnabledOnlyWithAPropertyDialog)
{
    class DialogWindow : public MainWindow
    {
    public:
        using MainWindow::MainWindow;
        bool HasPropertyDialog() const override { return mHasDialog; }
        bool mHasDialog = false;
    };
    auto optionsCommand = [](MainWindow& window) -> QAction* {
        for (QAction* action : window.menuBar()->actions().at(2)->menu()->actions())
            if (action->text() == MainWindowTestNs::Text(10916))
                return action;
        return nullptr;
    };
    QPointer<FakeWorkbook> workbook;
    IWorkbookPages::sFactory = [&workbook](QWidget* parent, bool addFirstPage) {
        workbook = new FakeWorkbook(parent, addFirstPage);
        return workbook.data();
    };
    struct Case
    {
        bool hasDialog;
        const char* text;
    };
    const Case cases[] = { { false, "no property dialog" }, { true, "a property dialog" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mWindow.reset();
        auto window = std::make_unique<DialogWindow>(QString(), nullptr, Qt::WindowFlags());
        window->mHasDialog = c.hasDialog;
        window->SetFileCommands(std::make_unique<RecordingFileCommands>());
        window->CreateWorkspace(true);
        ASSERT_FALSE(workbook.isNull());
        QAction* options = optionsCommand(*window);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->isEnabled(), c.hasDialog);
        if (c.hasDialog) {
            options->trigger();
            EXPECT_TRUE(LvTest::SpinUntil([&] { return workbook->mOptionsShown == 1; }));
        }
        window->CloseWorkspace();
    }
}

TEST_F(MainWindowTest, RecentFilesKeepSevenMostRecentFirst)
{
    int removals = 0;
    QObject::connect(mWindow.get(), &MainWindow::UpdateRecentFiles, [&removals] { ++removals; });
    QStringList added;
    for (int i = 1; i <= 8; ++i) {
        added.prepend(QStringLiteral("/data/run%1.lvw").arg(i));
        mWindow->AddToRecentFiles(added.first());
    }
    EXPECT_EQ(MainWindow::ReadRecentFiles(), added.mid(0, 7));
    // Opening one again moves it to the front, once.
    mWindow->AddToRecentFiles(QStringLiteral("/data/run4.lvw"));
    QStringList files = MainWindow::ReadRecentFiles();
    EXPECT_EQ(files.size(), 7);
    EXPECT_EQ(files.first(), QStringLiteral("/data/run4.lvw"));
    EXPECT_EQ(files.count(QStringLiteral("/data/run4.lvw")), 1);

    struct Case
    {
        int count;
        int shown;
    };
    for (const Case& c : { Case { 3, 3 }, Case { 9, 7 }, Case { -1, 0 } }) {
        SCOPED_TRACE(c.count);
        ZSettings().setValue(QStringLiteral("RecentFileCount"), c.count);
        mWindow->UpdateRecentFileActions();
        const QList<QAction*> visible = VisibleRecentActions();
        ASSERT_EQ(visible.size(), c.shown);
        if (c.shown > 0) {
            EXPECT_EQ(visible.first()->text(), QStringLiteral("&1 run4.lvw"));
            EXPECT_EQ(visible.first()->data().toString(), QStringLiteral("/data/run4.lvw"));
        }
        EXPECT_EQ(Action("mActionClearRecentFiles")->isVisible(), c.shown > 0);
    }
    ZSettings().remove(QStringLiteral("RecentFileCount"));

    // An external settings file is shown but never changed.
    ZSettings().setValue(QStringLiteral("UseExternalIni"), true);
    mWindow->AddToRecentFiles(QStringLiteral("/data/other.lvw"));
    mWindow->FileClearRecentFiles();
    EXPECT_EQ(MainWindow::ReadRecentFiles(), files);
    ZSettings().remove(QStringLiteral("UseExternalIni"));

    mWindow->FileRemoveRecentFile(QStringLiteral("/data/run4.lvw"));
    EXPECT_EQ(MainWindow::ReadRecentFiles(), files.mid(1));
    EXPECT_EQ(removals, 1);

    mWindow->FileClearRecentFiles();
    EXPECT_TRUE(MainWindow::ReadRecentFiles().isEmpty());
    EXPECT_EQ(removals, 1);
    QMenu* menu = mWindow->findChild<QMenu*>(QStringLiteral("RecentFilesMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(Action("mActionClearRecentFiles")->isVisible());
    mWindow->SlotRecentFilesMenuAboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(),
        QStringLiteral("( ") + MainWindowTestNs::Text(10071) + QStringLiteral(" )"));
    EXPECT_FALSE(menu->actions().first()->isEnabled());
}

TEST_F(MainWindowTest, RecentFileOpensOrIsOfferedForRemovalWhenMissing)
{
    const QString present = MakeFile(QStringLiteral("present.lvw"));
    const QString missing = mFolder.filePath(QStringLiteral("missing.lvw"));
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool removed;
    };
    for (const Case& c : { Case { QMessageBox::No, false }, Case { QMessageBox::Yes, true } }) {
        SCOPED_TRACE(c.removed);
        ZSettings().setValue(QStringLiteral("RecentFiles"), QStringList({ missing, present }));
        mWindow->UpdateRecentFileActions();
        mDialogs->mMessages.clear();
        mDialogs->mAnswers = { c.answer };
        VisibleRecentActions().at(0)->trigger();
        ASSERT_EQ(mDialogs->mMessages.size(), 1);
        const ScriptedDialogs::Message& message = mDialogs->mMessages.first();
        EXPECT_EQ(message.icon, QMessageBox::Critical);
        EXPECT_EQ(message.title, MainWindowTestNs::Text(11878));
        EXPECT_TRUE(message.text.contains(missing));
        EXPECT_TRUE(message.text.endsWith(MainWindowTestNs::Text(11881)));
        EXPECT_EQ(message.defaultButton, QMessageBox::No);
        EXPECT_EQ(MainWindow::ReadRecentFiles().contains(missing), !c.removed);
        EXPECT_TRUE(mFiles->mOpened.isEmpty());
    }

    ZSettings().setValue(QStringLiteral("RecentFiles"), QStringList({ missing, present }));
    mWindow->UpdateRecentFileActions();
    VisibleRecentActions().at(1)->trigger();
    EXPECT_EQ(mFiles->mOpened, QStringList({ present }));
    EXPECT_EQ(mFiles->mOpenedAsQuickStart, QList<bool>({ false }));
    EXPECT_EQ(mWindow->GetCurrentFile(), present);
    EXPECT_EQ(MainWindow::ReadRecentFiles().first(), present);
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesAsksFirst)
{
    const QString saved = MakeFile(QStringLiteral("saved.lvw"));
    struct Case
    {
        const char* what;
        bool dirty;
        QMessageBox::StandardButton answer;
        bool hasPath;
        bool saveWorks;
        bool closes;
        int saves;
    };
    const Case cases[] = {
        { "clean", false, QMessageBox::NoButton, true, true, true, 0 },
        { "cancel", true, QMessageBox::Cancel, true, true, false, 0 },
        { "discard", true, QMessageBox::Discard, true, true, true, 0 },
        { "box closed", true, QMessageBox::NoButton, true, true, true, 0 },
        { "save", true, QMessageBox::Save, true, true, true, 1 },
        { "save fails", true, QMessageBox::Save, true, false, false, 1 },
        { "save as cancelled", true, QMessageBox::Save, false, true, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewWindow();
        mFiles->mPath = c.hasPath ? saved : QString();
        mFiles->mSaveResult = c.saveWorks;
        mDialogs->mAnswers = { c.answer };
        ZUndoStack::Instance()->SetClean();
        if (c.dirty)
            MakeDirty();
        mWindow->show();
        EXPECT_EQ(mWindow->close(), c.closes);
        EXPECT_EQ(mWindow->isVisible(), !c.closes);
        EXPECT_EQ(mDialogs->mMessages.size(), c.dirty ? 1 : 0);
        if (c.dirty) {
            EXPECT_EQ(mDialogs->mMessages.first().icon, QMessageBox::Warning);
            EXPECT_EQ(mDialogs->mMessages.first().text, MainWindowTestNs::Text(10401));
            EXPECT_EQ(mDialogs->mMessages.first().buttons,
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        }
        EXPECT_EQ(mFiles->mSaves.size(), c.saves);
        if (c.saves > 0) {
            EXPECT_EQ(mFiles->mSaves.first(), saved);
        }
        // An untitled experiment is saved through the save-as dialog.
        EXPECT_EQ(mDialogs->mSaveQuestions.size(), !c.hasPath && c.answer == QMessageBox::Save ? 1 : 0);
    }
}

TEST_F(MainWindowTest, SaveWritesInPlaceOnlyWhenTheFileCanSimplyBeOverwritten)
{
    const QString saved = MakeFile(QStringLiteral("saved.lvw"));
    struct Case
    {
        const char* what;
        QString path;
        bool imported;
        bool quickStart;
        bool asksForName;
    };
    const Case cases[] = {
        { "own file", saved, false, false, false },
        { "untitled", QString(), false, false, true },
        { "imported", saved, true, false, true },
        { "quick start", saved, false, true, true },
        { "file gone", mFolder.filePath(QStringLiteral("gone.lvw")), false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mDialogs->mSaveQuestions.clear();
        mDialogs->mSaveAnswer.clear();
        mFiles->mSaves.clear();
        mFiles->mPath = c.path;
        mFiles->mImported = c.imported;
        mFiles->mQuickStart = c.quickStart;
        // The save-as dialog is cancelled: nothing is written.
        EXPECT_EQ(mWindow->FileSave(), !c.asksForName);
        EXPECT_EQ(mDialogs->mSaveQuestions.size(), c.asksForName ? 1 : 0);
        EXPECT_EQ(mFiles->mSaves, c.asksForName ? QStringList() : QStringList({ saved }));
    }
}

TEST_F(MainWindowTest, SaveAsAddsTheExtensionOnlyWhenMissing)
{
    struct Case
    {
        QString answer;
        QString saved;
    };
    const QString folder = mFolder.path() + QStringLiteral("/");
    const Case cases[] = {
        { folder + "run", folder + "run.lvw" },
        { folder + "run.lvw", folder + "run.lvw" },
        { folder + "Run.LvW", folder + "Run.LvW" },
        { folder + "run.lvw.txt", folder + "run.lvw.txt.lvw" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        mFiles->mSaves.clear();
        mDialogs->mSaveAnswer = c.answer;
        EXPECT_TRUE(mWindow->FileSaveAs());
        EXPECT_EQ(mFiles->mSaves, QStringList({ c.saved }));
        EXPECT_EQ(mDialogs->mSaveQuestions.last().caption, MainWindowTestNs::Text(10405));
        EXPECT_EQ(mDialogs->mSaveQuestions.last().filter, MainWindowTestNs::Text(10406));
    }

    // A save that fails keeps the document on its previous file.
    const QString previous = mFiles->mPath;
    mFiles->mSaveResult = false;
    mDialogs->mSaveAnswer = folder + QStringLiteral("unwritable");
    EXPECT_FALSE(mWindow->FileSaveAs());
    EXPECT_EQ(mFiles->mPath, previous);
}

TEST_F(MainWindowTest, FileNamedOnTheCommandLineOpensAfterStartUp)
{
    const QString path = MakeFile(QStringLiteral("start.lvw"));
    NewWindow(path);
    mWindow->show();
    mWindow->StartStartupTimer();
    ASSERT_TRUE(LvTest::SpinUntil([this] { return mWindow->IsStartupComplete(); }));
    EXPECT_EQ(mFiles->mOpened, QStringList({ path }));
    EXPECT_EQ(mWindow->GetCurrentFile(), path);
    EXPECT_EQ(MainWindow::ReadRecentFiles(), QStringList({ path }));
    EXPECT_EQ(LorvantaInfo::GetDocumentsPath(), mFolder.path());
}

TEST_F(MainWindowTest, FailedOpenLeavesTheCurrentFileAndRecentFiles)
{
    const QString current = MakeFile(QStringLiteral("current.lvw"));
    const QString broken = MakeFile(QStringLiteral("broken.lvw"));
    mFiles->mPath = current;
    mWindow->SetCurrentFile(current);
    mFiles->mOpenResult = false;
    mWindow->SetEntryButtonKind(6);
    mWindow->DoFileOpen(broken, FilePathOrigin::EntryButton, 6);
    EXPECT_EQ(mFiles->mOpened, QStringList({ broken }));
    EXPECT_EQ(mWindow->GetCurrentFile(), current);
    EXPECT_EQ(MainWindow::ReadRecentFiles(), QStringList({ current }));
    EXPECT_EQ(mWindow->GetEntryButtonKind(), 0);

    // An empty name does nothing at all, not even the entry-button reset.
    mWindow->SetEntryButtonKind(6);
    mWindow->DoFileOpen(QString(), FilePathOrigin::OpenDialog, 6);
    EXPECT_EQ(mFiles->mOpened.size(), 1);
    EXPECT_EQ(mWindow->GetEntryButtonKind(), 6);

    // The open dialog starts in the documents folder and a cancelled choice
    // opens nothing.
    mDialogs->mOpenAnswer.clear();
    mWindow->FileOpen();
    ASSERT_EQ(mDialogs->mOpenQuestions.size(), 1);
    EXPECT_EQ(mDialogs->mOpenQuestions.first().folder, LorvantaInfo::GetDocumentsPath());
    EXPECT_EQ(mFiles->mOpened.size(), 1);
}

TEST_F(MainWindowTest, PrintsTheChosenPagesToPdf)
{
    QPointer<FakeWorkbook> workbook;
    IWorkbookPages::sFactory = [&workbook](QWidget* parent, bool addFirstPage) {
        workbook = new FakeWorkbook(parent, addFirstPage);
        return workbook.data();
    };
    mWindow->CreateWorkspace(true);
    ASSERT_FALSE(workbook.isNull());
    struct Case
    {
        const char* what;
        int pages;
        int current;
        bool selection;
        QPrinter::PrintRange range;
        int from;
        int to;
        bool legacyFonts;
        QList<int> printed;
        int pdfPages;
    };
    const Case cases[] = {
        { "all of three", 3, 0, false, QPrinter::AllPages, 0, 0, false, { 0, 1, 2 }, 3 },
        { "all of one", 1, 0, false, QPrinter::AllPages, 0, 0, false, { 0 }, 1 },
        { "range", 3, 0, false, QPrinter::PageRange, 2, 3, false, { 1, 2 }, 2 },
        { "current", 3, 1, false, QPrinter::CurrentPage, 0, 0, false, { 1 }, 1 },
        { "selection", 3, 2, true, QPrinter::Selection, 0, 0, false, {}, 1 },
        { "legacy fonts", 2, 0, false, QPrinter::AllPages, 0, 0, true, { 0, 1 }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workbook->mPages = c.pages;
        workbook->mCurrent = c.current;
        workbook->mSelection = c.selection;
        workbook->mPrinted.clear();
        workbook->mRendered.clear();
        workbook->mSelectionPrints = 0;
        IGUIAppearance::Instance()->SetUseLegacyFonts(c.legacyFonts, true);
        const QString pdf = mFolder.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.what)));
        QPrinter* printer = mWindow->GetPrinter();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        bool offeredSelection = false;
        int maxPage = 0;
        mDialogs->mPrint = [&](QPrintDialog& dialog) {
            offeredSelection = dialog.testOption(QAbstractPrintDialog::PrintSelection);
            maxPage = dialog.maxPage();
            dialog.printer()->setPrintRange(c.range);
            if (c.range == QPrinter::PageRange)
                dialog.printer()->setFromTo(c.from, c.to);
            return true;
        };
        mWindow->FilePrint();
        EXPECT_EQ(offeredSelection, c.selection);
        if (c.pages > 1) {
            EXPECT_EQ(maxPage, c.pages);
        }
        EXPECT_EQ(workbook->mPrinted, c.printed);
        EXPECT_EQ(workbook->mSelectionPrints, c.selection ? 1 : 0);
        EXPECT_EQ(workbook->mRendered.isEmpty(), !c.legacyFonts);
        EXPECT_EQ(MainWindowTestNs::PdfPageCount(pdf), c.pdfPages);
        EXPECT_FALSE(mWindow->IsPrinting());
    }
    IGUIAppearance::Instance()->SetUseLegacyFonts(false, false);
}

TEST_F(MainWindowTest, WorkspaceSectionKeepsWhatNoWorkbookCouldRead)
{
    QDomDocument document;
    QDomElement opened = document.createElement(QStringLiteral("Workspace"));
    QDomElement pages = document.createElement(QStringLiteral("Workbook"));
    pages.setAttribute(QStringLiteral("Content"), QStringLiteral("three pages"));
    opened.appendChild(pages);
    opened.appendChild(document.createElement(QStringLiteral("Journal")));

    // Without a workbook the section goes back into the file unchanged.
    mWindow->Open(opened);
    QDomElement written = document.createElement(QStringLiteral("Workspace"));
    mWindow->Save(written);
    EXPECT_EQ(written.firstChildElement(QStringLiteral("Workbook")).attribute(QStringLiteral("Content")),
        QStringLiteral("three pages"));
    EXPECT_FALSE(written.firstChildElement(QStringLiteral("Journal")).isNull());

    // With one, the workbook reads and writes its own element.
    QPointer<FakeWorkbook> workbook;
    IWorkbookPages::sFactory = [&workbook](QWidget* parent, bool addFirstPage) {
        workbook = new FakeWorkbook(parent, addFirstPage);
        return workbook.data();
    };
    mWindow->CloseWorkspace();
    mWindow->CreateWorkspace(true);
    mWindow->Open(opened);
    EXPECT_EQ(workbook->mOpened, QStringLiteral("three pages"));
    workbook->mSaved = QStringLiteral("four pages");
    written = document.createElement(QStringLiteral("Workspace"));
    mWindow->Save(written);
    const QDomElement children = written.firstChildElement();
    EXPECT_EQ(children.tagName(), QStringLiteral("Workbook"));
    EXPECT_EQ(children.attribute(QStringLiteral("Content")), QStringLiteral("four pages"));
    EXPECT_EQ(children.nextSiblingElement().tagName(), QStringLiteral("Journal"));
}

TEST_F(MainWindowTest, HubErrorsReachTheUser)
{
    using MainWindowTestNs::Text;
    FakeHub hub;
    hub.Install();
    mWindow->SubscribeToEvents();
    struct Case
    {
        int kind;
        bool shown;
        unsigned int title;
    };
    // Limit warnings are shown at any time; the others only while recording.
    for (const Case& c : { Case { 7, true, 42226 }, Case { 8, true, 42226 }, Case { 9, true, 42438 },
             Case { 1, false, 0 }, Case { 2, false, 0 }, Case { 3, false, 0 } }) {
        SCOPED_TRACE(c.kind);
        mDialogs->mMessages.clear();
        Drovek::ErrorEventArgs args(c.kind, ZData::InterfaceType::Enum(0));
        hub.HardwareError.Fire(hub, args);
        ASSERT_EQ(mDialogs->mMessages.size(), c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(mDialogs->mMessages.first().icon, QMessageBox::Critical);
            EXPECT_EQ(mDialogs->mMessages.first().title, Text(c.title));
        }
    }
    mWindow->UnsubscribeFromEvents();
    Drovek::ErrorEventArgs args(7, ZData::InterfaceType::Enum(0));
    hub.HardwareError.Fire(hub, args);
    EXPECT_TRUE(mDialogs->mMessages.isEmpty());
}

TEST_F(MainWindowTest, SensorQuestionsAreAskedUnlessAnEntryTileAcceptsThem)
{
    FakeHub hub;
    hub.Install();
    hub.StartPolling();
    mWindow->SubscribeToEvents();
    FakeInterfaceChannel channels[4];
    FakeInterface fourChannels;
    FakeInterface oneChannel;
    for (FakeInterfaceChannel& channel : channels)
        fourChannels.mChannels.append(&channel);
    oneChannel.mChannels.append(&channels[0]);
    FakeSensor sensor;
    sensor.mName = QStringLiteral("Force");
    auto ask = [&hub, &sensor](Drovek::IInterface* owner) {
        sensor.mInterface = owner;
        Drovek::SensorQueryEventArgs args(&sensor);
        hub.CanAddAutoDetectedSensor.Fire(hub, args);
        return args.mAnswer;
    };

    // Asked with the sensor's name; polling rests while the question is open
    // and runs again afterwards.
    for (QMessageBox::StandardButton answer : { QMessageBox::No, QMessageBox::Yes }) {
        mDialogs->mMessages.clear();
        mDialogs->mAnswers = { answer };
        EXPECT_EQ(ask(&fourChannels), answer == QMessageBox::Yes);
        ASSERT_EQ(mDialogs->mMessages.size(), 1);
        EXPECT_EQ(mDialogs->mMessages.first().title, MainWindowTestNs::Text(10484));
        EXPECT_TRUE(mDialogs->mMessages.first().text.contains(QStringLiteral("Force")));
        EXPECT_TRUE(hub.IsDrovekPolling());
    }

    // An entry tile that needs hardware takes one interface's sensors.
    mDialogs->mMessages.clear();
    mWindow->SetEntryButtonKind(6);
    const int counts[] = { 3, 2, 1, 0 };
    for (int expected : counts) {
        EXPECT_TRUE(ask(&fourChannels));
        EXPECT_EQ(mWindow->GetAutoAcceptCount(), expected);
    }
    EXPECT_EQ(mWindow->GetEntryButtonKind(), 0);
    EXPECT_TRUE(mDialogs->mMessages.isEmpty());
    mDialogs->mAnswers = { QMessageBox::No };
    EXPECT_FALSE(ask(&fourChannels));
    EXPECT_EQ(mDialogs->mMessages.size(), 1);

    mWindow->SetEntryButtonKind(6);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ask(&oneChannel));
    EXPECT_EQ(mWindow->GetEntryButtonKind(), 6);
    EXPECT_EQ(mWindow->GetAutoAcceptCount(), 0);
    mWindow->UnsubscribeFromEvents();
}

TEST_F(MainWindowTest, ASecondWindowFindsTheFirstInstanceRunning)
{
    ZModuleInstance::SetAnotherInstanceIsRunning(false);
    NewWindow();
    EXPECT_FALSE(ZModuleInstance::GetAnotherInstanceIsRunning());
    {
        MainWindow second(QString(), nullptr, Qt::WindowFlags());
        EXPECT_TRUE(ZModuleInstance::GetAnotherInstanceIsRunning());
    }
    // The lock goes with its window.
    ZModuleInstance::SetAnotherInstanceIsRunning(false);
    mWindow.reset();
    NewWindow();
    EXPECT_FALSE(ZModuleInstance::GetAnotherInstanceIsRunning());
}

TEST_F(MainWindowTest, StorageErrorsReachTheUserOnceStartUpHasCompleted)
{
    ZData::StartRepository();
    ZData::IRepository* repository = ZData::Repository();
    ASSERT_NE(repository, nullptr);
    auto raise = [repository] {
        ZData::RepositoryErrorEventArgs args(ZData::RepositoryErrorEventArgs::StorageOverflow);
        repository->RepositoryError.Fire(*repository, args);
    };
    raise();
    EXPECT_TRUE(mDialogs->mMessages.isEmpty());

    mWindow->show();
    mWindow->StartStartupTimer();
    ASSERT_TRUE(LvTest::SpinUntil([this] { return mWindow->IsStartupComplete(); }));
    raise();
    ASSERT_EQ(mDialogs->mMessages.size(), 1);
    EXPECT_EQ(mDialogs->mMessages.first().icon, QMessageBox::Critical);
    EXPECT_EQ(mDialogs->mMessages.first().title, MainWindowTestNs::Text(11875));
    EXPECT_TRUE(mDialogs->mMessages.first().text.endsWith(MainWindowTestNs::Text(11877)));

    mWindow.reset();
    raise();
    ZData::StopRepository();
}
