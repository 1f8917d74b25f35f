#pragma once

// A unit and the generic measurement (kind of quantity) it belongs to.
struct UnitTypeInfo
{
    int unitType = 0; // a ZData::UnitType value: group × 256 + unit
    int genericMeasurementType = 0; // a ZData::GenericMeasurementType value
};
