#include "propertybrowser/editors/ZBoolButton.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"

ZBoolButton::ZBoolButton(QWidget* parent)
    : ZToolButton(parent)
{
    setObjectName(QStringLiteral("ZBoolButton"));
    setAutoRaise(true);
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &ZBoolButton::SlotClicked);
}

void ZBoolButton::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || !value.isValid() || !value.canConvert<bool>())
        return;
    if (zProperty->IsDisplayNameVisible()) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(zProperty->displayName());
    }
    setIcon(zProperty->GetIcon());
    mValue = value.toBool();
    setChecked(mValue);
}

void ZBoolButton::SetValue(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<bool>() || value.toBool() == mValue)
        return;
    mValue = value.toBool();
    setChecked(mValue);
}

void ZBoolButton::SlotClicked(bool checked)
{
    SetValue(QVariant(checked));
    emit ValueChanged();
}
