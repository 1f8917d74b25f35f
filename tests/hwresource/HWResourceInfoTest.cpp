// The datasheet-strings files and the hardware names and icons built on them.

#include "hwresource/ZHWResourceInfo.h"

#include "LibraryFolder.h"
#include "base/text/ZLocaleSettings.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/api/IHWResourceInfo.h"
#include "support/ScopeExit.h"

#include <QDir>

#include <gtest/gtest.h>

namespace HWResourceInfoTestNs {

using U = ZData::UnitType::Enum;

const QByteArray kLibrary = R"(<Sensors>
    <Sensor ID="7" Tag="Thermo" ListNameTag="ThermoList" IconID="12">
      <Measurement ID="1" NameTag="Temp"/>
      <Measurement ID="2" NameTag="Untranslated"/>
      <Measurement ID="3"/>
    </Sensor>
    <Sensor ID="8" Tag="Plain" IconID="13"/>
    <Sensor ID="9"/>
  </Sensors>
  <Units>
    <UnitGroup ID="0" Tag="Unitless"><Unit ID="0" Tag="Unitless" Scale="1"/></UnitGroup>
    <UnitGroup ID="2" Tag="Temperature"><Unit ID="0" Tag="DegC" Scale="1"/><Unit ID="1" Tag="DegF" Scale="1.8"/></UnitGroup>
  </Units>
  <GenericMeasurements>
    <Measurement ID="0" Tag="None" UnitGroup="Unitless"/>
    <Measurement ID="3" Tag="Temperature" UnitGroup="Temperature"/>
  </GenericMeasurements>
  <Interfaces><Interface ID="4" NameTag="Gravon" DiscoveryImage="GravonFound.png"/><Interface ID="13"/></Interfaces>)";

class HWResourceInfoTest : public ::testing::Test
{
public:
    void Load(const QByteArray& english, const QByteArray& library = kLibrary)
    {
        mFolder.WriteLibrary(library);
        mFolder.WriteStrings(QStringLiteral("enu"), english);
        DatasheetManager::instance()->SummarizeSensors();
    }
    static ZHWResourceInfo* Info() { return ZHWResourceInfo::Instance(); }

    LvTest::LibraryFolder mFolder;
};

TEST_F(HWResourceInfoTest, TheStringsFileIsReadLineBySectionWithoutTrimming)
{
    const QByteArray longKey(260, 'k');
    Load("Early=before any header\n"
         "[SensorStrings]\n"
         "Thermo=Thermometer\n"
         "Thermo=Thermometer 2\n"
         "Key =blank key\n"
         "Eq=a=b\n"
         "=starts with equals\n"
         "Empty=\n"
         "no equals sign\n"
         "[MeasurementStrings] \n"
         "StillSensor=yes\n"
         "[MeasurementStrings]\n"
         "Thermo=measurement text\n"
         "Temp=Temperature\r\n"
        + longKey
        + "=x\n"
          "[InterfaceStrings]\n"
          "Gravon=Gravon Interface\n"
          "[SensorStrings]\n"
          "Again=second section\n");
    auto* info = Info();
    EXPECT_EQ(info->GetLocalizedSensorName(QStringLiteral("Thermo")), QStringLiteral("Thermometer 2"));
    EXPECT_EQ(info->GetLocalizedSensorName(QStringLiteral("Key ")), QStringLiteral("blank key"));
    EXPECT_EQ(info->GetLocalizedSensorName(QStringLiteral("Eq")), QStringLiteral("a=b"));
    EXPECT_EQ(info->GetLocalizedSensorName(QStringLiteral("Empty")), QStringLiteral("?Empty%1?"));
    EXPECT_EQ(info->GetLocalizedSensorName(QStringLiteral("Early")), QStringLiteral("?Early%1?"));
    // A header with a trailing blank is no header: the sensor section goes on.
    EXPECT_EQ(info->GetLocalizedSensorName(QStringLiteral("StillSensor")), QStringLiteral("yes"));
    EXPECT_EQ(info->GetLocalizedSensorName(QStringLiteral("Again")), QStringLiteral("second section"));
    EXPECT_EQ(info->GetLocalizedSensorMeasurementName(QStringLiteral("Thermo")),
        QStringLiteral("measurement text"));
    EXPECT_EQ(info->GetLocalizedSensorMeasurementName(QStringLiteral("Temp")), QStringLiteral("Temperature"));
    // A 261-character line: its first 256 characters hold no "=", the rest "kkkk=x" is an entry.
    EXPECT_EQ(info->GetLocalizedSensorMeasurementName(QStringLiteral("kkkk")), QStringLiteral("x"));
    // English is one pass filling both sets of maps.
    EXPECT_EQ(info->GetEnglishSensorName(QStringLiteral("Thermo")), QStringLiteral("Thermometer 2"));
    EXPECT_EQ(
        info->GetLocalizedInterfaceName(ZData::InterfaceType::Gravon), QStringLiteral("Gravon Interface"));
    EXPECT_EQ(info->GetLocalizedInterfaceName(ZData::InterfaceType::Ostrel), QStringLiteral("IFace #13"));
    EXPECT_EQ(
        info->GetLocalizedInterfaceName(ZData::InterfaceType::Enum(1054)), QStringLiteral("IFace #1054"));
    EXPECT_EQ(info->GetLocalizedInterfaceName(QStringLiteral("Ostrel")), QStringLiteral("Ostrel"));
}

