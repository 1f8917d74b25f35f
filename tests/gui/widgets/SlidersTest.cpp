#include "gui/widgets/ZDoubleSlider.h"
#include "gui/widgets/ZRTLScroller.h"
#include "gui/widgets/ZSlider.h"
#include "gui/widgets/ZStackedLayout.h"

#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace SlidersTestNs {

// Exposes the style geometry of a slider or a scroll bar.
class ProbeSlider : public ZSlider
{
public:
    using ZSlider::ZSlider;
    QRect Part(QStyle::SubControl control)
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
    }
};

class ProbeScroller : public ZRTLScroller
{
public:
    using ZRTLScroller::ZRTLScroller;
    QRect Part(QStyle::SubControl control)
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
    }
};

} // namespace SlidersTestNs

TEST(Sliders, DoubleSliderMapsValuesToSteps)
{
    ZDoubleSlider slider(nullptr, Qt::Horizontal);
    slider.SetRange(10, 0, 3);
    EXPECT_EQ(slider.GetMinimum(), 0);
    EXPECT_EQ(slider.GetMaximum(), 10);
    EXPECT_EQ(slider.GetIntMaximum(), 4);
    EXPECT_EQ(slider.GetSlider()->maximum(), 4);
    EXPECT_EQ(slider.ExternalValue(4), 10); // 12 limited to the maximum
    EXPECT_EQ(slider.ExternalValue(1), 3);
    EXPECT_EQ(slider.SliderValue(4.4), 1);
    EXPECT_EQ(slider.SliderValue(4.5), 2);
    EXPECT_EQ(slider.SliderValue(-50), 0);
    EXPECT_EQ(slider.SliderValue(50), 4);

    QSignalSpy changed(&slider, &ZDoubleSlider::ValueChanged);
    slider.SetSliderValue(7);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toDouble(), 7);
    EXPECT_EQ(slider.GetSlider()->value(), 2);

    // Moving the inner slider reports the value of the step position.
    slider.GetSlider()->setValue(3);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(1).at(0).toDouble(), 9);
    EXPECT_EQ(slider.GetValue(), 9);
}

TEST(Sliders, DoubleSliderClampsAndAlwaysReports)
{
    ZDoubleSlider slider(nullptr, Qt::Horizontal);
    QSignalSpy changed(&slider, &ZDoubleSlider::ValueChanged);
    slider.SetSliderValue(-5);
    slider.SetSliderValue(0);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toDouble(), 0);
    EXPECT_EQ(changed.at(1).at(0).toDouble(), 0);
    slider.SetSliderValue(500);
    EXPECT_EQ(slider.GetValue(), 100);
    EXPECT_EQ(slider.GetSlider()->value(), 100);
}

TEST(Sliders, DoubleSliderRelaysPressAndMove)
{
    ZDoubleSlider slider(nullptr, Qt::Horizontal);
    slider.SetRange(0, 1, 0.1);
    slider.resize(200, 30);
    slider.show();
    QSignalSpy pressed(&slider, &ZDoubleSlider::SliderPressed);
    QSignalSpy released(&slider, &ZDoubleSlider::SliderReleased);
    QSignalSpy moved(&slider, &ZDoubleSlider::SliderMoved);
    QSlider* inner = slider.GetSlider();
    inner->setSliderDown(true);
    inner->setSliderPosition(5);
    inner->setSliderDown(false);
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_EQ(released.size(), 1);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_DOUBLE_EQ(moved.at(0).at(0).toDouble(), 0.5);
}

TEST(Sliders, GrooveClickJumpsToThePointer)
{
    SlidersTestNs::ProbeSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(300, 30);
    slider.show();
    const QRect groove = slider.Part(QStyle::SC_SliderGroove);
    const QRect handle = slider.Part(QStyle::SC_SliderHandle);
    const int span = groove.width() - handle.width();
    const int x = groove.left() + span * 3 / 4;
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, groove.center().y()));
    EXPECT_EQ(slider.value(), QStyle::sliderValueFromPosition(0, 100, x - groove.left(), span, false));
    EXPECT_GT(slider.value(), 60);

    // A press on the handle starts a drag and leaves the value alone.
    const int before = slider.value();
    const QRect handleNow = slider.Part(QStyle::SC_SliderHandle);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, handleNow.center());
    EXPECT_TRUE(slider.isSliderDown());
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, handleNow.center());
    EXPECT_EQ(slider.value(), before);
}

