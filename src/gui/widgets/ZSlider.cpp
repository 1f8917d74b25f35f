#include "gui/widgets/ZSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

ZSlider::ZSlider(QWidget* parent)
    : QSlider(parent)
{ }

ZSlider::ZSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{ }

void ZSlider::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPoint point = event->localPos().toPoint();
    const QStyle::SubControl control
        = style()->hitTestComplexControl(QStyle::CC_Slider, &option, point, this);
    if (control != QStyle::SC_SliderGroove) {
        QSlider::mousePressEvent(event);
        return;
    }
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    int start = 0;
    int span = 0;
    int position = 0;
    if (orientation() == Qt::Horizontal) {
        start = groove.left();
        span = groove.width() - handle.width();
        position = point.x();
    } else {
        start = groove.top();
        span = groove.height() - handle.height();
        position = point.y();
    }
    setValue(
        QStyle::sliderValueFromPosition(minimum(), maximum(), position - start, span, option.upsideDown));
    event->accept();
}
