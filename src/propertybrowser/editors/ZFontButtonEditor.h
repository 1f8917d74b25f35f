#pragma once

#include "propertybrowser/editors/ZFontButton.h"

class QtProperty;

// The button editor of font properties: commits a font chosen in the font
// dialog that differs from the held one.
class ZFontButtonEditor : public ZFontButton
{
    Q_OBJECT

public:
    explicit ZFontButtonEditor(QWidget* parent = nullptr);

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    QFont GetValue() const { return GetFont(); }

signals:
    void ValueChanged();

private slots:
    void SlotFinishedEditingFont();
};
