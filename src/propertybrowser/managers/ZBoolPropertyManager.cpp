#include "propertybrowser/managers/ZBoolPropertyManager.h"

#include "propertybrowser/metadata/PropertyUtils.h"

ZBoolPropertyManager::ZBoolPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

QIcon ZBoolPropertyManager::valueIcon(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!stored.isValid() || !stored.canConvert<bool>())
        return QIcon();
    // Drawn once per process and shared by every bool property.
    static const QIcon ticked = PropertyUtils::DrawCheckBox(true);
    static const QIcon empty = PropertyUtils::DrawCheckBox(false);
    return stored.toBool() ? ticked : empty;
}
