#include "propertybrowser/managers/ZIntRangePropertyManager.h"

#include "base/types/ZIntRangeButtonType.h"
#include "propertybrowser/managers/ZRangeText.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

ZIntRangePropertyManager::ZIntRangePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

ZIntRangePropertyManager::~ZIntRangePropertyManager()
{
    clear();
}

QString ZIntRangePropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!ZPropertyValueTypes::Holds<ZIntRangeButtonType>(stored))
        return QString();
    const ZIntRangeButtonType range = stored.value<ZIntRangeButtonType>();
    return ZRangeText::IntegerLimits(property, range.mMinimum, range.mMaximum);
}
