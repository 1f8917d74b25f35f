#include "gui/widgets/ZRTLScroller.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

ZRTLScroller::ZRTLScroller(QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("ZRTLScroller"));
    setAttribute(Qt::WA_MouseTracking, false);
}

void ZRTLScroller::mousePressEvent(QMouseEvent* event)
{
    mPressPoint = event->pos();
    if (minimum() == maximum() || !(event->buttons() & event->button()))
        return;
    const bool middleAbsolute
        = style()->styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, nullptr, this);
    if (!(event->button() == Qt::LeftButton || (middleAbsolute && event->button() == Qt::MiddleButton)))
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle::SubControl control
        = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->pos(), this);
    if (control == QStyle::SC_ScrollBarSubLine)
        triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (control == QStyle::SC_ScrollBarAddLine)
        triggerAction(QAbstractSlider::SliderSingleStepSub);
    else
        QScrollBar::mousePressEvent(event);
}

void ZRTLScroller::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
}

void ZRTLScroller::mouseMoveEvent(QMouseEvent* event)
{
    const int dx = event->pos().x() - mPressPoint.x();
    const QPointF local(event->localPos().x() - 2 * dx, event->localPos().y());
    const QPointF screen(event->screenPos().x() - 2 * dx, event->screenPos().y());
    QMouseEvent mirrored(
        QEvent::MouseMove, local, local, screen, event->button(), event->buttons(), event->modifiers());
    QScrollBar::mouseMoveEvent(&mirrored);
}
