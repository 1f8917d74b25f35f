#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class QtAbstractEditorFactoryBase;
class QtAbstractPropertyBrowserPrivate;
class QtAbstractPropertyManager;
class QtBrowserItem;
class QtProperty;

// The abstract widget of every browser. It keeps an item tree that mirrors
// the property trees given to it, hands each item insertion, removal and
// change to the subclass, tracks a current item and creates editors through
// the factory registered for a property's manager. Owns its items.
class QtAbstractPropertyBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit QtAbstractPropertyBrowser(QWidget* parent = nullptr);
    ~QtAbstractPropertyBrowser() override;

    QList<QtProperty*> properties() const;
    QList<QtBrowserItem*> items(QtProperty* property) const;
    QtBrowserItem* topLevelItem(QtProperty* property) const;
    QList<QtBrowserItem*> topLevelItems() const;
    void clear();

    // Whether the factory must start serving the manager (first pairing).
    bool addFactory(QtAbstractPropertyManager* manager, QtAbstractEditorFactoryBase* factory);
    void unsetFactoryForManager(QtAbstractPropertyManager* manager);

    QtBrowserItem* currentItem() const;
    void setCurrentItem(QtBrowserItem* item);

signals:
    void currentItemChanged(QtBrowserItem* item);

public slots:
    QtBrowserItem* addProperty(QtProperty* property);
    QtBrowserItem* insertProperty(QtProperty* property, QtProperty* afterProperty);
    void removeProperty(QtProperty* property);

protected:
    // Show item directly after the item preceding among its parent's children.
    virtual void itemInserted(QtBrowserItem* item, QtBrowserItem* preceding) = 0;
    // Called after the item's children were removed, while it is still linked.
    virtual void itemRemoved(QtBrowserItem* item) = 0;
    virtual void itemChanged(QtBrowserItem* item) = 0;
    virtual QWidget* createEditor(QtProperty* property, QWidget* parent);

private slots:
    void slotPropertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void slotPropertyRemoved(QtProperty* property, QtProperty* parent);
    void slotPropertyDestroyed(QtProperty* property);
    void slotPropertyDataChanged(QtProperty* property);

private:
    friend class QtAbstractPropertyBrowserPrivate;
    std::unique_ptr<QtAbstractPropertyBrowserPrivate> d;
};
