#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/types/ZCommand.h"
#include "base/xml/ISavable.h"

#include <QExplicitlySharedDataPointer>
#include <QGraphicsScene>
#include <QLineF>
#include <QList>
#include <QRectF>

class ICanvasListenerService;
class IToolListenerService;
class QDomElement;
class QGraphicsView;
class QMimeData;
class WorkbookItem;
class WorkbookPage;
struct DisplayPluginSpec;
struct DisplayPluginTemplateSpec;

// The graphics scene of one workbook page: holds the page's display items,
// creates new displays from display types, keeps the selection, the stacking
// order and the lock, draws the page, and applies the placement rules (content
// area, grid, alignment guides, tiling, page resizing). Items enter and leave
// only through AddItem and RemoveItem, which the item undo commands call.
// Works without a page: the page's steps (curve-fit editor, page identifier,
// workbook notices, start screen) are then skipped. Main thread only.
class WorkbookPageContentScene : public QGraphicsScene, public ZEventHandlerHost, public ISavable
{
    Q_OBJECT
    Q_PROPERTY(ZCommand BringToFront READ GetCommand NOTIFY SignalBringToFront)
    Q_PROPERTY(ZCommand SendToBack READ GetCommand NOTIFY SignalSendToBack)

public:
    struct FitMode
    {
        enum Enum { Clip = 0, Move = 1 };
    };

    WorkbookPageContentScene(QObject* parent, WorkbookPage* page);
    ~WorkbookPageContentScene() override;

    WorkbookPage* GetPage() const { return mPage; }
    // The view that shows the page (the first view of the scene), or null.
    QGraphicsView* GetContentView() const;

    // Creates and prepares a display of the type (frame, content, the token
    // data, the snapped and fitted rectangle) without adding it. Null when the
    // type's frame or content cannot be made.
    WorkbookItem* CreateDisplayItem(
        const DisplayPluginSpec& spec, const QMimeData& tokenData, const QRectF& rect);
    // Adds one display of the type as one undoable step: with Shift held it
    // replaces the lowest empty display, otherwise it is inserted and the page
    // tiled. Null when the display cannot be made.
    WorkbookItem* AddNewDisplay(const DisplayPluginSpec& spec, const QMimeData& tokenData);

    // Adds every display of the template in one undoable insertion, placed
    // in the target (the whole page when the target is empty). Null items are
    // left out; nothing is pushed when no display could be made.
    void AddTemplate(const DisplayPluginTemplateSpec& spec, const QMimeData& tokenData, const QRectF& target);

    // Page content: one "WorkbookItem" element per display, topmost first.
    void Save(QDomElement& element) override;
    // Rebuilds displays from the "WorkbookItem" children, adding to those the
    // page holds. The element is outside input: an element of an unknown
    // type, without a sensible place or otherwise malformed is reported and
    // skipped; the rest opens. Undoable (one insertion per display, as paste
    // needs) while SetInsertUndoable is on.
    void Open(QDomElement& element) override;
    void SetInsertUndoable(bool undoable) { mInsertUndoable = undoable; }
    // Writes the page as a template: a 512 x 512 thumbnail into the folder
    // (the user-defined templates folder by default) and the "Image" and
    // "DisplayElements" children. False, with the element unchanged, when the
    // thumbnail could not be written.
    bool WriteTemplate(QDomElement& templateElement);
    bool WriteTemplate(QDomElement& templateElement, const QString& folder);
    static QString GetUserDefinedTemplatesFolder();

    void AddItem(WorkbookItem* item, bool bringToFront);
    void RemoveItem(WorkbookItem* item);
    QList<WorkbookItem*> GetWorkbookItems(Qt::SortOrder order) const;
    QList<WorkbookItem*> GetSelectedItems() const { return mSelectedItems; }
    bool HasSelection() const;
    int GetItemCount() const;
    void BringItemToFront(WorkbookItem* item);

    void SetLocked(bool locked);
    bool IsLocked() const { return mLocked; }
    bool IsRestoring() const { return mRestoring; }
    ICanvasListenerService* GetCanvasListenerService() const;
    IToolListenerService* GetToolListenerService() const;

