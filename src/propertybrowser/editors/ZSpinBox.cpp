#include "propertybrowser/editors/ZSpinBox.h"

#include "base/format/ZNumberFormatter.h"
#include "propertybrowser/editors/EditorAttributes.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QWheelEvent>

#include <limits>

ZSpinBox::ZSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this, &ZSpinBox::SlotValueChanged);
}

void ZSpinBox::Initialize(QtProperty* property, const QVariant& value)
{
    ZProperty* zProperty = EditorAttributes::AsZProperty(property);
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!zProperty || !ok)
        return;
    mValue = number;
    const bool wasBlocked = blockSignals(true);
    int minimum = 0;
    int maximum = 0;
    if (EditorAttributes::ReadInt(*zProperty, QStringLiteral("minimum"), minimum)
        && EditorAttributes::ReadInt(*zProperty, QStringLiteral("maximum"), maximum))
        setRange(minimum, maximum);
    int step = 0;
    if (EditorAttributes::ReadInt(*zProperty, QStringLiteral("singleStep"), step))
        setSingleStep(step);
    if (zProperty->IsDuplicateValue())
        setSuffix(PropertyUtils::sMixedValueSpaced);
    setValue(number);
    blockSignals(wasBlocked);
}

void ZSpinBox::SetValue(const QVariant& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        return;
    mValue = number;
    const bool wasBlocked = blockSignals(true);
    setValue(number);
    setSuffix(QString());
    blockSignals(wasBlocked);
}

QString ZSpinBox::textFromValue(int value) const
{
    return ZNumberFormatter::IntegerToString(value, false, false);
}

void ZSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void ZSpinBox::SlotValueChanged(int)
{
    mValue = value();
    emit ValueChanged();
}
