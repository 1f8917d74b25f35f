#include "propertybrowser/editors/ZDoubleSpinBox.h"

#include "gui/widgets/ZDoubleValidator.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QWheelEvent>

#include <limits>

ZDoubleSpinBox::ZDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
    , mValidator(new ZDoubleValidator(
          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0, this))
{
    mValidator->setNotation(QDoubleValidator::ScientificNotation);
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setKeyboardTracking(false);
    connect(this, &QAbstractSpinBox::editingFinished, this, &ZDoubleSpinBox::EditingFinished);
}

void ZDoubleSpinBox::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!zProperty || !ok)
        return;
    mValue = number;
    const bool wasBlocked = blockSignals(true);

    int decimals = 0;
    if (EditorAttributes::ReadInt(*zProperty, QStringLiteral("precision"), decimals))
        setDecimals(decimals);
    else
        decimals = 0;
    QString suffix;
    if (EditorAttributes::ReadString(*zProperty, QStringLiteral("suffix"), suffix))
        mSuffix = QLatin1Char(' ') + suffix;
    double minimum = 0.0;
    double maximum = 0.0;
    if (EditorAttributes::ReadDouble(*zProperty, QStringLiteral("minimum"), minimum)
        && EditorAttributes::ReadDouble(*zProperty, QStringLiteral("maximum"), maximum)) {
        setRange(minimum, maximum);
        mValidator->setRange(minimum, maximum, decimals);
    } else {
        mValidator->setDecimals(decimals);
    }
    double step = 0.0;
    if (EditorAttributes::ReadDouble(*zProperty, QStringLiteral("singleStep"), step))
        setSingleStep(step);
    setSuffix(zProperty->IsDuplicateValue() ? PropertyUtils::GetMixedValueFormat().arg(mSuffix) : mSuffix);
    setValue(number);
    blockSignals(wasBlocked);
}

void ZDoubleSpinBox::SetValue(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return;
    mValue = number;
    const bool wasBlocked = blockSignals(true);
    setValue(number);
    setSuffix(mSuffix);
    blockSignals(wasBlocked);
}

QValidator::State ZDoubleSpinBox::validate(QString& text, int& pos) const
{
    if (mSuffix.isEmpty())
        return mValidator->validate(text, pos);
    const int at = text.lastIndexOf(mSuffix);
    QString number = at < 0 ? text : text.left(at);
    const QValidator::State state = mValidator->validate(number, pos);
    text = number + mSuffix;
    return state;
}

void ZDoubleSpinBox::fixup(QString& text) const
{
    mValidator->fixup(text);
}

void ZDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void ZDoubleSpinBox::EditingFinished()
{
    mValue = value();
    emit ValueChanged();
}
