// Unit groups, unit tags and types, selectable and default units, and the
// conversion between two units of one group.

#include "hwresource/DatasheetManager.h"

#include "hwresource/DatasheetManagerPrivate.h"

#include <QDomElement>
#include <QString>
#include <QStringList>

#include <cmath>

namespace DatasheetManagerUnitsNs {

using Unit = ZData::UnitType::Enum;

int GroupOf(int unitType)
{
    return unitType >> 8; // arithmetic shift: the sign is kept
}

int UnitOf(int unitType)
{
    return unitType & 0xFF;
}

Unit UnitTypeOf(const QDomElement& group, const QDomElement& unit)
{
    using DatasheetManagerNs::ReadInt;
    return static_cast<Unit>(
        ReadInt(group, QStringLiteral("ID")) * 256 + ReadInt(unit, QStringLiteral("ID")));
}

QStringList SplitList(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Steps of the default-unit search for one group that holds the unit tag:
// the subset's defaults, the group's defaults, then the units themselves.
struct DefaultUnitSearch
{
    QString usTag;
    QString metricTag;
    bool usKnown = false;
    bool metricKnown = false;
    Unit& metric;
    Unit& us;

    bool Search(const QDomElement& group, const QString& subsetTag)
    {
        if (!subsetTag.isEmpty()) {
            for (QDomElement subset = group.firstChildElement(QStringLiteral("Group")); !subset.isNull();
                 subset = subset.nextSiblingElement(QStringLiteral("Group"))) {
                if (subset.attribute(QStringLiteral("Tag")) != subsetTag)
                    continue;
                if (!subset.hasAttribute(QStringLiteral("Locale"))) {
                    metricTag = subset.attribute(QStringLiteral("Default"));
                    metricKnown = true;
                    if (!usKnown) {
                        usTag = metricTag;
                        usKnown = true;
                    }
                } else if (subset.attribute(QStringLiteral("Locale")) == QLatin1String("usc")) {
                    usTag = subset.attribute(QStringLiteral("Default"));
                    usKnown = true;
                }
            }
        }
        if (!usKnown && group.hasAttribute(QStringLiteral("USDefault"))) {
            usTag = group.attribute(QStringLiteral("USDefault"));
            usKnown = true;
        }
        if (!metricKnown && group.hasAttribute(QStringLiteral("Default"))) {
            metricTag = group.attribute(QStringLiteral("Default"));
            metricKnown = true;
        }
        int found = 0;
        const QDomElement first = group.firstChildElement(QStringLiteral("Unit"));
        if (!first.isNull()) {
            if (!usKnown) {
                us = UnitTypeOf(group, first);
                ++found;
            }
            if (!metricKnown) {
                metric = UnitTypeOf(group, first);
                ++found;
            }
            if (found == 2)
                return true;
        }
        for (QDomElement unit = first; !unit.isNull();
             unit = unit.nextSiblingElement(QStringLiteral("Unit"))) {
            const QString tag = unit.attribute(QStringLiteral("Tag"));
            if (usKnown && usTag == tag) {
                us = UnitTypeOf(group, unit);
                if (++found == 2)
                    return true;
            }
            if (metricKnown && metricTag == tag) {
                metric = UnitTypeOf(group, unit);
                if (++found == 2)
                    return true;
            }
        }
        return false;
    }
};

} // namespace DatasheetManagerUnitsNs

bool DatasheetManager::GetUnitNameIDListsFromGroupTag(
    const QString& groupTag, QStringList& unitTags, QList<int>& unitTypes, QString& defaultUnitTag) const
{
    unitTags.clear();
    unitTypes.clear();
    const QDomElement units = DatasheetManagerNs::Section(d->mLibrary, QStringLiteral("Units"));
    QDomElement group = units.firstChildElement(QStringLiteral("UnitGroup"));
    while (!group.isNull() && group.attribute(QStringLiteral("Tag")) != groupTag)
        group = group.nextSiblingElement(QStringLiteral("UnitGroup"));
    if (group.isNull())
        return false;
    defaultUnitTag = group.attribute(QStringLiteral("Default"));
    for (QDomElement unit = group.firstChildElement(QStringLiteral("Unit")); !unit.isNull();
         unit = unit.nextSiblingElement(QStringLiteral("Unit"))) {
        unitTags.append(unit.attribute(QStringLiteral("Tag")));
        unitTypes.append(DatasheetManagerUnitsNs::UnitTypeOf(group, unit));
    }
    return !unitTags.isEmpty();
}

int DatasheetManager::GetUnitGroupTypeFromTag(const QString& groupTag) const
{
    const QDomElement units = DatasheetManagerNs::Section(d->mLibrary, QStringLiteral("Units"));
    for (QDomElement group = units.firstChildElement(QStringLiteral("UnitGroup")); !group.isNull();
         group = group.nextSiblingElement(QStringLiteral("UnitGroup"))) {
        if (group.attribute(QStringLiteral("Tag")) == groupTag)
            return DatasheetManagerNs::ReadInt(group, QStringLiteral("ID"));
    }
    return -1;
}

int DatasheetManager::GetUnitGroupTypeFromUnitTypeTag(const QString& unitTag) const
{
    const auto found = d->mFirstUnitByTag.constFind(unitTag);
    if (found == d->mFirstUnitByTag.constEnd())
        return -1;
    return DatasheetManagerNs::ReadInt(found->parentNode().toElement(), QStringLiteral("ID"));
}

ZData::UnitType::Enum DatasheetManager::GetUnitTypeFromUnitTag(const QString& unitTag) const
{
    const auto found = d->mFirstUnitByTag.constFind(unitTag);
    if (found == d->mFirstUnitByTag.constEnd())
        return ZData::UnitType::NoUnit;
    return DatasheetManagerUnitsNs::UnitTypeOf(found->parentNode().toElement(), *found);
}

QString DatasheetManager::GetUnitTagFromUnitType(int unitType) const
{
    const int unitID = DatasheetManagerUnitsNs::UnitOf(unitType);
    for (const QDomElement& group : d->mUnitGroupsByID.value(DatasheetManagerUnitsNs::GroupOf(unitType))) {
        for (QDomElement unit = group.firstChildElement(QStringLiteral("Unit")); !unit.isNull();
             unit = unit.nextSiblingElement(QStringLiteral("Unit"))) {
            if (DatasheetManagerNs::ReadInt(unit, QStringLiteral("ID")) == unitID)
                return unit.attribute(QStringLiteral("Tag"));
        }
    }
    return QString();
}

bool DatasheetManager::GetSelectableUnitTypesFromUnitTag(const QString& unitTag, const QString& subsetTag,
    QVector<ZData::UnitType::Enum>& selectableUnits, ZData::UnitType::Enum& defaultUnit) const
{
    using DatasheetManagerUnitsNs::SplitList;
    defaultUnit = ZData::UnitType::NoUnit;
    selectableUnits.clear();
    const auto found = d->mFirstUnitByTag.constFind(unitTag);
    if (found == d->mFirstUnitByTag.constEnd())
        return false;
    const QDomElement group = found->parentNode().toElement();
    QString defaultTag = group.attribute(QStringLiteral("Default"));

    QDomElement chosen;
    if (!subsetTag.isEmpty()) {
        for (QDomElement subset = group.firstChildElement(QStringLiteral("Group")); !subset.isNull();
             subset = subset.nextSiblingElement(QStringLiteral("Group"))) {
            if (subset.attribute(QStringLiteral("Tag")) != subsetTag)
                continue;
            const QStringList locales = SplitList(subset.attribute(QStringLiteral("Locale")));
            // A subset for the current locale replaces an earlier choice; one
            // for every locale is only taken while nothing is chosen.
            if ((chosen.isNull() && locales.isEmpty()) || locales.contains(d->mLocale))
                chosen = subset;
        }
    }
    QStringList allowed;
    if (!chosen.isNull()) {
        allowed = SplitList(chosen.attribute(QStringLiteral("Units")));
        const QString subsetDefault = chosen.attribute(QStringLiteral("Default"));
        if (!subsetDefault.isEmpty())
            defaultTag = subsetDefault;
    }
    if (defaultTag.isEmpty())
        defaultTag = unitTag;
    for (QDomElement unit = group.firstChildElement(QStringLiteral("Unit")); !unit.isNull();
         unit = unit.nextSiblingElement(QStringLiteral("Unit"))) {
        const QString tag = unit.attribute(QStringLiteral("Tag"));
        const ZData::UnitType::Enum type = DatasheetManagerUnitsNs::UnitTypeOf(group, unit);
        if (tag == defaultTag)
            defaultUnit = type;
        if (allowed.isEmpty() || allowed.contains(tag))
            selectableUnits.append(type);
    }
    return true;
}

bool DatasheetManager::GetUnitFormatTypesFromSensorMeasurement(int sensorID, int measurementID,
    ZData::UnitType::Enum& metricUnit, ZData::UnitType::Enum& usCustomaryUnit)
{
    DatasheetManagerUnitsNs::DefaultUnitSearch search { {}, {}, false, false, metricUnit, usCustomaryUnit };
    const QDomElement units = DatasheetManagerNs::Section(d->mLibrary, QStringLiteral("Units"));
    for (const QDomElement& sensor : d->mSensorsByID.value(sensorID)) {
        for (QDomElement measurement = sensor.firstChildElement(QStringLiteral("Measurement"));
             !measurement.isNull();
             measurement = measurement.nextSiblingElement(QStringLiteral("Measurement"))) {
            if (DatasheetManagerNs::ReadInt(measurement, QStringLiteral("ID")) != measurementID)
                continue;
            const QString unitTag = measurement.attribute(QStringLiteral("UnitType"));
            const QString subsetTag = measurement.attribute(QStringLiteral("UnitGroup"));
            for (QDomElement group = units.firstChildElement(QStringLiteral("UnitGroup")); !group.isNull();
                 group = group.nextSiblingElement(QStringLiteral("UnitGroup"))) {
                for (QDomElement unit = group.firstChildElement(QStringLiteral("Unit")); !unit.isNull();
                     unit = unit.nextSiblingElement(QStringLiteral("Unit"))) {
                    if (unit.attribute(QStringLiteral("Tag")) == unitTag && search.Search(group, subsetTag))
                        return true;
                }
            }
        }
    }
    return false;
}

bool DatasheetManager::GetUnitScaleAndOffset(
    ZData::UnitType::Enum from, ZData::UnitType::Enum to, double& scale, double& offset) const
{
    using DatasheetManagerUnitsNs::GroupOf;
    using DatasheetManagerUnitsNs::UnitOf;
    if (GroupOf(from) != GroupOf(to))
        return false;
    if (UnitOf(from) == UnitOf(to)) {
        scale = 1.0;
        offset = 0.0;
        return true;
    }
    double scaleFrom = 0.0, offsetFrom = 0.0, scaleTo = 0.0, offsetTo = 0.0;
    const QVector<QDomElement> groups = d->mUnitGroupsByID.value(GroupOf(from));
    if (!groups.isEmpty()) {
        const QDomElement& group = groups.first();
        for (QDomElement unit = group.firstChildElement(QStringLiteral("Unit")); !unit.isNull();
             unit = unit.nextSiblingElement(QStringLiteral("Unit"))) {
            const int id = DatasheetManagerNs::ReadInt(unit, QStringLiteral("ID"));
            if (id == UnitOf(from)) {
                scaleFrom = DatasheetManagerNs::ReadDouble(unit, QStringLiteral("Scale"));
                offsetFrom = DatasheetManagerNs::ReadDouble(unit, QStringLiteral("Offset"));
            }
            if (id == UnitOf(to)) {
                scaleTo = DatasheetManagerNs::ReadDouble(unit, QStringLiteral("Scale"));
                offsetTo = DatasheetManagerNs::ReadDouble(unit, QStringLiteral("Offset"));
            }
        }
    }
    // A zero scale marks a unit that cannot be converted; an infinite or
    // undefined one would only spread into every converted value.
    if (scaleFrom == 0.0 || scaleTo == 0.0 || !std::isfinite(scaleFrom) || !std::isfinite(scaleTo)
        || !std::isfinite(offsetFrom) || !std::isfinite(offsetTo))
        return false;
    scale = scaleTo / scaleFrom;
    offset = offsetTo - offsetFrom * scale;
    return true;
}
