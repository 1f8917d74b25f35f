#pragma once

#include <QList>
#include <QMetaType>

#include <memory>

class QtAbstractPropertyBrowser;
class QtAbstractPropertyBrowserPrivate;
class QtBrowserItemPrivate;
class QtProperty;

// One occurrence of one property in one browser; owned by the browser.
class QtBrowserItem
{
public:
    QtProperty* property() const;
    QtBrowserItem* parent() const;
    QList<QtBrowserItem*> children() const;
    QtAbstractPropertyBrowser* browser() const;

private:
    friend class QtAbstractPropertyBrowserPrivate;
    QtBrowserItem(QtAbstractPropertyBrowser* browser, QtProperty* property, QtBrowserItem* parent);
    ~QtBrowserItem();
    void addChild(QtBrowserItem* child, QtBrowserItem* after);
    void removeChild(QtBrowserItem* child);

    std::unique_ptr<QtBrowserItemPrivate> d;
};

Q_DECLARE_METATYPE(QtBrowserItem*)
