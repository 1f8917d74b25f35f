#pragma once

#include <QDoubleSpinBox>

class QtProperty;
class ZDoubleValidator;

// The editor of double properties: commits when editing finishes (keyboard
// tracking off). Typed text is checked by the application's number
// validator with the unit suffix kept apart; the wheel is left to the browser.
class ZDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit ZDoubleSpinBox(QWidget* parent = nullptr);

    // Reads "minimum", "maximum", "precision", "singleStep" and "suffix"; a
    // mixed property shows the mixed-value format around the suffix until the
    // next SetValue.
    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    double GetValue() const { return mValue; }

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

signals:
    void ValueChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void EditingFinished();

private:
    double mValue = 0.0;
    QString mSuffix; // a blank and the "suffix" attribute, or empty
    ZDoubleValidator* mValidator = nullptr; // a child
};
