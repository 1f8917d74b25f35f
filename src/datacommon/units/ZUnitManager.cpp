#include "datacommon/units/ZUnitManager.h"

#include "base/application/ZApplicationFolders.h"
#include "datacommon/ZDataCommonLog.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ISensorUnitDefaults.h"
#include "datacommon/units/IUnitNameSource.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QHash>
#include <QString>

#include <cmath>

namespace ZUnitManagerNs {

using Unit = ZData::UnitType::Enum;

constexpr int kTimeGroup = 0x01;
constexpr int kFrequencyGroup = 0x1F;
constexpr int kCustomGroup = 0x80;
constexpr int kMaxListedUnits = 20;

int GroupOf(Unit unit)
{
    return (static_cast<int>(unit) >> 8) & 0xFF;
}

bool IsUsableScale(double scale)
{
    return scale != 0.0 && std::isfinite(scale);
}

} // namespace ZUnitManagerNs

bool ZUnitManager::Initialize()
{
    // The sensor datasheet library, found as every resource is, wherever the program runs from.
    const QString path
        = ZApplicationFolders::CommonResourceFolder() + QStringLiteral("/Sensors/datasheets.xml");
    QFile file(path);
    QDomDocument library;
    bool loaded = false;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDataCommon).noquote() << QStringLiteral("Unit table: cannot open %1").arg(path);
    } else {
        QString error;
        int line = 0;
        loaded = library.setContent(&file, &error, &line);
        if (!loaded) {
            qCWarning(lcDataCommon).noquote()
                << QStringLiteral("Unit table: %1 line %2: %3").arg(path).arg(line).arg(error);
            library.clear();
        }
    }
    Initialize(library);
    return loaded;
}

void ZUnitManager::Initialize(const QDomDocument& library)
{
    using namespace ZUnitManagerNs;

    // Built aside and swapped in, so a repeated call replaces the table.
    QMap<int, UnitConversionInfo> infoList;
    QMap<int, Unit> metricMap;
    QMap<int, Unit> usCustomaryMap;
    QHash<QString, Unit> tagMap; // lives for the whole reading; a later tag wins

    const QDomElement units = library.documentElement().firstChildElement(QStringLiteral("Units"));
    for (QDomElement group = units.firstChildElement(QStringLiteral("UnitGroup")); !group.isNull();
         group = group.nextSiblingElement(QStringLiteral("UnitGroup"))) {
        const int groupNumber = group.attribute(QStringLiteral("ID")).toInt(nullptr, 10);
        // Group numbers fill bits 8 to 15; group 0x80 is reserved for user-defined units.
        if (groupNumber < 0 || groupNumber > 0xFF || groupNumber == kCustomGroup) {
            qCWarning(lcDataCommon).noquote()
                << QStringLiteral("Unit table: unit group %1 ignored").arg(groupNumber);
            continue;
        }
        for (QDomElement unit = group.firstChildElement(QStringLiteral("Unit")); !unit.isNull();
             unit = unit.nextSiblingElement(QStringLiteral("Unit"))) {
            const int index = unit.attribute(QStringLiteral("ID")).toInt(nullptr, 10);
            if (index < 0 || index > 0xFF) {
                qCWarning(lcDataCommon).noquote()
                    << QStringLiteral("Unit table: unit %1 of group %2 ignored").arg(index).arg(groupNumber);
                continue;
            }
            const Unit code = static_cast<Unit>(groupNumber * 256 + index);
            tagMap.insert(unit.attribute(QStringLiteral("Tag")), code);
            infoList.insert(code,
                UnitConversionInfo { code, unit.attribute(QStringLiteral("Scale")).toDouble(),
                    unit.attribute(QStringLiteral("Offset")).toDouble() });
        }

        const auto storeDefault = [&](const QString& attribute, QMap<int, Unit>& defaults) {
            if (!group.hasAttribute(attribute))
                return;
            const auto found = tagMap.constFind(group.attribute(attribute));
            if (found == tagMap.constEnd())
                return;
            const Unit base = GetUnitGroupBaseUnit(found.value());
            if (found.value() != base) // a base unit is the default anyway
                defaults.insert(base, found.value());
        };
        storeDefault(QStringLiteral("Default"), metricMap);
        storeDefault(QStringLiteral("USDefault"), usCustomaryMap);
    }

    // The one row shared by every user-defined unit.
    infoList.insert(
        ZData::UnitType::CustomUnit, UnitConversionInfo { ZData::UnitType::CustomUnit, 1.0, 0.0 });

    mUnitInfoList.swap(infoList);
    mUnitMetricMap.swap(metricMap);
    mUnitUSCustomaryMap.swap(usCustomaryMap);
}

