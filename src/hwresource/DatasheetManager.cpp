#include "hwresource/DatasheetManager.h"

#include "base/log/ZAssert.h"
#include "datacommon/units/ZUnitManager.h"
#include "hwresource/DataSheet.h"
#include "hwresource/DatasheetManagerPrivate.h"
#include "hwresource/ZHWResourceInfo.h"
#include "hwresource/ZHWResourceLog.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QString>

#include <cmath>

// Checks of the library's entries before anything reads them: the library
// is outside input, and the sensor model divides by rates and sizes it
// reads. An entry that fails is reported and taken out of the library.
namespace DatasheetManagerLoadNs {

// Above 10 MHz or beyond a week per sample no sensor is meant.
constexpr int kMaxRateHz = 10000000;
constexpr int kMaxPeriodSeconds = 7 * 24 * 3600;
// A raw value is at most an 8-byte double; a stored datasheet at most 8,192 bytes.
constexpr int kMaxDataSize = 8;
constexpr int kMaxDatasheetSize = 8192;
constexpr int kMaxInputs = 64;

// Whether a rate text is a whole number of hertz (at least 1) or of seconds
// (at least minSeconds), within the limits above. An absent attribute is
// fine: the sensor model has a default for each.
bool IsUsableRate(const QDomElement& sensor, const QString& name, int minSeconds, QString& why)
{
    if (!sensor.hasAttribute(name))
        return true;
    const QString text = sensor.attribute(name);
    bool ok = false;
    if (text.endsWith(QLatin1String("Hz"))) {
        const int hertz = text.left(text.size() - 2).toInt(&ok, 10);
        if (ok && hertz >= 1 && hertz <= kMaxRateHz)
            return true;
    } else if (text.endsWith(QLatin1Char('s'))) {
        const int seconds = text.left(text.size() - 1).toInt(&ok, 10);
        if (ok && seconds >= minSeconds && seconds <= kMaxPeriodSeconds)
            return true;
    }
    why = QStringLiteral("%1 \"%2\"").arg(name, text);
    return false;
}

// Whether an integer attribute, when present, lies in [low, high].
bool IsInRange(const QDomElement& element, const QString& name, int low, int high, QString& why)
{
    if (!element.hasAttribute(name))
        return true;
    bool ok = false;
    const int value = element.attribute(name).trimmed().toInt(&ok, 10);
    if (ok && value >= low && value <= high)
        return true;
    why = QStringLiteral("%1 \"%2\"").arg(name, element.attribute(name));
    return false;
}

bool IsUsableSensor(const QDomElement& sensor, QString& why)
{
    // The default and fastest rates must give a period above 0; the slowest
    // and burst rates use "0s" for "none".
    if (!IsUsableRate(sensor, QStringLiteral("DefaultRate"), 1, why)
        || !IsUsableRate(sensor, QStringLiteral("MaxRate"), 1, why)
        || !IsUsableRate(sensor, QStringLiteral("MinRate"), 0, why)
        || !IsUsableRate(sensor, QStringLiteral("MaxBurstRate"), 0, why)
        || !IsInRange(sensor, QStringLiteral("NumInputs"), 0, kMaxInputs, why)
        || !IsInRange(sensor, QStringLiteral("Size"), 0, kMaxDatasheetSize, why))
        return false;
    for (QDomElement measurement = sensor.firstChildElement(QStringLiteral("Measurement"));
         !measurement.isNull(); measurement = measurement.nextSiblingElement(QStringLiteral("Measurement"))) {
        if (!IsInRange(measurement, QStringLiteral("DataSize"), 0, kMaxDataSize, why)) {
            why = QStringLiteral("measurement %1: %2").arg(measurement.attribute(QStringLiteral("ID")), why);
            return false;
        }
    }
    return true;
}

// Unit types are group × 256 + unit, both 0 to 255.
void RemoveUnusableUnits(QDomElement units)
{
    QDomElement group = units.firstChildElement(QStringLiteral("UnitGroup"));
    while (!group.isNull()) {
        const QDomElement nextGroup = group.nextSiblingElement(QStringLiteral("UnitGroup"));
        QString why;
        if (!IsInRange(group, QStringLiteral("ID"), 0, 255, why)) {
            qCWarning(lcHWResource).noquote()
                << QStringLiteral("datasheets.xml: unit group skipped: %1").arg(why);
            units.removeChild(group);
        } else {
            QDomElement unit = group.firstChildElement(QStringLiteral("Unit"));
            while (!unit.isNull()) {
                const QDomElement nextUnit = unit.nextSiblingElement(QStringLiteral("Unit"));
                if (!IsInRange(unit, QStringLiteral("ID"), 0, 255, why)) {
                    qCWarning(lcHWResource).noquote()
                        << QStringLiteral("datasheets.xml: unit \"%1\" of unit group %2 skipped: %3")
                               .arg(unit.attribute(QStringLiteral("Tag")),
                                   group.attribute(QStringLiteral("ID")), why);
                    group.removeChild(unit);
                }
                unit = nextUnit;
            }
        }
        group = nextGroup;
    }
}

void RemoveUnusableEntries(QDomDocument& library)
{
    QDomElement sensors = DatasheetManagerNs::Section(library, QStringLiteral("Sensors"));
    QDomElement sensor = sensors.firstChildElement(QStringLiteral("Sensor"));
    while (!sensor.isNull()) {
        const QDomElement next = sensor.nextSiblingElement(QStringLiteral("Sensor"));
        QString why;
        if (!IsUsableSensor(sensor, why)) {
            qCWarning(lcHWResource).noquote()
                << QStringLiteral("datasheets.xml: sensor %1 (\"%2\") skipped: %3")
                       .arg(sensor.attribute(QStringLiteral("ID")), sensor.attribute(QStringLiteral("Tag")),
                           why);
            sensors.removeChild(sensor);
        }
        sensor = next;
    }
    RemoveUnusableUnits(DatasheetManagerNs::Section(library, QStringLiteral("Units")));
}

} // namespace DatasheetManagerLoadNs

