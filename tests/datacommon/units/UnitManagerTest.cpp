#include "datacommon/units/ZUnitManager.h"

#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "doubles/FakeDatasheetManager.h"
#include "doubles/FakeHWResourceInfo.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace UnitManagerTestNs {

using U = ZData::UnitType::Enum;

constexpr U Code(int code)
{
    return static_cast<U>(code);
}

QDomDocument Library(const char* unitsXml)
{
    QDomDocument document;
    const QString text
        = QStringLiteral("<Datasheets><Sensors/>%1</Datasheets>").arg(QString::fromUtf8(unitsXml));
    EXPECT_TRUE(document.setContent(text));
    return document;
}

// Group 3: base with scale 1 and offset 0 and a unit of scale 1.8 and offset
// 32; group 5: indices 0, 1 and 3 (the gap hides 3), a "Default" naming the
// base unit and a US default; group 7: no "Default"; group 9: a unit without
// "Scale" and one with "Scale" 0.
const char* const kSmallUnits = R"(
<Units>
  <UnitGroup ID="3" Default="degF" USDefault="degF">
    <Unit ID="0" Tag="degC" Scale="1" Offset="0"/>
    <Unit ID="1" Tag="degF" Scale="1.8" Offset="32"/>
    <Unit ID="2" Tag="kelvin" Scale="1" Offset="273.15"/>
  </UnitGroup>
  <UnitGroup ID="5" Default="m" USDefault="ft">
    <Unit ID="0" Tag="m" Scale="1" Offset="0"/>
    <Unit ID="1" Tag="ft" Scale="3.280839895013123" Offset="0"/>
    <Unit ID="3" Tag="yd" Scale="1.0936132983377078" Offset="0"/>
  </UnitGroup>
  <UnitGroup ID="7" USDefault="nowhere">
    <Unit ID="0" Tag="s" Scale="1" Offset="0"/>
    <Unit ID="1" Tag="ms" Scale="1000" Offset="0"/>
  </UnitGroup>
  <UnitGroup ID="9">
    <Unit ID="0" Tag="base9" Scale="1" Offset="0"/>
    <Unit ID="1" Tag="noScale" Offset="5"/>
    <Unit ID="2" Tag="zeroScale" Scale="0" Offset="0"/>
    <Unit ID="3" Tag="badScale" Scale="many" Offset="0"/>
    <Unit ID="4" Tag="double9" Scale="2" Offset="0"/>
  </UnitGroup>
</Units>)";

TEST(UnitManagerTest, GroupsAndConvertibilityFollowTheCodeBits)
{
    ZUnitManager::Initialize(Library(kSmallUnits));

    EXPECT_EQ(ZUnitManager::GetUnitGroupBaseUnit(Code(0x0503)), Code(0x0500));
    EXPECT_EQ(ZUnitManager::GetUnitGroupBaseUnit(Code(0x0500)), Code(0x0500));
    EXPECT_EQ(ZUnitManager::GetUnitGroupBaseUnit(Code(0)), Code(0));
    EXPECT_EQ(ZUnitManager::GetUnitGroupBaseUnit(Code(0x8005)), Code(-1));
    EXPECT_EQ(ZUnitManager::GetUnitGroupBaseUnit(Code(-1)), Code(-1));

    struct Case
    {
        int a;
        int b;
        bool sameGroup;
        bool convertable;
    };
    const Case cases[] = {
        { 0x0500, 0x0503, true, true }, { 0x0500, 0x0600, false, false }, { -1, 0x0500, false, false },
        { -1, -1, false, false }, { 0x8000, 0x8001, false, false }, { 0x8000, 0x8000, false, false },
        { 0x0101, 0x1F02, false, true }, { 0x1F00, 0x0100, false, true }, { 0x0101, 0x0102, true, true },
        { 0, 0, true, true }, { 0, 0x0500, false, false },
        { 0x0550, 0x0500, true, true }, // codes the table lacks keep the group rule
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " " << c.b);
        EXPECT_EQ(ZUnitManager::UnitsAreInSameGroup(Code(c.a), Code(c.b)), c.sameGroup);
        EXPECT_EQ(ZUnitManager::UnitsAreConvertable(Code(c.a), Code(c.b)), c.convertable);
    }
}

