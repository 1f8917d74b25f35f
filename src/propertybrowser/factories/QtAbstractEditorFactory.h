#pragma once

#include "propertybrowser/factories/ZEditorFactoryBase.h"
#include "propertybrowser/model/QtAbstractPropertyManager.h"

#include <QSet>

class QWidget;
class QtProperty;

// An editor factory for the properties of one class of value manager: keeps
// the managers it serves and answers a browser's request for an editor of a
// property of one of them. The editor itself, and how a factory listens to
// its managers, is the subclass's.
template<class Manager> class QtAbstractEditorFactory : public ZEditorFactoryBase
{
public:
    explicit QtAbstractEditorFactory(QObject* parent = nullptr)
        : ZEditorFactoryBase(parent)
    { }

    // A new editor for a property of a served manager; null for any other.
    QWidget* createEditor(QtProperty* property, QWidget* parent) override
    {
        Manager* manager = managerOf(property);
        return manager ? createEditor(manager, property, parent) : nullptr;
    }

    // Starts serving the manager; a manager already served is not added again.
    void addManager(Manager* manager)
    {
        if (!manager || mManagers.contains(manager))
            return;
        mManagers.insert(manager);
        connectManager(manager);
        QObject::connect(manager, &QObject::destroyed, this, &QtAbstractEditorFactory::managerDestroyed);
    }

    void removeManager(Manager* manager)
    {
        if (!mManagers.contains(manager))
            return;
        QObject::disconnect(manager, &QObject::destroyed, this, &QtAbstractEditorFactory::managerDestroyed);
        disconnectManager(manager);
        mManagers.remove(manager);
    }

    // The served manager that owns the property, or null. The property is
    // looked up, never dereferenced: an editor may outlive its property when
    // the property's manager was destroyed.
    Manager* managerOf(QtProperty* property) const
    {
        if (!property)
            return nullptr;
        for (Manager* manager : mManagers) {
            if (manager->properties().contains(property))
                return manager;
        }
        return nullptr;
    }

protected:
    virtual void connectManager(Manager* manager) = 0;
    virtual QWidget* createEditor(Manager* manager, QtProperty* property, QWidget* parent) = 0;
    virtual void disconnectManager(Manager* manager) = 0;

    // No browser uses this factory for the manager any more.
    void forgetManager(QtAbstractPropertyManager* manager) override
    {
        for (Manager* served : mManagers) {
            if (static_cast<QtAbstractPropertyManager*>(served) == manager) {
                removeManager(served);
                return;
            }
        }
    }

    // The manager's connections end with it; only the record goes.
    void managerDestroyed(QObject* manager) override
    {
        for (Manager* served : mManagers) {
            if (static_cast<QObject*>(served) == manager) {
                mManagers.remove(served);
                return;
            }
        }
    }

private:
    QSet<Manager*> mManagers;
};
