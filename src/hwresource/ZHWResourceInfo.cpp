#include "hwresource/ZHWResourceInfo.h"

#include "base/application/ZApplicationFolders.h"
#include "base/text/ZLocaleSettings.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/ZHWResourceLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace ZHWResourceInfoNs {

// The key of each interface type's name in [InterfaceStrings], in the order
// the names are set.
struct InterfaceKey
{
    const char* key;
    int type;
};

const InterfaceKey kInterfaceKeys[] = { { "NoInterface", 0 }, { "AnalogAdapter", 2 }, { "DigitalAdapter", 1 },
    { "Tamsor", 3 }, { "Gravon", 4 }, { "Vantrek", 5 }, { "HXR", 6 }, { "FulgoLink", 7 },
    { "FulgoLinkAir", 16 }, { "Fulgo Pelgor", 25 }, { "Fulgo Pelgor", 26 }, { "Fulgo Pelgor2", 28 },
    { "FulgoVesk", 8 }, { "TS7", 9 }, { "TS5", 10 }, { "DigitalFunctionGenerator", 11 },
    { "OceanOptics", 12 }, { "Ostrel", 13 }, { "Quenby", 22 }, { "Pellion2", 17 }, { "OhausBalance", 18 },
    { "ForceAccel", 19 }, { "TalvoSpectrometer", 20 }, { "Polarimeter", 21 }, { "WirelessHeartRate", 24 },
    { "UVVisSpectrometer", 27 }, { "AdamBalance", 29 }, { "Pellion3", 1024 }, { "WirelessTemperature", 1025 },
    { "WirelessPH", 1026 }, { "WirelessPressure", 1027 }, { "WirelessForceAccel", 1028 },
    { "Kinecart", 1029 }, { "WirelessLight", 1030 }, { "WirelessVoltage", 1031 }, { "WirelessCurrent", 1032 },
    { "WirelessConductivity", 1033 }, { "WirelessCO2", 1034 }, { "WirelessCurrentModule", 1035 },
    { "WirelessLightSource", 1037 }, { "WirelessColorimeter", 1038 }, { "WirelessWeather", 1036 },
    { "WirelessLoadCell", 1039 }, { "WirelessBloodPressure", 1040 }, { "WirelessRotaryMotion", 1041 },
    { "WirelessMotion", 1042 }, { "WirelessDropCounter", 1043 }, { "WirelessMagField", 1044 },
    { "WirelessODO", 1045 }, { "WirelessFastRespTemp", 1046 }, { "WirelessAccelAlt", 1047 },
    { "WirelessPortiva", 1048 }, { "WirelessOxygenGas", 1049 }, { "WirelessDiffraction", 1050 },
    { "WirelessACDCModule", 1051 }, { "WirelessSound", 1052 }, { "WirelessLightColor", 1053 },
    { "WirelessMirelo", 1056 }, { "WirelessDravin", 1057 }, { "WirelessSpirometer", 1058 },
    { "WirelessForcePlatform", 1059 }, { "WirelessForcePlatform2D", 1060 }, { "WirelessPolarimeter", 1062 },
    { "WirelessEKG", 1063 }, { "WirelessSoilMoisture", 1055 }, { "WirelessGM", 1064 },
    { "WirelessMeltTemp", 1065 }, { "WirelessCO", 1066 }, { "WirelessAirQuality", 1067 },
    { "WirelessCharge", 1068 }, { "WirelessPHOLED", 1069 }, { "WirelessTemperatureOLED", 1070 },
    { "WirelessConductivityOLED", 1071 }, { "WirelessEthanolOLED", 1072 }, { "Zaverion", 1073 } };

enum class Section { None, Unit, Sensor, Measurement, GenericMeasurement, Symbol, Interface, Description };

Section SectionOfHeader(const QString& line)
{
    static const QPair<const char*, Section> headers[] = { { "[UnitStrings]", Section::Unit },
        { "[SensorStrings]", Section::Sensor }, { "[MeasurementStrings]", Section::Measurement },
        { "[GenericMeasurementStrings]", Section::GenericMeasurement },
        { "[SymbolStrings]", Section::Symbol }, { "[InterfaceStrings]", Section::Interface },
        { "[DescriptionStrings]", Section::Description } };
    for (const auto& header : headers) {
        if (line == QLatin1String(header.first))
            return header.second;
    }
    return Section::None;
}

// Strings files cut their lines after this many characters; the rest is a line of its own.
constexpr int kMaxLineLength = 256;

} // namespace ZHWResourceInfoNs

ZHWResourceInfo* ZHWResourceInfo::Instance()
{
    // Destroyed when the process exits; nothing else deletes it.
    static const std::unique_ptr<ZHWResourceInfo> info(new ZHWResourceInfo());
    return info.get();
}

ZHWResourceInfo::ZHWResourceInfo()
    : mSensorFolderName(QStringLiteral("Sensors"))
    , mUntranslatedMarker(QStringLiteral("?"))
{
    SetInstance(this);
}

ZHWResourceInfo::~ZHWResourceInfo()
{
    if (IHWResourceInfo::sInstance == this)
        SetInstance(nullptr);
}

