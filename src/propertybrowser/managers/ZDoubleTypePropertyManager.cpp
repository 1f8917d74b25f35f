#include "propertybrowser/managers/ZDoubleTypePropertyManager.h"

#include "base/format/ZNumberFormatter.h"
#include "base/types/ZDoubleType.h"
#include "propertybrowser/managers/ZDoublePropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

ZDoubleTypePropertyManager::ZDoubleTypePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

QString ZDoubleTypePropertyManager::valueText(const QtProperty* property) const
{
    const auto* zProperty = dynamic_cast<const ZProperty*>(property);
    const QVariant stored = value(property);
    if (!zProperty || stored.userType() != qMetaTypeId<ZDoubleType>())
        return QString();
    ZNumberFormatter formatter;
    if (!ZDoublePropertyManager::SetUpFormatter(*zProperty, formatter))
        return QString();
    const ZDoubleType number = stored.value<ZDoubleType>();
    const QString suffix = IsMixed(property) ? PropertyUtils::sMixedValueFormat.arg(QString()) : QString();
    const QString text = number.mText.isEmpty() ? formatter.FormatString(number.mValue) : number.mText;
    return text + suffix;
}
