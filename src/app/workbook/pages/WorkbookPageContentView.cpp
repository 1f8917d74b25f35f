#include "app/workbook/pages/WorkbookPageContentView.h"

#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/api/IEmbeddableContent.h"
#include "app/workbook/items/WorkbookItem.h"
#include "app/workbook/pages/Workbook.h"
#include "app/workbook/pages/WorkbookPage.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "base/geometry/QRectHelper.h"
#include "base/log/ZAssert.h"
#include "base/xml/DomUtils.h"

#include <QDomElement>
#include <QDropEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace WorkbookPageContentViewNs {
void SetOutputHints(QPainter& painter)
{
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

int FirstItemCount(WorkbookPageContentScene* scene)
{
    return scene ? scene->GetWorkbookItems(Qt::AscendingOrder).size() : 0;
}
} // namespace WorkbookPageContentViewNs

WorkbookPageContentView::WorkbookPageContentView(QWidget* parent)
    : QGraphicsView(parent)
    , ZViewSceneTransformer(this)
    , mPage(qobject_cast<WorkbookPage*>(parent))
{
    Z_ASSERT(mPage != nullptr);
    setAttribute(Qt::WA_NoSystemBackground);
    setSceneRect(QRectF(QPointF(0, 0), ComputePageSize()));
    setAcceptDrops(true);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::NoDrag);
    setRubberBandSelectionMode(Qt::ContainsItemBoundingRect);
    viewport()->setAttribute(Qt::WA_SetCursor, false);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
}

WorkbookPageContentView::~WorkbookPageContentView()
{
    clearFocus();
    ZViewSceneTransformer::ClearInstance(this);
}

WorkbookPageContentScene* WorkbookPageContentView::EnsureScene()
{
    if (!mScene) {
        mScene = new WorkbookPageContentScene(this, mPage);
        const QRectF rect(QPointF(0, 0), ComputePageSize());
        setSceneRect(rect);
        mScene->setSceneRect(rect);
        setScene(mScene);
        connect(mScene, &WorkbookPageContentScene::SignalItemAdded, this,
            &WorkbookPageContentView::SlotItemAdded, Qt::UniqueConnection);
        FitPageInView();
    }
    return mScene;
}

void WorkbookPageContentView::SetScene(WorkbookPageContentScene* scene)
{
    mScene = scene;
    setScene(scene);
}

void WorkbookPageContentView::showEvent(QShowEvent* event)
{
    if (!mScene) {
        EnsureScene();
        mScene->ActivatePage();
    }
    QGraphicsView::showEvent(event);
}

void WorkbookPageContentView::Open(QDomElement& element)
{
    EnsureScene();
    const QRectF rect(QPointF(0, 0), ComputePageSize());
    setSceneRect(rect);
    mScene->setSceneRect(rect);
    FitPageInView();
    mScene->Open(element);
}

void WorkbookPageContentView::Save(QDomElement& element)
{
    if (!mScene)
        return;
    DomUtils::WriteSize(element, QStringLiteral("PageSize"), sceneRect().size());
    mScene->Save(element);
}

bool WorkbookPageContentView::WriteTemplate(QDomElement& templateElement)
{
    return mScene && mScene->WriteTemplate(templateElement);
}

QSizeF WorkbookPageContentView::ComputePageSize() const
{
    Workbook* workbook = mPage ? mPage->GetWorkbook() : nullptr;
    const int format = workbook ? workbook->GetPageFormatIndex() : 0;
    if (format == Workbook::LegacyFormat) {
        const double width = mPage->GetLegacyWidth();
        const double height = mPage->GetLegacyHeight();
        return QSizeF(width == 0 ? 1 : width, height == 0 ? 1 : height);
    }
    QSizeF size;
    if (format == Workbook::FollowWindowFormat) {
        size = QSizeF(width(), height());
    } else {
        const double height = mPage ? mPage->GetFormatHeight() : 0;
        double ratio = 1.0;
        switch (format) {
        case 0:
            ratio = mPage ? mPage->GetScreenAspectRatio() : 1.0;
            break;
        case 1:
            ratio = 16.0 / 9.0;
            break;
        case 2:
            ratio = 4.0 / 3.0;
            break;
        case 3:
            ratio = 22.0 / 17.0;
            break;
        default:
            break;
        }
        size = QSizeF(double(int(ratio * height)), height);
    }
    if (mScene)
        size = mScene->SnapSizeToGrid(size);
    return size;
}

