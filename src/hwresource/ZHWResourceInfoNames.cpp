// Hardware names in the interface language, with "?" markers where the
// strings file has no text, and the file names of icons and pictures.

#include "hwresource/ZHWResourceInfo.h"

#include "hwresource/DatasheetManager.h"

#include <QDomElement>
#include <QFile>
#include <QString>

namespace ZHWResourceInfoNamesNs {

// The text of the key; empty when the entry is missing or empty.
QString TextOf(const QMap<QString, QString>& map, const QString& key)
{
    return map.value(key);
}

} // namespace ZHWResourceInfoNamesNs

QString ZHWResourceInfo::GetLocalizedSensorName(const QString& tag) const
{
    if (tag.isEmpty())
        return QString();
    const QString text = ZHWResourceInfoNamesNs::TextOf(mSensorStrings, tag);
    // "%1" lets callers number the name whether or not it was translated.
    return text.isEmpty() ? Marked(tag + QStringLiteral("%1")) : text;
}

QString ZHWResourceInfo::GetEnglishSensorName(const QString& tag) const
{
    const QString text = ZHWResourceInfoNamesNs::TextOf(mEnglishSensorStrings, tag);
    return text.isEmpty() ? Marked(tag) : text;
}

QString ZHWResourceInfo::GetLocalizedSensorMeasurementName(const QString& tag) const
{
    if (tag.isEmpty())
        return tag;
    const QString text = ZHWResourceInfoNamesNs::TextOf(mMeasurementStrings, tag);
    return text.isEmpty() ? Marked(tag) : text;
}

QString ZHWResourceInfo::GetEnglishSensorMeasurementName(const QString& tag) const
{
    if (tag.isEmpty())
        return tag;
    const QString text = ZHWResourceInfoNamesNs::TextOf(mEnglishMeasurementStrings, tag);
    return text.isEmpty() ? Marked(tag) : text;
}

QString ZHWResourceInfo::GetLocalizedMeasurementSymbolName(const QString& tag) const
{
    if (tag.isEmpty())
        return tag;
    const QString text = ZHWResourceInfoNamesNs::TextOf(mSymbolStrings, tag);
    return text.isEmpty() ? Marked(tag) : text;
}

QString ZHWResourceInfo::GetLocalizedUnitName(const QString& tag) const
{
    if (tag.isEmpty())
        return tag;
    const QString text = ZHWResourceInfoNamesNs::TextOf(mUnitStrings, tag);
    if (!text.isEmpty())
        return text;
    return tag == QLatin1String("Unitless") ? QString() : Marked(tag);
}

QString ZHWResourceInfo::GetEnglishUnitName(const QString& tag) const
{
    if (tag.isEmpty())
        return tag;
    const QString text = ZHWResourceInfoNamesNs::TextOf(mEnglishUnitStrings, tag);
    if (!text.isEmpty())
        return text;
    return tag == QLatin1String("Unitless") ? QString() : Marked(tag);
}

QString ZHWResourceInfo::GetLocalizedGenericMeasurementName(const QString& tag) const
{
    if (tag.isEmpty())
        return tag;
    const QString text = ZHWResourceInfoNamesNs::TextOf(mGenericMeasurementStrings, tag);
    if (!text.isEmpty())
        return text;
    return tag == QLatin1String("None") ? QString() : Marked(tag);
}

QString ZHWResourceInfo::GetLocalizedInterfaceName(const QString& key) const
{
    const QString text = ZHWResourceInfoNamesNs::TextOf(mInterfaceStrings, key);
    return text.isEmpty() ? key : text;
}

QString ZHWResourceInfo::GetLocalizedDescription(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    const QString found = ZHWResourceInfoNamesNs::TextOf(mDescriptionStrings, text);
    return found.isEmpty() ? Marked(text) : found;
}

QString ZHWResourceInfo::GetLocalizedSensorName(int sensorID) const
{
    const QString tag = DatasheetManager::instance()->GetSensorNameTagFromID(sensorID);
    const QString text = ZHWResourceInfoNamesNs::TextOf(mSensorStrings, tag);
    if (!text.isEmpty())
        return text;
    return tag.isEmpty() ? Marked(QStringLiteral("sensor%1").arg(sensorID)) : Marked(tag);
}

