#include "propertybrowser/editors/ZIntRangeWithStateSliderWidget.h"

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
#include <QStyle>
#include <QWidgetAction>

ZIntRangeWithStateSliderWidget::ZIntRangeWithStateSliderWidget(QWidget* parent)
    : ZToolButton(parent)
    , mFrame(new QFrame)
    , mNameLabel(new QLabel(QStringLiteral("Test"), mFrame))
    , mSlider(new ZSlider(Qt::Horizontal, mFrame))
    , mValueLabel(new QLabel(mFrame))
    , mPopup(new QMenu)
{
    setAutoRaise(true);
    mFrame->setObjectName(QStringLiteral("SliderFrame"));
    mFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(mFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QLabel* label : { mNameLabel, mValueLabel }) {
        label->setObjectName(QStringLiteral("SliderText"));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->setMargin(2);
        label->hide();
    }
    mValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mSlider->setObjectName(QStringLiteral("PropertySlider"));
    mSlider->setTracking(false);
    mSlider->setFocusPolicy(Qt::NoFocus);
    mSlider->setMinimumHeight(0);
    layout->addWidget(mNameLabel);
    layout->addWidget(mSlider);
    layout->addWidget(mValueLabel);

    mPopup->setFocusPolicy(Qt::NoFocus);
    auto* action = new QWidgetAction(mPopup);
    action->setDefaultWidget(mFrame);
    mPopup->addAction(action);
    setMenu(mPopup);
    mAnimation = new QPropertyAnimation(mPopup, "geometry", this);
    mAnimation->setDuration(250);

    connect(
        mSlider, &QSlider::valueChanged, this, qOverload<int>(&ZIntRangeWithStateSliderWidget::ValueChanged));
    connect(mSlider, &QSlider::sliderPressed, this, &ZIntRangeWithStateSliderWidget::sliderPressed);
    connect(mSlider, &QSlider::sliderReleased, this, &ZIntRangeWithStateSliderWidget::sliderReleased);
    connect(mSlider, &QSlider::sliderMoved, this, &ZIntRangeWithStateSliderWidget::sliderMoved);
    // A drag commits every position it passes.
    connect(this, &ZIntRangeWithStateSliderWidget::sliderMoved, this,
        qOverload<int>(&ZIntRangeWithStateSliderWidget::ValueChanged));
    connect(this, &QToolButton::clicked, this, &ZIntRangeWithStateSliderWidget::SlotClicked);
}

ZIntRangeWithStateSliderWidget::~ZIntRangeWithStateSliderWidget()
{
    setMenu(nullptr);
    mAnimation->stop();
    delete mAnimation;
    mAnimation = nullptr;
    delete mPopup; // and with it the slider frame
}

void ZIntRangeWithStateSliderWidget::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || !ZPropertyValueTypes::Holds<ZIntRangeWithStateType>(value))
        return;
    mValue = value.value<ZIntRangeWithStateType>();
    mValuesAreTime = zProperty->AreSliderValuesTime();
    mValueVisible = zProperty->IsSliderValueVisible();
    mNameVisible = zProperty->IsDisplayNameVisible();
    if (mValueVisible)
        mValueLabel->show();
    mValueLabel->setText(SliderTexts::IntegerText(mValue.mValue, mValuesAreTime));
    const int width
        = SliderTexts::TextWidth(font(), SliderTexts::IntegerText(mValue.mMaximum, mValuesAreTime));
    mValueLabel->setFixedWidth(width + 2 * mValueLabel->margin());
    if (mNameVisible)
        mNameLabel->show();
    mNameLabel->setText(zProperty->displayName());
    setCheckable(true);
    setAutoRaise(true);
    setPopupMode(QToolButton::MenuButtonPopup);
    setChecked(mValue.mState);
    setIcon(zProperty->GetIcon());
    // The slider only follows the model here; a value it clamps on the way
    // must not come back as an edit.
    const bool wasBlocked = mSlider->blockSignals(true);
    mSlider->setRange(mValue.mMinimum, mValue.mMaximum);
    mSlider->setValue(mValue.mValue);
    mSlider->blockSignals(wasBlocked);
}

void ZIntRangeWithStateSliderWidget::ShowValue()
{
    if (mValueVisible) {
        mValueLabel->show();
        mValueLabel->setText(SliderTexts::IntegerText(mValue.mValue, mValuesAreTime));
    }
    if (mNameVisible)
        mNameLabel->show();
    if (isCheckable()) {
        const bool wasBlocked = blockSignals(true);
        setChecked(mValue.mState);
        blockSignals(wasBlocked);
    }
    // The slider only follows the model here.
    SliderPopup::Follow(mSlider, mValue.mMinimum, mValue.mMaximum, mValue.mValue);
}

void ZIntRangeWithStateSliderWidget::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZIntRangeWithStateType>(value))
        return;
    const ZIntRangeWithStateType range = value.value<ZIntRangeWithStateType>();
    if (range == mValue)
        return;
    mValue = range;
    ShowValue();
}

void ZIntRangeWithStateSliderWidget::ValueChanged(int value)
{
    ZIntRangeWithStateType changed = mValue;
    changed.mValue = value;
    if (changed == mValue)
        return;
    SetValue(QVariant::fromValue(changed));
    emit ValueChanged();
}

void ZIntRangeWithStateSliderWidget::SlotClicked(bool checked)
{
    mValue.mState = checked;
    emit ValueChanged();
}

void ZIntRangeWithStateSliderWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && menu() && popupMode() == QToolButton::MenuButtonPopup) {
        const QStyleOptionToolButton option = GetStytleOption();
        const QRect arrow
            = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        if (arrow.isValid() && arrow.contains(event->pos()) && ZViewSceneTransformer::Instance() && mFrame) {
            event->accept();
            DropDown();
            return;
        }
    }
    ZToolButton::mousePressEvent(event);
}

void ZIntRangeWithStateSliderWidget::DropDown()
{
    SliderPopup::DropDown(this, mPopup, mAnimation, this);
}

bool ZIntRangeWithStateSliderWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The first resize would show the popup at full height: it grows from
    // the button's edge instead.
    if (SliderPopup::CollapseFirstResize(this, mPopup, watched, event))
        return true;
    return ZToolButton::eventFilter(watched, event);
}
