#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/types/ZCheckListType.h"
#include "base/xml/ISavable.h"

#include <QGraphicsProxyWidget>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class WorkbookItem;
class WorkbookPageContentScene;
class ZPropertyToolBar;

// The tool bar of one display: a property tool bar with the tool-bar facing
// properties of the display, its frame and its title. Overlay mode: a child
// widget of the page's view, 5 pixels above the display, fading in and out
// with hover and selection. Floating mode: the widget of the frame's
// ToolBarProxy along the frame's top edge. The frame creates it, moves it
// between the two hosts and destroys it.
class WorkbookItemToolbar : public QWidget, public ISavable, public ZEventHandlerHost
{
    Q_OBJECT
    Q_PROPERTY(qreal Alpha READ GetAlpha WRITE SetAlpha)

public:
    // The length of a fade in milliseconds (200 unless changed).
    static void SetFadeDuration(int milliseconds);

    WorkbookItemToolbar(WorkbookPageContentScene* scene, WorkbookItem* item);
    ~WorkbookItemToolbar() override;

    // Raised once for every mouse button going down on the bar.
    ZEvent<WorkbookItemToolbar&, ZNullTypelist> MouseButtonPressed;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    // Places the bar above its display in overlay mode.
    void UpdatePosition();
    bool IsFloating() const { return mFloating; }
    void SetFloating(bool floating);
    void FadeIn();
    void FadeOut();
    qreal GetAlpha() const { return mAlpha; }
    void SetAlpha(qreal alpha);
    ZCheckListType GetToolBarViewState() const;
    void SetToolBarViewState(const ZCheckListType& state);
    void StoreViewState();
    void RestoreViewState();
    void SetToolBarViewLocked(bool locked);
    bool IsToolBarViewLocked() const;
    void SetToolBarViewEnabled(bool enabled);
    bool HasToolBarProperties() const { return mHasToolBarProperties; }
    ZPropertyToolBar* GetPropertyToolBar() const { return mPropertyToolBar; }

public slots:
    void ItemDestroyed(QObject* object);
    void FadeToolBarFinished();
    void SlotMouseButtonPressed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OnItemPositionChanged(WorkbookItem& item, const QPointF& position);
    void OnItemGeometryChanged(WorkbookItem& item, const QRectF& geometry);
    bool ItemIsSelected() const;

    WorkbookPageContentScene* mScene;
    WorkbookItem* mItem;
    ZPropertyToolBar* mPropertyToolBar = nullptr; // Qt child
    bool mHasToolBarProperties = false;
    bool mFloating = true;
    QPropertyAnimation* mFadeAnimation = nullptr; // Qt child
    qreal mAlpha = 0;
    ZCheckListType mStoredViewState;
};

// Hosts a display's tool bar in floating mode; a child item of the frame that
// ignores view transformations.
class ToolBarProxy : public QGraphicsProxyWidget
{
public:
    explicit ToolBarProxy(QGraphicsItem* parent);
    bool collidesWithPath(const QPainterPath& path, Qt::ItemSelectionMode mode) const override;
};
