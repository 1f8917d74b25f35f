#include "propertybrowser/managers/ZListTypePropertyManager.h"

#include "base/types/ZListType.h"
#include "propertybrowser/metadata/PropertyUtils.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

ZListTypePropertyManager::ZListTypePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

ZListTypePropertyManager::~ZListTypePropertyManager()
{
    clear();
}

QString ZListTypePropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!ZPropertyValueTypes::Holds<ZListType>(stored))
        return QString();
    const ZListType list = stored.value<ZListType>();
    if (list.mCurrentIndex < 0 || list.mCurrentIndex >= list.mNames.size())
        return QString();
    const QString& name = list.mNames.at(list.mCurrentIndex);
    return IsMixed(property) ? PropertyUtils::sMixedValueFormat.arg(name) : name;
}
