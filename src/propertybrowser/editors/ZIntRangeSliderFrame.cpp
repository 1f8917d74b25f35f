#include "propertybrowser/editors/ZIntRangeSliderFrame.h"

#include "gui/widgets/ZSlider.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/editors/SliderTexts.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

ZIntRangeSliderFrame::ZIntRangeSliderFrame(QWidget* parent)
    : QFrame(parent)
    , mNameLabel(new QLabel(QStringLiteral("Test"), this))
    , mSlider(new ZSlider(Qt::Horizontal, this))
    , mValueLabel(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QLabel* label : { mNameLabel, mValueLabel }) {
        label->setFrameShape(QFrame::NoFrame);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->hide();
    }
    mValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mSlider->setObjectName(QStringLiteral("PropertySlider"));
    mSlider->setTracking(false);
    mSlider->setFocusPolicy(Qt::NoFocus);
    mSlider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(mNameLabel);
    layout->addWidget(mSlider);
    layout->addWidget(mValueLabel);

    connect(mSlider, &QSlider::valueChanged, this, qOverload<int>(&ZIntRangeSliderFrame::ValueChanged));
    connect(mSlider, &QSlider::sliderPressed, this, &ZIntRangeSliderFrame::sliderPressed);
    connect(mSlider, &QSlider::sliderReleased, this, &ZIntRangeSliderFrame::sliderReleased);
    connect(mSlider, &QSlider::sliderMoved, this, &ZIntRangeSliderFrame::SlotSliderMoved);
}

void ZIntRangeSliderFrame::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || !ZPropertyValueTypes::Holds<ZIntRangeSliderType>(value))
        return;
    mValue = value.value<ZIntRangeSliderType>();
    mValuesAreTime = zProperty->AreSliderValuesTime();
    mValueVisible = zProperty->IsSliderValueVisible();
    mNameVisible = zProperty->IsDisplayNameVisible();
    if (mValueVisible)
        mValueLabel->show();
    if (zProperty->GetMaxWidgetWidth() != -1)
        setMaximumWidth(zProperty->GetMaxWidgetWidth());
    if (zProperty->GetMinWidgetWidth() != -1)
        setMinimumWidth(zProperty->GetMinWidgetWidth());
    mValueLabel->setText(SliderTexts::IntegerText(mValue.mValue, mValuesAreTime));
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    mValueLabel->setFixedWidth(
        SliderTexts::TextWidth(font(), SliderTexts::IntegerText(mValue.mMaximum, mValuesAreTime))
        + 2 * frame);
    if (mNameVisible)
        mNameLabel->show();
    mNameLabel->setText(zProperty->displayName());
    // The slider only follows the model here; a value it clamps on the way
    // must not come back as an edit.
    const bool wasBlocked = mSlider->blockSignals(true);
    mSlider->setRange(mValue.mMinimum, mValue.mMaximum);
    mSlider->setValue(mValue.mValue);
    mSlider->blockSignals(wasBlocked);
}

void ZIntRangeSliderFrame::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZIntRangeSliderType>(value))
        return;
    const ZIntRangeSliderType range = value.value<ZIntRangeSliderType>();
    if (range == mValue)
        return;
    mValue = range;
    if (mValueVisible) {
        mValueLabel->show();
        mValueLabel->setText(SliderTexts::IntegerText(mValue.mValue, mValuesAreTime));
    }
    if (mNameVisible)
        mNameLabel->show();
    // The slider only follows the model here; a value it clamps on the way
    // must not come back as an edit.
    const bool wasBlocked = mSlider->blockSignals(true);
    if (mSlider->minimum() != mValue.mMinimum || mSlider->maximum() != mValue.mMaximum)
        mSlider->setRange(mValue.mMinimum, mValue.mMaximum);
    mSlider->setValue(mValue.mValue);
    mSlider->blockSignals(wasBlocked);
}

void ZIntRangeSliderFrame::ValueChanged(int value)
{
    ZIntRangeSliderType changed = mValue;
    changed.mValue = value;
    if (changed == mValue)
        return;
    SetValue(QVariant::fromValue(changed));
    emit ValueChanged();
}

void ZIntRangeSliderFrame::SlotSliderMoved(int value)
{
    mValueLabel->setText(SliderTexts::IntegerText(value, mValuesAreTime));
    emit sliderMoved(value);
}
