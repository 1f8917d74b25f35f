#include "app/workbook/items/WorkbookItemToolbar.h"

#include "app/workbook/api/IEmbeddableContent.h"
#include "app/workbook/items/LVDisplayTitle.h"
#include "app/workbook/items/WorkbookItem.h"
#include "app/workbook/scene/WorkbookPageContentScene.h"
#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/text/ZResourceManager.h"
#include "base/xml/DomUtils.h"
#include "propertybrowser/controller/ZPropertyContextMenu.h"
#include "propertybrowser/controller/ZPropertyToolBar.h"
#include "propertybrowser/metadata/MetaObjectUtils.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QDomElement>
#include <QGraphicsView>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace WorkbookItemToolbarNs {
int sFadeDuration = 200;

const QString StyleSheet = QStringLiteral(
    "#WorkbookItemToolbar     { background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(245,245,245,%1), stop:1 rgba(221,221,221,%1));border: 1px solid transparent; }");
} // namespace WorkbookItemToolbarNs

void WorkbookItemToolbar::SetFadeDuration(int milliseconds)
{
    WorkbookItemToolbarNs::sFadeDuration = milliseconds;
}

WorkbookItemToolbar::WorkbookItemToolbar(WorkbookPageContentScene* scene, WorkbookItem* item)
    : mScene(scene)
    , mItem(item)
{
    const bool viewLocked = !scene || scene->IsLocked();
    mPropertyToolBar = new ZPropertyToolBar(QPoint(0, 0), viewLocked, this);
    mPropertyToolBar->installEventFilter(this);
    connect(mPropertyToolBar, &ZPropertyToolBar::SignalMouseButtonPressed, this,
        &WorkbookItemToolbar::SlotMouseButtonPressed);

    IEmbeddableContent::PropertyObjects objects;
    IEmbeddableContent* content = item ? item->GetContent() : nullptr;
    if (content)
        content->GetObjectsForPropertyBrowser(objects);
    if (item) {
        objects.append(qMakePair(static_cast<QObject*>(item), true));
        if (LVDisplayTitle* title = item->GetTitle())
            objects.append(qMakePair(static_cast<QObject*>(title), true));
    }
    mPropertyToolBar->SetObjects(objects);
    mPropertyToolBar->SetViewButtonToolTip(ZResourceManager::sInstance.LoadStringResource(10073));

    QObject* contentObject = item ? item->GetContentWidget() : nullptr;
    mHasToolBarProperties = MetaObjectUtils::HasProperties(contentObject, PropertyFlags::ToolBarFacing)
        || MetaObjectUtils::HasProperties(item, PropertyFlags::ToolBarFacing);
    if (mHasToolBarProperties) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(mPropertyToolBar);
        layout->installEventFilter(this);
    }

    if (item) {
        item->PositionChanged.AddDelegate(
            ZTwoArgDelegate<WorkbookItemToolbar, WorkbookItemToolbar, WorkbookItem&, const QPointF&>(
                this, &WorkbookItemToolbar::OnItemPositionChanged));
        item->GeometryChanged.AddDelegate(
            ZTwoArgDelegate<WorkbookItemToolbar, WorkbookItemToolbar, WorkbookItem&, const QRectF&>(
                this, &WorkbookItemToolbar::OnItemGeometryChanged));
        connect(item, &QObject::destroyed, this, &WorkbookItemToolbar::ItemDestroyed);
    }

    setObjectName(QStringLiteral("WorkbookItemToolbar"));
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(100, 25);
    UpdatePosition();

    mFadeAnimation = new QPropertyAnimation(this, "Alpha", this);
    mFadeAnimation->setDuration(WorkbookItemToolbarNs::sFadeDuration);
    mFadeAnimation->setStartValue(0.0);
    mFadeAnimation->setEndValue(1.0);
    connect(mFadeAnimation, &QAbstractAnimation::finished, this, &WorkbookItemToolbar::FadeToolBarFinished);
}

WorkbookItemToolbar::~WorkbookItemToolbar() = default;

void WorkbookItemToolbar::Save(QDomElement& element)
{
    if (!mPropertyToolBar)
        return;
    QDomElement bar = element.ownerDocument().createElement(QStringLiteral("WorkbookToolBar"));
    DomUtils::WriteCheckListType(
        bar, QStringLiteral("VisibleButtons"), mPropertyToolBar->GetToolBarViewState());
    element.appendChild(bar);
}

void WorkbookItemToolbar::Open(QDomElement& element)
{
    ZCheckListType state;
    if (mPropertyToolBar && DomUtils::ReadCheckListType(element, QStringLiteral("VisibleButtons"), state))
        mPropertyToolBar->SetToolBarViewState(state);
}

void WorkbookItemToolbar::UpdatePosition()
{
    if (mFloating || !isVisible())
        return;
    QGraphicsView* view = mScene && mItem ? mScene->GetContentView() : nullptr;
    if (!view) {
        if (mPropertyToolBar)
            mPropertyToolBar->hide();
        return;
    }
    const QRect onScreen = view->mapFromScene(mItem->sceneBoundingRect()).boundingRect();
    const int x = qRound(onScreen.left() + onScreen.width() * 0.5 - width() * 0.5);
    const int y = qRound(onScreen.top() - height() - 5.0);
    QPoint position = view->mapFromScene(view->mapToScene(QPoint(x, y)));
    if (QWidget* parent = parentWidget())
        position = view->viewport()->mapTo(parent, position);
    setGeometry(position.x(), qMax(position.y(), 0), onScreen.width(), minimumHeight());
}

void WorkbookItemToolbar::SetFloating(bool floating)
{
    mFloating = floating;
    SetAlpha(1.0);
}

