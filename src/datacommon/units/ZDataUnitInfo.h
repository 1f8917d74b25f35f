#pragma once

#include "datacommon/enums/ZUnitEnums.h"

#include <QString>

namespace ZData {

// One entry of a unit list: the unit and its name in the interface language.
struct UnitInfo
{
    UnitType::Enum unitType = UnitType::NoUnit;
    QString name;
};

} // namespace ZData
