#include "propertybrowser/editors/ZColorButton.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"

#include <QApplication>
#include <QColorDialog>

ZColorButton::ZColorButton(QWidget* parent)
    : ZToolButton(parent)
{
    setObjectName(QStringLiteral("ZColorButton"));
    setAutoRaise(true);
    setCheckable(false);
    connect(this, &QToolButton::clicked, this, &ZColorButton::SlotClicked);
}

void ZColorButton::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty)
        return;
    if (zProperty->IsDisplayNameVisible())
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The text is also the dialog's title.
    setText(zProperty->displayName());
    setIcon(zProperty->GetIcon());
    SetValue(value);
}

void ZColorButton::SetValue(const QVariant& value)
{
    if (value.userType() != QMetaType::QColor)
        return;
    mValue = value.value<QColor>();
}

void ZColorButton::SlotClicked()
{
    const QColor color = QColorDialog::getColor(mValue, QApplication::activeModalWidget(), text());
    if (!color.isValid())
        return;
    SetValue(QVariant(color));
    emit ValueChanged();
}
