#include "propertybrowser/managers/ZPropertyManagerBase.h"

#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QHash>
#include <QMultiHash>

class ZPropertyManagerBasePrivate
{
public:
    QMultiHash<QString, QtProperty*> mPropertiesByName;
    QHash<const QtProperty*, QVariant> mValues;
};

ZPropertyManagerBase::ZPropertyManagerBase(QObject* parent)
    : QtAbstractPropertyManager(parent)
    , d(std::make_unique<ZPropertyManagerBasePrivate>())
{
    // Values are compared through QVariant, which needs the value types'
    // own equality registered before the first comparison.
    ZPropertyValueTypes::Register();
}

ZPropertyManagerBase::~ZPropertyManagerBase()
{
    // The base destructor deletes the remaining properties; their release
    // then finds nothing to drop here.
    d->mPropertiesByName.clear();
    d->mValues.clear();
}

QVariant ZPropertyManagerBase::value(const QtProperty* property) const
{
    return d->mValues.value(property);
}

QList<QtProperty*> ZPropertyManagerBase::ContainsProperty(const QString& name) const
{
    return d->mPropertiesByName.values(name);
}

bool ZPropertyManagerBase::HoldsProperty(const QtProperty* property) const
{
    return d->mValues.contains(property);
}

void ZPropertyManagerBase::StoreValue(const QtProperty* property, const QVariant& value)
{
    auto stored = d->mValues.find(property);
    if (stored != d->mValues.end())
        stored.value() = value;
}

void ZPropertyManagerBase::SetValue(QtProperty* property, const QVariant& value)
{
    auto stored = d->mValues.find(property);
    if (stored == d->mValues.end() || stored.value() == value)
        return;
    stored.value() = value;
    emit propertyChanged(property);
    emit ValueChanged(property, value);
    emit ValueChanged(property);
}

void ZPropertyManagerBase::UpdateValue(QtProperty* property, const QVariant& value)
{
    auto stored = d->mValues.find(property);
    if (stored == d->mValues.end() || stored.value() == value)
        return;
    stored.value() = value;
    emit propertyChanged(property);
    emit UpdateUI(property);
}

void ZPropertyManagerBase::ReinitializeUI(QtProperty* property, const QVariant& value, bool)
{
    auto stored = d->mValues.find(property);
    if (stored == d->mValues.end())
        return;
    stored.value() = value;
    emit propertyChanged(property);
    emit ReinitializePropertyUI(property);
}

bool ZPropertyManagerBase::IsMixed(const QtProperty* property)
{
    const auto* zProperty = dynamic_cast<const ZProperty*>(property);
    return zProperty && zProperty->IsDuplicateValue();
}

QIcon ZPropertyManagerBase::valueIcon(const QtProperty*) const
{
    return QIcon();
}

QString ZPropertyManagerBase::valueText(const QtProperty* property) const
{
    return IsMixed(property) ? PropertyUtils::sMixedValueLabel : QString();
}

void ZPropertyManagerBase::initializeProperty(QtProperty* property)
{
    d->mValues.insert(property, QVariant());
    d->mPropertiesByName.insert(property->propertyName(), property);
}

void ZPropertyManagerBase::uninitializeProperty(QtProperty* property)
{
    d->mValues.remove(property);
    d->mPropertiesByName.remove(property->propertyName());
}

QtProperty* ZPropertyManagerBase::createProperty()
{
    return new ZProperty(this);
}
