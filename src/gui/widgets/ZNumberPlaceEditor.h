#pragma once

#include <QIcon>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSpinBox;
class QToolButton;
class ZNumberPlaceEdit;

// A place edit with an optional label, a small spinner and two buttons that
// move the place, reporting every value change with how it was made.
class ZNumberPlaceEditor : public QWidget
{
    Q_OBJECT

public:
    // How a value change was made.
    enum InputType { TypedText = 0, ArrowKey = 1, MouseWheel = 2, Spinner = 3, RangeChange = 4 };

    // Builds no controls: every operation then does nothing.
    explicit ZNumberPlaceEditor(QWidget* parent = nullptr);
    ZNumberPlaceEditor(
        QWidget* parent, const QString& label, const QIcon& leftIcon, const QIcon& rightIcon, bool rangeRail);

    bool GetRailValue() const { return mRailValue; }
    void SetRailValue(bool rail);
    bool SetNumberRange(int bottom, int top);
    virtual bool SetNumberRange(double bottom, double top);
    // The place edit holds doubles, so the integer forms change nothing.
    bool SetNumberValues(int minimum, int maximum, int value);
    virtual bool SetNumberValues(double minimum, double maximum, double value);
    virtual bool SetPlaceValueInfo(int minPlace, int maxPlace, int place, bool highlight);
    int GetIntegerValue() const;
    virtual double GetDoubleValue() const;
    virtual void SetDoubleValue(double value);

    ZNumberPlaceEdit* GetNumberPlaceEdit() const { return mNumberPlaceEdit; }
    QSpinBox* GetSpinner() const { return mSpinner; }
    QToolButton* GetLeftButton() const { return mLeftButton; }
    QToolButton* GetRightButton() const { return mRightButton; }
    QLabel* GetLabel() const { return mLabel; }

signals:
    void ValueChanged(double value, int inputType);

protected slots:
    void OnValueChangedByTextEdit();
    void OnValueChangedByArrowKey();
    void OnValueChangedByWheel();
    void OnValueChangedByConstraint();
    void OnSpinnerSpun(int value);
    void OnMovePlaceValueLeft();
    void OnMovePlaceValueRight();

protected:
    QHBoxLayout* GetLayout() const { return mLayout; }

private:
    void CreateControls(const QString& label, const QIcon& leftIcon, const QIcon& rightIcon);
    void CreateNumberPlaceEdit();
    void CreateSpinnerAndPlaceButtons(const QIcon& leftIcon, const QIcon& rightIcon);

    bool mRailValue = false;
    ZNumberPlaceEdit* mNumberPlaceEdit = nullptr;
    QSpinBox* mSpinner = nullptr;
    QToolButton* mLeftButton = nullptr;
    QToolButton* mRightButton = nullptr;
    QLabel* mLabel = nullptr;
    QHBoxLayout* mLayout = nullptr;
};
