#include "propertybrowser/managers/ZFontPropertyManager.h"

#include "propertybrowser/metadata/PropertyUtils.h"

#include <QFont>

ZFontPropertyManager::ZFontPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

QIcon ZFontPropertyManager::valueIcon(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (stored.userType() != QMetaType::QFont)
        return QIcon();
    return PropertyUtils::FontValueIcon(stored.value<QFont>());
}

QString ZFontPropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (stored.userType() != QMetaType::QFont)
        return QString();
    const QString text = PropertyUtils::FontValueText(stored.value<QFont>());
    return IsMixed(property) ? PropertyUtils::sMixedValueFormat.arg(text) : text;
}
