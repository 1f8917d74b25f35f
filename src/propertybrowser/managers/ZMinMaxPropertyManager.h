#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

#include <memory>

class ZIntPropertyManager;
class ZMinMaxPropertyManagerPrivate;

// Manages ZIntMinMaxType values: two integer limits. Each limit is also an
// integer sub-property ("Lower", "Upper") held by an inner int manager, so a
// tree can edit one limit per row; an edit there comes back as a change of
// the whole value. The value text shows both limits.
class ZMinMaxPropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZMinMaxPropertyManager(QObject* parent = nullptr);
    ~ZMinMaxPropertyManager() override;

    // The manager of the limit sub-properties, for the editor factories.
    ZIntPropertyManager* subIntPropertyManager() const;

public slots:
    void SetValue(QtProperty* property, const QVariant& value) override;
    void UpdateValue(QtProperty* property, const QVariant& value) override;
    void slotIntChanged(QtProperty* sub, const QVariant& value);
    void slotPropertyDestroyed(QtProperty* sub);

protected:
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    std::unique_ptr<ZMinMaxPropertyManagerPrivate> d;
};
