#pragma once

#include "datacommon/enums/ZInterfaceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "hwresource/UnitTypeInfo.h"
#include "hwresource/api/IHWResourceInfo.h"

#include <QMap>
#include <QString>

struct ZHWInterfaceConnectionDiagram;

// The texts that name hardware in the interface language, read from the
// datasheet-strings files beside the datasheet library
// ("DatasheetStrings_<language>.txt" with the sections [UnitStrings],
// [SensorStrings], [MeasurementStrings], [GenericMeasurementStrings],
// [SymbolStrings], [InterfaceStrings] and [DescriptionStrings]), the
// resource folders of the hardware, icon file names, and the maps from
// localized unit texts back to unit types. A missing translation shows as
// its tag between two "?" markers. The process-wide single object is reached
// through Instance() and destroyed at exit; it registers itself as the
// IHWResourceInfo while it lives. Filled on the main thread at start-up by
// the datasheet library's load; main thread only afterwards.
class ZHWResourceInfo : public IHWResourceInfo
{
public:
    static ZHWResourceInfo* Instance();
    ~ZHWResourceInfo() override;

    ZHWResourceInfo(const ZHWResourceInfo&) = delete;
    ZHWResourceInfo& operator=(const ZHWResourceInfo&) = delete;

    // Empties every map and reads the strings files again.
    void Initialize();
    // Reads the interface language's file into the localized maps and the
    // English file into the English maps (one pass when they are the same),
    // then the generic measurement tags and the interface names.
    void BuildStringMaps();

    // ---- Folders, each ending with "/" ----
    // <common resources>/Sensors/: the library and the strings files.
    QString GetSensorDataSheetPath() const;
    // <common resources>/Hardware/: hardware pictures and icons.
    QString GetHardwareImagePath() const;
    // <common resources>/Firmware/, absolute.
    QString GetFirmwarePath() const;

    QMap<QString, QString> GetGenericMeasurementStrings() const;
    void AddMeasurementString(const QString& key, const QString& text);

    // ---- Texts by tag ----
    // An untranslated sensor name keeps "%1" for the caller's QString::arg.
    QString GetLocalizedSensorName(const QString& tag) const;
    QString GetEnglishSensorName(const QString& tag) const;
    QString GetLocalizedSensorMeasurementName(const QString& tag) const override;
    QString GetEnglishSensorMeasurementName(const QString& tag) const;
    QString GetLocalizedMeasurementSymbolName(const QString& tag) const override;
    // Untranslated "Unitless" is the empty text.
    QString GetLocalizedUnitName(const QString& tag) const;
    QString GetEnglishUnitName(const QString& tag) const;
    // Untranslated "None" is the empty text.
    QString GetLocalizedGenericMeasurementName(const QString& tag) const;
    // An untranslated key is returned as it is.
    QString GetLocalizedInterfaceName(const QString& key) const override;
    QString GetLocalizedDescription(const QString& text) const;

    // ---- Texts by identifier ----
    QString GetLocalizedSensorName(int sensorID) const;
    QString GetLocalizedSensorListName(int sensorID) const;
    QString GetLocalizedSensorMeasurementName(int sensorID, int measurementID) const;
    // Empty for -1, 0 and user-defined units.
    QString GetLocalizedUnitName(ZData::UnitType::Enum unitType) const override;
    QString GetLocalizedGenericMeasurementName(int genericMeasurementType) const override;
    // "IFace #" and the number when the type has no name.
    QString GetLocalizedInterfaceName(ZData::InterfaceType::Enum interfaceType) const;

    // ---- Icons and pictures: full paths, empty when there is none ----
    QString GetSensorIconFileName(int sensorID) const;
    QString GetPortivaSensorIconString(int sensorID) const;
    QString GetOutputIconFileName(int outputType) const;
    QString GetAccessoryIconFileName(int accessoryType) const;
    // kind 1: the interface's icon; any other: its discovery picture.
    QString GetInterfaceIconString(int interfaceType, int kind) const;

    // ---- Localized texts back to unit types ----
    // Localized unit text → unit and its group's generic measurement.
    const QMap<QString, UnitTypeInfo>& GetUnitStringToUnitTypeInfoMap();
    // Localized generic-measurement text → its default unit and type.
    const QMap<QString, UnitTypeInfo>& GetTypeStringToUnitTypeInfoMap();
    bool GetUnitTypeForGenericMeasurementType(int genericMeasurementType, ZData::UnitType::Enum& unitType);
    bool GetUnitTypeForSensorAndMeasurementID(
        int sensorID, int measurementID, ZData::UnitType::Enum& unitType);
    bool GetGenericMeasurementTypeOfTypeTag(const QString& tag, int& genericMeasurementType) const;
    // The interface's picture and the rectangles of its ports.
    bool GetInterfaceConnectionDiagram(int interfaceType, ZHWInterfaceConnectionDiagram& diagram) const;

private:
    ZHWResourceInfo();

    QString Marked(const QString& text) const;

    QMap<int, QString> mInterfaceTypeNames;
    QMap<int, QString> mGenericMeasurementTypeTags;
    QMap<QString, QString> mEnglishUnitStrings;
    QMap<QString, QString> mEnglishSensorStrings;
    QMap<QString, QString> mEnglishMeasurementStrings;
    QMap<QString, QString> mUnitStrings;
    QMap<QString, QString> mSensorStrings;
    QMap<QString, QString> mMeasurementStrings;
    QMap<QString, QString> mGenericMeasurementStrings;
    QMap<QString, QString> mSymbolStrings;
    QMap<QString, QString> mInterfaceStrings;
    QMap<QString, QString> mDescriptionStrings;
    QMap<QString, UnitTypeInfo> mUnitStringToUnitTypeInfo;
    QMap<QString, UnitTypeInfo> mTypeStringToUnitTypeInfo;
    QString mSensorFolderName;
    QString mUntranslatedMarker;
};
