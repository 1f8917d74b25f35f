#pragma once

#include "base/xml/ISavable.h"
#include "gui/services/ZViewSceneTransformer.h"

#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPointer>

class QPagedPaintDevice;
class QPrinter;
class WorkbookItem;
class WorkbookPage;
class WorkbookPageContentScene;

// The view of one page's scene: creates the scene on first show or first
// restore, sizes the scene rectangle by the workbook's page format, scales
// the page to fit, and renders or prints the page with the master page
// beneath it. The parent must be a WorkbookPage.
class WorkbookPageContentView : public QGraphicsView, public ZViewSceneTransformer, public ISavable
{
    Q_OBJECT

public:
    explicit WorkbookPageContentView(QWidget* parent);
    ~WorkbookPageContentView() override;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    WorkbookPage* GetPage() const { return mPage; }
    WorkbookPageContentScene* GetScene() const { return mScene; }
    // Creates the scene when there is none yet.
    WorkbookPageContentScene* EnsureScene();
    void SetScene(WorkbookPageContentScene* scene);

    QSizeF ComputePageSize() const;
    void FitPageInView();
    void UpdatePageSize(bool scaleItems);
    void SetLocked(bool locked);
    void ActivatePage();
    void DeactivatePage(bool newPageIsBefore);
    void NotifyPageSwitch(bool newPageIsBefore);
    void SetOpaque(bool opaque);
    void SetMasterPageView(QWidget* view);
    WorkbookPageContentScene* GetMasterPageScene() const;
    bool HasSelection() const;
    // Writes the page into a page template element; false without a scene
    // or when writing failed.
    bool WriteTemplate(QDomElement& templateElement);

    QImage RenderPageImage(const QSize& size);
    QImage RenderSelectedDisplayImage(const QSize& size);
    void PrintPage(QPrinter* printer, QPainter* painter);
    void PrintSelectedDisplay(QPainter* painter, QPagedPaintDevice* device, const QSize& pageSize);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dropEvent(QDropEvent* event) override;

protected slots:
    void SlotItemAdded(WorkbookItem* item);

private:
    struct ItemState
    {
        bool floating = false;
        bool selected = false;
    };
    QList<ItemState> SaveItemStates();
    void RestoreItemStates(const QList<ItemState>& states);
    // Renders the master page (when it holds displays) and then the page.
    void RenderWithMaster(QPainter& painter, const QRectF& target);

    WorkbookPageContentScene* mScene = nullptr;
    WorkbookPage* mPage = nullptr;
    QPointer<QWidget> mMasterPageView;
    // The scene's page background while nothing renders for output.
    bool mOpaque = true;
    bool mDrawShadow = true;
};
