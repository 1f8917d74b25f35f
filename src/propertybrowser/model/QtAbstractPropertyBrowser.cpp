#include "propertybrowser/model/QtAbstractPropertyBrowser.h"

#include "propertybrowser/model/QtAbstractEditorFactoryBase.h"
#include "propertybrowser/model/QtAbstractPropertyManager.h"
#include "propertybrowser/model/QtBrowserItem.h"
#include "propertybrowser/model/QtProperty.h"

#include <QMap>

namespace QtAbstractPropertyBrowserNs {

using FactoryByManager = QMap<QtAbstractPropertyManager*, QtAbstractEditorFactoryBase*>;
using BrowsersByFactory = QMap<QtAbstractEditorFactoryBase*, QList<QtAbstractPropertyBrowser*>>;

// The process-wide factory registry: two maps that always change together.
struct FactoryRegistry
{
    QMap<QtAbstractPropertyBrowser*, FactoryByManager> mBrowserToFactory;
    QMap<QtAbstractPropertyManager*, BrowsersByFactory> mManagerToBrowsers;
};

FactoryRegistry& Registry()
{
    static FactoryRegistry registry;
    return registry;
}

} // namespace QtAbstractPropertyBrowserNs

class QtAbstractPropertyBrowserPrivate
{
public:
    explicit QtAbstractPropertyBrowserPrivate(QtAbstractPropertyBrowser* owner)
        : q(owner)
    { }

    void insertSubTree(QtProperty* property, QtProperty* parent);
    void removeSubTree(QtProperty* property, QtProperty* parent);
    void createBrowserIndexes(QtProperty* property, QtProperty* parent, QtProperty* after);
    void removeBrowserIndexes(QtProperty* property, QtProperty* parent);
    QtBrowserItem* createBrowserIndex(QtProperty* property, QtBrowserItem* parent, QtBrowserItem* after);
    void removeBrowserIndex(QtBrowserItem* item);
    void deleteItemTree(QtBrowserItem* item);

    QtAbstractPropertyBrowser* const q;
    QList<QtProperty*> mSubItems;
    QMap<QtAbstractPropertyManager*, QList<QtProperty*>> mManagerToProperties;
    QMap<QtProperty*, QList<QtProperty*>> mPropertyToParents;
    QMap<QtProperty*, QtBrowserItem*> mTopLevelPropertyToIndex;
    QList<QtBrowserItem*> mTopLevelIndexes;
    QMap<QtProperty*, QList<QtBrowserItem*>> mPropertyToIndexes;
    QtBrowserItem* mCurrentItem = nullptr;
};

void QtAbstractPropertyBrowserPrivate::insertSubTree(QtProperty* property, QtProperty* parent)
{
    auto known = mPropertyToParents.find(property);
    if (known != mPropertyToParents.end()) {
        known->append(parent);
        return;
    }
    QtAbstractPropertyManager* manager = property->propertyManager();
    if (!mManagerToProperties.contains(manager)) {
        QObject::connect(manager, &QtAbstractPropertyManager::propertyInserted, q,
            &QtAbstractPropertyBrowser::slotPropertyInserted);
        QObject::connect(manager, &QtAbstractPropertyManager::propertyRemoved, q,
            &QtAbstractPropertyBrowser::slotPropertyRemoved);
        QObject::connect(manager, &QtAbstractPropertyManager::propertyDestroyed, q,
            &QtAbstractPropertyBrowser::slotPropertyDestroyed);
        QObject::connect(manager, &QtAbstractPropertyManager::propertyChanged, q,
            &QtAbstractPropertyBrowser::slotPropertyDataChanged);
    }
    mManagerToProperties[manager].append(property);
    mPropertyToParents[property].append(parent);
    const QList<QtProperty*> subs = property->subProperties();
    for (QtProperty* sub : subs)
        insertSubTree(sub, property);
}

void QtAbstractPropertyBrowserPrivate::removeSubTree(QtProperty* property, QtProperty* parent)
{
    auto known = mPropertyToParents.find(property);
    if (known == mPropertyToParents.end())
        return;
    known->removeAll(parent);
    if (!known->isEmpty())
        return;
    mPropertyToParents.erase(known);
    QtAbstractPropertyManager* manager = property->propertyManager();
    QList<QtProperty*>& managed = mManagerToProperties[manager];
    managed.removeAll(property);
    if (managed.isEmpty()) {
        QObject::disconnect(manager, &QtAbstractPropertyManager::propertyInserted, q,
            &QtAbstractPropertyBrowser::slotPropertyInserted);
        QObject::disconnect(manager, &QtAbstractPropertyManager::propertyRemoved, q,
            &QtAbstractPropertyBrowser::slotPropertyRemoved);
        QObject::disconnect(manager, &QtAbstractPropertyManager::propertyDestroyed, q,
            &QtAbstractPropertyBrowser::slotPropertyDestroyed);
        QObject::disconnect(manager, &QtAbstractPropertyManager::propertyChanged, q,
            &QtAbstractPropertyBrowser::slotPropertyDataChanged);
        mManagerToProperties.remove(manager);
    }
    const QList<QtProperty*> subs = property->subProperties();
    for (QtProperty* sub : subs)
        removeSubTree(sub, property);
}

