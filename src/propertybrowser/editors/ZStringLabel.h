#pragma once

#include <QLabel>

class QtProperty;

// A read-only text property: a label that shows the value and never commits.
class ZStringLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ZStringLabel(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    QString GetValue() const { return text(); }

signals:
    void ValueChanged();
};
