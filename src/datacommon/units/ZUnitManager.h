#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZDataUnitInfo.h"

#include <QList>
#include <QMap>

class QDomDocument;

// A unit's row of the unit table: its "Scale" and "Offset" relative to the
// group's base unit. When the base unit has scale 1 and offset 0, a value x in
// the base unit is x × scale + offset in this unit. A scale of 0 (missing or
// unreadable in the library) marks a unit that cannot be converted.
struct UnitConversionInfo
{
    ZData::UnitType::Enum unitType;
    double scale;
    double offset;
};

// The process-wide unit table: unit groups, their default metric and US
// customary units and each unit's conversion parameters. It is read from the
// "Units" section of the sensor datasheet library when the repository starts
// and only read afterwards, from any thread. Static members only.
class ZUnitManager
{
public:
    // Reads the table from the sensor datasheet library, "Sensors/datasheets.xml"
    // in the common resource folder. Returns false when that file cannot be
    // read or parsed; the table then holds only the record of the user-defined
    // units. The datasheet library hands its own document to the form below.
    static bool Initialize();

    // Replaces the table by the one in the "Units" section of the library's
    // document element (a second call does not add the rows again).
    static void Initialize(const QDomDocument& library);

    // -1 for "no unit" and user-defined units (they belong to no group),
    // otherwise the code with its low 8 bits cleared.
    static ZData::UnitType::Enum GetUnitGroupBaseUnit(ZData::UnitType::Enum unit);

    // The unit's row; {-1, 1.0, 0.0} for a code the table does not hold.
    static UnitConversionInfo GetUnitInfo(ZData::UnitType::Enum unit);

    // Replaces the list by the units of the code's group with their names in
    // the interface language: indices 0, 1, ... up to 19, stopping at the first
    // index the table lacks. Returns whether the list holds any unit.
    static bool GetUnitInfoListForMeasurement(ZData::UnitType::Enum unit, QList<ZData::UnitInfo>& list);

    // The group's default unit; its base unit when the group names none; -1
    // for "no unit" and user-defined units.
    static ZData::UnitType::Enum GetDefaultMetricUnit(ZData::UnitType::Enum unit);
    static ZData::UnitType::Enum GetDefaultUSCustomaryUnit(ZData::UnitType::Enum unit);

    // Format 0: the group's default metric unit; 1: its default US customary
    // unit; any other value: the unit as given; with its localized name.
    static void GetUnitInfoForUnitFormat(
        ZData::UnitType::Enum unit, ZData::UnitFormat::Enum format, ZData::UnitInfo& info);

    // The default unit that the sensor measurement's datasheet names; the
    // group default of the given unit when the datasheet names none.
    static ZData::UnitType::Enum GetDefaultMetricSensorMeasurementUnit(
        int sensorId, int measurementId, ZData::UnitType::Enum unit);
    static ZData::UnitType::Enum GetDefaultUSCustomarySensorMeasurementUnit(
        int sensorId, int measurementId, ZData::UnitType::Enum unit);
    static void GetSnsorMeasurementUnitInfoForUnitFormat(int sensorId, int measurementId,
        ZData::UnitType::Enum unit, ZData::UnitFormat::Enum format, ZData::UnitInfo& info);

    // False when either unit is negative or user-defined; else whether bits 8
    // to 15 agree.
    static bool UnitsAreInSameGroup(ZData::UnitType::Enum a, ZData::UnitType::Enum b);

    // True for two units of one group, unless the table marks one of them (or
    // the group's base unit) as unconvertible; also true for a time unit with
    // a frequency unit, which convert by reciprocals rather than by the table.
    static bool UnitsAreConvertable(ZData::UnitType::Enum a, ZData::UnitType::Enum b);

    // The unit relative to its group's base unit: a value x in the base unit
    // is x × scale + offset in the unit. False, outputs unchanged, for a unit
    // the table lacks, a user-defined or negative unit, or one whose row (or
    // its base unit's row) has a zero or non-finite scale.
    static bool GetConversionParameters(ZData::UnitType::Enum unit, double& scale, double& offset);

    // Converts a value between two units of one group through the base unit.
    // Equal units give the value unchanged. False, result unchanged, when the
    // units are in different groups or either cannot be converted (time and
    // frequency are not converted here).
    static bool ConvertValue(
        double value, ZData::UnitType::Enum from, ZData::UnitType::Enum to, double& result);

private:
    static bool HasUnusableRow(ZData::UnitType::Enum unit);

    static inline QMap<int, UnitConversionInfo> mUnitInfoList; // unit code → row
    static inline QMap<int, ZData::UnitType::Enum> mUnitMetricMap; // base unit → default metric unit
    static inline QMap<int, ZData::UnitType::Enum> mUnitUSCustomaryMap; // base unit → default US unit
};
