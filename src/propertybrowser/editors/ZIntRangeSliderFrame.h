#pragma once

#include "base/types/ZIntRangeButtonType.h"

#include <QFrame>

class QLabel;
class QtProperty;
class ZSlider;

// The in-place editor of integer ranges shown with their value
// (ZIntRangeSliderType): a slider between a name and a value label. The
// label follows a drag; the value commits when the slider is released.
class ZIntRangeSliderFrame : public QFrame
{
    Q_OBJECT

public:
    explicit ZIntRangeSliderFrame(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZIntRangeSliderType GetValue() const { return mValue; }

signals:
    void ValueChanged();
    void sliderPressed();
    void sliderReleased();
    void sliderMoved(int value);

public slots:
    void ValueChanged(int value);

private slots:
    void SlotSliderMoved(int value);

private:
    ZIntRangeSliderType mValue;
    bool mValuesAreTime = false;
    bool mValueVisible = false;
    bool mNameVisible = false;
    QLabel* mNameLabel = nullptr; // a child
    ZSlider* mSlider = nullptr; // a child
    QLabel* mValueLabel = nullptr; // a child
};
