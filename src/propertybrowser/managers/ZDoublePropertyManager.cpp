#include "propertybrowser/managers/ZDoublePropertyManager.h"

#include "base/format/ZNumberFormatter.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

ZDoublePropertyManager::ZDoublePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

QString ZDoublePropertyManager::valueText(const QtProperty* property) const
{
    const auto* zProperty = dynamic_cast<const ZProperty*>(property);
    if (!zProperty)
        return QString();
    bool ok = false;
    const double number = value(property).toDouble(&ok);
    if (!ok)
        return QString();
    ZNumberFormatter formatter;
    if (!ZDoublePropertyManager::SetUpFormatter(*zProperty, formatter))
        return QString();
    const QString suffix = IsMixed(property) ? PropertyUtils::sMixedValueFormat.arg(QString()) : QString();
    return formatter.FormatString(number) + suffix;
}

bool ZDoublePropertyManager::SetUpFormatter(const ZProperty& property, ZNumberFormatter& formatter)
{
    bool precisionOk = false;
    bool exponentOk = false;
    const int precision = property.GetAttribute(QStringLiteral("precision")).toInt(&precisionOk);
    const int exponent = property.GetAttribute(QStringLiteral("exponent")).toInt(&exponentOk);
    if (!precisionOk || !exponentOk)
        return false;
    formatter.SetCommonExponent(exponent);
    formatter.SetFixedPrecision(precision);
    formatter.SetExponentFormat(ExponentStar10Notation);
    return true;
}
