// Unit groups, unit tags and types, selectable and default units, and
// conversions between units of one group.

#include "hwresource/DatasheetManager.h"

#include "LibraryFolder.h"

#include <gtest/gtest.h>

namespace DatasheetUnitsTestNs {

using U = ZData::UnitType::Enum;

constexpr U Code(int code)
{
    return static_cast<U>(code);
}

const QByteArray kUnits = R"(<Units>
  <UnitGroup ID="2" Tag="Temperature" Default="DegC" USDefault="DegF">
    <Unit ID="0" Tag="DegC" Scale="1" Offset="0"/>
    <Unit ID="1" Tag="DegF" Scale="1.8" Offset="32"/>
    <Unit ID="2" Tag="K" Scale="1" Offset="273.15"/>
    <Unit ID="3" Tag="Broken" Scale="0"/>
    <Unit ID="4" Tag="NoScale"/>
    <Unit ID="5" Tag="Infinite" Scale="inf"/>
    <Group Tag="Lab" Locale="deu" Units="K" Default="K"/>
    <Group Tag="Lab" Units="DegC,Nope,K"/>
    <Group Tag="Pick" Locale="frf, enu" Units="DegF"/>
    <Group Tag="Pick" Units="DegC"/>
    <Group Tag="Usc" Locale="usc" Default="K"/>
    <Group Tag="Usc" Default="DegC"/>
  </UnitGroup>
  <UnitGroup ID="5" Tag="Length">
    <Unit ID="0" Tag="m" Scale="1"/>
    <Unit ID="1" Tag="cm" Scale="100"/>
  </UnitGroup>
  <UnitGroup ID="6" Tag="Force" Default="N">
    <Unit ID="0" Tag="N" Scale="1"/>
    <Unit ID="1" Tag="lbs" Scale="0.2248"/>
  </UnitGroup>
  <UnitGroup ID="7" Tag="Length" Default="DegC">
    <Unit ID="0" Tag="m" Scale="1"/>
    <Unit ID="1" Tag="x" Scale="1"/>
  </UnitGroup>
  <UnitGroup ID="8" Tag="Odd" Default="nothing">
    <Unit ID="0" Tag="o" Scale="1"/>
  </UnitGroup>
</Units>
<Sensors>
  <Sensor ID="1" Tag="S">
    <Measurement ID="0" UnitType="DegC"/>
    <Measurement ID="1" UnitType="m"/>
    <Measurement ID="2" UnitType="N"/>
    <Measurement ID="3" UnitType="DegC" UnitGroup="Usc"/>
    <Measurement ID="4" UnitType="o"/>
    <Measurement ID="5" UnitType="unknown"/>
  </Sensor>
</Sensors>)";

class DatasheetUnitsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        mFolder.WriteLibrary(kUnits);
        Manager()->SummarizeSensors();
    }
    static DatasheetManager* Manager() { return DatasheetManager::instance(); }

    LvTest::LibraryFolder mFolder;
};

TEST_F(DatasheetUnitsTest, TagsAndTypesMapBothWays)
{
    auto* m = Manager();
    EXPECT_EQ(m->GetUnitTypeFromUnitTag(QStringLiteral("DegF")), Code(0x201));
    EXPECT_EQ(m->GetUnitTypeFromUnitTag(QStringLiteral("m")), Code(0x500)); // first group wins
    EXPECT_EQ(m->GetUnitTypeFromUnitTag(QStringLiteral("none")), Code(-1));
    EXPECT_EQ(m->GetUnitTagFromUnitType(0x201), QStringLiteral("DegF"));
    EXPECT_EQ(m->GetUnitTagFromUnitType(0x701), QStringLiteral("x"));
    EXPECT_TRUE(m->GetUnitTagFromUnitType(-1).isEmpty());
    EXPECT_TRUE(m->GetUnitTagFromUnitType(0x209).isEmpty());
    EXPECT_EQ(m->GetUnitGroupTypeFromTag(QStringLiteral("Length")), 5);
    EXPECT_EQ(m->GetUnitGroupTypeFromTag(QStringLiteral("length")), -1);
    EXPECT_EQ(m->GetUnitGroupTypeFromUnitTypeTag(QStringLiteral("x")), 7);
    EXPECT_EQ(m->GetUnitGroupTypeFromUnitTypeTag(QStringLiteral("none")), -1);

    QStringList tags;
    QList<int> types;
    QString defaultTag = QStringLiteral("kept");
    ASSERT_TRUE(m->GetUnitNameIDListsFromGroupTag(QStringLiteral("Length"), tags, types, defaultTag));
    EXPECT_EQ(tags, (QStringList { "m", "cm" })); // only the first group of the tag
    EXPECT_EQ(types, (QList<int> { 0x500, 0x501 }));
    EXPECT_TRUE(defaultTag.isEmpty());
    defaultTag = QStringLiteral("kept");
    EXPECT_FALSE(m->GetUnitNameIDListsFromGroupTag(QStringLiteral("None"), tags, types, defaultTag));
    EXPECT_TRUE(tags.isEmpty());
    EXPECT_EQ(defaultTag, QStringLiteral("kept"));
}

