#include "app/workbook/items/WorkbookItem.h"

#include "app/api/IWorkspace.h"
#include "app/workbook/api/IEmbeddableContent.h"
#include "app/workbook/commands/WorkbookUndoCommands.h"
#include "app/workbook/items/LVDataOptionsProperty.h"
#include "app/workbook/items/LVDisplayTitle.h"
#include "app/workbook/items/WorkbookItemToolbar.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "base/events/ZOneArgDelegate.h"
#include "base/settings/ZSettings.h"
#include "base/text/ZResourceManager.h"
#include "gui/appearance/IGUIAppearance.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QIODevice>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace WorkbookItemNs {
// Settings keys of the tool-bar buttons shown by default (each default true).
const char* const DefaultButtonKeys[] = { "PropAutoScale", "AutoScalingBehaviors", "AvailableDataSets",
    "PropCreateSelection", "Statistics", "PropShowAreaUnderCurve", "CurveFits", "PropCreateSmartTool",
    "PropCreateSlopeTool", "PropCommandCreateAnnotation", "SmoothingSlider", "PropCreatePredictionTool",
    "DataExclusionOperations", "DataDeletionOperations", "PropInsertVerticalAxis",
    "PropInsertXSynchronizedGraphArea", "PropDeleteActiveElement", "PropActivateMoveMode",
    "PropShowMirroredAxes", "PropColorStrategy" };

QColor OpaqueColor(uint argb)
{
    QColor colour = QColor::fromRgba(argb);
    colour.setAlpha(255);
    return colour;
}
} // namespace WorkbookItemNs

const QString WorkbookItemDragInfo::MimeType = QStringLiteral("WorkbookItemDragInfo");

QByteArray WorkbookItemDragInfo::ToByteArray() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << mAddress << mOffsetX << mOffsetY;
    return bytes;
}

bool WorkbookItemDragInfo::FromByteArray(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream >> mAddress >> mOffsetX >> mOffsetY;
    return stream.status() == QDataStream::Ok;
}

WorkbookItem::WorkbookItem()
    : QGraphicsWidget(nullptr, Qt::WindowFlags())
{
    setFlag(ItemSendsGeometryChanges, true);
    setFlag(ItemClipsToShape, true);
    setFlag(ItemClipsChildrenToShape, true);
    setFlag(ItemIsFocusable, false);
    setFlag(ItemIsSelectable, true);
    setZValue(0);
    setAcceptDrops(false);
    setAcceptHoverEvents(true);
    setFiltersChildEvents(true);
    connect(this, &WorkbookItem::SignalSettingsTriggered, this, &WorkbookItem::SlotDisplaySettings);
    if (IGUIAppearance* appearance = IGUIAppearance::Instance())
        connect(appearance, &IGUIAppearance::UpdateFontAppearance, this, &WorkbookItem::UpdateAppearance);
}

WorkbookItem::~WorkbookItem()
{
    mScene = nullptr;
    if (WorkbookItemToolbar* toolBar = mToolBar.data()) {
        toolBar->MouseButtonPressed.RemoveDelegatesOfHost(this);
        if (mToolBarProxy && mToolBarProxy->widget() == toolBar)
            mToolBarProxy->setWidget(nullptr);
        toolBar->setParent(nullptr);
        mToolBar.clear();
        delete toolBar;
    }
    delete mGeometryCommand;
    delete mDataOptions;
}

WorkbookItemToolbar* WorkbookItem::GetToolBar() const
{
    return mToolBar.data();
}

bool WorkbookItem::DropMimeData(const QMimeData& data)
{
    return mContent && mContent->DropMimeData(data);
}

void WorkbookItem::ConnectFirstDataSource(const QString& dataSourceId)
{
    if (mContent)
        mContent->ConnectFirstDataSource(dataSourceId);
}

void WorkbookItem::ConnectSecondDataSource(const QString& dataSourceId)
{
    if (mContent)
        mContent->ConnectSecondDataSource(dataSourceId);
}

