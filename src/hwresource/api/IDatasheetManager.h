#pragma once

#include "datacommon/enums/ZUnitEnums.h"

// The sensor datasheet library as lower libraries see it: the default units
// that a sensor measurement's datasheet names. The datasheet manager
// implements it and registers itself in sInstance while it exists.
class IDatasheetManager
{
public:
    virtual ~IDatasheetManager() = default;

    // Sets the default metric and US customary units of the sensor's
    // measurement and returns true when its datasheet names them; false
    // otherwise (the outputs may then hold values written on the way).
    virtual bool GetUnitFormatTypesFromSensorMeasurement(int sensorId, int measurementId,
        ZData::UnitType::Enum& metricUnit, ZData::UnitType::Enum& usCustomaryUnit)
        = 0;

    static inline IDatasheetManager* sInstance = nullptr;
};
