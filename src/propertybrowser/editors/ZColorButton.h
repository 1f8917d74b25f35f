#pragma once

#include "gui/widgets/ZToolButton.h"

#include <QColor>

class QtProperty;

// The button editor of colour properties: shows the property's icon and
// opens the colour dialog; commits every valid colour the dialog returns.
class ZColorButton : public ZToolButton
{
    Q_OBJECT

public:
    explicit ZColorButton(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    QColor GetValue() const { return mValue; }

public slots:
    void SetValue(const QVariant& value);

signals:
    void ValueChanged();

private slots:
    void SlotClicked();

private:
    QColor mValue;
};
