#include "propertybrowser/editors/SliderPopup.h"

#include "gui/services/ZViewSceneTransformer.h"

#include <QMenu>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QSlider>

namespace SliderPopup {

void DropDown(QWidget* button, QMenu* popup, QPropertyAnimation* animation, QObject* filter)
{
    ZViewSceneTransformer* transformer = ZViewSceneTransformer::Instance();
    if (!transformer)
        return;
    const QSize hint = popup->sizeHint();
    const QPoint below = transformer->GetGlobalPosition(button, QPoint(0, button->height() - 1));
    const int x = below.x() - (hint.width() - button->width()) / 2;
    animation->setStartValue(QRect(x, below.y(), hint.width(), 0));
    animation->setEndValue(QRect(x, below.y(), hint.width(), hint.height()));
    animation->start();
    popup->installEventFilter(filter);
    popup->exec();
}

bool CollapseFirstResize(QObject* filter, QMenu* popup, QObject* watched, QEvent* event)
{
    if (watched != popup || event->type() != QEvent::Resize)
        return false;
    popup->removeEventFilter(filter);
    popup->resize(static_cast<QResizeEvent*>(event)->size().width(), 0);
    return true;
}

void Follow(QSlider* slider, int minimum, int maximum, int value)
{
    const bool wasBlocked = slider->blockSignals(true);
    if (slider->minimum() != minimum || slider->maximum() != maximum)
        slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->blockSignals(wasBlocked);
}

} // namespace SliderPopup
