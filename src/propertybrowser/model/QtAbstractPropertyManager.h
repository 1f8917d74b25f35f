#pragma once

#include <QIcon>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QtAbstractPropertyManagerPrivate;
class QtProperty;

// The base of every value manager: creates and owns the properties of its
// value type, answers for their value text, icon and presence of a value and
// announces every change of its properties through four signals.
class QtAbstractPropertyManager : public QObject
{
    Q_OBJECT

public:
    explicit QtAbstractPropertyManager(QObject* parent = nullptr);
    ~QtAbstractPropertyManager() override;

    QSet<QtProperty*> properties() const;
    // Deletes every property.
    void clear();
    // A new property named name (property and display name), initialised.
    QtProperty* addProperty(const QString& name = QString());

signals:
    void propertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void propertyChanged(QtProperty* property);
    void propertyRemoved(QtProperty* property, QtProperty* parent);
    void propertyDestroyed(QtProperty* property);

protected:
    virtual bool hasValue(const QtProperty* property) const;
    virtual QIcon valueIcon(const QtProperty* property) const;
    virtual QString valueText(const QtProperty* property) const;
    virtual void initializeProperty(QtProperty* property) = 0;
    virtual void uninitializeProperty(QtProperty* property);
    virtual QtProperty* createProperty();

private:
    friend class QtProperty;
    // Called by a property that is being destroyed.
    void ReleaseProperty(QtProperty* property);

    std::unique_ptr<QtAbstractPropertyManagerPrivate> d;
};
