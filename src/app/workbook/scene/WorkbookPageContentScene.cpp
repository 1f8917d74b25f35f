#include "app/workbook/scene/WorkbookPageContentScene.h"

#include "app/workbook/ZWorkbookLog.h"
#include "app/workbook/api/IEmbeddableContent.h"
#include "app/workbook/commands/WorkbookUndoCommands.h"
#include "app/workbook/items/LVDataOptionsProperty.h"
#include "app/workbook/items/StdWorkbookItem.h"
#include "app/workbook/registry/DisplayPluginDatabase.h"
#include "base/classfactory/ZClassFactory.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/text/ZResourceManager.h"
#include "gui/undo/ZUndoStack.h"
#include "propertybrowser/controller/ZPropertyContextMenu.h"
#include "propertybrowser/metadata/ZPropertyMetaData.h"

#include <QFocusEvent>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

namespace WorkbookPageContentSceneNs {
using PositionDelegate
    = ZTwoArgDelegate<WorkbookPageContentScene, WorkbookPageContentScene, WorkbookItem&, const QPointF&>;
using GeometryDelegate
    = ZTwoArgDelegate<WorkbookPageContentScene, WorkbookPageContentScene, WorkbookItem&, const QRectF&>;

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}
} // namespace WorkbookPageContentSceneNs

WorkbookPageContentScene::WorkbookPageContentScene(QObject* parent, WorkbookPage* page)
    : QGraphicsScene(parent)
    , mPage(page)
{
    StdWorkbookItem::RegisterClass();
    connect(this, &QGraphicsScene::selectionChanged, this, &WorkbookPageContentScene::OnSelectionChanged);
    connect(this, &QGraphicsScene::sceneRectChanged, this, &WorkbookPageContentScene::SlotSceneRectChanged);
    connect(this, &WorkbookPageContentScene::SignalBringToFront, this,
        &WorkbookPageContentScene::SlotBringToFront);
    connect(
        this, &WorkbookPageContentScene::SignalSendToBack, this, &WorkbookPageContentScene::SlotSendToBack);
    setStickyFocus(true);
}

WorkbookPageContentScene::~WorkbookPageContentScene()
{
    // No signal reaches the slots of a half-destroyed scene.
    disconnect(this, nullptr, this, nullptr);
    setFocusItem(nullptr);
    const auto items = mItems;
    mItems.clear();
    for (const auto& item : items) {
        item->PositionChanged.RemoveDelegatesOfHost(this);
        item->GeometryChanged.RemoveDelegatesOfHost(this);
        removeItem(item.data());
    }
    mSelectedItems.clear();
}

QGraphicsView* WorkbookPageContentScene::GetContentView() const
{
    const QList<QGraphicsView*> allViews = views();
    return allViews.isEmpty() ? nullptr : allViews.first();
}

WorkbookItem* WorkbookPageContentScene::CreateDisplayItem(
    const DisplayPluginSpec& spec, const QMimeData& tokenData, const QRectF& rect)
{
    QObject* object = ZClassFactory::Instance()->CreateDisplayClassObject(spec.mItemClassName);
    auto* item = qobject_cast<WorkbookItem*>(object);
    if (!item) {
        qCWarning(lcWorkbook) << "No item frame" << spec.mItemClassName << "for" << spec.mDisplayClassName;
        delete object;
        return nullptr;
    }
    item->SetScene(this);
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    if (!item->SetContent(spec.mDisplayClassName)) {
        delete item;
        return nullptr;
    }
    item->DropMimeData(tokenData);
    item->setGeometry(FitRectInContent(SnapRectToGrid(rect), FitMode::Move));
    connect(item, &WorkbookItem::FocusChanged, this, &WorkbookPageContentScene::OnFocusItemChanged);
    qCDebug(lcWorkbook) << "Add new item: " << spec.mDisplayClassName;
    return item;
}