TEST_F(DatasheetUnitsTest, ScaleAndOffsetConvertWithinOneGroup)
{
    struct Case
    {
        int from, to;
        bool ok;
        double scale, offset;
    };
    const Case cases[] = {
        { 0x200, 0x201, true, 1.8, 32 }, { 0x201, 0x200, true, 1 / 1.8, -32 / 1.8 },
        { 0x201, 0x202, true, 1 / 1.8, 273.15 - 32 / 1.8 },
        { 0x2FF, 0x2FF, true, 1, 0 }, // equal types, even undefined
        { 0x200, 0x203, false, 0, 0 }, // zero scale
        { 0x204, 0x200, false, 0, 0 }, // no scale
        { 0x205, 0x200, false, 0, 0 }, // a scale that would spread into every value
        { 0x200, 0x500, false, 0, 0 }, // two groups
        { 0x200, 0x209, false, 0, 0 }, // undefined unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(c.from, 0, 16).arg(c.to, 0, 16).toStdString());
        double scale = -7;
        double offset = -7;
        ASSERT_EQ(Manager()->GetUnitScaleAndOffset(Code(c.from), Code(c.to), scale, offset), c.ok);
        EXPECT_NEAR(scale, c.ok ? c.scale : -7, 1e-12);
        EXPECT_NEAR(offset, c.ok ? c.offset : -7, 1e-12);
    }
}

TEST_F(DatasheetUnitsTest, SelectableUnitsFollowTheSubsetOfTheCurrentLocale)
{
    auto* m = Manager();
    QVector<U> units;
    U defaultUnit = Code(99);
    ASSERT_TRUE(m->GetSelectableUnitTypesFromUnitTag(QStringLiteral("DegF"), QString(), units, defaultUnit));
    EXPECT_EQ(
        units, (QVector<U> { Code(0x200), Code(0x201), Code(0x202), Code(0x203), Code(0x204), Code(0x205) }));
    EXPECT_EQ(defaultUnit, Code(0x200));

    // "deu" only: skipped; the one for every locale is taken; the unknown tag is ignored.
    ASSERT_TRUE(m->GetSelectableUnitTypesFromUnitTag(
        QStringLiteral("DegF"), QStringLiteral("Lab"), units, defaultUnit));
    EXPECT_EQ(units, (QVector<U> { Code(0x200), Code(0x202) }));
    EXPECT_EQ(defaultUnit, Code(0x200));

    // "frf, enu" holds "frf" and " enu" (the blank kept), not "enu": the
    // subset for every locale is taken.
    ASSERT_TRUE(m->GetSelectableUnitTypesFromUnitTag(
        QStringLiteral("DegC"), QStringLiteral("Pick"), units, defaultUnit));
    EXPECT_EQ(units, (QVector<U> { Code(0x200) }));
    // A subset listing the locale stays chosen before one for every locale.
    m->SetLocale(QStringLiteral("frf"));
    ASSERT_TRUE(m->GetSelectableUnitTypesFromUnitTag(
        QStringLiteral("DegC"), QStringLiteral("Pick"), units, defaultUnit));
    EXPECT_EQ(units, (QVector<U> { Code(0x201) }));
    m->SetLocale(QStringLiteral("deu"));
    ASSERT_TRUE(m->GetSelectableUnitTypesFromUnitTag(
        QStringLiteral("DegC"), QStringLiteral("Lab"), units, defaultUnit));
    EXPECT_EQ(units, (QVector<U> { Code(0x202) }));
    EXPECT_EQ(defaultUnit, Code(0x202));

    // A group without default: the unit itself.
    ASSERT_TRUE(m->GetSelectableUnitTypesFromUnitTag(QStringLiteral("cm"), QString(), units, defaultUnit));
    EXPECT_EQ(defaultUnit, Code(0x501));
    // A default that names no unit leaves -1.
    ASSERT_TRUE(m->GetSelectableUnitTypesFromUnitTag(QStringLiteral("o"), QString(), units, defaultUnit));
    EXPECT_EQ(defaultUnit, Code(-1));
    EXPECT_FALSE(m->GetSelectableUnitTypesFromUnitTag(QStringLiteral("zz"), QString(), units, defaultUnit));
    EXPECT_TRUE(units.isEmpty());
}

TEST_F(DatasheetUnitsTest, MetricAndCustomaryDefaultsOfASensorMeasurement)
{
    struct Case
    {
        int measurement;
        bool ok;
        int metric, us;
    };
    const Case cases[] = {
        { 0, true, 0x200, 0x201 }, // group defaults
        { 1, true, 0x500, 0x500 }, // neither attribute: the first unit
        { 2, true, 0x600, 0x600 }, // only Default: the first unit for US
        { 3, true, 0x200, 0x202 }, // subsets: "usc" supplies the US default whatever the order
        { 4, false, -9, -9 }, // the default names no unit
        { 5, false, -9, -9 },
        { 9, false, -9, -9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measurement);
        U metric = Code(-9);
        U us = Code(-9);
        EXPECT_EQ(Manager()->GetUnitFormatTypesFromSensorMeasurement(1, c.measurement, metric, us), c.ok);
        if (c.ok) {
            EXPECT_EQ(metric, Code(c.metric));
            EXPECT_EQ(us, Code(c.us));
        }
    }
}

} // namespace DatasheetUnitsTestNs
