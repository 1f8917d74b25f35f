#include "propertybrowser/managers/ZIntPropertyManager.h"

#include "base/format/ZNumberFormatter.h"
#include "propertybrowser/metadata/PropertyUtils.h"

ZIntPropertyManager::ZIntPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

QString ZIntPropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    bool ok = false;
    const int number = stored.toInt(&ok);
    if (!ok)
        return QString();
    if (IsMixed(property))
        return PropertyUtils::sMixedValueFormat.arg(number, 0, 10, QLatin1Char(' '));
    return ZNumberFormatter::IntegerToString(number, false, false);
}
