// Names, measurements and generic measurements; datasheet elements and
// summary items.

#include "hwresource/DatasheetManager.h"

#include "hwresource/DatasheetManagerPrivate.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace DatasheetManagerLookupsNs {

// The attribute of the first measurement with that ID, searching the
// sensor's elements in document order; empty when none.
QString MeasurementAttribute(const QVector<QDomElement>& sensors, int measurementID, const QString& attribute)
{
    for (const QDomElement& sensor : sensors) {
        for (QDomElement measurement = sensor.firstChildElement(QStringLiteral("Measurement"));
             !measurement.isNull();
             measurement = measurement.nextSiblingElement(QStringLiteral("Measurement"))) {
            if (DatasheetManagerNs::ReadInt(measurement, QStringLiteral("ID")) == measurementID)
                return measurement.attribute(attribute);
        }
    }
    return QString();
}

// The first entry of the section whose ID (read with defaultText when
// missing) equals the number.
QDomElement FindEntry(const QDomDocument& library, const QString& section, const QString& entry, int id,
    const QString& defaultText = QString())
{
    const QDomElement parent = DatasheetManagerNs::Section(library, section);
    for (QDomElement element = parent.firstChildElement(entry); !element.isNull();
         element = element.nextSiblingElement(entry)) {
        if (DatasheetManagerNs::ReadInt(element, QStringLiteral("ID"), defaultText) == id)
            return element;
    }
    return QDomElement();
}

} // namespace DatasheetManagerLookupsNs

QString DatasheetManager::GetSensorNameTagFromID(int sensorID) const
{
    const auto found = d->mSensorsByID.constFind(sensorID);
    return found == d->mSensorsByID.constEnd() ? QString() : found->first().attribute(QStringLiteral("Tag"));
}

QString DatasheetManager::GetSensorListNameTagFromID(int sensorID) const
{
    const auto found = d->mSensorsByID.constFind(sensorID);
    if (found == d->mSensorsByID.constEnd())
        return QString();
    const QString listName = found->first().attribute(QStringLiteral("ListNameTag"));
    return listName.isEmpty() ? found->first().attribute(QStringLiteral("Tag")) : listName;
}

QString DatasheetManager::GetMeasurementNameTagFromID(int sensorID, int measurementID) const
{
    return DatasheetManagerLookupsNs::MeasurementAttribute(
        d->mSensorsByID.value(sensorID), measurementID, QStringLiteral("NameTag"));
}

QString DatasheetManager::GetUnitTypeTagFromID(int sensorID, int measurementID) const
{
    return DatasheetManagerLookupsNs::MeasurementAttribute(
        d->mSensorsByID.value(sensorID), measurementID, QStringLiteral("UnitType"));
}

