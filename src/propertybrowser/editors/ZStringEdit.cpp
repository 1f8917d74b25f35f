#include "propertybrowser/editors/ZStringEdit.h"

#include "gui/widgets/ZDoubleValidator.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"

#include <QRegularExpressionValidator>

ZStringEdit::ZStringEdit(QWidget* parent)
    : ZLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &ZStringEdit::SlotEditingFinished);
}

void ZStringEdit::Initialize(QtProperty* property, const QVariant& value)
{
    if (ZProperty* zProperty = EditorAttributes::AsZProperty(property)) {
        const QRegularExpression expression = zProperty->GetRegularExpression();
        if (expression.isValid() && !expression.pattern().isEmpty())
            setValidator(new QRegularExpressionValidator(expression, this));
        // Only the presence of the attribute counts, whatever its value.
        if (zProperty->GetAttribute(QStringLiteral("stringAsDouble")).isValid())
            setValidator(new ZDoubleValidator(this));
    }
    SetValue(value);
}

void ZStringEdit::SetValue(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<QString>())
        return;
    mValue = value.toString();
    const bool wasBlocked = blockSignals(true);
    setText(mValue);
    blockSignals(wasBlocked);
}

void ZStringEdit::SlotEditingFinished()
{
    mValue = text();
    emit ValueChanged();
}