TEST(Sliders, RightToLeftScrollerArrowsStepMirrored)
{
    SlidersTestNs::ProbeScroller bar;
    bar.setRange(0, 100);
    bar.setValue(50);
    bar.resize(300, 20);
    bar.show();
    EXPECT_EQ(bar.objectName(), QStringLiteral("ZRTLScroller"));
    const QRect sub = bar.Part(QStyle::SC_ScrollBarSubLine);
    const QRect add = bar.Part(QStyle::SC_ScrollBarAddLine);
    ASSERT_TRUE(sub.isValid());
    ASSERT_TRUE(add.isValid());
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, sub.center());
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, sub.center());
    EXPECT_EQ(bar.value(), 51);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, add.center());
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, add.center());
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, add.center());
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, add.center());
    EXPECT_EQ(bar.value(), 49);

    // A bar without a range ignores presses.
    bar.setRange(5, 5);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, sub.center());
    EXPECT_EQ(bar.value(), 5);
}

TEST(Sliders, RightToLeftScrollerDragsMirrored)
{
    SlidersTestNs::ProbeScroller bar;
    bar.setRange(0, 100);
    bar.setValue(50);
    bar.resize(300, 20);
    bar.show();
    const QPoint handle = bar.Part(QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, handle);
    QMouseEvent move(
        QEvent::MouseMove, QPointF(handle + QPoint(30, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, handle + QPoint(30, 0));
    EXPECT_LT(bar.value(), 50);
}

TEST(Sliders, StackedLayoutShowsTheCurrentItem)
{
    QGraphicsScene scene;
    auto* host = new QGraphicsWidget;
    scene.addItem(host);
    auto* layout = new ZStackedLayout(host);
    host->setLayout(layout);
    EXPECT_EQ(layout->currentIndex(), -1);
    QGraphicsWidget* pages[3];
    for (auto*& page : pages) {
        page = new QGraphicsWidget(host);
        page->setPreferredSize(40, 30);
        layout->addItem(page);
    }
    EXPECT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->currentIndex(), 2);

    layout->setCurrentIndex(0);
    EXPECT_EQ(layout->currentWidget(), pages[0]);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[2]->isVisible());
    EXPECT_EQ(layout->sizeHint(Qt::PreferredSize), QSizeF(40, 30));
    EXPECT_EQ(layout->sizeHint(Qt::MinimumSize), QSizeF(0, 0));
    EXPECT_EQ(layout->sizeHint(Qt::MaximumSize), QSizeF(16777215, 16777215));

    layout->setCurrentIndex(7);
    EXPECT_EQ(layout->currentIndex(), 0);
    layout->setCurrentWidget(new QGraphicsWidget(host));
    EXPECT_EQ(layout->currentIndex(), 0);

    int index = 9;
    layout->validateIndex(index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(layout->widgetAt(9), pages[2]);
    EXPECT_EQ(layout->widgetAt(-1), nullptr);

    layout->setGeometry(QRectF(0, 0, 100, 80));
    for (auto* page : pages)
        EXPECT_EQ(page->geometry(), QRectF(0, 0, 100, 80));

    // ShowAll leaves the previous item visible.
    layout->setStackingMode(ZStackedLayout::ShowAll);
    layout->setCurrentIndex(1);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_TRUE(pages[1]->isVisible());
}

TEST(Sliders, StackedLayoutRemoval)
{
    QGraphicsScene scene;
    auto* host = new QGraphicsWidget;
    scene.addItem(host);
    auto* layout = new ZStackedLayout(host);
    host->setLayout(layout);
    QGraphicsWidget* pages[4];
    for (auto*& page : pages) {
        page = new QGraphicsWidget(host);
        layout->addItem(page);
    }
    for (int i : { 0, 1, 2, 3, 1 })
        layout->setCurrentIndex(i);
    // Removing the current item: the following one takes its index, unshown.
    layout->removeAt(1);
    EXPECT_EQ(layout->currentIndex(), 1);
    EXPECT_EQ(layout->itemAt(1), pages[2]);
    EXPECT_FALSE(pages[2]->isVisible());

    // Removing an item before the current one keeps the number, which then
    // names the following item.
    layout->removeItem(pages[0]);
    EXPECT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->currentIndex(), 1);
    EXPECT_EQ(layout->currentWidget(), pages[3]);

    // Removing the last current item moves back one.
    layout->removeAt(1);
    EXPECT_EQ(layout->currentIndex(), 0);
    layout->removeAt(0);
    EXPECT_EQ(layout->currentIndex(), -1);
    EXPECT_EQ(layout->sizeHint(Qt::PreferredSize), QSizeF(-1, -1));
    layout->removeAt(0);
    layout->removeItem(pages[1]);
    EXPECT_EQ(layout->count(), 0);
}