void WorkbookItem::SetLocked(bool locked)
{
    WorkbookItemToolbar* toolBar = mToolBar.data();
    const bool overlayBar = toolBar && !mFloatingToolBar;
    if (locked && mHideToolBarWhenLocked) {
        if (overlayBar) {
            HideToolBar();
        } else if (mToolBarProxy) {
            mToolBarProxy->hide();
            UpdateLayout();
        }
    }
    if (!locked && mHideToolBarWhenLocked && (isSelected() || mFloatingToolBar)) {
        if (overlayBar) {
            ShowToolBar();
        } else if (mToolBarProxy) {
            mToolBarProxy->show();
            UpdateLayout();
        }
    }
    if (!mInteractiveWhenLocked) {
        setFlag(ItemIsSelectable, !locked);
        if (mContentWidget)
            mContentWidget->setFlag(ItemIsFocusable, !locked);
    }
    if (mTitle)
        mTitle->setFlag(ItemIsFocusable, !locked);
    if (toolBar)
        toolBar->SetToolBarViewLocked(locked);
    if (mContent)
        mContent->SetLocked(locked);
}

void WorkbookItem::ApplyDefaultSettings()
{
    ZSettings settings;
    mFrameColor
        = WorkbookItemNs::OpaqueColor(settings.value(QStringLiteral("BorderColor"), 0xB4BCCAFFu).toUInt());
    mBackgroundColor = WorkbookItemNs::OpaqueColor(
        settings.value(QStringLiteral("BackgroundColor"), 0xFFFFFFFFu).toUInt());
    mShowFrame = settings.value(QStringLiteral("DrawBorder"), true).toBool();
    SetTransparentBackground(settings.value(QStringLiteral("TransparentBackground"), false).toBool());
    SetShowTitle(settings.value(QStringLiteral("ShowTitle"), true).toBool());
    SetFloatingToolBar(settings.value(QStringLiteral("FloatingToolBar"), false).toBool());
    SetHideToolBarWhenLocked(settings.value(QStringLiteral("HideToolBarWhenLocked"), false).toBool());
    if (mDataOptions)
        mDataOptions->LoadDefaultsFromPreferences();
    if (WorkbookItemToolbar* toolBar = mToolBar.data()) {
        ZCheckListType state = toolBar->GetToolBarViewState();
        if (!state.mNames.isEmpty()) {
            for (const char* key : WorkbookItemNs::DefaultButtonKeys) {
                const int position = state.mNames.indexOf(QString::fromLatin1(key));
                if (position >= 0)
                    state.SetChecked(position, settings.value(QString::fromLatin1(key), true).toBool());
            }
            toolBar->SetToolBarViewState(state);
        }
    }
    update();
}

void WorkbookItem::SetAlwaysShowFrame(bool always)
{
    mAlwaysShowFrame = always;
    update();
}

void WorkbookItem::StoreToolBarViewState()
{
    if (mToolBar)
        mToolBar->StoreViewState();
}

void WorkbookItem::RestoreToolBarViewState()
{
    if (mToolBar)
        mToolBar->RestoreViewState();
}

void WorkbookItem::SetToolBarVisible(bool visible)
{
    if (mToolBar && !mFloatingToolBar)
        mToolBar->setVisible(visible);
}

int WorkbookItem::GetToolBarWidth() const
{
    return mToolBar ? mToolBar->width() : 0;
}

void WorkbookItem::SetToolBarEnabled(bool enabled)
{
    mToolBarEnabled = enabled;
    if (mToolBar)
        mToolBar->SetToolBarViewEnabled(enabled);
}

bool WorkbookItem::TitleHasFocus() const
{
    return mTitle && mTitle->hasFocus();
}

void WorkbookItem::SetShowTitle(bool show)
{
    mShowTitle = show;
    if (mTitle)
        mTitle->setVisible(show);
    UpdateLayout();
}

QSizeF WorkbookItem::GetContentSize() const
{
    return mContentWidget ? mContentWidget->size() : size();
}