void WorkbookPageContentView::FitPageInView()
{
    fitInView(sceneRect().adjusted(-5, -5, 5, 5), Qt::KeepAspectRatio);
    if (mScene) {
        mScene->SetViewScale(viewportTransform());
        for (WorkbookItem* item : mScene->GetWorkbookItems(Qt::AscendingOrder))
            item->UpdateToolBarPosition();
    }
}

void WorkbookPageContentView::UpdatePageSize(bool scaleItems)
{
    if (auto* master = qobject_cast<WorkbookPageContentView*>(mMasterPageView.data()))
        master->UpdatePageSize(scaleItems);
    const QSizeF size = ComputePageSize();
    setSceneRect(QRectF(QPointF(0, 0), size));
    if (mScene)
        mScene->SetPageSize(size, scaleItems);
    FitPageInView();
}

void WorkbookPageContentView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    Workbook* workbook = mPage ? mPage->GetWorkbook() : nullptr;
    if (mScene && workbook && workbook->GetPageFormatIndex() == Workbook::FollowWindowFormat) {
        const QSizeF size = ComputePageSize();
        setSceneRect(QRectF(QPointF(0, 0), size));
        mScene->SetPageSize(size, true);
    }
    FitPageInView();
    if (mMasterPageView)
        mMasterPageView->setGeometry(geometry());
}

void WorkbookPageContentView::dropEvent(QDropEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QGraphicsView::dropEvent(event);
}

void WorkbookPageContentView::SlotItemAdded(WorkbookItem* item)
{
    const QTransform transform = viewportTransform();
    if (item && transform.m11() != 0 && transform.m22() != 0)
        item->SetInverseViewScale(1.0 / transform.m11(), 1.0 / transform.m22());
}

void WorkbookPageContentView::SetLocked(bool locked)
{
    if (mScene)
        mScene->SetLocked(locked);
}

void WorkbookPageContentView::ActivatePage()
{
    ZViewSceneTransformer::ChangeInstance(this, this);
    if (mScene)
        mScene->ActivatePage();
    setFocus(Qt::OtherFocusReason);
}

void WorkbookPageContentView::DeactivatePage(bool newPageIsBefore)
{
    if (mScene)
        mScene->DeactivatePage(newPageIsBefore);
}

void WorkbookPageContentView::NotifyPageSwitch(bool newPageIsBefore)
{
    if (mScene)
        mScene->NotifyPageSwitch(newPageIsBefore);
}

void WorkbookPageContentView::SetOpaque(bool opaque)
{
    mOpaque = opaque;
    if (mScene)
        mScene->SetOpaquePage(opaque);
    setStyleSheet(
        opaque ? QString() : QStringLiteral("WorkbookPageContentView{ background-color:transparent; }"));
}

void WorkbookPageContentView::SetMasterPageView(QWidget* view)
{
    mMasterPageView = view;
    if (view)
        view->setGeometry(geometry());
    SetOpaque(view == nullptr);
    mDrawShadow = view == nullptr;
    if (mScene)
        mScene->SetDrawShadow(mDrawShadow);
}

WorkbookPageContentScene* WorkbookPageContentView::GetMasterPageScene() const
{
    auto* master = qobject_cast<WorkbookPageContentView*>(mMasterPageView.data());
    return master ? master->GetScene() : nullptr;
}

bool WorkbookPageContentView::HasSelection() const
{
    return mScene && mScene->HasSelection();
}

QList<WorkbookPageContentView::ItemState> WorkbookPageContentView::SaveItemStates()
{
    QList<ItemState> states;
    if (!mScene)
        return states;
    for (WorkbookItem* item : mScene->GetWorkbookItems(Qt::AscendingOrder)) {
        states.append({ item->GetFloatingToolBar(), item->isSelected() });
        item->setSelected(false);
        item->SetFloatingToolBar(false);
    }
    return states;
}

void WorkbookPageContentView::RestoreItemStates(const QList<ItemState>& states)
{
    if (!mScene)
        return;
    const QList<WorkbookItem*> items = mScene->GetWorkbookItems(Qt::AscendingOrder);
    if (items.size() != states.size())
        return;
    for (int i = 0; i < items.size(); ++i) {
        items[i]->SetFloatingToolBar(states[i].floating);
        items[i]->setSelected(states[i].selected);
    }
}

