#pragma once

#include "datacommon/enums/ZUnitEnums.h"

#include <QString>

// The hardware resource texts as lower libraries see them: names of units and
// of generic measurement types in the interface language. The datasheet
// library's resource-info object implements it and registers itself in
// sInstance while it exists.
class IHWResourceInfo
{
public:
    virtual ~IHWResourceInfo() = default;

    // The unit's name in the interface language; empty for -1, 0 and
    // user-defined units, a marked placeholder when no translation exists.
    virtual QString GetLocalizedUnitName(ZData::UnitType::Enum unitType) const = 0;

    // The name of a generic measurement type in the interface language.
    virtual QString GetLocalizedGenericMeasurementName(int genericMeasurementType) const = 0;

    // The display name, in the interface language, of a measurement-name key
    // such as "Time", "Wavelength" or "Index".
    virtual QString GetLocalizedSensorMeasurementName(const QString& key) const = 0;

    // The registered object's answer, or an empty text when none is registered.
    static QString LocalizedSensorMeasurementNameOrEmpty(const QString& key)
    {
        return sInstance ? sInstance->GetLocalizedSensorMeasurementName(key) : QString();
    }

    // The registered object's answer, or an empty text when none is registered.
    static QString LocalizedGenericMeasurementNameOrEmpty(int genericMeasurementType)
    {
        return sInstance ? sInstance->GetLocalizedGenericMeasurementName(genericMeasurementType) : QString();
    }

    // The registered object's answer, or an empty text when none is registered.
    static QString LocalizedUnitNameOrEmpty(ZData::UnitType::Enum unitType)
    {
        return sInstance ? sInstance->GetLocalizedUnitName(unitType) : QString();
    }

    // ---- Measurement symbols by tag (independent measurements) ----
    // The interface-language symbol of a measurement-symbol tag ("t", "wavelen").
    virtual QString GetLocalizedMeasurementSymbolName(const QString& tag) const
    {
        Q_UNUSED(tag);
        return QString();
    }
    static QString LocalizedMeasurementSymbolNameOrEmpty(const QString& tag)
    {
        return sInstance ? sInstance->GetLocalizedMeasurementSymbolName(tag) : QString();
    }

    static inline IHWResourceInfo* sInstance = nullptr;
};