    void ActivatePage();
    void DeactivatePage(bool newPageIsBefore);
    void NotifyPageSwitch(bool newPageIsBefore);
    void NotifyItemsRemovedFromScene();
    void NotifyItemsInsertedIntoScene();
    void SetViewScale(const QTransform& transform);

    // Page background switches, set by the view.
    void SetDrawShadow(bool draw) { mDrawShadow = draw; }
    void SetOpaquePage(bool opaque) { mOpaquePage = opaque; }

    // Placement.
    QRectF GetContentRect() const;
    QPointF SnapPointToGrid(const QPointF& point) const;
    QSizeF SnapSizeToGrid(const QSizeF& size) const;
    QRectF SnapRectToGrid(const QRectF& rect) const;
    QRectF FitRectInContent(const QRectF& rect, int mode) const;
    QRectF AdjustRect(const QRectF& rect, int mode, bool updateGuides, WorkbookItem* item);
    // Gives the item the adjusted rectangle, at least GetMinimumItemExtent()
    // wide and high; nothing on a locked page.
    void SetItemRect(WorkbookItem* item, const QRectF& rect, int ignored, bool updateGuides);
    void UpdateGuides(const QRectF& moving, WorkbookItem* movingItem);
    QRectF SnapRectToGuides(const QRectF& rect, int mode) const;
    QList<WorkbookItem*> GetUnselectedItems() const;
    QList<QLineF> GetEdgeLines(const QRectF& rect) const;
    void TileItems();
    QRectF GetTemplateItemRect(const QRectF& placement, const QRectF& target) const;
    QRectF GetDefaultDisplayRect(const DisplayPluginSpec& spec) const;
    double GetMinimumItemExtent() const { return 4 * mGridSize; }
    bool IsPointOverItem(const QPointF& scenePoint) const;
    void SetMarginsEnabled(bool enabled);
    bool AreMarginsEnabled() const;
    void SetPageSize(const QSizeF& size, bool scaleItems);

    bool GetSnapToGrid() const { return mSnapToGrid; }
    void SetSnapToGrid(bool snap) { mSnapToGrid = snap; }
    bool GetSnapToGuides() const { return mSnapToGuides; }
    void SetSnapToGuides(bool snap) { mSnapToGuides = snap; }
    bool AreGuidesActive() const { return mGuidesActive; }
    void SetGuidesActive(bool active) { mGuidesActive = active; }
    QList<QLineF> GetGuideLines() const { return mGuideLines; }

    ZCommand GetCommand() const { return ZCommand(); }
    Q_INVOKABLE QString GetMetaData(QString propertyName);

signals:
    void SignalItemAdded(WorkbookItem* item);
    void SignalBringToFront();
    void SignalSendToBack();
    void SignalCopyAvailable(bool yes);

public slots:
    void OnSelectionChanged();
    void OnAddDisplayPaletteItem(const QMimeData& displayData, const QMimeData& tokenData);
    void OnFocusItemChanged(WorkbookItem* workbookItem);

private slots:
    void SlotSceneRectChanged(const QRectF& rect);
    void SlotBringToFront();
    void SlotSendToBack();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void OnItemPositionChanged(WorkbookItem& item, const QPointF& position);
    void OnItemGeometryChanged(WorkbookItem& item, const QRectF& geometry);
    void ShowContextMenu(QGraphicsSceneContextMenuEvent* event);
    double Snap(double value) const;

    QList<WorkbookItem*> mSelectedItems;
    QList<QExplicitlySharedDataPointer<WorkbookItem>> mItems;
    bool mGuidesActive = true;
    QList<QLineF> mGuideLines;
    double mGridSize = 5.0;
    double mItemGap = 15.0;
    WorkbookPage* mPage = nullptr; // not owned
    double mMarginLeft = 15.0;
    double mMarginTop = 15.0;
    double mMarginRight = 15.0;
    double mMarginBottom = 15.0;
    bool mLocked = false;
    bool mDrawShadow = true;
    bool mOpaquePage = true;
    bool mRestoring = false;
    bool mInsertUndoable = false;
    bool mSnapToGrid = true;
    bool mSnapToGuides = true;
    double mGuideSnapDistance = 8.0;
};