WorkbookItem* WorkbookPageContentScene::AddNewDisplay(
    const DisplayPluginSpec& spec, const QMimeData& tokenData)
{
    const QString empty = QStringLiteral("LVEmptyElement");
    QList<WorkbookItem*> emptyItems;
    if (spec.mDisplayClassName != empty)
        for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
            if (item->GetDisplayClassName() == empty)
                emptyItems.append(item);

    ZUndoStack* undo = ZUndoStack::Instance();
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier) && !emptyItems.isEmpty()) {
        WorkbookItem* replaced = emptyItems.last();
        WorkbookItem* item = CreateDisplayItem(spec, tokenData, replaced->geometry());
        if (!item)
            return nullptr;
        undo->BeginMacro(WorkbookPageContentSceneNs::Text(10130));
        undo->Push(new ReplaceItemCommand(this, mPage, replaced, item));
        undo->EndMacro();
        return item;
    }

    WorkbookItem* item = CreateDisplayItem(spec, tokenData, sceneRect());
    if (!item)
        return nullptr;
    undo->BeginMacro(WorkbookPageContentSceneNs::Text(10128));
    auto* insert = new InsertItemCommand(this, mPage);
    insert->AddItem(item);
    undo->Push(insert);
    TileItems();
    undo->EndMacro();
    return item;
}

void WorkbookPageContentScene::AddItem(WorkbookItem* item, bool bringToFront)
{
    if (!item)
        return;
    bool known = false;
    for (const auto& held : qAsConst(mItems))
        known = known || held.data() == item;
    if (!known)
        mItems.append(QExplicitlySharedDataPointer<WorkbookItem>(item));
    item->PositionChanged.AddDelegate(
        WorkbookPageContentSceneNs::PositionDelegate(this, &WorkbookPageContentScene::OnItemPositionChanged));
    item->GeometryChanged.AddDelegate(
        WorkbookPageContentSceneNs::GeometryDelegate(this, &WorkbookPageContentScene::OnItemGeometryChanged));
    if (item->scene() != this)
        addItem(item);
    item->show();
    if (QGraphicsWidget* content = item->GetContentWidget())
        content->setFocus(Qt::OtherFocusReason);
    if (bringToFront)
        BringItemToFront(item);
    emit SignalItemAdded(item);
}

void WorkbookPageContentScene::RemoveItem(WorkbookItem* item)
{
    if (!item)
        return;
    if (IEmbeddableContent* content = item->GetContent()) {
        content->SetCurveFitEditor(nullptr);
        content->OnRemovedFromPage();
    }
    item->hide();
    item->PositionChanged.RemoveDelegatesOfHost(this);
    item->GeometryChanged.RemoveDelegatesOfHost(this);
    // Keep the scene's reference until the item has left the scene: it may be
    // the last one.
    QExplicitlySharedDataPointer<WorkbookItem> keep;
    for (int i = 0; i < mItems.size(); ++i)
        if (mItems.at(i).data() == item) {
            keep = mItems.takeAt(i);
            break;
        }
    mSelectedItems.removeAll(item);
    if (item->scene() == this)
        removeItem(item);
}

QList<WorkbookItem*> WorkbookPageContentScene::GetWorkbookItems(Qt::SortOrder order) const
{
    QList<WorkbookItem*> result;
    const QList<QGraphicsItem*> all = items(order);
    for (QGraphicsItem* graphicsItem : all)
        if (auto* item = qgraphicsitem_cast<WorkbookItem*>(graphicsItem))
            result.append(item);
    return result;
}

bool WorkbookPageContentScene::HasSelection() const
{
    return !selectedItems().isEmpty();
}

int WorkbookPageContentScene::GetItemCount() const
{
    return GetWorkbookItems(Qt::DescendingOrder).size();
}

void WorkbookPageContentScene::BringItemToFront(WorkbookItem* item)
{
    if (!item)
        return;
    double z = 0;
    for (WorkbookItem* other : GetWorkbookItems(Qt::DescendingOrder))
        if (other->zValue() >= z)
            z = other->zValue() + 0.001;
    item->setZValue(z);
}

void WorkbookPageContentScene::SlotBringToFront()
{
    const QList<QGraphicsItem*> selected = selectedItems();
    if (!selected.isEmpty())
        if (auto* item = qgraphicsitem_cast<WorkbookItem*>(selected.first()))
            BringItemToFront(item);
}

