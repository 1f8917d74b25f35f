#include "app/api/IWorkbookPages.h"
#include "app/shell/IExperimentFileCommands.h"
#include "app/shell/IMainWindowDialogs.h"
#include "app/shell/LorvantaInfo.h"
#include "app/shell/MainWindowPrivate.h"
#include "app/shell/ZShellLog.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "base/timers/ZProgressTask.h"
#include "gui/api/ProgressCancelException.h"
#include "gui/appearance/IGUIAppearance.h"

#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmapCache>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace MainWindowFilesNs {

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

// A stored folder when its switch is on, else the documents folder.
QString ChosenFolder(const char* useKey, const char* folderKey)
{
    ZSettings settings;
    if (settings.value(QLatin1String(useKey), false).toBool())
        return settings.value(QLatin1String(folderKey)).toString();
    return LorvantaInfo::GetDocumentsPath();
}

} // namespace MainWindowFilesNs

void MainWindow::FileNew()
{
    if (!mFileCommands || !QuerySaveChanges())
        return;
    mFileCommands->NewExperiment();
}

QString MainWindow::GetOpenFromFolder() const
{
    return MainWindowFilesNs::ChosenFolder("UseOpenFromFolder", "OpenFromFolder");
}

void MainWindow::FileOpen()
{
    if (!mFileCommands || !QuerySaveChanges())
        return;
    using MainWindowFilesNs::Text;
    const QString path = mDialogs->GetOpenFileName(this, Text(10402), GetOpenFromFolder(), Text(10404));
    DoFileOpen(path, FilePathOrigin::OpenDialog, 0);
}

bool MainWindow::FileSave()
{
    if (!mFileCommands)
        return false;
    const QString path = mFileCommands->GetPathName();
    if (mFileCommands->HasPathName() && !mFileCommands->IsImported() && QFileInfo(path).isWritable()
        && !mFileCommands->IsQuickStart()) {
        StopDataCollection();
        return mFileCommands->SaveExperiment();
    }
    return FileSaveAs();
}

bool MainWindow::FileSaveAs()
{
    if (!mFileCommands)
        return false;
    using MainWindowFilesNs::Text;
    const QString folder = MainWindowFilesNs::ChosenFolder("UseSaveToFolder", "SaveToFolder");
    QString name = mDialogs->GetSaveFileName(this, Text(10405), folder, Text(10406));
    if (name.isEmpty())
        return false;
    if (!name.endsWith(QLatin1String(".lvw"), Qt::CaseInsensitive))
        name += QLatin1String(".lvw");
    // A save that fails leaves the document where it was, so a later Save
    // does not aim at a file that was never written.
    const bool hadPath = mFileCommands->HasPathName();
    const QString previous = mFileCommands->GetPathName();
    mFileCommands->SetPathName(name);
    StopDataCollection();
    if (mFileCommands->SaveExperiment())
        return true;
    mFileCommands->SetPathName(hadPath ? previous : QString());
    return false;
}

bool MainWindow::FileSaveTemplate()
{
    if (mFileCommands)
        mFileCommands->SavePageTemplate();
    return true;
}

bool MainWindow::OpenExperimentFromFile(const QString& path)
{
    if (path.isEmpty() || !mFileCommands)
        return false;
    if (!mFileCommands->OpenExperiment(path, false, 0))
        return false;
    setWindowFilePath(QFileInfo(path).fileName());
    return true;
}

void MainWindow::ImportData()
{
    // Delimited-text import is not part of this program; the command stays
    // disabled.
    qCDebug(lcShell) << "Data import is not available";
}

void MainWindow::ExportData()
{
    // Data export is not part of this program; the command stays disabled.
    qCDebug(lcShell) << "Data export is not available";
}

void MainWindow::FilePageSetup()
{
    QPageSetupDialog dialog(mPrinter.get(), this);
    mDialogs->RunPageSetupDialog(dialog);
}

void MainWindow::FilePrintPreview()
{
    if (!mWorkbook)
        return;
    QPrintPreviewDialog dialog(mPrinter.get(), this);
    dialog.resize(mWorkbook->GetWidget()->size());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &MainWindow::PrintRequested);
    mDialogs->RunPrintPreviewDialog(dialog);
}

