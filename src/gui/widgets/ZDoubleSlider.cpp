#include "gui/widgets/ZDoubleSlider.h"

#include <QHBoxLayout>
#include <QSlider>

#include <cmath>

ZDoubleSlider::ZDoubleSlider(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent)
    , mSlider(new QSlider(orientation, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mSlider);
    mSlider->setPageStep(1);
    mSlider->installEventFilter(this);
    connect(mSlider, &QSlider::valueChanged, this, &ZDoubleSlider::SliderValueChanged);
    connect(mSlider, &QSlider::sliderMoved, this, &ZDoubleSlider::SliderValueMoved);
    connect(mSlider, &QSlider::sliderPressed, this, &ZDoubleSlider::SliderPressed);
    connect(mSlider, &QSlider::sliderReleased, this, &ZDoubleSlider::SliderReleased);
    UpdateSlider();
}

void ZDoubleSlider::SetRange(double a, double b, double step)
{
    mMinimum = qMin(a, b);
    mMaximum = qMax(a, b);
    mStep = step;
    AdjustIntMaximum();
    UpdateSlider();
}

void ZDoubleSlider::AdjustIntMaximum()
{
    mIntMaximum = static_cast<int>(std::ceil((mMaximum - mMinimum) / mStep));
}

void ZDoubleSlider::SetSliderValue(double value)
{
    mValue = qBound(mMinimum, value, mMaximum);
    UpdateSlider();
    emit ValueChanged(mValue);
}

void ZDoubleSlider::UpdateSlider()
{
    const bool wasBlocked = mSlider->blockSignals(true);
    mSlider->setRange(0, static_cast<int>(mIntMaximum));
    mSlider->setValue(SliderValue(mValue));
    mSlider->blockSignals(wasBlocked);
}

int ZDoubleSlider::SliderValue(double value) const
{
    double position = (value - mMinimum) / mStep;
    position = qMax(qMin(position, mIntMaximum), 0.0);
    return static_cast<int>(std::floor(position + 0.5));
}

double ZDoubleSlider::ExternalValue(int position) const
{
    return qMin(mMinimum + qMax(position * mStep, 0.0), mMaximum);
}

void ZDoubleSlider::SliderValueChanged(int position)
{
    mValue = ExternalValue(position);
    emit ValueChanged(mValue);
}

void ZDoubleSlider::SliderValueMoved(int position)
{
    mValue = ExternalValue(position);
    emit SliderMoved(mValue);
}

bool ZDoubleSlider::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
