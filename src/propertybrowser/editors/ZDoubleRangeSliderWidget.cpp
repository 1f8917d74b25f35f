#include "propertybrowser/editors/ZDoubleRangeSliderWidget.h"

#include "gui/widgets/ZDoubleSlider.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/editors/SliderTexts.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

ZDoubleRangeSliderWidget::ZDoubleRangeSliderWidget(QWidget* parent)
    : QWidget(parent)
    , mNameLabel(new QLabel(QStringLiteral("Test"), this))
    , mSlider(new ZDoubleSlider(this, Qt::Horizontal))
    , mValueLabel(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mNameLabel->hide();
    mValueLabel->hide();
    mSlider->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(mNameLabel);
    layout->addWidget(mSlider);
    layout->addWidget(mValueLabel);

    connect(mSlider, &ZDoubleSlider::ValueChanged, this,
        qOverload<double>(&ZDoubleRangeSliderWidget::ValueChanged));
    connect(mSlider, &ZDoubleSlider::SliderPressed, this, &ZDoubleRangeSliderWidget::sliderPressed);
    connect(mSlider, &ZDoubleSlider::SliderReleased, this, &ZDoubleRangeSliderWidget::sliderReleased);
    connect(mSlider, &ZDoubleSlider::SliderMoved, this, &ZDoubleRangeSliderWidget::sliderMoved);
}

void ZDoubleRangeSliderWidget::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || !ZPropertyValueTypes::Holds<ZDoubleRangeType>(value))
        return;
    mValuesAreTime = zProperty->AreSliderValuesTime();
    mValueVisible = zProperty->IsSliderValueVisible();
    mNameVisible = zProperty->IsDisplayNameVisible();
    mValueLabel->setVisible(mValueVisible);
    // A step that is not a positive number would leave the slider without
    // positions: it counts as 1.
    if (!EditorAttributes::ReadDouble(*zProperty, QStringLiteral("singleStep"), mSingleStep)
        || !(mSingleStep > 0.0) || !std::isfinite(mSingleStep))
        mSingleStep = 1.0;
    if (!EditorAttributes::ReadInt(*zProperty, QStringLiteral("precision"), mPrecision))
        mPrecision = 2;
    // The value is held by SetValue, so that a first value other than the
    // starting one sets the slider up.
    SetValue(value);
}

void ZDoubleRangeSliderWidget::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZDoubleRangeType>(value))
        return;
    const ZDoubleRangeType range = value.value<ZDoubleRangeType>();
    if (range == mValue)
        return;
    mValue = range;
    if (mValueVisible) {
        mValueLabel->show();
        mValueLabel->setText(SliderTexts::DoubleText(mValue.mValue, mValuesAreTime, mPrecision));
    }
    if (mNameVisible)
        mNameLabel->show();
    if (mSlider->GetMinimum() != mValue.mMinimum || mSlider->GetMaximum() != mValue.mMaximum)
        mSlider->SetRange(mValue.mMinimum, mValue.mMaximum, mSingleStep);
    mSlider->SetSliderValue(mValue.mValue);
}

void ZDoubleRangeSliderWidget::ValueChanged(double value)
{
    ZDoubleRangeType changed = mValue;
    changed.mValue = value;
    if (changed == mValue)
        return;
    SetValue(QVariant::fromValue(changed));
    emit ValueChanged();
}
