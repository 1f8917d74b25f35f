#include "propertybrowser/editors/ZIntRangeSliderWidget.h"

#include "gui/services/ZViewSceneTransformer.h"
#include "gui/widgets/ZSlider.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/editors/SliderPopup.h"
#include "propertybrowser/editors/SliderTexts.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QWidgetAction>

ZIntRangeSliderWidget::ZIntRangeSliderWidget(QWidget* parent)
    : ZToolButton(parent)
    , mFrame(new QFrame)
    , mNameLabel(new QLabel(QStringLiteral("Test"), mFrame))
    , mSlider(new ZSlider(Qt::Horizontal, mFrame))
    , mValueLabel(new QLabel(mFrame))
    , mPopup(new QMenu)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    mFrame->setObjectName(QStringLiteral("SliderFrame"));
    mFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(mFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QLabel* label : { mNameLabel, mValueLabel }) {
        label->setObjectName(QStringLiteral("SliderText"));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->hide();
    }
    mValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mSlider->setObjectName(QStringLiteral("PropertySlider"));
    mSlider->setTracking(false);
    mSlider->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(mNameLabel);
    layout->addWidget(mSlider);
    layout->addWidget(mValueLabel);

    mPopup->setFocusPolicy(Qt::NoFocus);
    auto* action = new QWidgetAction(mPopup);
    action->setDefaultWidget(mFrame);
    mPopup->addAction(action);
    mAnimation = new QPropertyAnimation(mPopup, "geometry", this);
    mAnimation->setDuration(250);

    connect(mSlider, &QSlider::valueChanged, this, qOverload<int>(&ZIntRangeSliderWidget::ValueChanged));
    connect(mSlider, &QSlider::sliderPressed, this, &ZIntRangeSliderWidget::sliderPressed);
    connect(mSlider, &QSlider::sliderReleased, this, &ZIntRangeSliderWidget::sliderReleased);
    connect(mSlider, &QSlider::sliderMoved, this, &ZIntRangeSliderWidget::sliderMoved);
    // A drag commits every position it passes.
    connect(this, &ZIntRangeSliderWidget::sliderMoved, this,
        qOverload<int>(&ZIntRangeSliderWidget::ValueChanged));
}

ZIntRangeSliderWidget::~ZIntRangeSliderWidget()
{
    mAnimation->stop();
    delete mPopup; // and with it the slider frame
}

void ZIntRangeSliderWidget::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || !ZPropertyValueTypes::Holds<ZIntRangeButtonType>(value))
        return;
    mValue = value.value<ZIntRangeButtonType>();
    mValuesAreTime = zProperty->AreSliderValuesTime();
    mValueVisible = zProperty->IsSliderValueVisible();
    mNameVisible = zProperty->IsDisplayNameVisible();
    if (mValueVisible)
        mValueLabel->show();
    mValueLabel->setText(SliderTexts::IntegerText(mValue.mValue, mValuesAreTime));
    const int width
        = SliderTexts::TextWidth(font(), SliderTexts::IntegerText(mValue.mMaximum, mValuesAreTime));
    if (width >= 0)
        mValueLabel->setFixedWidth(width);
    if (mNameVisible)
        mNameLabel->show();
    mNameLabel->setText(zProperty->displayName());
    setPopupMode(QToolButton::InstantPopup);
    setIcon(zProperty->GetIcon());
    // The slider only follows the model here; a value it clamps on the way
    // must not come back as an edit.
    const bool wasBlocked = mSlider->blockSignals(true);
    mSlider->setRange(mValue.mMinimum, mValue.mMaximum);
    mSlider->setValue(mValue.mValue);
    mSlider->blockSignals(wasBlocked);
}

void ZIntRangeSliderWidget::ShowValue()
{
    if (mValueVisible) {
        mValueLabel->show();
        mValueLabel->setText(SliderTexts::IntegerText(mValue.mValue, mValuesAreTime));
    }
    if (mNameVisible)
        mNameLabel->show();
    // The slider only follows the model here.
    SliderPopup::Follow(mSlider, mValue.mMinimum, mValue.mMaximum, mValue.mValue);
}

void ZIntRangeSliderWidget::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZIntRangeButtonType>(value))
        return;
    const ZIntRangeButtonType range = value.value<ZIntRangeButtonType>();
    if (range == mValue)
        return;
    mValue = range;
    ShowValue();
}

void ZIntRangeSliderWidget::ValueChanged(int value)
{
    ZIntRangeButtonType changed = mValue;
    changed.mValue = value;
    if (changed == mValue)
        return;
    SetValue(QVariant::fromValue(changed));
    emit ValueChanged();
}

void ZIntRangeSliderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && mPopup && !mPopup->isVisible()
        && ZViewSceneTransformer::Instance() && mFrame) {
        event->accept();
        DropDown();
        return;
    }
    ZToolButton::mouseReleaseEvent(event);
}

void ZIntRangeSliderWidget::DropDown()
{
    SliderPopup::DropDown(this, mPopup, mAnimation, this);
}

bool ZIntRangeSliderWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The first resize would show the popup at full height: it grows from
    // the button's edge instead.
    if (SliderPopup::CollapseFirstResize(this, mPopup, watched, event))
        return true;
    return ZToolButton::eventFilter(watched, event);
}
