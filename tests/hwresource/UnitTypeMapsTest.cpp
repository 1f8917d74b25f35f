// Localized unit and quantity texts back to unit types; connection diagrams.

#include "hwresource/ZHWResourceInfo.h"

#include "LibraryFolder.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/ZHWInterfaceConnectionDiagram.h"

#include <gtest/gtest.h>

namespace UnitTypeMapsTestNs {

using U = ZData::UnitType::Enum;

const QByteArray kLibrary = R"(<Units>
    <UnitGroup ID="0" Tag="Unitless"><Unit ID="0" Tag="Unitless" Scale="1"/></UnitGroup>
    <UnitGroup ID="2" Tag="Temperature" Default="DegF">
      <Unit ID="0" Tag="DegC" Scale="1"/><Unit ID="1" Tag="DegF" Scale="1.8"/><Unit ID="2" Tag="K" Scale="1"/>
    </UnitGroup>
    <UnitGroup ID="5" Tag="Length" Default="nothing"><Unit ID="0" Tag="m" Scale="1"/><Unit ID="1" Tag="cm" Scale="100"/></UnitGroup>
    <UnitGroup ID="9" Tag="Velocity"><Unit ID="0" Tag="mps" Scale="1"/><Unit ID="1" Tag="fps" Scale="3.28"/></UnitGroup>
  </Units>
  <GenericMeasurements>
    <Measurement ID="0" Tag="None" UnitGroup="Unitless"/>
    <Measurement ID="3" Tag="Temperature" UnitGroup="Temperature"/>
    <Measurement ID="14" Tag="Position" UnitGroup="Length"/>
    <Measurement ID="15" Tag="Distance" UnitGroup="Length" Default="1"/>
    <Measurement ID="20" Tag="Velocity" UnitGroup="Velocity"/>
    <Measurement ID="21" Tag="Velocity" UnitGroup="Velocity"/>
  </GenericMeasurements>
  <Sensors><Sensor ID="7" Tag="S">
    <Measurement ID="1" UnitType="K"/><Measurement ID="2" UnitType="Unitless"/><Measurement ID="3" UnitType="fps"/>
  </Sensor></Sensors>
  <Interfaces><Interface ID="4" Image="Gravon.png">
    <Channel ID="0" HitRect="10,20,30,40"/>
    <Channel ID="1" HitRect="1,2,3"/>
    <Channel ID="2" HitRect="1,2,3,4,5"/>
    <Channel ID="3"/>
    <Channel ID="4" HitRect="a,5,6,7"/>
    <Channel ID="5" HitRect="2147483647,0,2147483647,1"/>
  </Interface></Interfaces>)";

class UnitTypeMapsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        mFolder.WriteLibrary(kLibrary);
        mFolder.WriteStrings(QStringLiteral("enu"),
            "[UnitStrings]\nDegC=deg C\nDegF=deg F\nK=kelvin\nm=metre\ncm=centimetre\nmps=speed unit\n"
            "[GenericMeasurementStrings]\nTemperature=Temperature\nPosition=Position\nDistance=Distance\n"
            "Velocity=Velocity\n");
        DatasheetManager::instance()->SummarizeSensors();
    }
    static ZHWResourceInfo* Info() { return ZHWResourceInfo::Instance(); }

    LvTest::LibraryFolder mFolder;
};

