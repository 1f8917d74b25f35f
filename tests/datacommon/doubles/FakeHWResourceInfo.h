#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "hwresource/api/IHWResourceInfo.h"

#include <QMap>
#include <QString>

// Unit names for tests: a given name where one was set, otherwise "name#"
// followed by the unit code in hexadecimal; generic type names likewise. Registers itself while it lives.
class FakeHWResourceInfo : public IHWResourceInfo
{
public:
    FakeHWResourceInfo() { SetInstance(this); }
    ~FakeHWResourceInfo() override { SetInstance(nullptr); }

    void SetName(ZData::UnitType::Enum unitType, const QString& name) { mNames.insert(unitType, name); }

    QString GetLocalizedUnitName(ZData::UnitType::Enum unitType) const override
    {
        ++mCalls;
        return mNames.value(unitType, QStringLiteral("name#%1").arg(static_cast<int>(unitType), 0, 16));
    }

    // "generic#" followed by the code in decimal.
    QString GetLocalizedGenericMeasurementName(int genericMeasurementType) const override
    {
        return QStringLiteral("generic#%1").arg(genericMeasurementType);
    }

    // "measurement#" followed by the key.
    QString GetLocalizedSensorMeasurementName(const QString& key) const override
    {
        return QStringLiteral("measurement#%1").arg(key);
    }

    // Interface names stay untranslated.
    QString GetLocalizedInterfaceName(const QString& resourceName) const override { return resourceName; }

    mutable int mCalls = 0;

private:
    QMap<int, QString> mNames;
};
