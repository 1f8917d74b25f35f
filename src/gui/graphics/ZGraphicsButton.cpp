#include "gui/graphics/ZGraphicsButton.h"

#include "gui/appearance/IGUIAppearance.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTouchEvent>

namespace ZGraphicsButtonNs {

// The left-button scene mouse event of a touch point.
void FillFromTouch(QGraphicsSceneMouseEvent& mouse, const QTouchEvent::TouchPoint& point, QGraphicsItem* item)
{
    mouse.setButton(Qt::LeftButton);
    mouse.setButtons(Qt::LeftButton);
    mouse.setScenePos(point.scenePos());
    mouse.setScreenPos(point.screenPos().toPoint());
    mouse.setLastScenePos(point.lastScenePos());
    mouse.setLastScreenPos(point.lastScreenPos().toPoint());
    mouse.setPos(item->mapFromScene(point.scenePos()));
    mouse.setLastPos(item->mapFromScene(point.lastScenePos()));
    mouse.setButtonDownScenePos(Qt::LeftButton, point.scenePos());
    mouse.setButtonDownScreenPos(Qt::LeftButton, point.screenPos().toPoint());
    mouse.setButtonDownPos(Qt::LeftButton, item->mapFromScene(point.scenePos()));
}

} // namespace ZGraphicsButtonNs

ZGraphicsButton::ZGraphicsButton(QGraphicsItem* parent)
    : QGraphicsWidget(parent)
{
    setAcceptTouchEvents(true);
}

void ZGraphicsButton::SetToolButtonStyle(Qt::ToolButtonStyle style)
{
    mToolButtonStyle = style;
    update();
}

void ZGraphicsButton::SetIcon(const QIcon& icon)
{
    mIcon = icon;
    if (icon.isNull())
        mIconSize.setWidth(0);
    else if (mIconSize.width() <= 0 || mIconSize.height() <= 0)
        mIconSize = QSizeF(32, 32);
    updateGeometry();
    update();
}

void ZGraphicsButton::SetIconSize(const QSize& size)
{
    mIconSize = size;
    updateGeometry();
    update();
}

void ZGraphicsButton::SetText(const QString& text)
{
    mText = text;
    update();
}

void ZGraphicsButton::DetermineActiveRect()
{
    mActiveRect = QRectF((size().width() - mIconSize.width()) / 2, (size().height() - mIconSize.height()) / 2,
        mIconSize.width(), mIconSize.height());
}

QSizeF ZGraphicsButton::sizeHint(Qt::SizeHint which, const QSizeF&) const
{
    if (which == Qt::MaximumSize)
        return QSizeF(16777215, 16777215);
    return mIconSize;
}

void ZGraphicsButton::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QGraphicsWidget::paint(painter, option, widget);
    if (mToolButtonStyle == Qt::ToolButtonTextOnly) {
        const QFont previous = painter->font();
        painter->drawRoundedRect(QRectF(QPointF(0, 0), size()), 5, 5);
        painter->setFont(font());
        painter->drawText(QPointF(0, static_cast<int>((size().height() + font().pointSizeF()) / 2)), mText);
        painter->setFont(previous);
        return;
    }
    if (mToolButtonStyle != Qt::ToolButtonIconOnly || mIcon.isNull() || mIconSize.width() <= 0
        || mIconSize.height() <= 0)
        return;
    DetermineActiveRect();
    const bool wasSmooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QBrush previousBrush = painter->brush();
    if (mChecked)
        painter->setBrush(QBrush(Qt::gray, Qt::SolidPattern));
    if (mShowFrame)
        painter->drawRoundedRect(mActiveRect, 5, 5);
    mIcon.paint(painter, mActiveRect.translated(1, 1).toRect(), Qt::AlignCenter, QIcon::Normal, QIcon::On);
    painter->setBrush(previousBrush);
    if (!wasSmooth)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void ZGraphicsButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QGraphicsWidget::mousePressEvent(event);
    DetermineActiveRect();
    if (mActiveRect.contains(event->pos())) {
        event->accept();
        emit pressed();
    }
}

void ZGraphicsButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QGraphicsWidget::mouseReleaseEvent(event);
    DetermineActiveRect();
    if (!mActiveRect.contains(event->pos()))
        return;
    event->accept();
    emit released();
    if (mButtonStyle == PushButtonStyle) {
        emit clicked(false);
    } else {
        mChecked = !mChecked;
        update();
        emit toggled(mChecked);
    }
}

bool ZGraphicsButton::sceneEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd)
        return QGraphicsWidget::sceneEvent(event);
    auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->touchPoints().isEmpty())
        return true;
    const QTouchEvent::TouchPoint& point = touch->touchPoints().first();
    if (type == QEvent::TouchBegin) {
        QGraphicsSceneMouseEvent mouse(QEvent::GraphicsSceneMousePress);
        ZGraphicsButtonNs::FillFromTouch(mouse, point, this);
        mTouchMoved = false;
        mTouchOffset = QPointF(0, 0);
        mousePressEvent(&mouse);
    } else if (type == QEvent::TouchUpdate) {
        QGraphicsSceneMouseEvent mouse(QEvent::GraphicsSceneMouseMove);
        ZGraphicsButtonNs::FillFromTouch(mouse, point, this);
        mouseMoveEvent(&mouse);
        // The movement is the point's distance from where the touch began.
        mTouchOffset = point.scenePos() - point.startScenePos();
        mTouchMoved = true;
    } else {
        IGUIAppearance* appearance = IGUIAppearance::Instance();
        const double limit = appearance ? appearance->GetSizeMultiplier() : 1;
        const double moved = mTouchOffset.x() * mTouchOffset.x() + mTouchOffset.y() * mTouchOffset.y();
        if (!mTouchMoved || moved < limit * limit) {
            QGraphicsSceneMouseEvent mouse(QEvent::GraphicsSceneMouseRelease);
            ZGraphicsButtonNs::FillFromTouch(mouse, point, this);
            mouseReleaseEvent(&mouse);
        }
        mTouchMoved = false;
    }
    return true;
}
