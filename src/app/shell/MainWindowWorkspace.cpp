#include "app/api/IWorkbookPages.h"
#include "app/shell/IExperimentFileCommands.h"
#include "app/shell/IMainWindowDialogs.h"
#include "app/shell/LorvantaInfo.h"
#include "app/shell/MainWindowPrivate.h"
#include "app/shell/ZShellLog.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "gui/undo/ZUndoStack.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QDomDocument>
#include <QFileInfo>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>

namespace MainWindowWorkspaceNs {

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

bool UsesExternalIni()
{
    return ZSettings().value(QStringLiteral("UseExternalIni"), false).toBool();
}

void WriteRecentFiles(const QStringList& files)
{
    ZSettings().setValue(QStringLiteral("RecentFiles"), files);
}

int RecentFileCount()
{
    return ZSettings().value(QStringLiteral("RecentFileCount"), 5).toInt();
}

} // namespace MainWindowWorkspaceNs

void MainWindow::SetCurrentFile(const QString& path)
{
    if (path.isEmpty()) {
        setWindowFilePath(QString());
        return;
    }
    QFileInfo info(path);
    if (info.fileName() == path)
        info = QFileInfo(LorvantaInfo::GetDocumentsPath() + QDir::separator() + path);
    const bool quickStart = mFileCommands && mFileCommands->IsQuickStart();
    if (mFileCommands && mFileCommands->HasPathName() && !quickStart)
        AddToRecentFiles(info.absoluteFilePath());
    setWindowFilePath(info.absoluteFilePath());
    if (!quickStart)
        LorvantaInfo::SetDocumentsPath(info.absolutePath());
}

QStringList MainWindow::ReadRecentFiles()
{
    return ZSettings().value(QStringLiteral("RecentFiles")).toStringList();
}

void MainWindow::AddToRecentFiles(const QString& path)
{
    if (path.isEmpty() || MainWindowWorkspaceNs::UsesExternalIni())
        return;
    QStringList files = ReadRecentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > sMaxRecentFiles)
        files.removeLast();
    MainWindowWorkspaceNs::WriteRecentFiles(files);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (MainWindow* window = qobject_cast<MainWindow*>(widget))
            window->UpdateRecentFileActions();
    }
}