void MainWindow::FilePrint()
{
    if (!mWorkbook)
        return;
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCurrentPage;
    if (mWorkbook->GetCurrentPageIndex() >= 0 && mWorkbook->CurrentPageHasSelection())
        options |= QAbstractPrintDialog::PrintSelection;
    QPrintDialog dialog(mPrinter.get(), this);
    dialog.setOptions(options);
    dialog.setWindowTitle(MainWindowFilesNs::Text(10408));
    const int pages = mWorkbook->GetPageCount();
    if (pages < 2)
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    else
        dialog.setMinMax(1, pages);
    if (mDialogs->RunPrintDialog(dialog))
        PrintRequested(mPrinter.get());
}

void MainWindow::PrintRequested(QPrinter* printer)
{
    if (!printer || !mWorkbook || mWorkbook->GetCurrentPageIndex() < 0)
        return;
    qCDebug(lcShell) << "Printing requested";
    QWidget* senderWidget = qobject_cast<QWidget*>(sender());
    const bool updatesWereOn = senderWidget && senderWidget->updatesEnabled();
    if (updatesWereOn)
        senderWidget->setUpdatesEnabled(false);

    QPainter painter;
    if (!painter.begin(printer)) {
        qCWarning(lcShell) << "The printer could not start:" << printer->outputFileName();
        if (updatesWereOn)
            senderWidget->setUpdatesEnabled(true);
        return;
    }
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    GetProgressDialog(false, MainWindowFilesNs::Text(10142), QString());

    const int pages = mWorkbook->GetPageCount();
    const int current = mWorkbook->GetCurrentPageIndex();
    QPrinter::PrintRange range = printer->printRange();
    if (range == QPrinter::AllPages && pages == 1)
        range = QPrinter::CurrentPage;
    int first = 1;
    int last = pages;
    if (range == QPrinter::PageRange) {
        first = std::max(1, printer->fromPage());
        last = std::min(pages, printer->toPage() > 0 ? printer->toPage() : pages);
    }
    const int steps = range == QPrinter::CurrentPage || range == QPrinter::Selection ? 1 : last - first + 1;
    ZProgressTask task(std::max(steps, 1));
    try {
        task.StartTask();
        if (range == QPrinter::CurrentPage) {
            PrintPage(printer, &painter, current);
            task.UpdateTask();
        } else if (range == QPrinter::Selection) {
            if (mWorkbook->IsPrintablePage(current)) {
                mPrinting = true;
                const QRect rect = printer->pageLayout().paintRectPixels(printer->resolution());
                mWorkbook->PrintSelection(painter, *printer, rect.size(), &task);
                mPrinting = false;
            }
            task.UpdateTask();
        } else {
            for (int i = first; i <= last; ++i) {
                if (mWorkbook->IsPrintablePage(i - 1))
                    PrintPage(printer, &painter, i - 1);
                if (i != last)
                    printer->newPage();
                task.UpdateTask();
            }
        }
    } catch (const ProgressCancelException&) {
        RemoveProgressDialog();
        printer->abort();
    }
    painter.end();
    mPrinting = false;
    if (updatesWereOn)
        senderWidget->setUpdatesEnabled(true);
    task.CompleteTask();
}

void MainWindow::PrintPage(QPrinter* printer, QPainter* painter, int pageIndex)
{
    if (!printer || !painter || !mWorkbook || pageIndex < 0 || pageIndex >= mWorkbook->GetPageCount())
        return;
    mPrinting = true;
    IGUIAppearance* appearance = IGUIAppearance::Instance();
    if (appearance && appearance->IsUsingLegacyFonts()) {
        // Older fonts are drawn at screen metrics: print the page as an image
        // of the printable area.
        const QRect rect = printer->pageLayout().paintRectPixels(printer->resolution());
        QImage image = mWorkbook->RenderPageToImage(pageIndex, rect.size());
        image.setText(QStringLiteral("PrintPageKey"), QStringLiteral("PrintPageKey"));
        painter->drawImage(QPointF(0, 0), image);
        QPixmapCache::remove(QStringLiteral("PrintPageKey"));
    } else {
        mWorkbook->PrintPage(pageIndex, *printer, *painter);
    }
    mPrinting = false;
}

bool MainWindow::IsPrintingInColor()
{
    return mPrinting && mPrinter && mPrinter->colorMode() == QPrinter::Color;
}

bool MainWindow::IsPrintingInGrayscale()
{
    return mPrinting && mPrinter && mPrinter->colorMode() == QPrinter::GrayScale;
}