TEST(UnitManagerTest, ReadsRowsAndFallsBackForUnknownCodes)
{
    ZUnitManager::Initialize(Library(kSmallUnits));

    const UnitConversionInfo fahrenheit = ZUnitManager::GetUnitInfo(Code(0x0301));
    EXPECT_EQ(fahrenheit.unitType, Code(0x0301));
    EXPECT_DOUBLE_EQ(fahrenheit.scale, 1.8);
    EXPECT_DOUBLE_EQ(fahrenheit.offset, 32.0);

    const UnitConversionInfo unknown = ZUnitManager::GetUnitInfo(Code(0x0402));
    EXPECT_EQ(unknown.unitType, Code(-1));
    EXPECT_EQ(unknown.scale, 1.0);
    EXPECT_EQ(unknown.offset, 0.0);

    const UnitConversionInfo custom = ZUnitManager::GetUnitInfo(Code(0x8000));
    EXPECT_EQ(custom.unitType, Code(0x8000));
    EXPECT_EQ(custom.scale, 1.0);
    EXPECT_EQ(custom.offset, 0.0);

    // A unit without "Scale" reads scale 0.
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0901)).scale, 0.0);
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0901)).offset, 5.0);
}

TEST(UnitManagerTest, DefaultUnitsPerGroup)
{
    ZUnitManager::Initialize(Library(kSmallUnits));

    struct Case
    {
        int unit;
        int metric;
        int usCustomary;
    };
    const Case cases[] = {
        { 0x0302, 0x0301, 0x0301 }, // both defaults name a unit other than the base
        { 0x0503, 0x0500, 0x0501 }, // "Default" names the base unit: no row, same answer
        { 0x0701, 0x0700, 0x0700 }, // no "Default"; a "USDefault" tag that no unit carries is ignored
        { 0x4201, 0x4200, 0x4200 }, // a group the library lacks
        { 0x8005, -1, -1 }, // user-defined units belong to no group
        { -1, -1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.unit);
        EXPECT_EQ(ZUnitManager::GetDefaultMetricUnit(Code(c.unit)), Code(c.metric));
        EXPECT_EQ(ZUnitManager::GetDefaultUSCustomaryUnit(Code(c.unit)), Code(c.usCustomary));
    }
}

TEST(UnitManagerTest, UnitListStopsAtTheFirstGapAndCarriesLocalizedNames)
{
    ZUnitManager::Initialize(Library(kSmallUnits));
    QList<ZData::UnitInfo> list { ZData::UnitInfo { Code(0x0100), QStringLiteral("stale") } };

    // Without a registered resource-info object the names are empty.
    EXPECT_TRUE(ZUnitManager::GetUnitInfoListForMeasurement(Code(0x0503), list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].unitType, Code(0x0500));
    EXPECT_EQ(list[1].unitType, Code(0x0501));
    EXPECT_TRUE(list[0].name.isEmpty());

    FakeHWResourceInfo names;
    names.SetName(Code(0x0501), QStringLiteral("ft"));
    EXPECT_TRUE(ZUnitManager::GetUnitInfoListForMeasurement(Code(0x0500), list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("name#500"));
    EXPECT_EQ(list[1].name, QStringLiteral("ft"));

    EXPECT_FALSE(ZUnitManager::GetUnitInfoListForMeasurement(Code(0x4200), list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(ZUnitManager::GetUnitInfoListForMeasurement(Code(-1), list));
    EXPECT_TRUE(list.isEmpty());

    // A user-defined unit lists the shared user-defined row only.
    EXPECT_TRUE(ZUnitManager::GetUnitInfoListForMeasurement(Code(0x8005), list));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].unitType, Code(0x8000));
}

TEST(UnitManagerTest, UnitListHoldsAtMostTwentyUnits)
{
    QString units = QStringLiteral("<Units><UnitGroup ID=\"4\">");
    for (int i = 0; i < 25; ++i)
        units += QStringLiteral("<Unit ID=\"%1\" Tag=\"u%1\" Scale=\"%2\" Offset=\"0\"/>").arg(i).arg(i + 1);
    units += QStringLiteral("</UnitGroup></Units>");
    ZUnitManager::Initialize(Library(units.toUtf8().constData()));

    QList<ZData::UnitInfo> list;
    ZUnitManager::GetUnitInfoListForMeasurement(Code(0x0400), list);
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list.last().unitType, Code(0x0413));
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0418)).unitType, Code(0x0418)); // held, just not listed
}

