#pragma once

#include "base/types/ZCommand.h"
#include "gui/widgets/ZToolButton.h"

class QtProperty;

// The button of command properties: each click commits one (empty) command.
class ZCommandButton : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZCommandButton(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZCommand GetValue() const { return ZCommand(); }

signals:
    void ValueChanged();

private slots:
    void SlotClicked();
};