void MainWindow::UpdateRecentFileActions()
{
    const QStringList files = ReadRecentFiles();
    const int count = MainWindowWorkspaceNs::RecentFileCount();
    const int shown = count < 0 ? 0 : std::min({ int(files.size()), count, int(sMaxRecentFiles) });
    for (int k = 0; k < sMaxRecentFiles; ++k) {
        QAction* action = d->mRecentFileActions[std::size_t(k)];
        if (k < shown) {
            action->setText(QStringLiteral("&%1 %2").arg(k + 1).arg(QFileInfo(files[k]).fileName()));
            action->setData(files[k]);
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
    d->mActionClearRecentFiles->setVisible(shown > 0);
    if (d->mRecentFilesMenu)
        d->mRecentFilesMenu->setEnabled(shown > 0);
}

void MainWindow::SlotRecentFilesMenuAboutToShow()
{
    QMenu* menu = qobject_cast<QMenu*>(sender());
    if (!menu)
        menu = d->mRecentFilesMenu;
    if (!menu)
        return;
    const QStringList files = ReadRecentFiles();
    const int count = MainWindowWorkspaceNs::RecentFileCount();
    menu->clear();
    int used = 0;
    if (files.isEmpty()) {
        QAction* none = menu->addAction(
            QStringLiteral("( ") + MainWindowWorkspaceNs::Text(10071) + QStringLiteral(" )"));
        none->setEnabled(false);
    } else {
        for (; used < files.size() && used < count && used < sMaxRecentFiles; ++used) {
            QAction* action = d->mRecentFileActions[std::size_t(used)];
            action->setText(QStringLiteral("%1. ").arg(used + 1) + files[used]);
            action->setData(files[used]);
            action->setObjectName(files[used]);
            action->setVisible(true);
            menu->addAction(action);
        }
    }
    for (int k = used; k < sMaxRecentFiles; ++k)
        d->mRecentFileActions[std::size_t(k)]->setVisible(false);
}

void MainWindow::SlotRecentFilesContextMenu(const QPoint& position)
{
    if (!d->mRecentFilesMenu)
        return;
    QMenu menu;
    menu.addAction(d->mActionClearRecentFiles);
    if (menu.exec(d->mRecentFilesMenu->mapToGlobal(position)))
        FileClearRecentFiles();
}

void MainWindow::FileClearRecentFiles()
{
    if (MainWindowWorkspaceNs::UsesExternalIni())
        return;
    MainWindowWorkspaceNs::WriteRecentFiles(QStringList());
    UpdateRecentFileActions();
}

void MainWindow::FileRemoveRecentFile(const QString& fname)
{
    if (MainWindowWorkspaceNs::UsesExternalIni())
        return;
    QStringList files = ReadRecentFiles();
    files.removeAll(fname);
    MainWindowWorkspaceNs::WriteRecentFiles(files);
    UpdateRecentFileActions();
    emit UpdateRecentFiles();
}

void MainWindow::FileOpenRecentFile()
{
    FileOpenRecentFile(QString());
}

void MainWindow::FileOpenRecentFile(const QString& recentFile)
{
    QString path = recentFile;
    if (QAction* action = qobject_cast<QAction*>(sender()))
        path = action->data().toString();
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)) {
        if (QuerySaveChanges())
            DoFileOpen(path, FilePathOrigin::Recent, 0);
        return;
    }
    using MainWindowWorkspaceNs::Text;
    const QString blank = QStringLiteral("\n\n");
    const QString text = Text(11879).arg(path) + blank + Text(11880) + blank + Text(11881);
    if (Ask(QMessageBox::Critical, Text(11878), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        FileRemoveRecentFile(path);
}

void MainWindow::DoThatThing()
{
    const QStringList files = ReadRecentFiles();
    if (!files.isEmpty() && QuerySaveChanges())
        DoFileOpen(files.first(), FilePathOrigin::Recent, 0);
}

void MainWindow::DoFileOpen(const QString& fileName, FilePathOrigin origin)
{
    DoFileOpen(fileName, origin, 0);
}

void MainWindow::DoFileOpen(const QString& fileName, FilePathOrigin origin, int entryButton)
{
    if (fileName.isEmpty())
        return;
    if (entryButton != mEntryButtonKind) {
        mEntryButtonKind = entryButton;
        if (entryButton == 0)
            mAutoAcceptCount = 0;
    }
    if (mFileCommands) {
        if (mFileCommands->OpenExperiment(fileName, origin == FilePathOrigin::QuickStart, entryButton))
            SetCurrentFile(mFileCommands->GetPathName());
    } else {
        qCWarning(lcShell) << "No document to open" << fileName << "into";
    }
    if (mEntryButtonKind != 0) {
        mEntryButtonKind = 0;
        mAutoAcceptCount = 0;
    }
}

void MainWindow::CreateWorkspace()
{
    CreateWorkspace(true);
}

void MainWindow::CreateWorkspace(bool addFirstPage)
{
    CreateWorkbook(addFirstPage);
    CreateJournal();
    SetCurrentFile(mFileCommands ? mFileCommands->GetPathName() : QString());
    UpdateCommandStates();
}

void MainWindow::CreateWorkbook(bool addFirstPage)
{
    if (!IWorkbookPages::sFactory)
        return;
    mWorkbook = IWorkbookPages::sFactory(this, addFirstPage);
    if (!mWorkbook)
        return;
    QWidget* widget = mWorkbook->GetWidget();
    setCentralWidget(widget);
    // The page commands reach the workbook by slot name.
    const QMetaObject* target = widget->metaObject();
    for (const Private::WorkbookCommand& command : d->mWorkbookCommands) {
        const int slot = target->indexOfMethod(command.slot);
        if (slot < 0)
            continue;
        const QMetaObject* source = command.action->metaObject();
        QObject::connect(command.action, source->method(source->indexOfSignal(command.signal)), widget,
            target->method(slot), command.type);
    }
}

void MainWindow::DestroyWorkbook()
{
    if (!mWorkbook)
        return;
    QWidget* widget = mWorkbook->GetWidget();
    mWorkbook = nullptr;
    delete widget;
}

void MainWindow::CreateJournal()
{
    if (!IJournalPanel::sFactory)
        return;
    mJournal = IJournalPanel::sFactory(d->mJournalDock);
    if (!mJournal)
        return;
    QWidget* widget = mJournal->GetWidget();
    widget->setMinimumSize(145, 100);
    widget->hide();
    addDockWidget(
        QApplication::layoutDirection() == Qt::RightToLeft ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea,
        d->mJournalDock);
    d->mJournalDock->hide();
    d->mJournalDock->setWidget(widget);
}

void MainWindow::CloseWorkspace()
{
    if (ZUndoStack* undo = ZUndoStack::Instance())
        undo->Clear();
    // Copied displays belong to the experiment that goes.
    if (QClipboard* clipboard = QApplication::clipboard()) {
        const QMimeData* data = clipboard->mimeData();
        if (data && data->hasFormat(QStringLiteral("ItemCutCopyPasteMimeType")))
            clipboard->clear();
    }
    if (mWorkbook) {
        mWorkbook->ReleasePages();
        mWorkbook->GetWidget()->hide();
        DestroyWorkbook();
    }
    if (mJournal) {
        QWidget* widget = mJournal->GetWidget();
        mJournal = nullptr;
        widget->hide();
        delete widget;
        removeDockWidget(d->mJournalDock);
    }
    d->mKeptSections.clear();
    d->mAppearance.SetUseLegacyFonts(false, false);
    UpdateCommandStates();
}

void MainWindow::Save(QDomElement& element)
{
    QDomDocument owner = element.ownerDocument();
    const QDomElement kept = d->mKeptSections.documentElement();
    auto write = [&](const QString& name, ISavable* section) {
        QDomElement child = owner.createElement(name);
        if (section) {
            section->Save(child);
        } else {
            const QDomElement old = kept.firstChildElement(name);
            if (!old.isNull())
                child = owner.importNode(old, true).toElement();
        }
        element.appendChild(child);
    };
    write(QStringLiteral("Workbook"), mWorkbook);
    write(QStringLiteral("Journal"), mJournal);
}

void MainWindow::Open(QDomElement& element)
{
    QDomElement workbook = element.firstChildElement(QStringLiteral("Workbook"));
    QDomElement journal = element.firstChildElement(QStringLiteral("Journal"));
    if (mWorkbook) {
        QWidget* widget = mWorkbook->GetWidget();
        widget->hide();
        mWorkbook->Open(workbook);
        widget->show();
    }
    if (mJournal && !journal.isNull())
        mJournal->Open(journal);
    // Keep what nothing here could read, to write it back on save.
    QDomDocument& kept = d->mKeptSections;
    kept.clear();
    QDomElement root = kept.createElement(QStringLiteral("Workspace"));
    kept.appendChild(root);
    if (!mWorkbook && !workbook.isNull())
        root.appendChild(kept.importNode(workbook, true));
    if (!mJournal && !journal.isNull())
        root.appendChild(kept.importNode(journal, true));
}