void QtAbstractPropertyBrowserPrivate::createBrowserIndexes(
    QtProperty* property, QtProperty* parent, QtProperty* after)
{
    QMap<QtBrowserItem*, QtBrowserItem*> parentToAfter;
    if (after) {
        const auto afterItems = mPropertyToIndexes.constFind(after);
        if (afterItems == mPropertyToIndexes.cend())
            return;
        for (QtBrowserItem* item : afterItems.value()) {
            QtBrowserItem* parentItem = item->parent();
            if ((parent && parentItem && parentItem->property() == parent) || (!parent && !parentItem))
                parentToAfter[parentItem] = item;
        }
    } else if (parent) {
        const auto parentItems = mPropertyToIndexes.constFind(parent);
        if (parentItems == mPropertyToIndexes.cend())
            return;
        for (QtBrowserItem* item : parentItems.value())
            parentToAfter[item] = nullptr;
    } else {
        parentToAfter[nullptr] = nullptr;
    }
    for (auto it = parentToAfter.cbegin(); it != parentToAfter.cend(); ++it)
        createBrowserIndex(property, it.key(), it.value());
}

QtBrowserItem* QtAbstractPropertyBrowserPrivate::createBrowserIndex(
    QtProperty* property, QtBrowserItem* parentItem, QtBrowserItem* afterItem)
{
    auto* item = new QtBrowserItem(q, property, parentItem);
    if (parentItem) {
        parentItem->addChild(item, afterItem);
    } else {
        mTopLevelPropertyToIndex[property] = item;
        const int afterIndex = afterItem ? mTopLevelIndexes.indexOf(afterItem) : -1;
        mTopLevelIndexes.insert(afterIndex + 1, item);
    }
    mPropertyToIndexes[property].append(item);
    q->itemInserted(item, afterItem);
    QtBrowserItem* previous = nullptr;
    const QList<QtProperty*> subs = property->subProperties();
    for (QtProperty* sub : subs)
        previous = createBrowserIndex(sub, item, previous);
    return item;
}

void QtAbstractPropertyBrowserPrivate::removeBrowserIndexes(QtProperty* property, QtProperty* parent)
{
    QList<QtBrowserItem*> toRemove;
    const auto items = mPropertyToIndexes.constFind(property);
    if (items == mPropertyToIndexes.cend())
        return;
    for (QtBrowserItem* item : items.value()) {
        QtBrowserItem* parentItem = item->parent();
        if ((parent && parentItem && parentItem->property() == parent) || (!parent && !parentItem))
            toRemove.append(item);
    }
    for (QtBrowserItem* item : qAsConst(toRemove))
        removeBrowserIndex(item);
}

void QtAbstractPropertyBrowserPrivate::removeBrowserIndex(QtBrowserItem* item)
{
    const QList<QtBrowserItem*> children = item->children();
    for (int i = children.size() - 1; i >= 0; --i)
        removeBrowserIndex(children.at(i));
    q->itemRemoved(item);
    if (item->parent()) {
        item->parent()->removeChild(item);
    } else {
        mTopLevelPropertyToIndex.remove(item->property());
        mTopLevelIndexes.removeAll(item);
    }
    auto items = mPropertyToIndexes.find(item->property());
    if (items != mPropertyToIndexes.end()) {
        items->removeAll(item);
        if (items->isEmpty())
            mPropertyToIndexes.erase(items);
    }
    delete item;
}

void QtAbstractPropertyBrowserPrivate::deleteItemTree(QtBrowserItem* item)
{
    const QList<QtBrowserItem*> children = item->children();
    for (QtBrowserItem* child : children)
        deleteItemTree(child);
    delete item;
}

QtAbstractPropertyBrowser::QtAbstractPropertyBrowser(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<QtAbstractPropertyBrowserPrivate>(this))
{ }

QtAbstractPropertyBrowser::~QtAbstractPropertyBrowser()
{
    // Items go without itemRemoved: the subclass is already gone.
    const QList<QtBrowserItem*> tops = d->mTopLevelIndexes;
    for (QtBrowserItem* item : tops)
        d->deleteItemTree(item);
}

QList<QtProperty*> QtAbstractPropertyBrowser::properties() const
{
    return d->mSubItems;
}

QList<QtBrowserItem*> QtAbstractPropertyBrowser::items(QtProperty* property) const
{
    return d->mPropertyToIndexes.value(property);
}

QtBrowserItem* QtAbstractPropertyBrowser::topLevelItem(QtProperty* property) const
{
    return d->mTopLevelPropertyToIndex.value(property);
}

QList<QtBrowserItem*> QtAbstractPropertyBrowser::topLevelItems() const
{
    return d->mTopLevelIndexes;
}

void QtAbstractPropertyBrowser::clear()
{
    const QList<QtProperty*> subs = properties();
    for (int i = subs.size() - 1; i >= 0; --i)
        removeProperty(subs.at(i));
}