void WorkbookPageContentScene::SlotSendToBack()
{
    const QList<QGraphicsItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    double z = 0;
    for (WorkbookItem* other : GetWorkbookItems(Qt::DescendingOrder))
        if (other->zValue() <= z)
            z = other->zValue() - 0.001;
    selected.first()->setZValue(z);
}

void WorkbookPageContentScene::SetLocked(bool locked)
{
    if (locked == mLocked)
        return;
    mLocked = locked;
    for (const auto& item : qAsConst(mItems))
        item->SetLocked(locked);
    emit SignalCopyAvailable(HasSelection());
}

ICanvasListenerService* WorkbookPageContentScene::GetCanvasListenerService() const
{
    // The listener services belong to the page's workbook.
    return nullptr;
}

IToolListenerService* WorkbookPageContentScene::GetToolListenerService() const
{
    return nullptr;
}

void WorkbookPageContentScene::ActivatePage()
{
    setFocusItem(nullptr);
    clearSelection();
    for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
        item->OnPageActivated();
}

void WorkbookPageContentScene::DeactivatePage(bool newPageIsBefore)
{
    setFocusItem(nullptr);
    clearSelection();
    for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
        item->OnPageDeactivated(newPageIsBefore);
}

void WorkbookPageContentScene::NotifyPageSwitch(bool newPageIsBefore)
{
    for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
        item->OnPageSwitch(newPageIsBefore);
}

void WorkbookPageContentScene::NotifyItemsRemovedFromScene()
{
    clearSelection();
    for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
        if (IEmbeddableContent* content = item->GetContent())
            content->OnItemRemovedFromScene();
}

void WorkbookPageContentScene::NotifyItemsInsertedIntoScene()
{
    for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
        if (IEmbeddableContent* content = item->GetContent())
            content->OnItemInsertedIntoScene();
}

void WorkbookPageContentScene::SetViewScale(const QTransform& transform)
{
    if (qFuzzyIsNull(transform.m11()) || qFuzzyIsNull(transform.m22()))
        return;
    for (WorkbookItem* item : GetWorkbookItems(Qt::DescendingOrder))
        item->SetInverseViewScale(1.0 / transform.m11(), 1.0 / transform.m22());
}

QString WorkbookPageContentScene::GetMetaData(QString propertyName)
{
    ZPropertyMetaData metaData(propertyName);
    metaData.SetCategoryName(WorkbookPageContentSceneNs::Text(11015));
    const bool front = propertyName == QLatin1String("BringToFront");
    if (front || propertyName == QLatin1String("SendToBack")) {
        metaData.SetDisplayName(front ? 10855 : 10856);
        metaData.SetFacing(PropertyFlags::MenuFacing);
        metaData.SetEnabled(!mSelectedItems.isEmpty() && !mLocked);
        metaData.SetMenuSeparatorAfter(!front);
    }
    return metaData.GetXml();
}

void WorkbookPageContentScene::OnSelectionChanged()
{
    mSelectedItems.clear();
    const QList<QGraphicsItem*> selected = selectedItems();
    for (QGraphicsItem* graphicsItem : selected)
        if (auto* item = qgraphicsitem_cast<WorkbookItem*>(graphicsItem))
            mSelectedItems.append(item);
    emit SignalCopyAvailable(!selected.isEmpty());
    UpdateGuides(QRectF(), nullptr);
}

void WorkbookPageContentScene::OnAddDisplayPaletteItem(
    const QMimeData& displayData, const QMimeData& tokenData)
{
    // The payload may come from another program: only registered types.
    DisplayPluginSpec spec;
    if (DisplayPluginDatabase::Instance()->ReadRegisteredSpec(displayData, spec)) {
        AddNewDisplay(spec, tokenData);
        return;
    }
    DisplayPluginTemplateSpec pageTemplate;
    if (pageTemplate.ReadFromMimeData(displayData))
        AddTemplate(pageTemplate, tokenData, QRectF());
}

