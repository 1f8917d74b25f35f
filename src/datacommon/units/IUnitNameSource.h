#pragma once

#include "datacommon/enums/ZUnitEnums.h"

#include <QString>

// Where the data model gets unit names in the interface language. The
// datasheet library's resource-info object implements it (through
// IHWResourceInfo) and registers itself while it exists; without one, units
// have empty names.
class IUnitNameSource
{
public:
    virtual ~IUnitNameSource() = default;

    // The unit's name in the interface language; empty for -1, 0 and
    // user-defined units, a marked placeholder when no translation exists.
    virtual QString GetLocalizedUnitName(ZData::UnitType::Enum unitType) const = 0;

    // The registered object's answer, or an empty text when none is registered.
    static QString LocalizedUnitNameOrEmpty(ZData::UnitType::Enum unitType)
    {
        return sInstance ? sInstance->GetLocalizedUnitName(unitType) : QString();
    }

    static inline IUnitNameSource* sInstance = nullptr;
};
