#pragma once

#include "gui/widgets/ZToolButton.h"

class QtProperty;

// The button editor of bool properties: a checkable auto-raise button that
// commits on every click.
class ZBoolButton : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZBoolButton(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    bool GetValue() const { return mValue; }

signals:
    void ValueChanged();

private slots:
    void SlotClicked(bool checked);

private:
    bool mValue = false;
};
