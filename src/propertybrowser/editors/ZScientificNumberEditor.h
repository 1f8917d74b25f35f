#pragma once

#include "base/types/ZDoubleType.h"

#include <QLineEdit>

class QtProperty;
class ZDoubleValidator;
class ZNumberFormatter;

// The editor of formatted numbers (ZDoubleType): a line edit that keeps the
// text as typed together with its number, so the model receives the number
// written as the user wrote it. Text that does not parse is put back when
// editing finishes.
class ZScientificNumberEditor : public QLineEdit
{
    Q_OBJECT

public:
    explicit ZScientificNumberEditor(QWidget* parent = nullptr);

    // Reads "minimum", "maximum", "precision" and "exponent".
    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZDoubleType GetValue() const { return mValue; }

signals:
    void ValueChanged();

private slots:
    void SlotEditingFinished();

private:
    // The number as the editor writes it: fixed precision, exponent power,
    // no superscripts.
    QString Format(double number) const;

    ZDoubleType mValue;
    // Until the metadata gives them: three decimals, no power of ten.
    int mExponent = 0;
    int mPrecision = 3;
    ZDoubleValidator* mValidator = nullptr; // a child
};
