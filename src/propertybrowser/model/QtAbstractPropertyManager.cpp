#include "propertybrowser/model/QtAbstractPropertyManager.h"

#include "propertybrowser/model/QtProperty.h"

class QtAbstractPropertyManagerPrivate
{
public:
    QSet<QtProperty*> mProperties;
};

namespace QtAbstractPropertyManagerNs {

// A plain property, made only by a manager.
class PlainProperty : public QtProperty
{
public:
    explicit PlainProperty(QtAbstractPropertyManager* manager)
        : QtProperty(manager)
    { }
};

} // namespace QtAbstractPropertyManagerNs

QtAbstractPropertyManager::QtAbstractPropertyManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<QtAbstractPropertyManagerPrivate>())
{ }

QtAbstractPropertyManager::~QtAbstractPropertyManager()
{
    clear();
}

QSet<QtProperty*> QtAbstractPropertyManager::properties() const
{
    return d->mProperties;
}

void QtAbstractPropertyManager::clear()
{
    while (!d->mProperties.isEmpty())
        delete *d->mProperties.cbegin();
}

QtProperty* QtAbstractPropertyManager::addProperty(const QString& name)
{
    QtProperty* property = createProperty();
    if (!property)
        return nullptr;
    property->setPropertyName(name);
    property->setDisplayName(name);
    d->mProperties.insert(property);
    initializeProperty(property);
    return property;
}

bool QtAbstractPropertyManager::hasValue(const QtProperty*) const
{
    return true;
}

QIcon QtAbstractPropertyManager::valueIcon(const QtProperty*) const
{
    return QIcon();
}

QString QtAbstractPropertyManager::valueText(const QtProperty*) const
{
    return QString();
}

void QtAbstractPropertyManager::uninitializeProperty(QtProperty*) { }

QtProperty* QtAbstractPropertyManager::createProperty()
{
    return new QtAbstractPropertyManagerNs::PlainProperty(this);
}

void QtAbstractPropertyManager::ReleaseProperty(QtProperty* property)
{
    if (!d->mProperties.contains(property))
        return;
    emit propertyDestroyed(property);
    uninitializeProperty(property);
    d->mProperties.remove(property);
}
