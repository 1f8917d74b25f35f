#include "propertybrowser/editors/ZScientificNumberEditor.h"

#include "base/format/ZNumberFormatter.h"
#include "gui/widgets/ZDoubleValidator.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <limits>

ZScientificNumberEditor::ZScientificNumberEditor(QWidget* parent)
    : QLineEdit(parent)
    , mValidator(new ZDoubleValidator(
          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0, this))
{
    mValidator->setNotation(QDoubleValidator::ScientificNotation);
    setValidator(mValidator);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QLineEdit::editingFinished, this, &ZScientificNumberEditor::SlotEditingFinished);
}

QString ZScientificNumberEditor::Format(double number) const
{
    ZNumberFormatter formatter;
    formatter.SetFixedPrecision(mPrecision);
    formatter.SetSuperscriptExponent(false);
    formatter.SetExponentFormat(ExponentStar10Notation);
    formatter.SetCommonExponent(mExponent);
    return formatter.FormatString(number);
}

void ZScientificNumberEditor::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    if (!zProperty || !ZPropertyValueTypes::Holds<ZDoubleType>(value))
        return;
    mValue = value.value<ZDoubleType>();
    EditorAttributes::ReadInt(*zProperty, QStringLiteral("precision"), mPrecision);
    EditorAttributes::ReadInt(*zProperty, QStringLiteral("exponent"), mExponent);
    double minimum = 0.0;
    double maximum = 0.0;
    if (EditorAttributes::ReadDouble(*zProperty, QStringLiteral("minimum"), minimum)
        && EditorAttributes::ReadDouble(*zProperty, QStringLiteral("maximum"), maximum))
        mValidator->setRange(minimum, maximum, mPrecision);
    else
        mValidator->setDecimals(mPrecision);
    if (mValue.mText.isEmpty())
        mValue.mText = Format(mValue.mValue);
    SetValue(QVariant::fromValue(mValue));
}

void ZScientificNumberEditor::SetValue(const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZDoubleType>(value))
        return;
    mValue = value.value<ZDoubleType>();
    setText(mValue.mText.isEmpty() ? Format(mValue.mValue) : mValue.mText);
}

void ZScientificNumberEditor::SlotEditingFinished()
{
    bool error = false;
    const QString typed = text();
    const double number = ZNumberFormatter::StringToNumber(typed, &error);
    if (error) {
        if (!mValue.mText.isEmpty()) {
            setText(mValue.mText);
        } else {
            ZNumberFormatter plain;
            plain.SetSuperscriptExponent(false);
            setText(plain.FormatString(mValue.mValue));
        }
        return;
    }
    mValue.mValue = number;
    mValue.mText = typed;
    emit ValueChanged();
}
