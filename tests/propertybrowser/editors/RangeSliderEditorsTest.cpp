#include "doubles/EditorTestSupport.h"
#include "doubles/RecordingTransformer.h"

#include "base/format/ZTimeFormatter.h"
#include "base/types/ZDoubleRangeType.h"
#include "base/types/ZIntRangeButtonType.h"
#include "base/types/ZIntRangeWithStateType.h"
#include "gui/widgets/ZDoubleSlider.h"
#include "gui/widgets/ZSlider.h"
#include "propertybrowser/editors/ZDoubleRangeSliderWidget.h"
#include "propertybrowser/editors/ZIntRangeSliderFrame.h"
#include "propertybrowser/editors/ZIntRangeSliderWidget.h"
#include "propertybrowser/editors/ZIntRangeWithStateSliderWidget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace RangeSliderEditorsTestNs {

template<typename Range> Range MakeRange(int minimum, int maximum, int value)
{
    Range range;
    range.mMinimum = minimum;
    range.mMaximum = maximum;
    range.mValue = value;
    return range;
}

// Drags the slider through the positions and lets it go.
void Drag(QSlider* slider, const QList<int>& positions)
{
    slider->setSliderDown(true);
    for (int position : positions)
        slider->setSliderPosition(position);
    slider->setSliderDown(false);
}

QLabel* ValueLabel(QWidget& editor)
{
    QList<QLabel*> labels = editor.findChildren<QLabel*>();
    return labels.isEmpty() ? nullptr : labels.last();
}

} // namespace RangeSliderEditorsTestNs

using RangeSliderEditorsTest = LvTest::EditorTest;
using RangeSliderEditorsTestNs::MakeRange;

TEST_F(RangeSliderEditorsTest, TimeValuesAreWrittenAsElapsedTimes)
{
    ZProperty* property = NewProperty();
    property->SetSliderValuesAreTime(true);
    property->SetSliderValueVisible(true);
    ZIntRangeSliderFrame frame(nullptr);
    frame.Initialize(property, QVariant::fromValue(MakeRange<ZIntRangeSliderType>(0, 90000, 61500)));
    QLabel* label = RangeSliderEditorsTestNs::ValueLabel(frame);
    ASSERT_NE(label, nullptr);
    ZTimeFormatter formatter(ZTimeFormatter::AlwaysIncludeHours, 3);
    EXPECT_EQ(label->text(), formatter.GetFormattedTimeString(61500));
    const int frameWidth = frame.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    EXPECT_EQ(label->width(),
        QFontMetrics(frame.font()).boundingRect(formatter.GetFormattedTimeString(90000)).width()
            + 2 * frameWidth);
    EXPECT_FALSE(label->isHidden());
}

TEST_F(RangeSliderEditorsTest, PopupSliderCommitsEveryDragPosition)
{
    ZProperty* property = NewProperty();
    property->SetSliderValueVisible(true);
    ZIntRangeSliderWidget button(nullptr);
    QSignalSpy commits(&button, qOverload<>(&ZIntRangeSliderWidget::ValueChanged));
    button.Initialize(property, QVariant::fromValue(MakeRange<ZIntRangeButtonType>(0, 100, 10)));
    // The slider lives in the popup's frame, not under the button.
    ZSlider* slider = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == QStringLiteral("SliderFrame"))
            slider = widget->findChild<ZSlider*>(QStringLiteral("PropertySlider"));
    }
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_FALSE(slider->hasTracking());

    RangeSliderEditorsTestNs::Drag(slider, { 20, 35 });
    ASSERT_EQ(commits.count(), 2);
    EXPECT_EQ(button.GetValue().mValue, 35);

    // The held value leaves the slider alone; a new maximum resets its range.
    slider->blockSignals(true);
    slider->setValue(50);
    slider->blockSignals(false);
    button.SetValue(QVariant::fromValue(MakeRange<ZIntRangeButtonType>(0, 100, 35)));
    EXPECT_EQ(slider->value(), 50);
    button.SetValue(QVariant::fromValue(MakeRange<ZIntRangeButtonType>(0, 40, 35)));
    EXPECT_EQ(slider->maximum(), 40);
    EXPECT_EQ(slider->value(), 35);
    EXPECT_EQ(commits.count(), 2);
}

