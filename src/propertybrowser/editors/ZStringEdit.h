#pragma once

#include "gui/widgets/ZLineEdit.h"

class QtProperty;

// The editor of text properties. Commits whenever editing finishes, also
// with an unchanged text. The property's regular expression, or the
// "stringAsDouble" attribute, restricts what can be typed.
class ZStringEdit : public ZLineEdit
{
    Q_OBJECT

public:
    explicit ZStringEdit(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    QString GetValue() const { return mValue; }

signals:
    void ValueChanged();

private slots:
    void SlotEditingFinished();

private:
    QString mValue;
};