QtBrowserItem* QtAbstractPropertyBrowser::addProperty(QtProperty* property)
{
    QtProperty* after = d->mSubItems.isEmpty() ? nullptr : d->mSubItems.last();
    return insertProperty(property, after);
}

QtBrowserItem* QtAbstractPropertyBrowser::insertProperty(QtProperty* property, QtProperty* afterProperty)
{
    if (!property)
        return nullptr;
    if (d->mSubItems.contains(property))
        return nullptr;
    const int afterIndex = afterProperty ? d->mSubItems.indexOf(afterProperty) : -1;
    if (afterIndex < 0)
        afterProperty = nullptr;
    d->createBrowserIndexes(property, nullptr, afterProperty);
    d->insertSubTree(property, nullptr);
    d->mSubItems.insert(afterIndex + 1, property);
    return topLevelItem(property);
}

void QtAbstractPropertyBrowser::removeProperty(QtProperty* property)
{
    const int index = d->mSubItems.indexOf(property);
    if (!property || index < 0)
        return;
    d->mSubItems.removeAt(index);
    d->removeSubTree(property, nullptr);
    d->removeBrowserIndexes(property, nullptr);
}

QtBrowserItem* QtAbstractPropertyBrowser::currentItem() const
{
    return d->mCurrentItem;
}

void QtAbstractPropertyBrowser::setCurrentItem(QtBrowserItem* item)
{
    if (d->mCurrentItem == item)
        return;
    d->mCurrentItem = item;
    emit currentItemChanged(item);
}

bool QtAbstractPropertyBrowser::addFactory(
    QtAbstractPropertyManager* manager, QtAbstractEditorFactoryBase* factory)
{
    auto& registry = QtAbstractPropertyBrowserNs::Registry();
    bool connectNeeded = false;
    const auto managerEntry = registry.mManagerToBrowsers.constFind(manager);
    if (managerEntry == registry.mManagerToBrowsers.cend() || !managerEntry->contains(factory)) {
        connectNeeded = true;
    } else if (managerEntry->value(factory).contains(this)) {
        return false;
    }
    const auto browserEntry = registry.mBrowserToFactory.constFind(this);
    if (browserEntry != registry.mBrowserToFactory.cend() && browserEntry->contains(manager))
        unsetFactoryForManager(manager);
    registry.mManagerToBrowsers[manager][factory].append(this);
    registry.mBrowserToFactory[this][manager] = factory;
    return connectNeeded;
}

void QtAbstractPropertyBrowser::unsetFactoryForManager(QtAbstractPropertyManager* manager)
{
    auto& registry = QtAbstractPropertyBrowserNs::Registry();
    auto browserEntry = registry.mBrowserToFactory.find(this);
    if (browserEntry == registry.mBrowserToFactory.end() || !browserEntry->contains(manager))
        return;
    QtAbstractEditorFactoryBase* factory = browserEntry->take(manager);
    if (browserEntry->isEmpty())
        registry.mBrowserToFactory.erase(browserEntry);
    auto managerEntry = registry.mManagerToBrowsers.find(manager);
    if (managerEntry == registry.mManagerToBrowsers.end())
        return;
    auto browsers = managerEntry->find(factory);
    if (browsers == managerEntry->end())
        return;
    browsers->removeAll(this);
    if (!browsers->isEmpty())
        return;
    managerEntry->erase(browsers);
    const bool managerDone = managerEntry->isEmpty();
    if (managerDone)
        registry.mManagerToBrowsers.erase(managerEntry);
    if (factory)
        factory->forgetManager(manager);
}

QWidget* QtAbstractPropertyBrowser::createEditor(QtProperty* property, QWidget* parent)
{
    if (!property)
        return nullptr;
    const auto& registry = QtAbstractPropertyBrowserNs::Registry();
    QtAbstractEditorFactoryBase* factory
        = registry.mBrowserToFactory.value(this).value(property->propertyManager());
    if (!factory)
        return nullptr;
    return factory->createEditor(property, parent);
}

void QtAbstractPropertyBrowser::slotPropertyInserted(
    QtProperty* property, QtProperty* parent, QtProperty* after)
{
    if (!d->mPropertyToParents.contains(parent))
        return;
    d->createBrowserIndexes(property, parent, after);
    d->insertSubTree(property, parent);
}

void QtAbstractPropertyBrowser::slotPropertyRemoved(QtProperty* property, QtProperty* parent)
{
    if (!d->mPropertyToParents.contains(parent))
        return;
    d->removeSubTree(property, parent);
    d->removeBrowserIndexes(property, parent);
}

void QtAbstractPropertyBrowser::slotPropertyDestroyed(QtProperty* property)
{
    if (d->mSubItems.contains(property))
        removeProperty(property);
}

void QtAbstractPropertyBrowser::slotPropertyDataChanged(QtProperty* property)
{
    if (!d->mPropertyToParents.contains(property))
        return;
    const QList<QtBrowserItem*> items = d->mPropertyToIndexes.value(property);
    for (QtBrowserItem* item : items)
        itemChanged(item);
}
