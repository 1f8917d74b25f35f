#include "propertybrowser/managers/ZIntRangeWithStatePropertyManager.h"

#include "base/types/ZIntRangeWithStateType.h"
#include "propertybrowser/managers/ZRangeText.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

ZIntRangeWithStatePropertyManager::ZIntRangeWithStatePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

ZIntRangeWithStatePropertyManager::~ZIntRangeWithStatePropertyManager()
{
    clear();
}

QString ZIntRangeWithStatePropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!ZPropertyValueTypes::Holds<ZIntRangeWithStateType>(stored))
        return QString();
    const ZIntRangeWithStateType range = stored.value<ZIntRangeWithStateType>();
    return ZRangeText::IntegerLimits(property, range.mMinimum, range.mMaximum);
}
