#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZPhysicalQuantity.h"

#include <QMap>

// A length of time, with the conversions between the time units its table
// holds.
class ZDuration : public ZPhysicalQuantity
{
public:
    using ConversionFunction = double (*)(double);
    using ConversionTable = QMap<ZData::UnitType::Enum, QMap<ZData::UnitType::Enum, ConversionFunction>>;

    // Filled once before main runs and read-only afterwards.
    static ConversionTable sConversionTable;
    // Fills sConversionTable when built.
    static const ZDuration sConversionTableCreator;

    static const ZDuration Shortest; // 0 seconds
    static const ZDuration Longest; // the largest finite double in seconds
    static const ZDuration Null; // 0 with unit -1

    ZDuration();
    ZDuration(double value, ZData::UnitType::Enum unit);
    ~ZDuration() override = default;

    bool CanConvertTo(ZData::UnitType::Enum unit) const;
    // Only the pairs the table holds convert, so a duration converts to its
    // own unit only where the table has that identity (seconds). A
    // conversion makes the value real (attribute bits dropped) and valid.
    bool ConvertTo(ZData::UnitType::Enum unit);

private:
    // The constructor behind sConversionTableCreator; the argument is not used.
    explicit ZDuration(void** tableCreator);
};
