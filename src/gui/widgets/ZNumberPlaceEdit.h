#pragma once

#include "gui/widgets/ZNumberEdit.h"

// A number field adjusted one decimal place at a time: the digit of the
// current place (a power of ten: 0 units, 1 tens, -1 tenths) is highlighted;
// the up and down keys and the wheel add or subtract one unit of it, the
// left and right keys move it. The value last accepted is kept apart from
// the text while the user types.
class ZNumberPlaceEdit : public ZNumberEdit
{
    Q_OBJECT

public:
    explicit ZNumberPlaceEdit(QWidget* parent = nullptr);
    ZNumberPlaceEdit(double value, int placeValue, QWidget* parent);

    // Refused: the field holds doubles.
    bool SetNumberRange(int bottom, int top) override;
    bool SetNumberRange(double bottom, double top) override;
    bool SetDoubleValue(double value) override;
    bool SetIntegerValue(int value) override;
    using ZNumberEdit::SetDoubleValue;

    // The value last accepted, not the text.
    double GetDoubleValue() const { return mValue; }
    // The text as a number.
    double ReadDoubleValue() const;

    int GetCurrentPlaceValue() const { return mCurrentPlaceValue; }
    int GetMinPlaceValue() const { return mMinPlaceValue; }
    int GetMaxPlaceValue() const { return mMaxPlaceValue; }
    bool SetPlaceValue(int place);
    void SetPlaceValueRange(int minPlace, int maxPlace);
    void SetPlaceValueAndRange(int place, int minPlace, int maxPlace);
    bool IncrementPlaceValue();
    bool DecrementPlaceValue();

    // Step by one unit of the current place; they raise no signal.
    void IncrementValue();
    void DecrementValue();

    void SetHighlightPlaceValue(bool highlight);
    bool IsHighlightingPlaceValue() const { return mHighlightPlaceValue; }
    // Selects the current place's digit, padding the text to show it.
    void HighlightPlaceValue();
    void SetArrowKeysEnabled(bool enabled);
    void SetEnableRangeRail(bool enabled) { mEnableRangeRail = enabled; }

public slots:
    void OnSpecialKeyPressed(Qt::Key key);

signals:
    void ValueChangedByTextEdit();
    void ValueChangedByArrowKey();
    void ValueChangedByWheel();
    void ValueChangedByConstraint();

protected slots:
    void OnEditingFinished();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Connect();
    void Step(int direction);

    bool mHighlightPlaceValue = false;
    bool mArrowKeysEnabled = false;
    bool mEnableRangeRail = true;
    int mCurrentPlaceValue = 0;
    int mMinPlaceValue = -32;
    int mMaxPlaceValue = 32;
    double mValue = 0;
    int mPressCursorPosition = 0;
};
