#pragma once

#include <QSpinBox>

class QtProperty;

// The editor of int properties: a spin box over the whole 32-bit range that
// commits every change (keyboard tracking on). The wheel is left to the
// browser, so turning it over a cell scrolls instead of changing the value.
class ZSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ZSpinBox(QWidget* parent = nullptr);

    // Reads "minimum", "maximum" and "singleStep"; a mixed property shows the
    // spaced mixed text as suffix until the next SetValue.
    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    int GetValue() const { return mValue; }

signals:
    void ValueChanged();

protected:
    QString textFromValue(int value) const override;
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void SlotValueChanged(int value);

private:
    int mValue = 0;
};