TEST(UnitManagerTest, UnitFormatPicksTheDefaultOrTheGivenUnit)
{
    ZUnitManager::Initialize(Library(kSmallUnits));
    FakeHWResourceInfo names;

    struct Case
    {
        int format;
        int unit;
        int expected;
    };
    const Case cases[] = {
        { 0, 0x0502, 0x0500 },
        { 1, 0x0502, 0x0501 },
        { 2, 0x0502, 0x0502 },
        { -1, 0x0502, 0x0502 },
        { 0, 0x0302, 0x0301 },
        { 1, 0x8001, -1 },
        { 2, 0x8001, 0x8001 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << std::hex << c.unit);
        ZData::UnitInfo info;
        ZUnitManager::GetUnitInfoForUnitFormat(
            Code(c.unit), static_cast<ZData::UnitFormat::Enum>(c.format), info);
        EXPECT_EQ(info.unitType, Code(c.expected));
        EXPECT_EQ(info.name, names.GetLocalizedUnitName(Code(c.expected)));
    }
}

TEST(UnitManagerTest, SensorMeasurementDefaultsComeFromTheDatasheetOrTheGroup)
{
    ZUnitManager::Initialize(Library(kSmallUnits));

    // No datasheet library registered: the group defaults.
    EXPECT_EQ(ZUnitManager::GetDefaultMetricSensorMeasurementUnit(12, 1, Code(0x0501)), Code(0x0500));
    EXPECT_EQ(ZUnitManager::GetDefaultUSCustomarySensorMeasurementUnit(12, 1, Code(0x0500)), Code(0x0501));

    FakeDatasheetManager datasheets;
    datasheets.SetDefaults(12, 1, Code(0x0302), Code(0x0301));
    EXPECT_EQ(ZUnitManager::GetDefaultMetricSensorMeasurementUnit(12, 1, Code(0x0300)), Code(0x0302));
    EXPECT_EQ(ZUnitManager::GetDefaultUSCustomarySensorMeasurementUnit(12, 1, Code(0x0300)), Code(0x0301));
    // A measurement whose datasheet names nothing.
    EXPECT_EQ(ZUnitManager::GetDefaultMetricSensorMeasurementUnit(12, 2, Code(0x0302)), Code(0x0301));

    FakeHWResourceInfo names;
    ZData::UnitInfo info;
    ZUnitManager::GetSnsorMeasurementUnitInfoForUnitFormat(
        12, 1, Code(0x0300), ZData::UnitFormat::Metric, info);
    EXPECT_EQ(info.unitType, Code(0x0302));
    EXPECT_EQ(info.name, QStringLiteral("name#302"));
    ZUnitManager::GetSnsorMeasurementUnitInfoForUnitFormat(
        12, 1, Code(0x0300), ZData::UnitFormat::USCustomary, info);
    EXPECT_EQ(info.unitType, Code(0x0301));
    ZUnitManager::GetSnsorMeasurementUnitInfoForUnitFormat(
        12, 1, Code(0x0300), static_cast<ZData::UnitFormat::Enum>(7), info);
    EXPECT_EQ(info.unitType, Code(0x0300));
}

TEST(UnitManagerTest, ConversionGoesThroughTheBaseUnit)
{
    ZUnitManager::Initialize(Library(kSmallUnits));

    struct Case
    {
        int from;
        int to;
        double value;
        double expected;
    };
    const Case cases[] = {
        { 0x0300, 0x0301, 100.0, 212.0 }, { 0x0301, 0x0300, 32.0, 0.0 }, { 0x0301, 0x0302, 212.0, 373.15 },
        { 0x0302, 0x0301, 0.0, -459.67 }, { 0x0500, 0x0501, 1.0, 3.280839895013123 },
        { 0x0501, 0x0503, 3.0, 1.0 }, { 0x0904, 0x0900, 4.0, 2.0 }, { 0x0301, 0x0301, 12.5, 12.5 },
        { 0x8003, 0x8003, 7.0, 7.0 }, // equal units pass the value unchanged
        { 0x0500, 0x0503, 1.0, 1.0936132983377078 }, // hidden from lists by a gap, still held
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.from << " -> " << c.to);
        double result = -1.0;
        ASSERT_TRUE(ZUnitManager::ConvertValue(c.value, Code(c.from), Code(c.to), result));
        EXPECT_NEAR(result, c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)));
    }

    double scale = 0.0, offset = 0.0;
    ASSERT_TRUE(ZUnitManager::GetConversionParameters(Code(0x0301), scale, offset));
    EXPECT_DOUBLE_EQ(scale, 1.8);
    EXPECT_DOUBLE_EQ(offset, 32.0);
}

