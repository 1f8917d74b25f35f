#pragma once

#include "app/workbook/api/IWorkbookItemContent.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/types/ZCommand.h"
#include "base/xml/ISavable.h"

#include <QColor>
#include <QGraphicsWidget>
#include <QPointer>
#include <QRectF>
#include <QSharedData>
#include <QString>

class ChangeItemGeometryCommand;
class IEmbeddableContent;
class LVDataOptionsProperty;
class QDomNode;
class QMimeData;
class ToolBarProxy;
class WorkbookItemToolbar;
class WorkbookPageContentScene;

// The frame of one display on a workbook page: background, optional frame
// line, title and tool bar around one display content (IEmbeddableContent),
// which it owns as a child item. The page scene and the item undo commands
// hold counted references (QSharedData), so a display taken off its page lives
// while a command still refers to it. Its graphics type is UserType + 1.
class WorkbookItem : public QGraphicsWidget,
                     public QSharedData,
                     public ISavable,
                     public IWorkbookItemContent,
                     public ZEventHandlerHost
{
    Q_OBJECT
    Q_INTERFACES(IWorkbookItemContent)
    Q_PROPERTY(bool DrawBorder READ GetDrawBorder WRITE SetDrawBorder)
    Q_PROPERTY(bool TransparentBackground READ GetTransparentBackground WRITE SetTransparentBackground)
    Q_PROPERTY(bool ShowTitle READ GetShowTitle WRITE SetShowTitle)
    Q_PROPERTY(QColor BorderColor READ GetBorderColor WRITE SetBorderColor)
    Q_PROPERTY(QColor BackgroundColor READ GetBackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(bool FloatingToolBar READ GetFloatingToolBar WRITE SetFloatingToolBar)
    Q_PROPERTY(bool HideToolBarWhenLocked READ GetHideToolBarWhenLocked WRITE SetHideToolBarWhenLocked)
    Q_PROPERTY(ZCommand Settings READ GetSettings NOTIFY SignalSettingsTriggered)

public:
    enum { Type = QGraphicsItem::UserType + 1 };
    struct GeometryKind
    {
        enum Enum { Move = 0, Resize = 1 };
    };

    WorkbookItem();
    ~WorkbookItem() override;

    int type() const override { return Type; }

    ZEvent<WorkbookItem&, const QPointF&> PositionChanged;
    ZEvent<WorkbookItem&, const QRectF&> GeometryChanged;
    ZEvent<WorkbookItem&, bool> SelectionChanged;

    // Set by the scene before the content is created.
    void SetScene(WorkbookPageContentScene* scene) { mScene = scene; }
    WorkbookPageContentScene* GetScene() const { return mScene; }

    virtual bool SetContent(const QString& displayClassName) = 0;
    virtual QString GetDisplayClassName() const = 0;
    virtual bool DropMimeData(const QMimeData& data);
    virtual void ConnectFirstDataSource(const QString& dataSourceId);
    virtual void ConnectSecondDataSource(const QString& dataSourceId);
    // Appends the display's page-template entry.
    virtual bool WriteTemplate(QDomNode& parent) = 0;
    // The page lock, told by the scene for every item.
    virtual void SetLocked(bool locked);

    IEmbeddableContent* GetContent() const { return mContent; }
    QGraphicsWidget* GetContentWidget() const { return mContentWidget; }
    WorkbookItemToolbar* GetToolBar() const;
    ToolBarProxy* GetToolBarProxy() const { return mToolBarProxy; }
    LVDataOptionsProperty* GetDataOptions() const { return mDataOptions; }

    // IWorkbookItemContent
    void ApplyDefaultSettings() override;
    void SetAlwaysShowFrame(bool always) override;
    bool GetAlwaysShowFrame() const override { return mAlwaysShowFrame; }
    void StoreToolBarViewState() override;
    void RestoreToolBarViewState() override;
    void SetToolBarVisible(bool visible) override;
    bool GetFloatingToolBar() const override { return mFloatingToolBar; }
    int GetToolBarWidth() const override;
    bool IsToolBarEnabled() const override { return mToolBarEnabled; }
    void SetToolBarEnabled(bool enabled) override;
    bool TitleHasFocus() const override;
    LVDisplayTitle* GetTitle() const override { return mTitle; }
    void SetShowTitle(bool show) override;
    QSizeF GetContentSize() const override;
    ICanvasListenerService* GetCanvasListenerService() const override;
    IToolListenerService* GetToolListenerService() const override;

    // Page state forwarded to the data options and the content.
    void OnPageActivated();
    void OnPageDeactivated(bool newPageIsBefore);
    void OnPageSwitch(bool newPageIsBefore);

    void UpdateLayout();
    void ShowToolBar();
    void HideToolBar();
    void UpdateToolBarPosition();
    void SetInverseViewScale(double x, double y);
    void SetToolBarSuppressed(bool suppressed);

    // Undoable move (kind 0) or resize (kind 1): Begin remembers the geometry;
    // End answers the command to push, or null when nothing changed. The
    // caller owns the answer.
    void BeginGeometryChange(int kind);
    ChangeItemGeometryCommand* EndGeometryChange();

    bool GetDrawBorder() const { return mShowFrame; }
    void SetDrawBorder(bool draw);
    bool GetTransparentBackground() const { return mBackgroundColor.alpha() == 0; }
    void SetTransparentBackground(bool transparent);
    bool GetShowTitle() const { return mShowTitle; }
    QColor GetBorderColor() const { return mFrameColor; }
    void SetBorderColor(const QColor& colour);
    QColor GetBackgroundColor() const { return mBackgroundColor; }
    // Keeps the transparency switch (the alpha) as it is.
    void SetBackgroundColor(const QColor& colour);
    void SetFloatingToolBar(bool floating);
    bool GetHideToolBarWhenLocked() const { return mHideToolBarWhenLocked; }
    void SetHideToolBarWhenLocked(bool hide);
    ZCommand GetSettings() const { return ZCommand(); }

    Q_INVOKABLE QString GetMetaData(QString propertyName);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void SignalSettingsTriggered();
    void UpdateProperties(bool value);
    void UpdateProperty(QObject* object, const char* propertyName, bool updateMetaData);
    void FocusChanged(WorkbookItem* workbookItem);

protected slots:
    void SlotDisplaySettings();
    void SlotRespondToNewDataSets(bool shouldRespond);
    void UpdateAppearance();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

    // Creates the tool bar on first need.
    WorkbookItemToolbar* CreateToolBar();
    void CreateDataOptions();
    bool IsPageLocked() const;
    // The page's view as parent of an overlay tool bar, once there is one.
    void AdoptToolBarIntoView();
    void OnToolBarMouseButtonPressed(WorkbookItemToolbar& toolBar);

    double mInverseViewScaleX = 1.0;
    double mInverseViewScaleY = 1.0;
    WorkbookPageContentScene* mScene = nullptr; // not owned
    bool mTitleAtBottom = false;
    ChangeItemGeometryCommand* mGeometryCommand = nullptr; // owned while pending
    QRectF mGeometryAtStart;
    IEmbeddableContent* mContent = nullptr; // the same object as mContentWidget
    QPointer<WorkbookItemToolbar> mToolBar; // owned
    QColor mBackgroundColor = Qt::white;
    QColor mFrameColor = Qt::lightGray;
    bool mShowFrame = true;
    bool mHideToolBarWhenLocked = false;
    bool mFloatingToolBar = false;
    bool mShowTitle = true;
    bool mAlwaysShowFrame = false;
    bool mInteractiveWhenLocked = true;
    bool mInLayout = false;
    QGraphicsWidget* mContentWidget = nullptr; // child item
    ToolBarProxy* mToolBarProxy = nullptr; // child item
    LVDisplayTitle* mTitle = nullptr; // child item
    LVDataOptionsProperty* mDataOptions = nullptr; // owned
    bool mToolBarEnabled = true;
    bool mToolBarSuppressed = false;
};

// A display being dragged: the item's address (compared with the items of
// the scene, never dereferenced first) and the grab offset from its position.
struct WorkbookItemDragInfo
{
    static const QString MimeType;

    qint64 mAddress = 0;
    double mOffsetX = 0;
    double mOffsetY = 0;

    QByteArray ToByteArray() const;
    // False when the bytes are cut short.
    bool FromByteArray(const QByteArray& bytes);
};