TEST_F(HWResourceInfoTest, ByteOrderMarksSwitchTheEncoding)
{
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("[UnitStrings]\nDegC=\u00B0C\n"))
        utf16.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    Load(utf16);
    EXPECT_EQ(Info()->GetLocalizedUnitName(QStringLiteral("DegC")), QString::fromUtf8("\u00B0C"));
    EXPECT_EQ(Info()->GetLocalizedUnitName(U(0x200)), QString::fromUtf8("\u00B0C"));
}

TEST_F(HWResourceInfoTest, AnotherLanguageFillsTheLocalizedMapsAndEnglishOnlyTheEnglishOnes)
{
    // A French interface, from the language test's string files; the
    // process's language, module and resource folder are put back after.
    ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    const QString language = locale.GetApplicationLanguageAbbreviation();
    const int primary = locale.GetApplicationPrimaryLanguageID();
    const int sub = locale.GetApplicationSubLanguageID();
    const QString module = ZModuleInstance::GetModuleName();
    const QDir resources = ZModuleInstance::GetResourcePath();
    const LvTest::ScopeExit restore([&] {
        locale.ForceLanguageCode(language, primary, sub);
        ZModuleInstance::SetModuleName(module);
        ZModuleInstance::SetResourcePath(resources);
    });
    ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    ZModuleInstance::SetResourcePath(
        QDir(QStringLiteral(LORVANTA_SOURCE_DIR "/tests/base/fixtures/language")));
    ZLocaleSettings::sLocaleSettingsInstance.Initialize(QStringLiteral("frf"), false);
    ASSERT_EQ(ZLocaleSettings::sLocaleSettingsInstance.GetCompleteFilenameSuffix(), QStringLiteral("frf"));
    mFolder.WriteStrings(QStringLiteral("frf"),
        "[SensorStrings]\nThermo=Thermom\xC3\xA8tre\n[GenericMeasurementStrings]\nTemperature="
        "Temp\xC3\xA9rature\n");
    Load("[SensorStrings]\nThermo=Thermometer\nPlain=Plain\n[GenericMeasurementStrings]\nTemperature="
         "Temperature\n");
    auto* info = Info();
    EXPECT_EQ(info->GetLocalizedSensorName(7), QString::fromUtf8("Thermom\xC3\xA8tre"));
    EXPECT_EQ(info->GetEnglishSensorName(QStringLiteral("Thermo")), QStringLiteral("Thermometer"));
    // No fall-back from one set of maps to the other.
    EXPECT_EQ(info->GetLocalizedSensorName(8), QStringLiteral("?Plain?"));
    EXPECT_EQ(info->GetLocalizedGenericMeasurementName(3), QString::fromUtf8("Temp\xC3\xA9rature"));
    EXPECT_EQ(info->GetGenericMeasurementStrings().size(), 1);
}

