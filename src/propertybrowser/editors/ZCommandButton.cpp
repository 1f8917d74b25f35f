#include "propertybrowser/editors/ZCommandButton.h"

#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"

ZCommandButton::ZCommandButton(QWidget* parent)
    : ZToolButton(parent)
{
    setObjectName(QStringLiteral("ZCommandButton"));
    setAutoRaise(true);
    setCheckable(false);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    connect(this, &QToolButton::clicked, this, &ZCommandButton::SlotClicked);
}

void ZCommandButton::Initialize(QtProperty* property, const QVariant&)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty)
        return;
    if (zProperty->IsDisplayNameVisible()) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(zProperty->displayName());
    }
    setEnabled(zProperty->isEnabled());
    setIcon(zProperty->GetIcon());
}

void ZCommandButton::SetValue(const QVariant&)
{
    // A command carries nothing to show.
}

void ZCommandButton::SlotClicked()
{
    emit ValueChanged();
}
