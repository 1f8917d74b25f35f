#include "propertybrowser/managers/ZDoubleRangePropertyManager.h"

#include "base/types/ZDoubleRangeType.h"
#include "propertybrowser/managers/ZRangeText.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

ZDoubleRangePropertyManager::ZDoubleRangePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

ZDoubleRangePropertyManager::~ZDoubleRangePropertyManager()
{
    clear();
}

QString ZDoubleRangePropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!ZPropertyValueTypes::Holds<ZDoubleRangeType>(stored))
        return QString();
    const ZDoubleRangeType range = stored.value<ZDoubleRangeType>();
    return ZRangeText::DoubleLimits(property, range.mMinimum, range.mMaximum);
}