void WorkbookItemToolbar::FadeIn()
{
    // An overlay bar needs the page's view to lie over.
    if (!parentWidget())
        return;
    if (isHidden()) {
        SetAlpha(0.0);
        show();
    }
    mFadeAnimation->setDuration(WorkbookItemToolbarNs::sFadeDuration);
    if (mFadeAnimation->state() == QAbstractAnimation::Running) {
        mFadeAnimation->pause();
        mFadeAnimation->setDirection(QAbstractAnimation::Forward);
        mFadeAnimation->resume();
    } else {
        mFadeAnimation->setDirection(QAbstractAnimation::Forward);
        mFadeAnimation->start();
    }
}

void WorkbookItemToolbar::FadeOut()
{
    if (mFadeAnimation->state() == QAbstractAnimation::Running) {
        mFadeAnimation->pause();
        mFadeAnimation->setDirection(QAbstractAnimation::Backward);
        mFadeAnimation->resume();
    } else {
        mFadeAnimation->setDuration(WorkbookItemToolbarNs::sFadeDuration);
        mFadeAnimation->setDirection(QAbstractAnimation::Backward);
        mFadeAnimation->start();
    }
}

void WorkbookItemToolbar::SetAlpha(qreal alpha)
{
    mAlpha = alpha;
    QColor colour;
    colour.setAlphaF(qBound(0.0, alpha, 1.0));
    setStyleSheet(WorkbookItemToolbarNs::StyleSheet.arg(colour.alpha()));
    update();
}

ZCheckListType WorkbookItemToolbar::GetToolBarViewState() const
{
    return mPropertyToolBar ? mPropertyToolBar->GetToolBarViewState() : ZCheckListType();
}

void WorkbookItemToolbar::SetToolBarViewState(const ZCheckListType& state)
{
    if (mPropertyToolBar)
        mPropertyToolBar->SetToolBarViewState(state);
}

void WorkbookItemToolbar::StoreViewState()
{
    mStoredViewState = GetToolBarViewState();
}

void WorkbookItemToolbar::RestoreViewState()
{
    SetToolBarViewState(mStoredViewState);
}

void WorkbookItemToolbar::SetToolBarViewLocked(bool locked)
{
    if (mPropertyToolBar)
        mPropertyToolBar->SetToolBarViewLocked(locked);
}

bool WorkbookItemToolbar::IsToolBarViewLocked() const
{
    return mPropertyToolBar && mPropertyToolBar->IsToolBarViewLocked();
}

void WorkbookItemToolbar::SetToolBarViewEnabled(bool enabled)
{
    if (mPropertyToolBar)
        mPropertyToolBar->SetToolBarViewEnabled(enabled);
}

void WorkbookItemToolbar::ItemDestroyed(QObject* /*object*/)
{
    mItem = nullptr;
}

void WorkbookItemToolbar::FadeToolBarFinished()
{
    if (mFadeAnimation->direction() == QAbstractAnimation::Backward)
        hide();
}

void WorkbookItemToolbar::SlotMouseButtonPressed()
{
    MouseButtonPressed.Fire(*this);
}

bool WorkbookItemToolbar::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Resize:
    case QEvent::Show:
        UpdatePosition();
        break;
    default:
        break;
    }
    return handled;
}

bool WorkbookItemToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == mPropertyToolBar)
        MouseButtonPressed.Fire(*this);
    return QWidget::eventFilter(watched, event);
}

void WorkbookItemToolbar::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    MouseButtonPressed.Fire(*this);
}

void WorkbookItemToolbar::contextMenuEvent(QContextMenuEvent* event)
{
    if (mFloating || !mItem || (mScene && mScene->IsLocked())) {
        event->ignore();
        return;
    }
    IEmbeddableContent::PropertyObjects objects;
    if (mScene)
        objects.append(qMakePair(static_cast<QObject*>(mScene), true));
    if (IEmbeddableContent* content = mItem->GetContent())
        content->GetObjectsForPropertyBrowser(objects);
    objects.append(qMakePair(static_cast<QObject*>(mItem), true));
    ZPropertyContextMenu menu(nullptr);
    menu.SetObjects(objects);
    menu.Show();
    event->accept();
}

void WorkbookItemToolbar::enterEvent(QEvent* event)
{
    if (!mFloating && mItem && !ItemIsSelected())
        FadeIn();
    QWidget::enterEvent(event);
}

void WorkbookItemToolbar::leaveEvent(QEvent* event)
{
    if (!mFloating && mItem && !ItemIsSelected())
        FadeOut();
    QWidget::leaveEvent(event);
}

void WorkbookItemToolbar::OnItemPositionChanged(WorkbookItem& /*item*/, const QPointF& /*position*/)
{
    UpdatePosition();
}

void WorkbookItemToolbar::OnItemGeometryChanged(WorkbookItem& /*item*/, const QRectF& /*geometry*/)
{
    UpdatePosition();
}

bool WorkbookItemToolbar::ItemIsSelected() const
{
    return mItem && mItem->isSelected();
}

ToolBarProxy::ToolBarProxy(QGraphicsItem* parent)
    : QGraphicsProxyWidget(parent)
{ }

bool ToolBarProxy::collidesWithPath(const QPainterPath& path, Qt::ItemSelectionMode mode) const
{
    QPainterPath own;
    if (mode == Qt::IntersectsItemBoundingRect || mode == Qt::ContainsItemBoundingRect)
        own.addRect(boundingRect());
    else
        own = shape();
    if (own.isEmpty())
        return false;
    const bool intersect = mode == Qt::IntersectsItemShape || mode == Qt::IntersectsItemBoundingRect;
    return intersect ? path.intersects(own) : path.contains(own);
}
