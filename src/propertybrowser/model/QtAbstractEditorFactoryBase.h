#pragma once

#include <QObject>

class QWidget;
class QtAbstractPropertyBrowser;
class QtAbstractPropertyManager;
class QtProperty;

// The interface through which a browser obtains editor widgets for the
// properties of the managers a factory serves.
class QtAbstractEditorFactoryBase : public QObject
{
    Q_OBJECT

public:
    // A new editor for the property as a child of parent, or null.
    virtual QWidget* createEditor(QtProperty* property, QWidget* parent) = 0;

protected:
    explicit QtAbstractEditorFactoryBase(QObject* parent = nullptr)
        : QObject(parent)
    { }

    // The factory stops serving the manager.
    virtual void forgetManager(QtAbstractPropertyManager* manager) = 0;

protected slots:
    virtual void managerDestroyed(QObject* manager) = 0;

private:
    friend class QtAbstractPropertyBrowser;
};
