#pragma once

#include "propertybrowser/model/QtAbstractPropertyManager.h"

#include <QList>
#include <QVariant>

#include <memory>

class ZPropertyManagerBasePrivate;

// The base of every value manager: one QVariant per property and the update
// protocol. SetValue is an edit (ValueChanged), UpdateValue a refresh from the
// objects (UpdateUI), ReinitializeUI a change after which editors rebuild
// (ReinitializePropertyUI). Values are compared with QVariant equality.
class ZPropertyManagerBase : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit ZPropertyManagerBase(QObject* parent = nullptr);
    ~ZPropertyManagerBase() override;

    QVariant value(const QtProperty* property) const;
    // Every property registered under that name, the latest first.
    QList<QtProperty*> ContainsProperty(const QString& name) const;

public slots:
    virtual void SetValue(QtProperty* property, const QVariant& value);
    virtual void UpdateValue(QtProperty* property, const QVariant& value);
    virtual void ReinitializeUI(QtProperty* property, const QVariant& value, bool byPassValueCheck);

signals:
    void ValueChanged(QtProperty* property, const QVariant& value);
    void ValueChanged(QtProperty* property);
    void UpdateUI(QtProperty* property);
    void ReinitializePropertyUI(QtProperty* property);

protected:
    QIcon valueIcon(const QtProperty* property) const override;
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;
    QtProperty* createProperty() override;

    // Whether the property is a ZProperty marked as holding mixed values.
    static bool IsMixed(const QtProperty* property);
    bool HoldsProperty(const QtProperty* property) const;
    // Replaces the stored value of a held property without any signal: the
    // composite managers store the whole value before they push its parts
    // into their sub-properties, so that a part coming back finds it equal.
    void StoreValue(const QtProperty* property, const QVariant& value);

private:
    std::unique_ptr<ZPropertyManagerBasePrivate> d;
};