TEST_F(UnitTypeMapsTest, UnitTextsMapBackToUnitsAndTheirGroupsQuantity)
{
    const QMap<QString, UnitTypeInfo>& units = Info()->GetUnitStringToUnitTypeInfoMap();
    EXPECT_EQ(units.size(), 6); // untranslated units have no entry
    EXPECT_EQ(units.value(QStringLiteral("kelvin")).unitType, 0x202);
    EXPECT_EQ(units.value(QStringLiteral("kelvin")).genericMeasurementType, 3);
    // Length is represented by its marked default, Distance.
    EXPECT_EQ(units.value(QStringLiteral("centimetre")).genericMeasurementType, 15);
    EXPECT_FALSE(units.contains(QStringLiteral("?fps?")));

    const QMap<QString, UnitTypeInfo>& types = Info()->GetTypeStringToUnitTypeInfoMap();
    EXPECT_EQ(types.value(QStringLiteral("Temperature")).unitType, 0x201); // the group's default
    EXPECT_EQ(types.value(QStringLiteral("Position")).unitType, 0x500); // default names no unit: the first
    EXPECT_EQ(types.value(QStringLiteral("Velocity")).genericMeasurementType, 21); // the later one wins

    U unit = U(99);
    EXPECT_TRUE(Info()->GetUnitTypeForGenericMeasurementType(3, unit));
    EXPECT_EQ(unit, U(0x201));
    unit = U(99);
    EXPECT_FALSE(Info()->GetUnitTypeForGenericMeasurementType(77, unit));
    EXPECT_FALSE(Info()->GetUnitTypeForGenericMeasurementType(0, unit)); // "None" has no text
    EXPECT_EQ(unit, U(99));
    // The look-ups left empty entries for the untranslated generic tags.
    EXPECT_TRUE(Info()->GetGenericMeasurementStrings().contains(QStringLiteral("None")));

    EXPECT_TRUE(Info()->GetUnitTypeForSensorAndMeasurementID(7, 1, unit));
    EXPECT_EQ(unit, U(0x202));
    EXPECT_TRUE(Info()->GetUnitTypeForSensorAndMeasurementID(7, 2, unit));
    EXPECT_EQ(unit, U(0));
    EXPECT_TRUE(Info()->GetUnitTypeForSensorAndMeasurementID(7, 3, unit));
    EXPECT_EQ(unit, U(0));
    unit = U(99);
    EXPECT_FALSE(Info()->GetUnitTypeForSensorAndMeasurementID(7, 4, unit));
    EXPECT_FALSE(Info()->GetUnitTypeForSensorAndMeasurementID(8, 1, unit));
    EXPECT_EQ(unit, U(99));

    int type = -1;
    EXPECT_TRUE(Info()->GetGenericMeasurementTypeOfTypeTag(QStringLiteral("Velocity"), type));
    EXPECT_EQ(type, 20); // the smaller number of a shared tag
    EXPECT_FALSE(Info()->GetGenericMeasurementTypeOfTypeTag(QStringLiteral("velocity"), type));
    EXPECT_EQ(type, 0);
}

TEST_F(UnitTypeMapsTest, ADiagramHoldsThePortsWithUsableRectangles)
{
    ZHWInterfaceConnectionDiagram diagram;
    ASSERT_TRUE(Info()->GetInterfaceConnectionDiagram(4, diagram));
    EXPECT_EQ(diagram.mInterfaceType, 4);
    EXPECT_EQ(diagram.mImagePath, mFolder.HardwarePath() + QStringLiteral("Gravon.png"));
    ASSERT_EQ(diagram.mChannels.size(), 2);
    EXPECT_EQ(diagram.mChannels[0].mHitRect, QRect(QPoint(10, 20), QPoint(39, 59)));
    EXPECT_EQ(diagram.mChannels[0].mChannelID, 0);
    EXPECT_EQ(diagram.mChannels[1].mHitRect, QRect(0, 5, 6, 7)); // a part that is no number reads 0
    EXPECT_EQ(diagram.mChannels[1].mChannelID, 4);

    ZHWInterfaceConnectionDiagram none;
    EXPECT_FALSE(Info()->GetInterfaceConnectionDiagram(5, none));
    EXPECT_EQ(none.mInterfaceType, 5);
    EXPECT_TRUE(none.mImagePath.isEmpty());
}

TEST(UnitTypeMapsEmptyTest, WithoutGenericMeasurementsTheQuantityMapStaysEmpty)
{
    LvTest::LibraryFolder folder;
    folder.WriteLibrary(
        R"(<Units><UnitGroup ID="2" Tag="T"><Unit ID="0" Tag="DegC" Scale="1"/></UnitGroup></Units>)");
    folder.WriteStrings(QStringLiteral("enu"), "[UnitStrings]\nDegC=C\n");
    DatasheetManager::instance()->SummarizeSensors();
    EXPECT_TRUE(ZHWResourceInfo::Instance()->GetTypeStringToUnitTypeInfoMap().isEmpty());
    EXPECT_TRUE(ZHWResourceInfo::Instance()->GetUnitStringToUnitTypeInfoMap().isEmpty());
    U unit = U(99);
    EXPECT_FALSE(ZHWResourceInfo::Instance()->GetUnitTypeForGenericMeasurementType(1, unit));
}

} // namespace UnitTypeMapsTestNs