void WorkbookPageContentView::RenderWithMaster(QPainter& painter, const QRectF& target)
{
    WorkbookPageContentScene* master = GetMasterPageScene();
    if (master && WorkbookPageContentViewNs::FirstItemCount(master) > 0) {
        const QRectF source = mMasterPageView
            ? static_cast<QGraphicsView*>(mMasterPageView.data())->sceneRect()
            : master->sceneRect();
        master->SetDrawShadow(false);
        master->SetOpaquePage(false);
        master->render(&painter, target, source, Qt::KeepAspectRatio);
        master->SetDrawShadow(true);
        master->SetOpaquePage(true);
    }
    mScene->SetDrawShadow(false);
    mScene->SetOpaquePage(false);
    mScene->render(&painter, target, sceneRect(), Qt::KeepAspectRatio);
    mScene->SetDrawShadow(mDrawShadow);
    mScene->SetOpaquePage(mOpaque);
}

QImage WorkbookPageContentView::RenderPageImage(const QSize& size)
{
    if (!mScene)
        return QImage();
    QSize imageSize = size;
    if (imageSize.width() < 0 || imageSize.height() < 0)
        imageSize = QSize(qRound(sceneRect().width()), qRound(sceneRect().height()));
    if (imageSize.isEmpty())
        return QImage();
    QImage image(imageSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    WorkbookPageContentViewNs::SetOutputHints(painter);
    const QList<ItemState> states = SaveItemStates();
    RenderWithMaster(painter, QRectF(image.rect()));
    RestoreItemStates(states);
    return image;
}

QImage WorkbookPageContentView::RenderSelectedDisplayImage(const QSize& size)
{
    if (!mScene || mScene->GetSelectedItems().isEmpty())
        return QImage();
    WorkbookItem* item = mScene->GetSelectedItems().first();
    WorkbookPageContentScene* master = GetMasterPageScene();
    if (master && WorkbookPageContentViewNs::FirstItemCount(master) > 0)
        return RenderPageImage(QSize(-1, -1));
    const QRectF geometry = item->geometry();
    QSize imageSize = size;
    if (imageSize.width() < 0 || imageSize.height() < 0)
        imageSize = QSize(qRound(geometry.width()), qRound(geometry.height()));
    if (imageSize.isEmpty())
        return QImage();
    QImage image(imageSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    WorkbookPageContentViewNs::SetOutputHints(painter);
    const bool floating = item->GetFloatingToolBar();
    item->setSelected(false);
    item->SetFloatingToolBar(false);
    mScene->SetDrawShadow(false);
    mScene->render(&painter, QRectF(image.rect()), geometry, Qt::KeepAspectRatio);
    mScene->SetDrawShadow(mDrawShadow);
    item->SetFloatingToolBar(floating);
    item->setSelected(true);
    return image;
}

void WorkbookPageContentView::PrintPage(QPrinter* printer, QPainter* painter)
{
    if (!painter || !printer || !mScene)
        return;
    const QList<ItemState> states = SaveItemStates();
    // Painter coordinates start at the printable area's corner.
    const QRectF page(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    RenderWithMaster(*painter, page);
    RestoreItemStates(states);
}

void WorkbookPageContentView::PrintSelectedDisplay(
    QPainter* painter, QPagedPaintDevice* device, const QSize& pageSize)
{
    if (!painter || !device || !mScene || mScene->GetSelectedItems().isEmpty() || pageSize.isEmpty())
        return;
    WorkbookItem* item = mScene->GetSelectedItems().first();
    IEmbeddableContent* content = item->GetContent();
    if (!content)
        return;
    const QRectF geometry = item->geometry();
    if (geometry.height() <= 0)
        return;
    const bool floating = item->GetFloatingToolBar();
    const QRectF target = QRectHelper::MakeRectToFitInContainer(
        geometry.width() / geometry.height(), QRectF(QPointF(0, 0), QSizeF(pageSize)));
    item->setSelected(false);
    item->SetFloatingToolBar(false);
    QImage image(pageSize, QImage::Format_ARGB32);
    content->BeginPrint();
    // A display that never stops asking for pages ends after this many.
    constexpr int kMostPages = 1000;
    for (int pages = 1;; ++pages) {
        image.fill(Qt::white);
        {
            QPainter imagePainter(&image);
            WorkbookPageContentViewNs::SetOutputHints(imagePainter);
            mScene->render(&imagePainter, target, geometry, Qt::KeepAspectRatio);
        }
        painter->drawImage(QPointF(0, 0), image);
        if (!content->HasNextPrintPage() || pages >= kMostPages)
            break;
        device->newPage();
    }
    content->EndPrint();
    item->setSelected(true);
    item->SetFloatingToolBar(floating);
}
