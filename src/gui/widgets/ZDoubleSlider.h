#pragma once

#include <QWidget>

class QSlider;

// A slider over a range of real numbers in steps: the inner integer slider
// runs over the step positions from the minimum.
class ZDoubleSlider : public QWidget
{
    Q_OBJECT

public:
    ZDoubleSlider(QWidget* parent, Qt::Orientation orientation);

    // The bounds in either order; the value is not clamped here.
    void SetRange(double a, double b, double step);
    // Clamps to the range and always emits ValueChanged.
    void SetSliderValue(double value);
    // Value to inner position, clamped to the positions.
    int SliderValue(double value) const;
    // Inner position to value, without storing it.
    double ExternalValue(int position) const;
    void UpdateSlider();
    void AdjustIntMaximum();

    double GetValue() const { return mValue; }
    double GetMinimum() const { return mMinimum; }
    double GetMaximum() const { return mMaximum; }
    double GetStep() const { return mStep; }
    int GetIntMaximum() const { return static_cast<int>(mIntMaximum); }
    QSlider* GetSlider() const { return mSlider; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void SliderValueChanged(int position);
    void SliderValueMoved(int position);

signals:
    void ValueChanged(double value);
    void SliderMoved(double value);
    void SliderPressed();
    void SliderReleased();

private:
    QSlider* mSlider = nullptr;
    double mIntMaximum = 100;
    double mMinimum = 0;
    double mMaximum = 100;
    double mStep = 1;
    double mValue = 0;
};
