#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

#include <memory>

class ZBoolPropertyManager;
class ZCheckListPropertyManagerPrivate;

// Manages ZCheckListType values: a set of ticked names. Each name is also a
// boolean item sub-property held by an inner bool manager, so a tree can
// tick one name per row; a tick made there comes back as a change of the
// whole value. The value text lists the ticked names joined by ",".
class ZCheckListPropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZCheckListPropertyManager(QObject* parent = nullptr);
    ~ZCheckListPropertyManager() override;

    // The manager of the item sub-properties, for the editor factories.
    ZBoolPropertyManager* subBoolPropertyManager() const;

public slots:
    void SetValue(QtProperty* property, const QVariant& value) override;
    void UpdateValue(QtProperty* property, const QVariant& value) override;

protected:
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private slots:
    void slotBoolListChanged(QtProperty* item, const QVariant& value);
    void slotPropertyDestroyed(QtProperty* item);

private:
    // Stores the value and brings the items in line with it; the edit and
    // refresh paths differ only in the item call and the signals.
    bool ApplyValue(QtProperty* property, const QVariant& value, bool edit);

    std::unique_ptr<ZCheckListPropertyManagerPrivate> d;
};