ZData::UnitType::Enum ZUnitManager::GetUnitGroupBaseUnit(ZData::UnitType::Enum unit)
{
    if (unit < 0 || ZData::UnitType::IsCustomUnitType(unit))
        return ZData::UnitType::NoUnit;
    return static_cast<ZData::UnitType::Enum>(unit & 0xFF00);
}

UnitConversionInfo ZUnitManager::GetUnitInfo(ZData::UnitType::Enum unit)
{
    return mUnitInfoList.value(unit, UnitConversionInfo { ZData::UnitType::NoUnit, 1.0, 0.0 });
}

bool ZUnitManager::GetUnitInfoListForMeasurement(ZData::UnitType::Enum unit, QList<ZData::UnitInfo>& list)
{
    list.clear();
    if (unit < 0) // "no unit" has no group to list
        return false;
    const int first = unit & 0xFF00;
    for (int i = 0; i < ZUnitManagerNs::kMaxListedUnits; ++i) {
        const auto code = static_cast<ZData::UnitType::Enum>(first + i);
        if (!mUnitInfoList.contains(code))
            break; // a gap hides the units after it
        list.append(ZData::UnitInfo { code, IUnitNameSource::LocalizedUnitNameOrEmpty(code) });
    }
    return !list.isEmpty();
}

ZData::UnitType::Enum ZUnitManager::GetDefaultMetricUnit(ZData::UnitType::Enum unit)
{
    const ZData::UnitType::Enum base = GetUnitGroupBaseUnit(unit);
    if (base == ZData::UnitType::NoUnit)
        return base;
    return mUnitMetricMap.value(base, base);
}

ZData::UnitType::Enum ZUnitManager::GetDefaultUSCustomaryUnit(ZData::UnitType::Enum unit)
{
    const ZData::UnitType::Enum base = GetUnitGroupBaseUnit(unit);
    if (base == ZData::UnitType::NoUnit)
        return base;
    return mUnitUSCustomaryMap.value(base, base);
}

void ZUnitManager::GetUnitInfoForUnitFormat(
    ZData::UnitType::Enum unit, ZData::UnitFormat::Enum format, ZData::UnitInfo& info)
{
    ZData::UnitType::Enum chosen = unit;
    if (format == ZData::UnitFormat::Metric)
        chosen = GetDefaultMetricUnit(unit);
    else if (format == ZData::UnitFormat::USCustomary)
        chosen = GetDefaultUSCustomaryUnit(unit);
    info.unitType = chosen;
    info.name = IUnitNameSource::LocalizedUnitNameOrEmpty(chosen);
}

ZData::UnitType::Enum ZUnitManager::GetDefaultMetricSensorMeasurementUnit(
    int sensorId, int measurementId, ZData::UnitType::Enum unit)
{
    ZData::UnitType::Enum metric = ZData::UnitType::NoUnit;
    ZData::UnitType::Enum usCustomary = ZData::UnitType::NoUnit;
    if (ISensorUnitDefaults::sInstance
        && ISensorUnitDefaults::sInstance->GetUnitFormatTypesFromSensorMeasurement(
            sensorId, measurementId, metric, usCustomary))
        return metric;
    return GetDefaultMetricUnit(unit);
}

ZData::UnitType::Enum ZUnitManager::GetDefaultUSCustomarySensorMeasurementUnit(
    int sensorId, int measurementId, ZData::UnitType::Enum unit)
{
    ZData::UnitType::Enum metric = ZData::UnitType::NoUnit;
    ZData::UnitType::Enum usCustomary = ZData::UnitType::NoUnit;
    if (ISensorUnitDefaults::sInstance
        && ISensorUnitDefaults::sInstance->GetUnitFormatTypesFromSensorMeasurement(
            sensorId, measurementId, metric, usCustomary))
        return usCustomary;
    return GetDefaultUSCustomaryUnit(unit);
}

