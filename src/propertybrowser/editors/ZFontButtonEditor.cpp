#include "propertybrowser/editors/ZFontButtonEditor.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"

ZFontButtonEditor::ZFontButtonEditor(QWidget* parent)
    : ZFontButton(parent)
{
    setAutoRaise(true);
    connect(this, &ZFontButton::FinishedEditingFont, this, &ZFontButtonEditor::SlotFinishedEditingFont);
}

void ZFontButtonEditor::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty)
        return;
    if (zProperty->IsDisplayNameVisible())
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The text is also the dialog's title.
    setText(zProperty->displayName());
    setIcon(zProperty->GetIcon());
    if (value.userType() == QMetaType::QFont)
        SetFont(value.value<QFont>());
}

void ZFontButtonEditor::SetValue(const QVariant& value)
{
    if (value.userType() == QMetaType::QFont && value.value<QFont>() != GetFont())
        SetFont(value.value<QFont>());
}

void ZFontButtonEditor::SlotFinishedEditingFont()
{
    SetValue(QVariant(GetFont()));
    emit ValueChanged();
}