TEST_F(HWResourceInfoTest, MissingTextsShowAsMarkedTags)
{
    Load("[SensorStrings]\nThermo=Thermometer\n[MeasurementStrings]\nTemp=Temperature\n"
         "[UnitStrings]\nDegC=C\n[GenericMeasurementStrings]\n[SymbolStrings]\nt=t\n");
    auto* info = Info();
    EXPECT_TRUE(info->GetLocalizedSensorName(QString()).isEmpty());
    EXPECT_EQ(info->GetEnglishSensorName(QString()), QStringLiteral("??"));
    EXPECT_EQ(info->GetLocalizedSensorName(7), QStringLiteral("Thermometer"));
    EXPECT_EQ(info->GetLocalizedSensorListName(7), QStringLiteral("?ThermoList?"));
    EXPECT_EQ(info->GetLocalizedSensorName(9), QStringLiteral("?sensor9?"));
    EXPECT_EQ(info->GetLocalizedSensorName(99), QStringLiteral("?sensor99?"));
    EXPECT_EQ(info->GetLocalizedSensorMeasurementName(7, 1), QStringLiteral("Temperature"));
    EXPECT_EQ(info->GetLocalizedSensorMeasurementName(7, 2), QStringLiteral("?Untranslated?"));
    EXPECT_EQ(info->GetLocalizedSensorMeasurementName(7, 3), QStringLiteral("?sensor7:measurement3?"));
    EXPECT_EQ(info->GetLocalizedSensorMeasurementName(QString()), QString());
    EXPECT_EQ(
        info->GetLocalizedMeasurementSymbolName(QStringLiteral("wavelen")), QStringLiteral("?wavelen?"));
    EXPECT_TRUE(info->GetLocalizedUnitName(QStringLiteral("Unitless")).isEmpty());
    EXPECT_EQ(info->GetLocalizedUnitName(QStringLiteral("DegF")), QStringLiteral("?DegF?"));
    EXPECT_EQ(info->GetEnglishUnitName(QStringLiteral("DegF")), QStringLiteral("?DegF?"));
    EXPECT_EQ(info->GetLocalizedUnitName(U(0x201)), QStringLiteral("?DegF?"));
    EXPECT_EQ(info->GetLocalizedUnitName(U(0x0302)), QStringLiteral("?unit3:2?"));
    EXPECT_TRUE(info->GetLocalizedUnitName(U(-1)).isEmpty());
    EXPECT_TRUE(info->GetLocalizedUnitName(U(0)).isEmpty());
    EXPECT_TRUE(info->GetLocalizedUnitName(U(0x8005)).isEmpty());
    EXPECT_TRUE(info->GetLocalizedGenericMeasurementName(0).isEmpty()); // "None"
    EXPECT_EQ(info->GetLocalizedGenericMeasurementName(3), QStringLiteral("?Temperature?"));
    EXPECT_TRUE(info->GetLocalizedGenericMeasurementName(77).isEmpty());
    EXPECT_EQ(info->GetLocalizedDescription(QStringLiteral("Some text")), QStringLiteral("?Some text?"));
    // The numbered form of an untranslated name.
    EXPECT_EQ(info->GetLocalizedSensorName(QStringLiteral("Out")).arg(2), QStringLiteral("?Out2?"));
    // The data model reaches the texts through the registered interface.
    EXPECT_EQ(IHWResourceInfo::LocalizedUnitNameOrEmpty(U(0x200)), QStringLiteral("C"));
    EXPECT_EQ(IHWResourceInfo::LocalizedSensorMeasurementNameOrEmpty(QStringLiteral("Temp")),
        QStringLiteral("Temperature"));

    info->AddMeasurementString(QStringLiteral("LinearConversionValue"), QStringLiteral("Value"));
    EXPECT_EQ(info->GetLocalizedSensorMeasurementName(QStringLiteral("LinearConversionValue")),
        QStringLiteral("Value"));
}

TEST_F(HWResourceInfoTest, IconsAreLookedForInTheHardwareFolder)
{
    Load("");
    auto* info = Info();
    const QString hw = mFolder.HardwarePath();
    EXPECT_EQ(info->GetHardwareImagePath(), hw);
    EXPECT_EQ(info->GetSensorDataSheetPath(), mFolder.SensorsPath());
    EXPECT_EQ(info->GetFirmwarePath(), QDir(mFolder.Path()).absolutePath() + QStringLiteral("/Firmware/"));

    EXPECT_EQ(info->GetSensorIconFileName(7), hw + QStringLiteral("Icon12.svg"));
    mFolder.Touch(QStringLiteral("Icon12.png"));
    EXPECT_EQ(info->GetSensorIconFileName(7), hw + QStringLiteral("Icon12.png"));
    mFolder.Touch(QStringLiteral("Icon12.ico"));
    EXPECT_EQ(info->GetSensorIconFileName(7), hw + QStringLiteral("Icon12.ico"));
    EXPECT_TRUE(info->GetSensorIconFileName(9).isEmpty());
    EXPECT_EQ(info->GetPortivaSensorIconString(8), hw + QStringLiteral("Icon1013.ico"));
    EXPECT_TRUE(info->GetPortivaSensorIconString(99).isEmpty());
    EXPECT_EQ(info->GetOutputIconFileName(7), hw + QStringLiteral("IconODT7.png"));
    EXPECT_EQ(info->GetOutputIconFileName(12), hw + QStringLiteral("IconODT12.png"));
    EXPECT_TRUE(info->GetOutputIconFileName(8).isEmpty());
    for (int type : { 2, 3, 5 })
        EXPECT_EQ(info->GetAccessoryIconFileName(type), hw + QStringLiteral("IconADT%1.png").arg(type));
    for (int type : { 0, 1, 4, 6 })
        EXPECT_TRUE(info->GetAccessoryIconFileName(type).isEmpty());
    EXPECT_EQ(info->GetInterfaceIconString(1025, 1), hw + QStringLiteral("Icon1025r.png"));
    EXPECT_EQ(info->GetInterfaceIconString(4, 0), hw + QStringLiteral("GravonFound.png"));
    EXPECT_TRUE(info->GetInterfaceIconString(13, 0).isEmpty());
    EXPECT_TRUE(info->GetInterfaceIconString(99, 0).isEmpty());
}

TEST_F(HWResourceInfoTest, WithoutAStringsFileEveryNameIsItsFallback)
{
    mFolder.WriteLibrary(kLibrary);
    DatasheetManager::instance()->SummarizeSensors();
    EXPECT_EQ(Info()->GetLocalizedSensorName(7), QStringLiteral("?Thermo?"));
    EXPECT_EQ(Info()->GetLocalizedInterfaceName(ZData::InterfaceType::Gravon), QStringLiteral("IFace #4"));
    // Still summarized: the marker form is a name.
    EXPECT_EQ(DatasheetManager::instance()->GetSummaryItems().size(), 2u);
}

} // namespace HWResourceInfoTestNs