int DatasheetManager::GetGenericMeasurementTypeFromTag(const QString& tag) const
{
    const QDomElement section
        = DatasheetManagerNs::Section(d->mLibrary, QStringLiteral("GenericMeasurements"));
    for (QDomElement element = section.firstChildElement(QStringLiteral("Measurement")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Measurement"))) {
        if (element.attribute(QStringLiteral("Tag")) == tag)
            return DatasheetManagerNs::ReadInt(element, QStringLiteral("ID"));
    }
    return -1;
}

QString DatasheetManager::GetGenericMeasurementTagFromType(int genericMeasurementType) const
{
    return DatasheetManagerLookupsNs::FindEntry(d->mLibrary, QStringLiteral("GenericMeasurements"),
        QStringLiteral("Measurement"), genericMeasurementType)
        .attribute(QStringLiteral("Tag"));
}

bool DatasheetManager::GetGenericMeasurementLists(QStringList& tags, QList<int>& types) const
{
    tags.clear();
    types.clear();
    const QDomElement section
        = DatasheetManagerNs::Section(d->mLibrary, QStringLiteral("GenericMeasurements"));
    for (QDomElement element = section.firstChildElement(QStringLiteral("Measurement")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Measurement"))) {
        tags.append(element.attribute(QStringLiteral("Tag")));
        types.append(DatasheetManagerNs::ReadInt(element, QStringLiteral("ID")));
    }
    return !tags.isEmpty();
}

bool DatasheetManager::GetMeasurementIdUnitGroupLists(
    QList<int>& types, QStringList& unitGroups, bool allowDuplicates) const
{
    types.clear();
    unitGroups.clear();
    const QDomElement section
        = DatasheetManagerNs::Section(d->mLibrary, QStringLiteral("GenericMeasurements"));
    for (QDomElement element = section.firstChildElement(QStringLiteral("Measurement")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Measurement"))) {
        const QString unitGroup = element.attribute(QStringLiteral("UnitGroup"));
        const int type = DatasheetManagerNs::ReadInt(element, QStringLiteral("ID"));
        const int listed = allowDuplicates ? -1 : unitGroups.indexOf(unitGroup);
        if (listed >= 0) {
            // A later measurement marked as its group's representative takes the place.
            if (element.hasAttribute(QStringLiteral("Default"))
                && DatasheetManagerNs::ReadInt(element, QStringLiteral("Default")) != 0)
                types[listed] = type;
            continue;
        }
        unitGroups.append(unitGroup);
        types.append(type);
    }
    return !unitGroups.isEmpty();
}

bool DatasheetManager::GetDatasheet(int sensorID, QDomElement& element) const
{
    const DatasheetSummaryItem* item = FindSummaryItem(sensorID);
    if (item == nullptr)
        return false;
    element = item->mElement;
    return true;
}

bool DatasheetManager::GetInterfaceDatasheet(int interfaceType, QDomElement& element) const
{
    if (interfaceType == 0)
        return false;
    const QDomElement found = DatasheetManagerLookupsNs::FindEntry(
        d->mLibrary, QStringLiteral("Interfaces"), QStringLiteral("Interface"), interfaceType);
    if (found.isNull())
        return false;
    element = found;
    return true;
}

bool DatasheetManager::GetOutputDatasheet(int outputType, QDomElement& element) const
{
    if (outputType == 0)
        return false;
    const QDomElement found = DatasheetManagerLookupsNs::FindEntry(
        d->mLibrary, QStringLiteral("Outputs"), QStringLiteral("Output"), outputType);
    if (found.isNull())
        return false;
    element = found;
    return true;
}

QDomElement DatasheetManager::GetInterfacesDOMElement() const
{
    return DatasheetManagerNs::Section(d->mLibrary, QStringLiteral("Interfaces"));
}

const DatasheetSummaryItem* DatasheetManager::FindSummaryItem(int sensorID) const
{
    const auto found = d->mSummaryIndexByID.constFind(sensorID);
    return found == d->mSummaryIndexByID.constEnd() ? nullptr : &d->mSummary[static_cast<size_t>(*found)];
}

int DatasheetManager::FindIconID(int sensorID) const
{
    const DatasheetSummaryItem* item = FindSummaryItem(sensorID);
    return item ? item->mIconID : 0;
}

int DatasheetManager::FindPortivaIconID(int sensorID) const
{
    const DatasheetSummaryItem* item = FindSummaryItem(sensorID);
    return item ? item->mPortivaIconID : 0;
}

int DatasheetManager::FindMatchingAlternateSensorID(int sensorID) const
{
    if (sensorID == 2501)
        return 2502;
    if (sensorID == 2502)
        return 2501;
    return -1;
}

int DatasheetManager::GetNumberOfBLECharacteristics(int interfaceType)
{
    if (interfaceType != 1024 && !IsInterfaceInGroup(interfaceType, 1))
        return 0;
    if (interfaceType == 1037 || interfaceType == 1048)
        return 7;
    const QDomElement found = DatasheetManagerLookupsNs::FindEntry(d->mLibrary, QStringLiteral("Interfaces"),
        QStringLiteral("Interface"), interfaceType, QStringLiteral("-1"));
    if (found.isNull())
        return 0;
    int ports = 0;
    for (QDomElement channel = found.firstChildElement(QStringLiteral("Channel")); !channel.isNull();
         channel = channel.nextSiblingElement(QStringLiteral("Channel"))) {
        if (channel.attribute(QStringLiteral("Type")) == QLatin1String("Kestrom"))
            ++ports;
    }
    return 4 * ports + 3;
}
