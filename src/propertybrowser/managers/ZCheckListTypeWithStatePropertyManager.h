#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

#include <memory>

class ZBoolPropertyManager;
class ZCheckListPropertyManager;
class ZCheckListTypeWithStatePropertyManagerPrivate;

// Manages ZCheckListWithStateType values: a check list with an on/off state.
// The state and the check list are also two sub-properties held by an inner
// bool manager and an inner check-list manager; an edit of either comes back
// as a change of the whole value. The value text is empty.
class ZCheckListTypeWithStatePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZCheckListTypeWithStatePropertyManager(QObject* parent = nullptr);
    ~ZCheckListTypeWithStatePropertyManager() override;

    // The managers of the state and check-list sub-properties, for the
    // editor factories (the check list's items are held by its own
    // subBoolPropertyManager()).
    ZBoolPropertyManager* subStatePropertyManager() const;
    ZCheckListPropertyManager* subCheckListPropertyManager() const;

public slots:
    void SetValue(QtProperty* property, const QVariant& value) override;
    void UpdateValue(QtProperty* property, const QVariant& value) override;

protected:
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private slots:
    void slotStateChanged(QtProperty* stateProperty, const QVariant& value);
    void slotBoolListChanged(QtProperty* checkListProperty, const QVariant& value);
    void slotPropertyDestroyed(QtProperty* sub);

private:
    bool ApplyValue(QtProperty* property, const QVariant& value, bool edit);

    std::unique_ptr<ZCheckListTypeWithStatePropertyManagerPrivate> d;
};