ICanvasListenerService* WorkbookItem::GetCanvasListenerService() const
{
    return mScene ? mScene->GetCanvasListenerService() : nullptr;
}

IToolListenerService* WorkbookItem::GetToolListenerService() const
{
    return mScene ? mScene->GetToolListenerService() : nullptr;
}

void WorkbookItem::OnPageActivated()
{
    if (mDataOptions)
        mDataOptions->SetItemActive();
    if (mContent)
        mContent->OnItemActivated();
}

void WorkbookItem::OnPageDeactivated(bool newPageIsBefore)
{
    if (mDataOptions)
        mDataOptions->SetItemInactive(newPageIsBefore);
    if (mContent)
        mContent->OnItemDeactivated(newPageIsBefore);
}

void WorkbookItem::OnPageSwitch(bool newPageIsBefore)
{
    if (mDataOptions)
        mDataOptions->SetAfterCurrentPage(newPageIsBefore);
}

void WorkbookItem::UpdateLayout()
{
    mInLayout = true;
    const double width = size().width();
    const double height = size().height();
    double top = 0;
    double contentHeight = height;
    const bool titleShown = mTitle && mTitle->isVisible();
    if (titleShown && !mTitleAtBottom) {
        const double h = qBound(0.0, mTitle->effectiveSizeHint(Qt::MinimumSize).height(), height);
        mTitle->setGeometry(QRectF(0, 0, width, h));
        top = h;
        contentHeight = height - h;
    }
    WorkbookItemToolbar* toolBar = mToolBar.data();
    if (mToolBarProxy && toolBar && mToolBarProxy->widget() == toolBar && mFloatingToolBar
        && mToolBarProxy->isVisible()) {
        const int barHeight = toolBar->sizeHint().height();
        mToolBarProxy->setGeometry(QRectF(0, top, width / mInverseViewScaleX,
            qMax(0.0, qMin(contentHeight / mInverseViewScaleY, double(barHeight)))));
        const double reserved = (barHeight + 1) * mInverseViewScaleY;
        top += reserved;
        contentHeight -= reserved;
    }
    if (titleShown && mTitleAtBottom)
        contentHeight -= mTitle->effectiveSizeHint(Qt::MinimumSize).height();
    if (mContentWidget)
        mContentWidget->setGeometry(QRectF(0, top, width, qMax(0.0, contentHeight)));
    if (titleShown && mTitleAtBottom) {
        const double h = mTitle->effectiveSizeHint(Qt::MinimumSize).height();
        const QRectF bounds = boundingRect();
        const double bottom = qMax(qMin(top + qMax(0.0, contentHeight) + h, bounds.bottom()), bounds.top());
        const double titleTop = qMax(qMin(bottom - h, bounds.bottom()), top);
        mTitle->setGeometry(QRectF(0, titleTop, width, bottom - titleTop));
    }
    mInLayout = false;
}

void WorkbookItem::ShowToolBar()
{
    if ((IsPageLocked() && mHideToolBarWhenLocked) || mToolBarSuppressed || !mToolBar || mFloatingToolBar)
        return;
    AdoptToolBarIntoView();
    mToolBar->FadeIn();
}

void WorkbookItem::HideToolBar()
{
    if (mToolBar && !mFloatingToolBar)
        mToolBar->FadeOut();
}

void WorkbookItem::UpdateToolBarPosition()
{
    if (mToolBar)
        mToolBar->UpdatePosition();
}

void WorkbookItem::SetInverseViewScale(double x, double y)
{
    mInverseViewScaleX = x;
    mInverseViewScaleY = y;
    if (mFloatingToolBar)
        UpdateLayout();
}

void WorkbookItem::SetToolBarSuppressed(bool suppressed)
{
    mToolBarSuppressed = suppressed;
}

void WorkbookItem::BeginGeometryChange(int kind)
{
    delete mGeometryCommand;
    mGeometryCommand = new ChangeItemGeometryCommand(mScene, nullptr);
    mGeometryCommand->SetKind(kind);
    mGeometryCommand->UpdateText();
    mGeometryAtStart = geometry();
}