void ZHWResourceInfo::Initialize()
{
    mInterfaceTypeNames.clear();
    mGenericMeasurementTypeTags.clear();
    mEnglishUnitStrings.clear();
    mEnglishSensorStrings.clear();
    mEnglishMeasurementStrings.clear();
    mUnitStrings.clear();
    mSensorStrings.clear();
    mMeasurementStrings.clear();
    mGenericMeasurementStrings.clear();
    mSymbolStrings.clear();
    mInterfaceStrings.clear();
    mDescriptionStrings.clear();
    mUnitStringToUnitTypeInfo.clear();
    mTypeStringToUnitTypeInfo.clear();
    BuildStringMaps();
}

void ZHWResourceInfo::BuildStringMaps()
{
    using ZHWResourceInfoNs::Section;
    QString language = ZLocaleSettings::sLocaleSettingsInstance.GetCompleteFilenameSuffix();
    // Before a language is chosen the interface speaks English.
    if (language.isEmpty())
        language = QStringLiteral("enu");
    for (int pass = 0; pass < 2; ++pass) {
        qCDebug(lcHWResource).noquote()
            << QStringLiteral("Inside ZHWResourceInfo::BuildStringMaps(), STARTING pass # %1").arg(pass + 1);
        if (pass == 1)
            language = QStringLiteral("enu");
        const bool english = language == QLatin1String("enu");
        QFile file(GetSensorDataSheetPath() + QStringLiteral("DatasheetStrings_") + language
            + QStringLiteral(".txt"));
        if (file.open(QIODevice::ReadOnly)) {
            QTextStream in(&file);
            in.setCodec("UTF-8");
            in.setAutoDetectUnicode(true);
            Section section = Section::None;
            const auto handle = [&](const QString& line) {
                const Section header = ZHWResourceInfoNs::SectionOfHeader(line);
                if (header != Section::None) {
                    section = header;
                    return;
                }
                // An entry has its "=" after the first character; anything
                // else, and entries before the first header, are skipped.
                const int equals = line.indexOf(QLatin1Char('='));
                if (equals <= 0 || section == Section::None)
                    return;
                const QString key = line.left(equals);
                const QString text = line.mid(equals + 1);
                if (pass == 0) {
                    switch (section) {
                    case Section::Unit:
                        mUnitStrings.insert(key, text);
                        break;
                    case Section::Sensor:
                        mSensorStrings.insert(key, text);
                        break;
                    case Section::Measurement:
                        mMeasurementStrings.insert(key, text);
                        break;
                    case Section::GenericMeasurement:
                        mGenericMeasurementStrings.insert(key, text);
                        break;
                    case Section::Symbol:
                        mSymbolStrings.insert(key, text);
                        break;
                    case Section::Interface:
                        mInterfaceStrings.insert(key, text);
                        break;
                    case Section::Description:
                        mDescriptionStrings.insert(key, text);
                        break;
                    case Section::None:
                        break;
                    }
                }
                if (english) {
                    if (section == Section::Unit)
                        mEnglishUnitStrings.insert(key, text);
                    else if (section == Section::Sensor)
                        mEnglishSensorStrings.insert(key, text);
                    else if (section == Section::Measurement)
                        mEnglishMeasurementStrings.insert(key, text);
                }
            };
            while (!in.atEnd()) {
                QString line = in.readLine();
                // A long line is read in pieces of at most 256 characters.
                do {
                    const QString piece = line.left(ZHWResourceInfoNs::kMaxLineLength);
                    line.remove(0, piece.size());
                    handle(piece);
                } while (!line.isEmpty());
            }
            file.close();
            qCDebug(lcHWResource).noquote()
                << QStringLiteral("Inside ZHWResourceInfo::BuildStringMaps(), ENDING pass # %1")
                       .arg(pass + 1);
        }
        if (english)
            break;
    }

    QStringList tags;
    QList<int> types;
    if (DatasheetManager::instance()->GetGenericMeasurementLists(tags, types)) {
        for (int i = 0; i < tags.size(); ++i)
            mGenericMeasurementTypeTags.insert(types.at(i), tags.at(i));
    }
    for (const ZHWResourceInfoNs::InterfaceKey& row : ZHWResourceInfoNs::kInterfaceKeys) {
        const QString key = QLatin1String(row.key);
        // A missing key is added with an empty text.
        mInterfaceTypeNames.insert(row.type, mInterfaceStrings[key]);
    }
}

QString ZHWResourceInfo::GetSensorDataSheetPath() const
{
    // Without any resource folder the path stays relative rather than
    // pointing at the file-system root.
    const QString folder = ZApplicationFolders::CommonResourceFolder();
    return (folder.isEmpty() ? QStringLiteral(".") : folder) + QLatin1Char('/') + mSensorFolderName
        + QLatin1Char('/');
}

QString ZHWResourceInfo::GetHardwareImagePath() const
{
    return QDir(ZApplicationFolders::CommonResourceFolder()).path() + QStringLiteral("/Hardware/");
}

QString ZHWResourceInfo::GetFirmwarePath() const
{
    return QDir(ZApplicationFolders::CommonResourceFolder()).absolutePath() + QStringLiteral("/Firmware/");
}

QMap<QString, QString> ZHWResourceInfo::GetGenericMeasurementStrings() const
{
    return mGenericMeasurementStrings;
}

void ZHWResourceInfo::AddMeasurementString(const QString& key, const QString& text)
{
    mMeasurementStrings.insert(key, text);
}

QString ZHWResourceInfo::Marked(const QString& text) const
{
    return mUntranslatedMarker + text + mUntranslatedMarker;
}