QString ZHWResourceInfo::GetLocalizedSensorListName(int sensorID) const
{
    const QString tag = DatasheetManager::instance()->GetSensorListNameTagFromID(sensorID);
    const QString text = ZHWResourceInfoNamesNs::TextOf(mSensorStrings, tag);
    if (!text.isEmpty())
        return text;
    return tag.isEmpty() ? Marked(QStringLiteral("sensor%1").arg(sensorID)) : Marked(tag);
}

QString ZHWResourceInfo::GetLocalizedSensorMeasurementName(int sensorID, int measurementID) const
{
    const QString tag = DatasheetManager::instance()->GetMeasurementNameTagFromID(sensorID, measurementID);
    const QString text = ZHWResourceInfoNamesNs::TextOf(mMeasurementStrings, tag);
    if (!text.isEmpty())
        return text;
    return tag.isEmpty() ? Marked(QStringLiteral("sensor%1:measurement%2").arg(sensorID).arg(measurementID))
                         : Marked(tag);
}

QString ZHWResourceInfo::GetLocalizedUnitName(ZData::UnitType::Enum unitType) const
{
    const int type = static_cast<int>(unitType);
    if (type == -1 || type == 0 || ZData::UnitType::IsCustomUnitType(unitType))
        return QString();
    const QString tag = DatasheetManager::instance()->GetUnitTagFromUnitType(type);
    const QString text = ZHWResourceInfoNamesNs::TextOf(mUnitStrings, tag);
    if (!text.isEmpty())
        return text;
    return tag.isEmpty() ? Marked(QStringLiteral("unit%1:%2").arg(type >> 8).arg(type & 0xFF)) : Marked(tag);
}

QString ZHWResourceInfo::GetLocalizedGenericMeasurementName(int genericMeasurementType) const
{
    return GetLocalizedGenericMeasurementName(
        DatasheetManager::instance()->GetGenericMeasurementTagFromType(genericMeasurementType));
}

QString ZHWResourceInfo::GetLocalizedInterfaceName(ZData::InterfaceType::Enum interfaceType) const
{
    const QString text = mInterfaceTypeNames.value(static_cast<int>(interfaceType));
    return text.isEmpty() ? QStringLiteral("IFace #%1").arg(static_cast<int>(interfaceType)) : text;
}

QString ZHWResourceInfo::GetSensorIconFileName(int sensorID) const
{
    const int icon = DatasheetManager::instance()->FindIconID(sensorID);
    if (icon == 0)
        return QString();
    const QString base = GetHardwareImagePath() + QStringLiteral("Icon%1").arg(icon);
    if (QFile::exists(base + QStringLiteral(".ico")))
        return base + QStringLiteral(".ico");
    if (QFile::exists(base + QStringLiteral(".png")))
        return base + QStringLiteral(".png");
    return base + QStringLiteral(".svg");
}

QString ZHWResourceInfo::GetPortivaSensorIconString(int sensorID) const
{
    const int icon = DatasheetManager::instance()->FindPortivaIconID(sensorID);
    if (icon == 0)
        return QString();
    return GetHardwareImagePath() + QStringLiteral("Icon%1.ico").arg(icon + 1000);
}

QString ZHWResourceInfo::GetOutputIconFileName(int outputType) const
{
    // Only the fan's (7) and the motor's (12) outputs have icons.
    if (outputType != 7 && outputType != 12)
        return QString();
    return GetHardwareImagePath() + QStringLiteral("IconODT%1.png").arg(outputType);
}

QString ZHWResourceInfo::GetAccessoryIconFileName(int accessoryType) const
{
    // The ballistic cart (2), its vector accessory (3) and the trigger dropper (5).
    if (accessoryType != 2 && accessoryType != 3 && accessoryType != 5)
        return QString();
    return GetHardwareImagePath() + QStringLiteral("IconADT%1.png").arg(accessoryType);
}

QString ZHWResourceInfo::GetInterfaceIconString(int interfaceType, int kind) const
{
    if (kind == 1)
        return GetHardwareImagePath() + QStringLiteral("Icon%1r.png").arg(interfaceType);
    QDomElement element;
    if (!DatasheetManager::instance()->GetInterfaceDatasheet(interfaceType, element)
        || !element.hasAttribute(QStringLiteral("DiscoveryImage")))
        return QString();
    return GetHardwareImagePath() + element.attribute(QStringLiteral("DiscoveryImage"));
}