ChangeItemGeometryCommand* WorkbookItem::EndGeometryChange()
{
    if (!mGeometryCommand)
        return nullptr;
    const QRectF now = geometry();
    if (qFuzzyCompare(now.x(), mGeometryAtStart.x()) && qFuzzyCompare(now.y(), mGeometryAtStart.y())
        && qFuzzyCompare(now.width(), mGeometryAtStart.width())
        && qFuzzyCompare(now.height(), mGeometryAtStart.height())) {
        delete mGeometryCommand;
        mGeometryCommand = nullptr;
        return nullptr;
    }
    ChangeItemGeometryCommand* command = mGeometryCommand;
    mGeometryCommand = nullptr;
    command->AddItemGeometry(this, mGeometryAtStart, now);
    return command;
}

void WorkbookItem::SetDrawBorder(bool draw)
{
    mShowFrame = draw;
    update();
}

void WorkbookItem::SetTransparentBackground(bool transparent)
{
    mBackgroundColor.setAlpha(transparent ? 0 : 255);
    update();
    emit UpdateProperty(this, "BackgroundColor", false);
}

void WorkbookItem::SetBorderColor(const QColor& colour)
{
    mFrameColor = colour;
    update();
}

void WorkbookItem::SetBackgroundColor(const QColor& colour)
{
    const int alpha = mBackgroundColor.alpha();
    mBackgroundColor = colour;
    mBackgroundColor.setAlpha(alpha);
    update();
}

void WorkbookItem::SetFloatingToolBar(bool floating)
{
    WorkbookItemToolbar* toolBar = mToolBar.data();
    if (!mToolBarProxy || !mContentWidget || !toolBar) {
        emit UpdateProperty(this, "FloatingToolBar", false);
        return;
    }
    mFloatingToolBar = floating;
    toolBar->SetFloating(floating);
    if (auto* extension = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        if (QMenu* menu = extension->menu())
            menu->close();
    if (floating) {
        toolBar->setParent(nullptr);
        mToolBarProxy->setWidget(toolBar);
        mToolBarProxy->show();
        mToolBarProxy->setMinimumSize(0, 0);
        if (mToolBarProxy->scene())
            mToolBarProxy->installSceneEventFilter(this);
    } else {
        mToolBarProxy->hide();
        if (mToolBarProxy->widget() == toolBar)
            mToolBarProxy->setWidget(nullptr);
        if (mToolBarProxy->scene())
            mToolBarProxy->removeSceneEventFilter(this);
        toolBar->hide();
        AdoptToolBarIntoView();
        if (toolBar->parentWidget() && isSelected())
            toolBar->show();
        UpdateToolBarPosition();
    }
    UpdateLayout();
}

void WorkbookItem::SetHideToolBarWhenLocked(bool hide)
{
    mHideToolBarWhenLocked = hide;
    if (hide && IsPageLocked())
        HideToolBar();
    else if (!hide && !IsPageLocked() && isSelected())
        ShowToolBar();
}

QString WorkbookItem::GetMetaData(QString propertyName)
{
    struct Entry
    {
        const char* name;
        int displayName;
        int toolTip;
        int whatsThis;
        int facing;
        int category;
        const char* icon;
    };
    const Entry entries[] = {
        { "HideToolBarWhenLocked", 10972, 10973, 10974, 5, 11008, nullptr },
        { "ShowTitle", 10975, 10976, 10977, 5, 10978, nullptr },
        { "ShowPropertiesTool", 10867, 10868, 10868, 1, 0, nullptr },
        { "Settings", 10857, 10857, 10858, 6, 0, "general_Options.ico" },
        { "BorderColor", 10862, 10863, 10864, 1, 11007, nullptr },
        { "DrawBorder", 10859, 10860, 10861, 5, 11007, nullptr },
        { "FloatingToolBar", 10906, 10907, 10908, 2, 11008, "general_Pin.ico" },
        { "TransparentBackground", 10870, 10871, 10872, 1, 11007, nullptr },
        { "BackgroundColor", 10804, 10805, 10806, 1, 11007, nullptr },
    };
    ZPropertyMetaData metaData(propertyName);
    for (const Entry& entry : entries) {
        if (propertyName != QLatin1String(entry.name))
            continue;
        metaData.SetDisplayName(entry.displayName);
        metaData.SetToolTip(entry.toolTip);
        metaData.SetWhatsThis(entry.whatsThis);
        metaData.SetFacing(PropertyFlags::Facings(QFlag(entry.facing)));
        if (entry.category)
            metaData.SetCategoryName(ZResourceManager::sInstance.LoadStringResource(entry.category));
        if (entry.icon)
            metaData.SetIconFileAttribute(QString::fromLatin1(entry.icon));
        if (propertyName == QLatin1String("Settings")) {
            metaData.SetMenuSeparatorBefore(true);
            metaData.SetEnabled(mToolBarEnabled);
        } else if (propertyName == QLatin1String("BorderColor")) {
            metaData.SetMenuSeparatorAfter(true);
        } else if (propertyName == QLatin1String("DrawBorder")) {
            metaData.SetCheckableAttribute(true);
            metaData.SetMenuSeparatorBefore(true);
        } else if (propertyName == QLatin1String("FloatingToolBar")) {
            metaData.SetCheckableAttribute(true);
            metaData.SetToolBarSeparatorBefore(true);
            metaData.SetEnabled(mToolBarEnabled);
        }
    }
    return metaData.GetXml();
}

void WorkbookItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* /*option*/, QWidget* /*widget*/)
{
    QPen pen(mFrameColor);
    pen.setCosmetic(true);
    IWorkspace* workspace = IWorkspace::sInstance;
    IGUIAppearance* appearance = IGUIAppearance::Instance();
    if (workspace && appearance && workspace->IsPrintingInGrayscale())
        pen = appearance->GetFramePen();
    painter->save();
    painter->setPen(mShowFrame || mAlwaysShowFrame ? pen : QPen(Qt::NoPen));
    painter->setClipping(false);
    painter->setBrush(QBrush(mBackgroundColor));
    painter->drawRect(boundingRect());
    painter->restore();
}