void WorkbookPageContentScene::OnFocusItemChanged(WorkbookItem* /*workbookItem*/)
{
    if (!focusItem())
        emit SignalCopyAvailable(HasSelection());
}

void WorkbookPageContentScene::SlotSceneRectChanged(const QRectF& /*rect*/)
{
    for (const auto& item : qAsConst(mItems))
        item->UpdateToolBarPosition();
}

void WorkbookPageContentScene::focusInEvent(QFocusEvent* event)
{
    emit SignalCopyAvailable(HasSelection());
    QGraphicsScene::focusInEvent(event);
}

void WorkbookPageContentScene::focusOutEvent(QFocusEvent* event)
{
    QGraphicsScene::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && reason != Qt::MenuBarFocusReason)
        clearSelection();
}

void WorkbookPageContentScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    mGuidesActive = false;
    QGraphicsScene::mouseReleaseEvent(event);
}

void WorkbookPageContentScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    if (mLocked || event->buttons() == Qt::RightButton) {
        event->ignore();
        return;
    }
    QGraphicsScene::dragEnterEvent(event);
}

void WorkbookPageContentScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    QGraphicsScene::contextMenuEvent(event);
    ShowContextMenu(event);
}

void WorkbookPageContentScene::ShowContextMenu(QGraphicsSceneContextMenuEvent* event)
{
    if (event->isAccepted() || !sceneRect().contains(event->scenePos()))
        return;
    IEmbeddableContent::PropertyObjects objects;
    objects.append(qMakePair(static_cast<QObject*>(this), true));
    const QList<QGraphicsItem*> under
        = items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem* graphicsItem : under) {
        auto* target = qgraphicsitem_cast<WorkbookItem*>(graphicsItem);
        if (!target)
            continue;
        DisplayPluginSpec spec;
        const bool found
            = DisplayPluginDatabase::Instance()->FindDisplayPluginSpec(target->GetDisplayClassName(), spec);
        if (!mLocked || !found || spec.mToolBarWhenLocked) {
            if (IEmbeddableContent* content = target->GetContent())
                content->GetObjectsForPropertyBrowser(objects);
            if (LVDataOptionsProperty* options = target->GetDataOptions())
                objects.append(qMakePair(static_cast<QObject*>(options), true));
            objects.append(qMakePair(static_cast<QObject*>(target), true));
        }
        break;
    }
    ZPropertyContextMenu menu(nullptr);
    menu.SetObjects(objects);
    menu.Show();
    event->accept();
}

void WorkbookPageContentScene::drawBackground(QPainter* painter, const QRectF& /*rect*/)
{
    const QRectF scene = sceneRect();
    const QRectF page = scene.adjusted(-1, -1, 1, 1);
    painter->save();
    if (mDrawShadow) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(QStringLiteral("#444444")));
        painter->drawRect(QRectF(page.x() + page.width(), page.y() + 3, 3, page.height()));
        painter->drawRect(QRectF(page.x() + 3, page.y() + page.height(), page.width(), 3));
    }
    QPen border(QColor(QStringLiteral("#111111")), 1.0);
    if (mOpaquePage) {
        border.setCosmetic(true);
        painter->setPen(border);
        painter->setBrush(Qt::white);
        painter->drawRect(page);
    } else {
        painter->setPen(border);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(scene);
    }
    if (mGuidesActive && !mGuideLines.isEmpty()) {
        painter->setPen(QPen(QColor(42, 127, 255), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        for (const QLineF& line : qAsConst(mGuideLines))
            painter->drawLine(line);
    }
    painter->restore();
}

void WorkbookPageContentScene::drawForeground(QPainter* /*painter*/, const QRectF& /*rect*/) { }

void WorkbookPageContentScene::OnItemPositionChanged(WorkbookItem& /*item*/, const QPointF& /*position*/)
{
    UpdateGuides(QRectF(), nullptr);
}

void WorkbookPageContentScene::OnItemGeometryChanged(WorkbookItem& /*item*/, const QRectF& /*geometry*/)
{
    UpdateGuides(QRectF(), nullptr);
}
