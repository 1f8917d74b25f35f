#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "hwresource/api/IDatasheetManager.h"

#include <QMap>
#include <QPair>
#include <QSet>

// Sensor-measurement default units for tests, keyed by (sensor, measurement),
// and sensor groups.
// Registers itself while it lives.
class FakeDatasheetManager : public IDatasheetManager
{
public:
    FakeDatasheetManager() { SetInstance(this); }
    ~FakeDatasheetManager() override { SetInstance(nullptr); }

    void SetDefaults(
        int sensorId, int measurementId, ZData::UnitType::Enum metric, ZData::UnitType::Enum usCustomary)
    {
        mDefaults.insert(qMakePair(sensorId, measurementId), qMakePair(metric, usCustomary));
    }

    bool GetUnitFormatTypesFromSensorMeasurement(int sensorId, int measurementId,
        ZData::UnitType::Enum& metricUnit, ZData::UnitType::Enum& usCustomaryUnit) override
    {
        const auto found = mDefaults.constFind(qMakePair(sensorId, measurementId));
        if (found == mDefaults.constEnd())
            return false;
        metricUnit = found->first;
        usCustomaryUnit = found->second;
        return true;
    }

    // Sensor groups: the sensor IDs each group holds.
    void AddToGroup(int sensorId, int group) { mGroups.insert(qMakePair(sensorId, group)); }

    bool IsSensorInGroup(int sensorId, int group) override
    {
        return mGroups.contains(qMakePair(sensorId, group));
    }

private:
    QSet<QPair<int, int>> mGroups;
    QMap<QPair<int, int>, QPair<ZData::UnitType::Enum, ZData::UnitType::Enum>> mDefaults;
};
