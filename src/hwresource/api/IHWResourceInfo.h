#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/IUnitNameSource.h"

#include <QString>

// The hardware resource texts as lower libraries see them: names of units and
// of generic measurement types in the interface language. The datasheet
// library's resource-info object implements it and registers itself while
// it exists (SetInstance). Unit names come from IUnitNameSource, which the
// data model calls.
class IHWResourceInfo : public IUnitNameSource
{
public:
    // Registers the object (or null when it goes) both here and as the data
    // model's source of unit names.
    static void SetInstance(IHWResourceInfo* info)
    {
        sInstance = info;
        IUnitNameSource::sInstance = info;
    }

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

    // ---- Interface names ----
    // The interface-language text of an English interface or qualifier
    // resource name ("KinecartRedQualifier"); the name itself when none.
    virtual QString GetLocalizedInterfaceName(const QString& resourceName) const = 0;
    static QString LocalizedInterfaceNameOr(const QString& resourceName)
    {
        const QString text = sInstance ? sInstance->GetLocalizedInterfaceName(resourceName) : QString();
        return text.isEmpty() ? resourceName : text;
    }

    static inline IHWResourceInfo* sInstance = nullptr;
};