bool DatasheetManagerPrivate::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcHWResource) << "datasheets.xml file not found";
        return false;
    }
    QString error;
    int line = 0;
    int column = 0;
    if (!mLibrary.setContent(&file, &error, &line, &column)) {
        qCWarning(lcHWResource).noquote()
            << QStringLiteral("datasheets.xml: line %1, column %2: %3; no sensor is recognised")
                   .arg(line)
                   .arg(column)
                   .arg(error);
        mLibrary.clear();
    } else {
        DatasheetManagerLoadNs::RemoveUnusableEntries(mLibrary);
    }
    BuildIndexes();
    return true;
}

void DatasheetManagerPrivate::BuildIndexes()
{
    using DatasheetManagerNs::ReadInt;
    using DatasheetManagerNs::Section;
    mSensorsByID.clear();
    mFirstUnitByTag.clear();
    mUnitGroupsByID.clear();
    const QDomElement sensors = Section(mLibrary, QStringLiteral("Sensors"));
    for (QDomElement sensor = sensors.firstChildElement(QStringLiteral("Sensor")); !sensor.isNull();
         sensor = sensor.nextSiblingElement(QStringLiteral("Sensor")))
        mSensorsByID[ReadInt(sensor, QStringLiteral("ID"))].append(sensor);
    const QDomElement units = Section(mLibrary, QStringLiteral("Units"));
    for (QDomElement group = units.firstChildElement(QStringLiteral("UnitGroup")); !group.isNull();
         group = group.nextSiblingElement(QStringLiteral("UnitGroup"))) {
        mUnitGroupsByID[ReadInt(group, QStringLiteral("ID"))].append(group);
        for (QDomElement unit = group.firstChildElement(QStringLiteral("Unit")); !unit.isNull();
             unit = unit.nextSiblingElement(QStringLiteral("Unit"))) {
            const QString tag = unit.attribute(QStringLiteral("Tag"));
            if (!mFirstUnitByTag.contains(tag))
                mFirstUnitByTag.insert(tag, unit);
        }
    }
}

