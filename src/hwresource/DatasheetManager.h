#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "hwresource/DatasheetSummaryItem.h"
#include "hwresource/NameValuePairVector.h"
#include "hwresource/api/IDatasheetManager.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class QDomDocument;
class DatasheetManagerPrivate;

// The sensor datasheet library: "datasheets.xml" in the sensor datasheet
// folder of the common resources, parsed once into one document, with the
// sensor summary derived from it and every lookup of sensors, measurements,
// units, groups and datasheet elements. The process-wide single object is
// reached through instance() and destroyed at exit; it registers itself as
// the IDatasheetManager while it lives. Main thread only: the lookups fill
// caches without a lock. After the load the library is read-only.
//
// Lookups follow one set of rules: sections are found among the document
// element's children, entries are visited in document order and the first
// match wins; a missing attribute reads as empty; integers and reals read as
// 0 when missing or unreadable; texts compare exactly. A lookup that finds
// nothing gives an empty text or -1.
class DatasheetManager : public IDatasheetManager
{
public:
    static DatasheetManager* instance();
    ~DatasheetManager() override;

    DatasheetManager(const DatasheetManager&) = delete;
    DatasheetManager& operator=(const DatasheetManager&) = delete;

    // ---- The library and its summary ----
    // Loads the library on first use (again while no load has succeeded),
    // hands its unit table to ZUnitManager and builds the localized texts,
    // then rebuilds the summary. Returns the number of summarized sensors.
    // Entries with impossible rates or sizes are reported and left out of
    // the library; a file that does not parse is reported and leaves it empty.
    int SummarizeSensors();
    // The locale code that picks locale-specific selectable units ("enu").
    void SetLocale(const QString& locale);
    QString GetLocale() const;
    // The library's folder with a trailing "/"; empty until the first load.
    QString GetDatasheetPath() const;
    const QDomDocument& GetLibrary() const;
    // The summary in library order.
    const std::vector<DatasheetSummaryItem>& GetSummaryItems() const;

    // ---- Names and measurements ----
    QString GetSensorNameTagFromID(int sensorID) const;
    // The "ListNameTag" when not empty, else the "Tag".
    QString GetSensorListNameTagFromID(int sensorID) const;
    // Searches the sensor's measurements, then those of later sensor
    // elements with the same ID.
    QString GetMeasurementNameTagFromID(int sensorID, int measurementID) const;
    QString GetUnitTypeTagFromID(int sensorID, int measurementID) const;
    int GetGenericMeasurementTypeFromTag(const QString& tag) const;
    QString GetGenericMeasurementTagFromType(int genericMeasurementType) const;
    // Every generic measurement's tag and type, index-aligned.
    bool GetGenericMeasurementLists(QStringList& tags, QList<int>& types) const;
    // With allowDuplicates false each unit group once, paired with its first
    // generic measurement or the last one marked "Default"; with it true
    // every generic measurement.
    bool GetMeasurementIdUnitGroupLists(
        QList<int>& types, QStringList& unitGroups, bool allowDuplicates) const;

    // ---- Units ----
    bool GetUnitNameIDListsFromGroupTag(
        const QString& groupTag, QStringList& unitTags, QList<int>& unitTypes, QString& defaultUnitTag) const;
    int GetUnitGroupTypeFromTag(const QString& groupTag) const;
    int GetUnitGroupTypeFromUnitTypeTag(const QString& unitTag) const;
    ZData::UnitType::Enum GetUnitTypeFromUnitTag(const QString& unitTag) const;
    QString GetUnitTagFromUnitType(int unitType) const;
    // The units a measurement of that unit may be shown in (the subset the
    // tag names, for the current locale) and the default among them.
    bool GetSelectableUnitTypesFromUnitTag(const QString& unitTag, const QString& subsetTag,
        QVector<ZData::UnitType::Enum>& selectableUnits, ZData::UnitType::Enum& defaultUnit) const;
    bool GetUnitFormatTypesFromSensorMeasurement(int sensorID, int measurementID,
        ZData::UnitType::Enum& metricUnit, ZData::UnitType::Enum& usCustomaryUnit) override;
    // A value v in the from unit is v × scale + offset in the to unit. False,
    // outputs unchanged, across groups or for a unit without a usable scale.
    bool GetUnitScaleAndOffset(
        ZData::UnitType::Enum from, ZData::UnitType::Enum to, double& scale, double& offset) const;

    // ---- Groups and summaries ----
    bool IsSensorInGroup(int sensorID, int group) override;
    // A datasheet read from sensor memory (the stored binary form), written
    // into the element in the library's XML form; false, the element
    // untouched, when the bytes are no valid datasheet.
    bool ImportRawDS(const QString& name, const QByteArray& rawDatasheet, QDomElement& element) override;
    bool IsSensorInGroup(const DatasheetSummaryItem* item, int group);
    bool IsInterfaceInGroup(int interfaceType, int group);
    bool IsOutputInGroup(int outputType, int group);
    // Appends the group's summary items, then sorts the whole vector.
    void GetSensorSummary(int group, std::vector<DatasheetSummaryItem>& items);
    // Appends (display name, sensor ID) of the group's sensors in sorted order.
    void GetSensorSummary(int group, NameValuePairVector& pairs);
    // Appends (raw name tag, type) of the group's interfaces in library order.
    void GetInterfaceSummary(int group, NameValuePairVector& pairs);

    // ---- Datasheet elements and summary items ----
    bool GetDatasheet(int sensorID, QDomElement& element) const;
    bool GetInterfaceDatasheet(int interfaceType, QDomElement& element) const;
    bool GetOutputDatasheet(int outputType, QDomElement& element) const;
    QDomElement GetInterfacesDOMElement() const;
    // Valid until the summary is rebuilt.
    const DatasheetSummaryItem* FindSummaryItem(int sensorID) const;
    int FindIconID(int sensorID) const;
    int FindPortivaIconID(int sensorID) const;
    // 2501 and 2502 stand for each other; -1 for every other ID.
    int FindMatchingAlternateSensorID(int sensorID) const;
    int GetNumberOfBLECharacteristics(int interfaceType);

private:
    DatasheetManager();

    // Tests and benchmarks start over with an empty manager; production code never does.
    friend class DatasheetManagerTestAccess;

    std::unique_ptr<DatasheetManagerPrivate> d;
};