void WorkbookItem::SlotDisplaySettings()
{
    IEmbeddableContent::PropertyObjects objects;
    if (mContent)
        mContent->GetObjectsForPropertyBrowser(objects);
    objects.append(qMakePair(static_cast<QObject*>(this), true));
    if (mDataOptions)
        objects.append(qMakePair(static_cast<QObject*>(mDataOptions), true));
    if (mTitle)
        objects.append(qMakePair(static_cast<QObject*>(mTitle), true));
    if (IWorkspace* workspace = IWorkspace::sInstance)
        workspace->ShowItemPropertyDialog(
            this, objects, QRectF(0, 0, size().width(), size().height()), ExperimentUID::Null);
}

void WorkbookItem::SlotRespondToNewDataSets(bool shouldRespond)
{
    if (mContent)
        mContent->SetRespondToNewDataSets(shouldRespond);
}

void WorkbookItem::UpdateAppearance()
{
    if (mTitle) {
        QFont font;
        if (IGUIAppearance* appearance = IGUIAppearance::Instance())
            font = appearance->GetDefaultFont();
        mTitle->SetTitleFont(font);
    }
    UpdateLayout();
}

QVariant WorkbookItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    const QVariant result = QGraphicsWidget::itemChange(change, value);
    if (change == ItemSelectedHasChanged) {
        const bool selected = value.toBool();
        SelectionChanged.Fire(*this, selected);
        if (selected) {
            if (mToolBar && !mFloatingToolBar && !(IsPageLocked() && mHideToolBarWhenLocked)
                && !mToolBarSuppressed) {
                AdoptToolBarIntoView();
                if (mToolBar->isHidden())
                    mToolBar->FadeIn();
            }
        } else {
            if (QGraphicsScene* graphicsScene = scene())
                if (QGraphicsItem* focus = graphicsScene->focusItem())
                    if (isAncestorOf(focus))
                        focus->clearFocus();
            if (mToolBar && !mFloatingToolBar)
                mToolBar->hide();
            emit FocusChanged(this);
        }
    } else if (change == ItemPositionHasChanged) {
        PositionChanged.Fire(*this, value.toPointF());
    }
    return result;
}

void WorkbookItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (mToolBar && !mToolBarSuppressed && !mFloatingToolBar && !isSelected()
        && !(IsPageLocked() && mHideToolBarWhenLocked)) {
        AdoptToolBarIntoView();
        mToolBar->FadeIn();
    }
    QGraphicsWidget::hoverEnterEvent(event);
}

void WorkbookItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (mToolBar && mToolBar->isVisible() && !mFloatingToolBar && !isSelected())
        mToolBar->FadeOut();
    if (mContent)
        mContent->HideFloatingButtons();
    QGraphicsWidget::hoverLeaveEvent(event);
}

void WorkbookItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsWidget::mousePressEvent(event);
    event->accept();
}

void WorkbookItem::resizeEvent(QGraphicsSceneResizeEvent* event)
{
    QGraphicsWidget::resizeEvent(event);
    GeometryChanged.Fire(*this, geometry());
    UpdateLayout();
}

void WorkbookItem::showEvent(QShowEvent* event)
{
    QGraphicsWidget::showEvent(event);
    if (mToolBar && !mToolBarSuppressed && !mFloatingToolBar && isSelected()) {
        AdoptToolBarIntoView();
        if (mToolBar->parentWidget())
            mToolBar->show();
    }
    UpdateLayout();
}

void WorkbookItem::hideEvent(QHideEvent* event)
{
    QGraphicsWidget::hideEvent(event);
    if (mToolBar && !mFloatingToolBar)
        mToolBar->hide();
}

bool WorkbookItem::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    if (watched == mToolBarProxy
        && (event->type() == QEvent::GraphicsSceneMousePress || event->type() == QEvent::FocusIn)) {
        SelectionChanged.Fire(*this, true);
        if (!isSelected()) {
            if (QGraphicsScene* graphicsScene = scene())
                graphicsScene->clearSelection();
            setSelected(true);
        }
    }
    return false;
}

WorkbookItemToolbar* WorkbookItem::CreateToolBar()
{
    if (!mToolBar) {
        auto* toolBar = new WorkbookItemToolbar(mScene, this);
        mToolBar = toolBar;
        toolBar->MouseButtonPressed.AddDelegate(
            ZOneArgDelegate<WorkbookItem, WorkbookItem, WorkbookItemToolbar&>(
                this, &WorkbookItem::OnToolBarMouseButtonPressed));
    }
    return mToolBar.data();
}

void WorkbookItem::CreateDataOptions()
{
    if (mDataOptions)
        return;
    mDataOptions = new LVDataOptionsProperty();
    connect(mDataOptions, &LVDataOptionsProperty::SignalRespondToNewDataSets, this,
        &WorkbookItem::SlotRespondToNewDataSets);
}

bool WorkbookItem::IsPageLocked() const
{
    return mScene && mScene->IsLocked();
}

void WorkbookItem::AdoptToolBarIntoView()
{
    WorkbookItemToolbar* toolBar = mToolBar.data();
    if (!toolBar || mFloatingToolBar || toolBar->parentWidget() || !mScene)
        return;
    if (QGraphicsView* view = mScene->GetContentView()) {
        toolBar->setParent(view);
        toolBar->hide();
    }
}

void WorkbookItem::OnToolBarMouseButtonPressed(WorkbookItemToolbar& /*toolBar*/)
{
    if (isSelected())
        return;
    if (QGraphicsScene* graphicsScene = scene())
        graphicsScene->clearSelection();
    setSelected(true);
}