void DatasheetManagerPrivate::BuildSummary()
{
    using DatasheetManagerNs::ReadInt;
    mSummary.clear();
    mSummaryIndexByID.clear();
    const ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
    const QDomElement sensors = DatasheetManagerNs::Section(mLibrary, QStringLiteral("Sensors"));
    for (QDomElement sensor = sensors.firstChildElement(QStringLiteral("Sensor")); !sensor.isNull();
         sensor = sensor.nextSiblingElement(QStringLiteral("Sensor"))) {
        DatasheetSummaryItem item;
        item.mFileName = sensor.attribute(QStringLiteral("FileName"));
        item.mID = ReadInt(sensor, QStringLiteral("ID"), QStringLiteral("0"));
        item.mIconID = ReadInt(sensor, QStringLiteral("IconID"));
        item.mPortivaIconID = ReadInt(sensor, QStringLiteral("IconID"), QStringLiteral("0"));
        item.mName = texts->GetLocalizedSensorName(sensor.attribute(QStringLiteral("Tag")));
        item.mListName = texts->GetLocalizedSensorName(sensor.attribute(QStringLiteral("ListNameTag")));
        if (item.mListName.isEmpty())
            item.mListName = item.mName;
        item.mVersion
            = DataSheet::GetVersion(sensor.attribute(QStringLiteral("Version")).toLatin1().constData());
        item.mNumInputs = ReadInt(sensor, QStringLiteral("NumInputs"), QStringLiteral("1"));
        item.mElement = sensor;
        if (item.mID == 0 || item.mName.isEmpty())
            continue;
        if (!mSummaryIndexByID.contains(item.mID))
            mSummaryIndexByID.insert(item.mID, static_cast<int>(mSummary.size()));
        mSummary.push_back(item);
    }
}

DatasheetManager* DatasheetManager::instance()
{
    // Destroyed when the process exits; nothing else deletes it.
    static const std::unique_ptr<DatasheetManager> manager(new DatasheetManager());
    return manager.get();
}

DatasheetManager::DatasheetManager()
    : d(std::make_unique<DatasheetManagerPrivate>())
{
    SetInstance(this);
}

DatasheetManager::~DatasheetManager()
{
    if (IDatasheetManager::sInstance == this)
        SetInstance(nullptr);
}

int DatasheetManager::SummarizeSensors()
{
    // The library and its caches have no lock.
    Z_ASSERT(ZAssert::IsMainThread());
    d->mSummary.clear();
    d->mSummaryIndexByID.clear();
    if (d->mLibrary.documentElement().isNull()) {
        ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
        d->mDatasheetPath = texts->GetSensorDataSheetPath();
        qCDebug(lcHWResource).noquote() << QStringLiteral("mDatasheetPath = ") + d->mDatasheetPath;
        if (d->Load(d->mDatasheetPath + QStringLiteral("datasheets.xml"))) {
            // The same library holds the unit table of the data model.
            if (!d->mLibrary.documentElement().isNull())
                ZUnitManager::Initialize(d->mLibrary);
            texts->Initialize();
        }
    }
    d->BuildSummary();
    return static_cast<int>(d->mSummary.size());
}

void DatasheetManager::SetLocale(const QString& locale)
{
    d->mLocale = locale;
}

QString DatasheetManager::GetLocale() const
{
    return d->mLocale;
}

QString DatasheetManager::GetDatasheetPath() const
{
    return d->mDatasheetPath;
}

const QDomDocument& DatasheetManager::GetLibrary() const
{
    return d->mLibrary;
}

const std::vector<DatasheetSummaryItem>& DatasheetManager::GetSummaryItems() const
{
    return d->mSummary;
}

bool DatasheetManager::ImportRawDS(const QString& name, const QByteArray& rawDatasheet, QDomElement& element)
{
    DataSheet sheet;
    sheet.SetFile(name);
    if (!sheet.Load(rawDatasheet)) {
        qCDebug(lcHWResource).nospace()
            << "Datasheet read from the sensor rejected, error 0x" << Qt::hex << sheet.mLastError;
        return false;
    }
    return sheet.Save(element);
}