TEST(UnitManagerTest, ConversionRuleAllowsABaseUnitWithOwnScaleAndOffset)
{
    // a = Scale(u) / Scale(B), b = Offset(u) - Offset(B).
    ZUnitManager::Initialize(Library(R"(<Units><UnitGroup ID="2">
        <Unit ID="0" Tag="b" Scale="2" Offset="10"/>
        <Unit ID="1" Tag="u" Scale="6" Offset="13"/></UnitGroup></Units>)"));
    double scale = 0.0, offset = 0.0;
    ASSERT_TRUE(ZUnitManager::GetConversionParameters(Code(0x0201), scale, offset));
    EXPECT_DOUBLE_EQ(scale, 3.0);
    EXPECT_DOUBLE_EQ(offset, 3.0);
    double result = 0.0;
    ASSERT_TRUE(ZUnitManager::ConvertValue(5.0, Code(0x0200), Code(0x0201), result));
    EXPECT_DOUBLE_EQ(result, 18.0);
    ASSERT_TRUE(ZUnitManager::ConvertValue(18.0, Code(0x0201), Code(0x0200), result));
    EXPECT_DOUBLE_EQ(result, 5.0);
}

TEST(UnitManagerTest, RefusedConversionsLeaveTheResultAlone)
{
    ZUnitManager::Initialize(Library(kSmallUnits));
    struct Case
    {
        int from;
        int to;
    };
    const Case cases[] = {
        { 0x0300, 0x0500 }, // different groups
        { 0x0100, 0x1F00 }, // time and frequency convert by reciprocals elsewhere
        { 0x8000, 0x8001 }, // user-defined units
        { -1, 0x0500 }, { 0x0500, -1 }, { 0, 0x0500 }, // unitless is a group of its own
        { 0x0500, 0x0502 }, // a code the table lacks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.from << " -> " << c.to);
        double result = 42.0;
        EXPECT_FALSE(ZUnitManager::ConvertValue(1.0, Code(c.from), Code(c.to), result));
        EXPECT_EQ(result, 42.0);
    }
}

TEST(UnitManagerTest, MissingOrZeroScaleMakesAUnitUnconvertible)
{
    ZUnitManager::Initialize(Library(kSmallUnits));

    for (int broken : { 0x0901, 0x0902, 0x0903 }) {
        SCOPED_TRACE(testing::Message() << std::hex << broken);
        double result = 42.0;
        EXPECT_FALSE(ZUnitManager::ConvertValue(3.0, Code(0x0900), Code(broken), result));
        EXPECT_FALSE(ZUnitManager::ConvertValue(3.0, Code(broken), Code(0x0900), result));
        EXPECT_FALSE(ZUnitManager::ConvertValue(3.0, Code(broken), Code(0x0904), result));
        EXPECT_EQ(result, 42.0);
        double scale = 7.0, offset = 7.0;
        EXPECT_FALSE(ZUnitManager::GetConversionParameters(Code(broken), scale, offset));
        EXPECT_EQ(scale, 7.0);
        EXPECT_EQ(offset, 7.0);
        EXPECT_FALSE(ZUnitManager::UnitsAreConvertable(Code(0x0900), Code(broken)));
        EXPECT_FALSE(ZUnitManager::UnitsAreConvertable(Code(broken), Code(0x0904)));
        // Still a unit of the group, listed and convertible to itself.
        EXPECT_TRUE(ZUnitManager::UnitsAreInSameGroup(Code(0x0900), Code(broken)));
        EXPECT_TRUE(ZUnitManager::UnitsAreConvertable(Code(broken), Code(broken)));
        EXPECT_TRUE(ZUnitManager::ConvertValue(3.0, Code(broken), Code(broken), result));
        EXPECT_EQ(result, 3.0);
    }
    QList<ZData::UnitInfo> list;
    ZUnitManager::GetUnitInfoListForMeasurement(Code(0x0900), list);
    EXPECT_EQ(list.size(), 5);

    // The sound units of the group still convert among themselves.
    double result = 0.0;
    ASSERT_TRUE(ZUnitManager::ConvertValue(3.0, Code(0x0900), Code(0x0904), result));
    EXPECT_EQ(result, 6.0);
}

TEST(UnitManagerTest, ZeroScaleBaseUnitMakesItsWholeGroupUnconvertible)
{
    ZUnitManager::Initialize(Library(R"(<Units><UnitGroup ID="2">
        <Unit ID="0" Tag="b" Offset="0"/>
        <Unit ID="1" Tag="u" Scale="2" Offset="0"/>
        <Unit ID="2" Tag="v" Scale="4" Offset="1"/></UnitGroup></Units>)"));
    double result = 42.0;
    EXPECT_FALSE(ZUnitManager::ConvertValue(1.0, Code(0x0201), Code(0x0202), result));
    EXPECT_FALSE(ZUnitManager::ConvertValue(1.0, Code(0x0200), Code(0x0201), result));
    EXPECT_EQ(result, 42.0);
    EXPECT_FALSE(ZUnitManager::UnitsAreConvertable(Code(0x0201), Code(0x0202)));
}

TEST(UnitManagerTest, SecondInitializeReplacesTheTable)
{
    FakeHWResourceInfo names;
    ZUnitManager::Initialize(Library(kSmallUnits));
    QList<ZData::UnitInfo> first;
    ZUnitManager::GetUnitInfoListForMeasurement(Code(0x0300), first);

    ZUnitManager::Initialize(Library(kSmallUnits));
    QList<ZData::UnitInfo> again;
    ZUnitManager::GetUnitInfoListForMeasurement(Code(0x0300), again);
    ASSERT_EQ(again.size(), first.size());

    // A different library: rows and defaults of the first one are gone.
    ZUnitManager::Initialize(Library(R"(<Units><UnitGroup ID="3">
        <Unit ID="0" Tag="degC" Scale="1" Offset="0"/>
        <Unit ID="1" Tag="K" Scale="1" Offset="273.15"/></UnitGroup></Units>)"));
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0301)).offset, 273.15);
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0302)).unitType, Code(-1));
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0500)).unitType, Code(-1));
    EXPECT_EQ(ZUnitManager::GetDefaultMetricUnit(Code(0x0302)), Code(0x0300));
    EXPECT_EQ(ZUnitManager::GetDefaultUSCustomaryUnit(Code(0x0500)), Code(0x0500));
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x8000)).unitType, Code(0x8000));
}