void ZUnitManager::GetSnsorMeasurementUnitInfoForUnitFormat(int sensorId, int measurementId,
    ZData::UnitType::Enum unit, ZData::UnitFormat::Enum format, ZData::UnitInfo& info)
{
    ZData::UnitType::Enum chosen = unit;
    if (format == ZData::UnitFormat::Metric)
        chosen = GetDefaultMetricSensorMeasurementUnit(sensorId, measurementId, unit);
    else if (format == ZData::UnitFormat::USCustomary)
        chosen = GetDefaultUSCustomarySensorMeasurementUnit(sensorId, measurementId, unit);
    info.unitType = chosen;
    info.name = IUnitNameSource::LocalizedUnitNameOrEmpty(chosen);
}

bool ZUnitManager::UnitsAreInSameGroup(ZData::UnitType::Enum a, ZData::UnitType::Enum b)
{
    using namespace ZUnitManagerNs;
    if (a < 0 || b < 0 || ZData::UnitType::IsCustomUnitType(a) || ZData::UnitType::IsCustomUnitType(b))
        return false;
    return GroupOf(a) == GroupOf(b);
}

bool ZUnitManager::UnitsAreConvertable(ZData::UnitType::Enum a, ZData::UnitType::Enum b)
{
    using namespace ZUnitManagerNs;
    if (a >= 0 && b >= 0) {
        const int groupA = GroupOf(a);
        const int groupB = GroupOf(b);
        if ((groupA == kTimeGroup && groupB == kFrequencyGroup)
            || (groupA == kFrequencyGroup && groupB == kTimeGroup))
            return true;
    }
    if (!UnitsAreInSameGroup(a, b))
        return false;
    if (a == b)
        return true;
    return !HasUnusableRow(a) && !HasUnusableRow(b);
}

bool ZUnitManager::GetConversionParameters(ZData::UnitType::Enum unit, double& scale, double& offset)
{
    using namespace ZUnitManagerNs;
    const ZData::UnitType::Enum base = GetUnitGroupBaseUnit(unit);
    if (base == ZData::UnitType::NoUnit)
        return false;
    const auto row = mUnitInfoList.constFind(unit);
    if (row == mUnitInfoList.constEnd())
        return false;
    const UnitConversionInfo baseRow = GetUnitInfo(base);
    if (!IsUsableScale(row->scale) || !IsUsableScale(baseRow.scale) || !std::isfinite(row->offset)
        || !std::isfinite(baseRow.offset))
        return false;
    const double a = row->scale / baseRow.scale;
    const double b = row->offset - baseRow.offset;
    if (!IsUsableScale(a) || !std::isfinite(b))
        return false;
    scale = a;
    offset = b;
    return true;
}

bool ZUnitManager::ConvertValue(
    double value, ZData::UnitType::Enum from, ZData::UnitType::Enum to, double& result)
{
    if (from == to) {
        result = value;
        return true;
    }
    if (!UnitsAreInSameGroup(from, to))
        return false;
    double fromScale = 1.0, fromOffset = 0.0, toScale = 1.0, toOffset = 0.0;
    if (!GetConversionParameters(from, fromScale, fromOffset)
        || !GetConversionParameters(to, toScale, toOffset))
        return false;
    const double inBase = (value - fromOffset) / fromScale;
    result = inBase * toScale + toOffset;
    return true;
}

bool ZUnitManager::HasUnusableRow(ZData::UnitType::Enum unit)
{
    using namespace ZUnitManagerNs;
    // Only rows the table holds can mark a unit; codes it lacks keep the group rule.
    const auto isUnusable = [](const UnitConversionInfo& row) {
        return !IsUsableScale(row.scale) || !std::isfinite(row.offset);
    };
    const auto row = mUnitInfoList.constFind(unit);
    if (row != mUnitInfoList.constEnd() && isUnusable(*row))
        return true;
    const auto baseRow = mUnitInfoList.constFind(GetUnitGroupBaseUnit(unit));
    return baseRow != mUnitInfoList.constEnd() && isUnusable(*baseRow);
}
