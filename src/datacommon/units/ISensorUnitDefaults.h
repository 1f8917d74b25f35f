#pragma once

#include "datacommon/enums/ZUnitEnums.h"

// Where the data model gets the default units that a sensor measurement's
// datasheet names. The datasheet manager implements it (through
// IDatasheetManager) and registers itself while it exists; without one, the
// unit groups' defaults apply.
class ISensorUnitDefaults
{
public:
    virtual ~ISensorUnitDefaults() = default;

    // Sets the default metric and US customary units of the sensor's
    // measurement and returns true when its datasheet names them; false
    // otherwise (the outputs may then hold values written on the way).
    virtual bool GetUnitFormatTypesFromSensorMeasurement(int sensorId, int measurementId,
        ZData::UnitType::Enum& metricUnit, ZData::UnitType::Enum& usCustomaryUnit)
        = 0;

    static inline ISensorUnitDefaults* sInstance = nullptr;
};
