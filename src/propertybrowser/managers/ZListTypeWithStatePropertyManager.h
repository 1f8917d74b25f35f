#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

#include <memory>

class ZBoolPropertyManager;
class ZListTypePropertyManager;
class ZListTypeWithStatePropertyManagerPrivate;

// Manages ZListWithStateType values: a choice list with an on/off state. The
// state and the choice are also two sub-properties held by an inner bool
// manager and an inner list manager; an edit of either comes back as a
// change of the whole value. The value text is empty.
class ZListTypeWithStatePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZListTypeWithStatePropertyManager(QObject* parent = nullptr);
    ~ZListTypeWithStatePropertyManager() override;

    // The managers of the state and choice sub-properties, for the editor
    // factories.
    ZBoolPropertyManager* subStatePropertyManager() const;
    ZListTypePropertyManager* subEnumPropertyManager() const;

public slots:
    void SetValue(QtProperty* property, const QVariant& value) override;
    void UpdateValue(QtProperty* property, const QVariant& value) override;
    void ReinitializeUI(QtProperty* property, const QVariant& value, bool byPassValueCheck) override;
    void slotPropertyDestroyed(QtProperty* sub);
    void slotBoolChanged(QtProperty* stateProperty, const QVariant& value);
    void slotEnumChanged(QtProperty* enumProperty, const QVariant& value);

protected:
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    // Stores the value and pushes state and choice into the sub-properties.
    bool ApplyValue(QtProperty* property, const QVariant& value, bool edit);

    std::unique_ptr<ZListTypeWithStatePropertyManagerPrivate> d;
};
