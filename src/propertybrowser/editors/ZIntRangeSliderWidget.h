#pragma once

#include "base/types/ZIntRangeButtonType.h"
#include "gui/widgets/ZToolButton.h"

class QFrame;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QtProperty;
class ZSlider;

// The button editor of integer ranges (ZIntRangeButtonType): a button whose
// slider drops down in a popup below it when the button sits on a page
// (a view transformer exists). Commits every new slider position while it is
// dragged. The button owns the popup.
class ZIntRangeSliderWidget : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZIntRangeSliderWidget(QWidget* parent = nullptr);
    ~ZIntRangeSliderWidget() override;

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZIntRangeButtonType GetValue() const { return mValue; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void ValueChanged();
    void sliderPressed();
    void sliderReleased();
    void sliderMoved(int value);

public slots:
    void ValueChanged(int value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowValue();
    void DropDown();

    ZIntRangeButtonType mValue;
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
