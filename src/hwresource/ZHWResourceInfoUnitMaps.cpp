// Localized unit and quantity texts back to unit types, and interface
// connection diagrams.

#include "hwresource/ZHWResourceInfo.h"

#include "hwresource/DatasheetManager.h"
#include "hwresource/ZHWInterfaceConnectionDiagram.h"
#include "hwresource/ZHWResourceLog.h"

#include <QDebug>
#include <QDomElement>
#include <QStringList>

namespace ZHWResourceInfoUnitMapsNs {

// Picture coordinates beyond this are not meant and would overflow the
// rectangle's right and bottom edges.
constexpr int kMaxPictureCoordinate = 1 << 20;

} // namespace ZHWResourceInfoUnitMapsNs

const QMap<QString, UnitTypeInfo>& ZHWResourceInfo::GetUnitStringToUnitTypeInfoMap()
{
    if (!mUnitStringToUnitTypeInfo.isEmpty())
        return mUnitStringToUnitTypeInfo;
    DatasheetManager* library = DatasheetManager::instance();
    QList<int> types;
    QStringList groups;
    if (!library->GetMeasurementIdUnitGroupLists(types, groups, false))
        return mUnitStringToUnitTypeInfo;
    for (int i = 0; i < groups.size(); ++i) {
        QStringList unitTags;
        QList<int> unitTypes;
        QString defaultTag;
        if (!library->GetUnitNameIDListsFromGroupTag(groups.at(i), unitTags, unitTypes, defaultTag))
            continue;
        for (int u = 0; u < unitTags.size(); ++u) {
            // The look-up leaves an empty entry for an untranslated tag.
            const QString text = mUnitStrings[unitTags.at(u)];
            if (!text.isEmpty())
                mUnitStringToUnitTypeInfo.insert(text, UnitTypeInfo { unitTypes.at(u), types.at(i) });
        }
    }
    return mUnitStringToUnitTypeInfo;
}

const QMap<QString, UnitTypeInfo>& ZHWResourceInfo::GetTypeStringToUnitTypeInfoMap()
{
    if (!mTypeStringToUnitTypeInfo.isEmpty() || mGenericMeasurementTypeTags.isEmpty())
        return mTypeStringToUnitTypeInfo;
    DatasheetManager* library = DatasheetManager::instance();
    QList<int> types;
    QStringList groups;
    if (!library->GetMeasurementIdUnitGroupLists(types, groups, true))
        return mTypeStringToUnitTypeInfo;
    for (int i = 0; i < types.size(); ++i) {
        const QString genericTag = mGenericMeasurementTypeTags.value(types.at(i));
        QStringList unitTags;
        QList<int> unitTypes;
        QString defaultTag;
        if (!library->GetUnitNameIDListsFromGroupTag(groups.at(i), unitTags, unitTypes, defaultTag))
            continue;
        const int position = defaultTag.isEmpty() ? -1 : unitTags.indexOf(defaultTag);
        const int chosen = unitTypes.at(position < 0 ? 0 : position);
        const QString text = mGenericMeasurementStrings[genericTag];
        if (!text.isEmpty())
            mTypeStringToUnitTypeInfo.insert(text, UnitTypeInfo { chosen, types.at(i) });
    }
    return mTypeStringToUnitTypeInfo;
}

bool ZHWResourceInfo::GetUnitTypeForGenericMeasurementType(
    int genericMeasurementType, ZData::UnitType::Enum& unitType)
{
    const auto tag = mGenericMeasurementTypeTags.constFind(genericMeasurementType);
    if (tag == mGenericMeasurementTypeTags.constEnd())
        return false;
    const QString text = mGenericMeasurementStrings[*tag];
    const QMap<QString, UnitTypeInfo>& map = GetTypeStringToUnitTypeInfoMap();
    const auto found = map.constFind(text);
    if (found == map.constEnd())
        return false;
    unitType = static_cast<ZData::UnitType::Enum>(found->unitType);
    return true;
}

bool ZHWResourceInfo::GetUnitTypeForSensorAndMeasurementID(
    int sensorID, int measurementID, ZData::UnitType::Enum& unitType)
{
    QDomElement sensor;
    if (!DatasheetManager::instance()->GetDatasheet(sensorID, sensor))
        return false;
    for (QDomElement measurement = sensor.firstChildElement(QStringLiteral("Measurement"));
         !measurement.isNull(); measurement = measurement.nextSiblingElement(QStringLiteral("Measurement"))) {
        bool ok = false;
        if (measurement.attribute(QStringLiteral("ID")).toInt(&ok, 10) != measurementID || !ok)
            continue;
        const QString text = GetLocalizedUnitName(measurement.attribute(QStringLiteral("UnitType")));
        const QMap<QString, UnitTypeInfo>& map = GetUnitStringToUnitTypeInfoMap();
        const auto found = map.constFind(text);
        unitType = static_cast<ZData::UnitType::Enum>(found == map.constEnd() ? 0 : found->unitType);
        return true;
    }
    return false;
}

bool ZHWResourceInfo::GetGenericMeasurementTypeOfTypeTag(
    const QString& tag, int& genericMeasurementType) const
{
    genericMeasurementType = 0;
    for (auto it = mGenericMeasurementTypeTags.constBegin(); it != mGenericMeasurementTypeTags.constEnd();
         ++it) {
        if (it.value() == tag) {
            genericMeasurementType = it.key();
            break;
        }
    }
    return genericMeasurementType != 0;
}

bool ZHWResourceInfo::GetInterfaceConnectionDiagram(
    int interfaceType, ZHWInterfaceConnectionDiagram& diagram) const
{
    using ZHWResourceInfoUnitMapsNs::kMaxPictureCoordinate;
    diagram.mInterfaceType = interfaceType;
    QDomElement element;
    if (!DatasheetManager::instance()->GetInterfaceDatasheet(interfaceType, element))
        return false;
    diagram.mImagePath = GetHardwareImagePath() + element.attribute(QStringLiteral("Image"));
    for (QDomElement channel = element.firstChildElement(QStringLiteral("Channel")); !channel.isNull();
         channel = channel.nextSiblingElement(QStringLiteral("Channel"))) {
        const QStringList parts = channel.attribute(QStringLiteral("HitRect")).split(QLatin1Char(','));
        if (parts.size() != 4)
            continue;
        int numbers[4] = {};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const int value = parts.at(i).toInt(&ok, 10);
            numbers[i] = ok ? value : 0;
        }
        const int x = numbers[0], y = numbers[1], w = numbers[2], h = numbers[3];
        if (x < -kMaxPictureCoordinate || x > kMaxPictureCoordinate || y < -kMaxPictureCoordinate
            || y > kMaxPictureCoordinate || w < 0 || h < 0 || w > kMaxPictureCoordinate
            || h > kMaxPictureCoordinate) {
            qCWarning(lcHWResource).noquote()
                << QStringLiteral("datasheets.xml: interface %1, channel %2: HitRect "
                                  "\"%3\" ignored")
                       .arg(interfaceType)
                       .arg(channel.attribute(QStringLiteral("ID")))
                       .arg(channel.attribute(QStringLiteral("HitRect")));
            continue;
        }
        bool ok = false;
        const int id = channel.attribute(QStringLiteral("ID")).toInt(&ok, 10);
        diagram.mChannels.append(ZHWDiagramChannel { QRect(x, y, w, h), ok ? id : 0 });
    }
    return true;
}
