#include "app/workbook/pages/Workbook.h"
#include "app/workbook/pages/WorkbookPage.h"
#include "app/workbook/pages/WorkbookPageContentView.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "propertybrowser/controller/ZPropertyContextMenu.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QProcess>

void Workbook::AddNewDisplayToCurrentPage(const DisplayPluginSpec& spec, const QMimeData& tokenData)
{
    WorkbookPage* page = GetCurrentPage();
    WorkbookPageContentView* view = page ? page->GetContentView() : nullptr;
    if (WorkbookPageContentScene* scene = view ? view->EnsureScene() : nullptr)
        scene->AddNewDisplay(spec, tokenData);
}

void Workbook::AddTemplateToCurrentPage(const DisplayPluginTemplateSpec& spec, const QMimeData& tokenData)
{
    WorkbookPage* page = GetCurrentPage();
    WorkbookPageContentView* view = page ? page->GetContentView() : nullptr;
    if (WorkbookPageContentScene* scene = view ? view->EnsureScene() : nullptr)
        scene->AddTemplate(spec, tokenData, QRectF());
}

void Workbook::contextMenuEvent(QContextMenuEvent* event)
{
    WorkbookPage* page = GetCurrentPage();
    WorkbookPageContentView* view = page ? page->GetContentView() : nullptr;
    if (!view || !view->rect().contains(view->mapFromGlobal(event->globalPos()))) {
        event->ignore();
        return;
    }
    ZPropertyContextMenu menu(nullptr);
    menu.SetObjects({ qMakePair(static_cast<QObject*>(page), true) });
    menu.Show();
    event->accept();
}

void Workbook::StartPreview()
{
    // The program's own file with one fixed argument, no shell in between.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), { QStringLiteral("RunMode") });
}