TEST_F(RangeSliderEditorsTest, PopupDropsDownOnlyOnAPage)
{
    ZIntRangeSliderWidget button(nullptr);
    button.resize(40, 20);
    button.Initialize(NewProperty(), QVariant::fromValue(MakeRange<ZIntRangeButtonType>(0, 100, 10)));

    // No page, no popup.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    LvTest::RecordingTransformer transformer;
    transformer.mOffset = QPoint(7, 3);
    QRect start;
    QRect end;
    QWidget* popup = nullptr;
    LvTest::OnNextPopup([&](QWidget* shown) {
        popup = shown;
        auto* animation = button.findChild<QPropertyAnimation*>();
        start = animation->startValue().toRect();
        end = animation->endValue().toRect();
        shown->close();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_NE(popup, nullptr);
    const QPoint below = button.mapToGlobal(QPoint(0, button.height() - 1)) + QPoint(7, 3);
    const QSize hint = popup->sizeHint();
    EXPECT_EQ(start, QRect(below.x() - (hint.width() - button.width()) / 2, below.y(), hint.width(), 0));
    EXPECT_EQ(end, QRect(start.topLeft(), hint));
}

TEST_F(RangeSliderEditorsTest, StateSliderFaceSwitchesAndArrowOpensTheSlider)
{
    ZIntRangeWithStateSliderWidget button(nullptr);
    button.resize(60, 24);
    QSignalSpy commits(&button, qOverload<>(&ZIntRangeWithStateSliderWidget::ValueChanged));
    ZIntRangeWithStateType value = MakeRange<ZIntRangeWithStateType>(0, 10, 5);
    value.mState = true;
    button.Initialize(NewProperty(), QVariant::fromValue(value));
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.popupMode(), QToolButton::MenuButtonPopup);

    button.click();
    ASSERT_EQ(commits.count(), 1);
    EXPECT_FALSE(button.GetValue().mState);

    // The model's state comes back without a report.
    value.mState = true;
    button.SetValue(QVariant::fromValue(value));
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(commits.count(), 1);

    LvTest::RecordingTransformer transformer;
    const QStyleOptionToolButton option = button.GetStytleOption();
    const QRect arrow
        = button.style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, &button);
    ASSERT_TRUE(arrow.isValid());
    bool opened = false;
    LvTest::OnNextPopup([&](QWidget* shown) {
        opened = shown == button.menu();
        shown->close();
    });
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, arrow.center());
    EXPECT_TRUE(opened);
    EXPECT_EQ(commits.count(), 1);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, arrow.center());
}

TEST_F(RangeSliderEditorsTest, FrameCommitsOnceWhenTheDragEnds)
{
    ZProperty* property = NewProperty();
    property->SetSliderValueVisible(true);
    property->SetMaxWidgetWidth(300);
    ZIntRangeSliderFrame frame(nullptr);
    QSignalSpy commits(&frame, qOverload<>(&ZIntRangeSliderFrame::ValueChanged));
    QSignalSpy moves(&frame, &ZIntRangeSliderFrame::sliderMoved);
    frame.Initialize(property, QVariant::fromValue(MakeRange<ZIntRangeSliderType>(0, 100, 0)));
    EXPECT_EQ(frame.maximumWidth(), 300);
    auto* slider = frame.findChild<ZSlider*>(QStringLiteral("PropertySlider"));
    ASSERT_NE(slider, nullptr);
    QLabel* label = RangeSliderEditorsTestNs::ValueLabel(frame);

    slider->setSliderDown(true);
    slider->setSliderPosition(20);
    EXPECT_EQ(label->text(), QStringLiteral("20"));
    slider->setSliderPosition(60);
    EXPECT_EQ(label->text(), QStringLiteral("60"));
    EXPECT_EQ(commits.count(), 0);
    slider->setSliderDown(false);
    EXPECT_EQ(moves.count(), 2);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(frame.GetValue().mValue, 60);
}

TEST_F(RangeSliderEditorsTest, DoubleSliderTakesItsRangeFromTheFirstOtherValue)
{
    ZProperty* property = NewProperty();
    property->SetAttribute(QStringLiteral("singleStep"), 0.5);
    property->SetAttribute(QStringLiteral("precision"), 1);
    property->SetSliderValueVisible(true);
    ZDoubleRangeSliderWidget editor(nullptr);
    QSignalSpy commits(&editor, qOverload<>(&ZDoubleRangeSliderWidget::ValueChanged));
    auto* slider = editor.findChild<ZDoubleSlider*>();
    ASSERT_NE(slider, nullptr);

    // The starting value: the slider keeps its own range.
    editor.Initialize(property, QVariant::fromValue(ZDoubleRangeType()));
    EXPECT_EQ(slider->GetStep(), 1.0);

    ZDoubleRangeType range;
    range.mMinimum = 1;
    range.mMaximum = 5;
    range.mValue = 2.5;
    editor.SetValue(QVariant::fromValue(range));
    EXPECT_EQ(slider->GetMinimum(), 1.0);
    EXPECT_EQ(slider->GetMaximum(), 5.0);
    EXPECT_EQ(slider->GetStep(), 0.5);
    EXPECT_EQ(slider->GetValue(), 2.5);
    EXPECT_EQ(RangeSliderEditorsTestNs::ValueLabel(editor)->text(), QStringLiteral("2.5"));
    EXPECT_EQ(commits.count(), 0);

    slider->SetSliderValue(4);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(editor.GetValue().mValue, 4.0);

    // A step that is no positive number counts as 1.
    property->SetAttribute(QStringLiteral("singleStep"), 0.0);
    ZDoubleRangeSliderWidget other(nullptr);
    other.Initialize(property, QVariant::fromValue(range));
    EXPECT_EQ(other.findChild<ZDoubleSlider*>()->GetStep(), 1.0);
}
