#pragma once

#include "propertybrowser/model/QtAbstractEditorFactoryBase.h"

class QtProperty;

// The QObject face of every editor factory: the four slots through which
// managers and editors reach a factory. They do nothing here; the factory
// template overrides them, and a connection to them reaches the override.
class ZEditorFactoryBase : public QtAbstractEditorFactoryBase
{
    Q_OBJECT

public:
    explicit ZEditorFactoryBase(QObject* parent = nullptr);
    ~ZEditorFactoryBase() override;

protected slots:
    // An editor of the factory is being destroyed.
    virtual void slotEditorDestroyed(QObject* object);
    // The manager announced a new value of the property (edit or refresh).
    virtual void slotPropertyChanged(QtProperty* property);
    // The manager asks the property's editors to rebuild.
    virtual void slotReinitializePropertyUI(QtProperty* property);
    // The sending editor committed a value.
    virtual void slotSetValue();
};
