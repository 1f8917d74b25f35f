#include "propertybrowser/managers/ZColorPropertyManager.h"

#include "propertybrowser/metadata/PropertyUtils.h"

#include <QBrush>
#include <QColor>

ZColorPropertyManager::ZColorPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

QIcon ZColorPropertyManager::valueIcon(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!stored.isValid() || !stored.canConvert<QColor>())
        return QIcon();
    return PropertyUtils::BrushValueIcon(QBrush(stored.value<QColor>()));
}
