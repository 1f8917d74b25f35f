#include "propertybrowser/managers/ZStringPropertyManager.h"

#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

#include <QMap>

class ZStringPropertyManagerPrivate
{
public:
    QMap<const QtProperty*, QRegularExpression> mExpressions;
};

ZStringPropertyManager::ZStringPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
    , d(std::make_unique<ZStringPropertyManagerPrivate>())
{ }

ZStringPropertyManager::~ZStringPropertyManager()
{
    // Release the properties while the expression map still exists.
    clear();
}

void ZStringPropertyManager::SetRegularExpression(QtProperty* property, const QRegularExpression& expression)
{
    d->mExpressions.insert(property, expression);
    ReinitializeUI(property, QVariant(expression), true);
}

QRegularExpression ZStringPropertyManager::GetRegularExpression(QtProperty* property) const
{
    return d->mExpressions.value(property);
}

QString ZStringPropertyManager::valueText(const QtProperty* property) const
{
    if (!dynamic_cast<const ZProperty*>(property))
        return QString();
    if (IsMixed(property))
        return PropertyUtils::sMixedValueLabel;
    const QVariant stored = value(property);
    return stored.canConvert<QString>() ? stored.toString() : QString();
}

void ZStringPropertyManager::uninitializeProperty(QtProperty* property)
{
    d->mExpressions.remove(property);
    ZPropertyManagerBase::uninitializeProperty(property);
}
