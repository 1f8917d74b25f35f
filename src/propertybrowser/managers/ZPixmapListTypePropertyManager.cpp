#include "propertybrowser/managers/ZPixmapListTypePropertyManager.h"

#include "base/types/ZPixmapListType.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

ZPixmapListTypePropertyManager::ZPixmapListTypePropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

ZPixmapListTypePropertyManager::~ZPixmapListTypePropertyManager()
{
    clear();
}

QIcon ZPixmapListTypePropertyManager::valueIcon(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!ZPropertyValueTypes::Holds<ZPixmapListType>(stored))
        return QIcon();
    const ZPixmapListType list = stored.value<ZPixmapListType>();
    if (list.mCurrentIndex < 0 || list.mCurrentIndex >= list.mFileNames.size())
        return QIcon();
    return QIcon(list.mFileNames.at(list.mCurrentIndex));
}
