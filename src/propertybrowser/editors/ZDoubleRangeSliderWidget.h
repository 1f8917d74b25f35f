#pragma once

#include "base/types/ZDoubleRangeType.h"

#include <QWidget>

class QLabel;
class QtProperty;
class ZDoubleSlider;

// The in-place editor of real ranges (ZDoubleRangeType): a slider of real
// numbers in steps ("singleStep") with the value written to "precision"
// decimals. Commits whenever the slider's value changes.
class ZDoubleRangeSliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZDoubleRangeSliderWidget(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZDoubleRangeType GetValue() const { return mValue; }

signals:
    void ValueChanged();
    void sliderPressed();
    void sliderReleased();
    void sliderMoved(double value);

public slots:
    void ValueChanged(double value);

private:
    ZDoubleRangeType mValue;
    bool mValuesAreTime = false;
    bool mValueVisible = false;
    bool mNameVisible = false;
    double mSingleStep = 1.0;
    int mPrecision = 0;
    QLabel* mNameLabel = nullptr; // a child
    ZDoubleSlider* mSlider = nullptr; // a child
    QLabel* mValueLabel = nullptr; // a child
};
