#pragma once

#include "base/types/ZIntRangeWithStateType.h"
#include "gui/widgets/ZToolButton.h"

class QFrame;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QtProperty;
class ZSlider;

// The button editor of integer ranges with a state (ZIntRangeWithStateType):
// the button face switches the state, its arrow drops the slider popup down
// below it (through the view transformer when the button sits on a page, else
// as the button's menu). Commits each click and every new slider position
// while it is dragged. The button owns the popup.
class ZIntRangeWithStateSliderWidget : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZIntRangeWithStateSliderWidget(QWidget* parent = nullptr);
    ~ZIntRangeWithStateSliderWidget() override;

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZIntRangeWithStateType GetValue() const { return mValue; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void ValueChanged();
    void sliderPressed();
    void sliderReleased();
    void sliderMoved(int value);

public slots:
    void ValueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void SlotClicked(bool checked);

private:
    void ShowValue();
    void DropDown();

    ZIntRangeWithStateType mValue;
    bool mValuesAreTime = false;
    bool mValueVisible = false;
    bool mNameVisible = false;
    QFrame* mFrame = nullptr; // the popup's widget
    QLabel* mNameLabel = nullptr;
    ZSlider* mSlider = nullptr;
    QLabel* mValueLabel = nullptr;
    QMenu* mPopup = nullptr; // owned
    QPropertyAnimation* mAnimation = nullptr; // a child
};
