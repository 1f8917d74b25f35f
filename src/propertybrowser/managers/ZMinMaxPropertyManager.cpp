#include "propertybrowser/managers/ZMinMaxPropertyManager.h"

#include "base/types/ZIntMinMaxType.h"
#include "propertybrowser/managers/ZIntPropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/managers/ZRangeText.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QHash>

class ZMinMaxPropertyManagerPrivate
{
public:
    ZIntPropertyManager* mLimitManager = nullptr; // a child of the manager
    QHash<const QtProperty*, QtProperty*> mLowerOfProperty;
    QHash<const QtProperty*, QtProperty*> mUpperOfProperty;
    QHash<const QtProperty*, QtProperty*> mPropertyOfLower;
    QHash<const QtProperty*, QtProperty*> mPropertyOfUpper;
};

ZMinMaxPropertyManager::ZMinMaxPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
    , d(std::make_unique<ZMinMaxPropertyManagerPrivate>())
{
    d->mLimitManager = new ZIntPropertyManager(this);
    connect(d->mLimitManager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged),
        this, &ZMinMaxPropertyManager::slotIntChanged);
    connect(d->mLimitManager, &QtAbstractPropertyManager::propertyDestroyed, this,
        &ZMinMaxPropertyManager::slotPropertyDestroyed);
}

ZMinMaxPropertyManager::~ZMinMaxPropertyManager()
{
    clear();
}

ZIntPropertyManager* ZMinMaxPropertyManager::subIntPropertyManager() const
{
    return d->mLimitManager;
}

QString ZMinMaxPropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!ZPropertyValueTypes::Holds<ZIntMinMaxType>(stored))
        return QString();
    const ZIntMinMaxType limits = stored.value<ZIntMinMaxType>();
    return ZRangeText::IntegerLimits(property, limits.mLower, limits.mUpper);
}

void ZMinMaxPropertyManager::initializeProperty(QtProperty* property)
{
    ZPropertyManagerBase::initializeProperty(property);
    const ZIntMinMaxType limits;
    StoreValue(property, QVariant::fromValue(limits));

    // Each limit starts at the whole value's limit, so that the rows show
    // what the property holds.
    QtProperty* lower = d->mLimitManager->addProperty(tr("Lower", "PropertyBrowser"));
    d->mLimitManager->SetValue(lower, QVariant(limits.mLower));
    d->mLowerOfProperty.insert(property, lower);
    d->mPropertyOfLower.insert(lower, property);
    property->addSubProperty(lower);

    QtProperty* upper = d->mLimitManager->addProperty(tr("Upper", "PropertyBrowser"));
    d->mLimitManager->SetValue(upper, QVariant(limits.mUpper));
    d->mUpperOfProperty.insert(property, upper);
    d->mPropertyOfUpper.insert(upper, property);
    property->addSubProperty(upper);
}

void ZMinMaxPropertyManager::uninitializeProperty(QtProperty* property)
{
    if (QtProperty* lower = d->mLowerOfProperty.take(property)) {
        d->mPropertyOfLower.remove(lower);
        delete lower;
    }
    if (QtProperty* upper = d->mUpperOfProperty.take(property)) {
        d->mPropertyOfUpper.remove(upper);
        delete upper;
    }
    ZPropertyManagerBase::uninitializeProperty(property);
}

void ZMinMaxPropertyManager::SetValue(QtProperty* property, const QVariant& value)
{
    if (!dynamic_cast<ZProperty*>(property) || !ZPropertyValueTypes::Holds<ZIntMinMaxType>(value))
        return;
    auto* zProperty = static_cast<ZProperty*>(property);
    const ZIntMinMaxType limits = value.value<ZIntMinMaxType>();
    // A changed limit comes back at once through slotIntChanged, which sets
    // the whole value with that one limit changed.
    QtProperty* lower = d->mLowerOfProperty.value(property);
    QtProperty* upper = d->mUpperOfProperty.value(property);
    if (lower)
        d->mLimitManager->SetValue(lower, QVariant(limits.mLower));
    if (upper)
        d->mLimitManager->SetValue(upper, QVariant(limits.mUpper));
    const QVariant upperName = zProperty->GetAttribute(QStringLiteral("rangeUpperString"));
    if (upper && upperName.canConvert<QString>())
        upper->setDisplayName(upperName.toString());
    const QVariant lowerName = zProperty->GetAttribute(QStringLiteral("rangeLowerString"));
    if (lower && lowerName.canConvert<QString>())
        lower->setDisplayName(lowerName.toString());
    ZPropertyManagerBase::SetValue(property, value);
}

void ZMinMaxPropertyManager::UpdateValue(QtProperty* property, const QVariant& value)
{
    if (!ZPropertyValueTypes::Holds<ZIntMinMaxType>(value))
        return;
    const ZIntMinMaxType limits = value.value<ZIntMinMaxType>();
    if (QtProperty* lower = d->mLowerOfProperty.value(property))
        d->mLimitManager->UpdateValue(lower, QVariant(limits.mLower));
    if (QtProperty* upper = d->mUpperOfProperty.value(property))
        d->mLimitManager->UpdateValue(upper, QVariant(limits.mUpper));
    ZPropertyManagerBase::UpdateValue(property, value);
}

void ZMinMaxPropertyManager::slotIntChanged(QtProperty* sub, const QVariant& value)
{
    if (!value.canConvert<int>())
        return;
    const bool isLower = d->mPropertyOfLower.contains(sub);
    QtProperty* owner = isLower ? d->mPropertyOfLower.value(sub) : d->mPropertyOfUpper.value(sub);
    if (!owner)
        return;
    // A stored value that cannot be read counts as the default limits.
    const QVariant stored = ZPropertyManagerBase::value(owner);
    ZIntMinMaxType limits = ZPropertyValueTypes::Holds<ZIntMinMaxType>(stored)
        ? stored.value<ZIntMinMaxType>()
        : ZIntMinMaxType();
    if (isLower)
        limits.mLower = value.toInt();
    else
        limits.mUpper = value.toInt();
    SetValue(owner, QVariant::fromValue(limits));
}

void ZMinMaxPropertyManager::slotPropertyDestroyed(QtProperty* sub)
{
    if (QtProperty* owner = d->mPropertyOfLower.take(sub)) {
        d->mLowerOfProperty[owner] = nullptr;
        return;
    }
    if (QtProperty* owner = d->mPropertyOfUpper.take(sub))
        d->mUpperOfProperty[owner] = nullptr;
}
