#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ISensorUnitDefaults.h"

#include <QByteArray>
#include <QDomElement>
#include <QString>

// The sensor datasheet library as lower libraries see it: the default units
// that a sensor measurement's datasheet names (ISensorUnitDefaults, which the
// data model calls) and the sensor groups. The datasheet manager implements it and registers itself
// while it exists.
class IDatasheetManager : public ISensorUnitDefaults
{
public:
    // Registers the manager (or null when it goes) both here and as the data
    // model's source of sensor default units.
    static void SetInstance(IDatasheetManager* manager)
    {
        sInstance = manager;
        ISensorUnitDefaults::sInstance = manager;
    }

    // Whether the library puts the sensor ID into the numbered sensor group
    // (group 24 holds the GPS position sensors, for instance).
    virtual bool IsSensorInGroup(int sensorID, int group) = 0;

    // Turns the binary datasheet read from a sensor into the datasheet
    // element; false when the bytes are not a valid datasheet. A library
    // that cannot read binary datasheets accepts none.
    virtual bool ImportRawDS(const QString& name, const QByteArray& rawDatasheet, QDomElement& element)
    {
        Q_UNUSED(name);
        Q_UNUSED(rawDatasheet);
        Q_UNUSED(element);
        return false;
    }

    static inline IDatasheetManager* sInstance = nullptr;
};
