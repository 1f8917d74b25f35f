#include "propertybrowser/managers/ZCheckListPropertyManager.h"

#include "base/types/ZCheckListType.h"
#include "propertybrowser/managers/ZBoolPropertyManager.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"
#include "propertybrowser/types/ZPropertyValueTypes.h"

#include <QHash>
#include <QList>
#include <QStringList>

class ZCheckListPropertyManagerPrivate
{
public:
    ZBoolPropertyManager* mItemManager = nullptr; // a child of the manager
    // The item sub-properties of a check-list property, in name order; an
    // entry is null after its item was deleted elsewhere.
    QHash<const QtProperty*, QList<QtProperty*>> mItems;
    QHash<const QtProperty*, QtProperty*> mOwnerOfItem;
};

ZCheckListPropertyManager::ZCheckListPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
    , d(std::make_unique<ZCheckListPropertyManagerPrivate>())
{
    d->mItemManager = new ZBoolPropertyManager(this);
    connect(d->mItemManager, qOverload<QtProperty*, const QVariant&>(&ZPropertyManagerBase::ValueChanged),
        this, &ZCheckListPropertyManager::slotBoolListChanged);
    connect(d->mItemManager, &QtAbstractPropertyManager::propertyDestroyed, this,
        &ZCheckListPropertyManager::slotPropertyDestroyed);
}

ZCheckListPropertyManager::~ZCheckListPropertyManager()
{
    clear();
    delete d->mItemManager;
    d->mItemManager = nullptr;
}

ZBoolPropertyManager* ZCheckListPropertyManager::subBoolPropertyManager() const
{
    return d->mItemManager;
}

QString ZCheckListPropertyManager::valueText(const QtProperty* property) const
{
    const QVariant stored = value(property);
    if (!dynamic_cast<const ZProperty*>(property) || !ZPropertyValueTypes::Holds<ZCheckListType>(stored))
        return QString();
    const ZCheckListType list = stored.value<ZCheckListType>();
    QStringList ticked;
    for (int i = 0; i < list.mNames.size(); ++i) {
        if (list.mChecked.value(i, false))
            ticked << list.mNames.at(i);
    }
    const QString text = ticked.join(QLatin1Char(','));
    return IsMixed(property) ? PropertyUtils::sMixedValueFormat.arg(text) : text;
}

void ZCheckListPropertyManager::initializeProperty(QtProperty* property)
{
    ZPropertyManagerBase::initializeProperty(property);
    StoreValue(property, QVariant::fromValue(ZCheckListType()));
    d->mItems.insert(property, QList<QtProperty*>());
}

void ZCheckListPropertyManager::uninitializeProperty(QtProperty* property)
{
    const QList<QtProperty*> items = d->mItems.take(property);
    for (QtProperty* item : items) {
        if (!item)
            continue;
        d->mOwnerOfItem.remove(item);
        delete item;
    }
    ZPropertyManagerBase::uninitializeProperty(property);
}

bool ZCheckListPropertyManager::ApplyValue(QtProperty* property, const QVariant& value, bool edit)
{
    if (!HoldsProperty(property) || !ZPropertyValueTypes::Holds<ZCheckListType>(value))
        return false;
    const QVariant stored = ZPropertyManagerBase::value(property);
    if (stored == value)
        return false;
    const ZCheckListType previous = stored.value<ZCheckListType>();
    const ZCheckListType list = value.value<ZCheckListType>();
    StoreValue(property, value);

    QList<QtProperty*>& items = d->mItems[property];
    if (list.mNames != previous.mNames) {
        const QList<QtProperty*> old = items;
        items.clear();
        for (QtProperty* item : old) {
            if (!item)
                continue;
            d->mOwnerOfItem.remove(item);
            delete item;
        }
        for (const QString& name : list.mNames) {
            QtProperty* item = d->mItemManager->addProperty(QString());
            item->setDisplayName(name);
            property->addSubProperty(item);
            d->mItems[property].append(item);
            d->mOwnerOfItem.insert(item, property);
        }
    }
    // Items whose display name no longer matches their name are skipped.
    const QList<QtProperty*> current = d->mItems.value(property);
    for (int i = 0; i < current.size() && i < list.mNames.size(); ++i) {
        QtProperty* item = current.at(i);
        if (!item || item->displayName() != list.mNames.at(i))
            continue;
        const QVariant tick(list.mChecked.value(i, false));
        if (edit)
            d->mItemManager->SetValue(item, tick);
        else
            d->mItemManager->UpdateValue(item, tick);
    }
    return true;
}

void ZCheckListPropertyManager::SetValue(QtProperty* property, const QVariant& value)
{
    if (!dynamic_cast<ZProperty*>(property) || !ApplyValue(property, value, true))
        return;
    emit propertyChanged(property);
    emit ValueChanged(property, value);
    emit ValueChanged(property);
}

void ZCheckListPropertyManager::UpdateValue(QtProperty* property, const QVariant& value)
{
    if (!ApplyValue(property, value, false))
        return;
    emit propertyChanged(property);
    emit UpdateUI(property);
}

void ZCheckListPropertyManager::slotBoolListChanged(QtProperty* item, const QVariant& value)
{
    QtProperty* owner = d->mOwnerOfItem.value(item);
    if (!owner || !HoldsProperty(owner) || !value.canConvert<bool>())
        return;
    const int position = d->mItems.value(owner).indexOf(item);
    if (position < 0)
        return;
    ZCheckListType list = ZPropertyManagerBase::value(owner).value<ZCheckListType>();
    list.SetChecked(position, value.toBool());
    SetValue(owner, QVariant::fromValue(list));
}

void ZCheckListPropertyManager::slotPropertyDestroyed(QtProperty* item)
{
    QtProperty* owner = d->mOwnerOfItem.take(item);
    if (!owner)
        return;
    auto items = d->mItems.find(owner);
    if (items == d->mItems.end())
        return;
    for (QtProperty*& entry : *items) {
        if (entry == item)
            entry = nullptr;
    }
}
