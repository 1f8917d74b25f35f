#include "propertybrowser/model/QtBrowserItem.h"

class QtBrowserItemPrivate
{
public:
    QtAbstractPropertyBrowser* mBrowser = nullptr;
    QtProperty* mProperty = nullptr;
    QtBrowserItem* mParent = nullptr;
    QList<QtBrowserItem*> mChildren;
};

QtBrowserItem::QtBrowserItem(QtAbstractPropertyBrowser* browser, QtProperty* property, QtBrowserItem* parent)
    : d(std::make_unique<QtBrowserItemPrivate>())
{
    d->mBrowser = browser;
    d->mProperty = property;
    d->mParent = parent;
}

QtBrowserItem::~QtBrowserItem() = default;

QtProperty* QtBrowserItem::property() const
{
    return d->mProperty;
}

QtBrowserItem* QtBrowserItem::parent() const
{
    return d->mParent;
}

QList<QtBrowserItem*> QtBrowserItem::children() const
{
    return d->mChildren;
}

QtAbstractPropertyBrowser* QtBrowserItem::browser() const
{
    return d->mBrowser;
}

void QtBrowserItem::addChild(QtBrowserItem* child, QtBrowserItem* after)
{
    if (d->mChildren.contains(child))
        return;
    const int afterIndex = after ? d->mChildren.indexOf(after) : -1;
    d->mChildren.insert(afterIndex + 1, child);
}

void QtBrowserItem::removeChild(QtBrowserItem* child)
{
    d->mChildren.removeAll(child);
}