TEST(UnitManagerTest, OutOfRangeIdentifiersAreIgnored)
{
    ZUnitManager::Initialize(Library(R"(<Units>
        <UnitGroup ID="128"><Unit ID="0" Tag="c0" Scale="5" Offset="5"/></UnitGroup>
        <UnitGroup ID="300"><Unit ID="0" Tag="big" Scale="1" Offset="0"/></UnitGroup>
        <UnitGroup ID="-2"><Unit ID="0" Tag="neg" Scale="1" Offset="0"/></UnitGroup>
        <UnitGroup ID="6">
          <Unit ID="0" Tag="N" Scale="1" Offset="0"/>
          <Unit ID="256" Tag="spill" Scale="9" Offset="0"/>
          <Unit ID="-1" Tag="minus" Scale="9" Offset="0"/>
        </UnitGroup></Units>)"));

    // The user-defined row is not taken over by a library group 0x80.
    const UnitConversionInfo custom = ZUnitManager::GetUnitInfo(Code(0x8000));
    EXPECT_EQ(custom.scale, 1.0);
    EXPECT_EQ(custom.offset, 0.0);
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(300 * 256)).unitType, Code(-1));
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0700)).unitType, Code(-1)); // 6 × 256 + 256
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x05FF)).unitType, Code(-1)); // 6 × 256 − 1
    QList<ZData::UnitInfo> list;
    ZUnitManager::GetUnitInfoListForMeasurement(Code(0x0600), list);
    EXPECT_EQ(list.size(), 1);
}

TEST(UnitManagerTest, MissingUnitsSectionLeavesOnlyTheUserDefinedRow)
{
    ZUnitManager::Initialize(Library(kSmallUnits));
    ZUnitManager::Initialize(Library(""));
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0300)).unitType, Code(-1));
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x8000)).unitType, Code(0x8000));
    EXPECT_EQ(ZUnitManager::GetDefaultUSCustomaryUnit(Code(0x0502)), Code(0x0500));
    QList<ZData::UnitInfo> list;
    EXPECT_FALSE(ZUnitManager::GetUnitInfoListForMeasurement(Code(0x0300), list));
}

TEST(UnitManagerTest, InitializeLoadsTheLibraryFromTheResourceFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ZModuleInstance::SetCommonResourcePath(folder.path());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sensors")));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Sensors/datasheets.xml"));

    ZUnitManager::Initialize(Library(kSmallUnits));
    EXPECT_FALSE(ZUnitManager::Initialize()); // no file
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0301)).unitType, Code(-1));
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x8000)).unitType, Code(0x8000));

    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Datasheets><Units><UnitGroup ID=\"3\">");
    broken.close();
    EXPECT_FALSE(ZUnitManager::Initialize());
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0300)).unitType, Code(-1));

    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::WriteOnly | QIODevice::Truncate));
    good.write(Library(kSmallUnits).toByteArray());
    good.close();
    EXPECT_TRUE(ZUnitManager::Initialize());
    EXPECT_EQ(ZUnitManager::GetUnitInfo(Code(0x0301)).scale, 1.8);
}

} // namespace UnitManagerTestNs
