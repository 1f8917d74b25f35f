// The library file, its summary, and the lookups of names, measurements and
// datasheet elements.

#include "hwresource/DatasheetManager.h"

#include "LibraryFolder.h"
#include "LogCapture.h"
#include "datacommon/units/ZUnitManager.h"
#include "hwresource/ZHWResourceInfo.h"
#include "hwresource/api/IDatasheetManager.h"

#include <QDomElement>

#include <gtest/gtest.h>

namespace DatasheetManagerTestNs {

const QByteArray kStrings = "[SensorStrings]\n"
                            "Thermo=Thermometer\n"
                            "Volt=Voltmeter\n"
                            "VoltList=Voltmeter (list)\n"
                            "Seven=Seven\n";

class DatasheetManagerTest : public ::testing::Test
{
public:
    int Load(const QByteArray& sections)
    {
        mFolder.WriteLibrary(sections);
        mFolder.WriteStrings(QStringLiteral("enu"), kStrings);
        return Manager()->SummarizeSensors();
    }
    static DatasheetManager* Manager() { return DatasheetManager::instance(); }

    LvTest::LibraryFolder mFolder;
};

TEST_F(DatasheetManagerTest, TheSummaryHoldsNamedSensorsWithNonZeroIdsInLibraryOrder)
{
    const int count = Load(R"(<Sensors>
        <Sensor ID="0" Tag="Thermo"/>
        <Sensor ID="7" Tag="Seven"/>
        <Sensor ID="12" Tag="Volt" ListNameTag="VoltList" IconID="12" Version="2.10" NumInputs="2" FileName="v.sds"/>
        <Sensor ID="13"/>
        <Sensor ID="x" Tag="Thermo"/>
        <Sensor ID="7" Tag="Thermo" Version="10.25"/>
      </Sensors>)");
    ASSERT_EQ(count, 3);
    const auto& items = Manager()->GetSummaryItems();
    EXPECT_EQ(items[0].mID, 7);
    EXPECT_EQ(items[0].mName, QStringLiteral("Seven"));
    EXPECT_EQ(items[0].mListName, QStringLiteral("Seven"));
    EXPECT_EQ(items[0].mNumInputs, 1);
    EXPECT_EQ(items[0].mIconID, 0);
    EXPECT_EQ(items[0].mPortivaIconID, 0);
    EXPECT_EQ(items[0].mVersion, 0);
    EXPECT_TRUE(items[0].mFileName.isEmpty());
    EXPECT_EQ(items[1].mID, 12);
    EXPECT_EQ(items[1].mListName, QStringLiteral("Voltmeter (list)"));
    EXPECT_EQ(items[1].mIconID, 12);
    EXPECT_EQ(items[1].mPortivaIconID, 12);
    EXPECT_EQ(items[1].mVersion, 0x2000A);
    EXPECT_EQ(items[1].mNumInputs, 2);
    EXPECT_EQ(items[1].mFileName, QStringLiteral("v.sds"));
    EXPECT_EQ(items[2].mVersion, 0xA0002);
    // The first of two sensors with one ID wins every lookup.
    EXPECT_EQ(Manager()->FindSummaryItem(7), &items[0]);
    QDomElement element;
    ASSERT_TRUE(Manager()->GetDatasheet(12, element));
    EXPECT_EQ(element.attribute(QStringLiteral("FileName")), QStringLiteral("v.sds"));

    // A second call rebuilds the summary from the loaded document.
    EXPECT_EQ(Manager()->SummarizeSensors(), 3);
    EXPECT_EQ(Manager()->GetSummaryItems().size(), 3u);
    EXPECT_EQ(Manager()->GetDatasheetPath(), mFolder.SensorsPath());
}

TEST_F(DatasheetManagerTest, AMissingLibraryIsLookedForOnEveryCall)
{
    LvTest::LogCapture log;
    EXPECT_EQ(Manager()->SummarizeSensors(), 0);
    EXPECT_EQ(Manager()->SummarizeSensors(), 0);
    EXPECT_EQ(log.Count(QStringLiteral("datasheets.xml file not found")), 2);
    EXPECT_TRUE(Manager()->GetSensorNameTagFromID(7).isEmpty());
    EXPECT_EQ(Manager()->GetGenericMeasurementTypeFromTag(QStringLiteral("Time")), -1);

    // Once the file is there, the next call loads it.
    mFolder.WriteLibrary(R"(<Sensors><Sensor ID="7" Tag="Seven"/></Sensors>)");
    mFolder.WriteStrings(QStringLiteral("enu"), kStrings);
    EXPECT_EQ(Manager()->SummarizeSensors(), 1);
}

TEST_F(DatasheetManagerTest, AMalformedLibraryIsReportedAndLeavesItEmpty)
{
    LvTest::LogCapture log;
    mFolder.WriteRaw(
        QStringLiteral("datasheets.xml"), "<Datasheets><Sensors><Sensor ID=\"7\" Tag=\"Seven\">");
    mFolder.WriteStrings(QStringLiteral("enu"), kStrings);
    EXPECT_EQ(Manager()->SummarizeSensors(), 0);
    EXPECT_EQ(log.Count(QStringLiteral("datasheets.xml: line")), 1);
    EXPECT_EQ(Manager()->FindSummaryItem(7), nullptr);
    // The texts are still read from their own file.
    EXPECT_EQ(ZHWResourceInfo::Instance()->GetLocalizedSensorName(QStringLiteral("Seven")),
        QStringLiteral("Seven"));
}

TEST_F(DatasheetManagerTest, EntriesWithImpossibleRatesOrSizesAreReportedAndSkipped)
{
    LvTest::LogCapture log;
    const int count = Load(R"(<Sensors>
        <Sensor ID="1" Tag="Seven" DefaultRate="0Hz"/>
        <Sensor ID="2" Tag="Seven" MaxRate="0s"/>
        <Sensor ID="3" Tag="Seven" DefaultRate="0.5Hz"/>
        <Sensor ID="4" Tag="Seven" MaxRate="99999999999Hz"/>
        <Sensor ID="5" Tag="Seven" MinRate="-3s"/>
        <Sensor ID="6" Tag="Seven" NumInputs="-1"/>
        <Sensor ID="7" Tag="Seven" DefaultRate="2Hz" MaxRate="1000Hz" MinRate="0s"><Measurement ID="0" DataSize="2"/></Sensor>
        <Sensor ID="8" Tag="Seven"><Measurement ID="0" DataSize="2"/><Measurement ID="1" DataSize="4096"/></Sensor>
        <Sensor ID="9" Tag="Seven" Size="100000"/>
        <Sensor ID="10" Tag="Seven" DefaultRate="fast"/>
        <Sensor ID="11" Tag="Seven" DefaultRate="3600s" MaxBurstRate="0s"/>
      </Sensors>
      <Units>
        <UnitGroup ID="70000" Tag="Huge"><Unit ID="0" Tag="h"/></UnitGroup>
        <UnitGroup ID="2" Tag="Temperature"><Unit ID="0" Tag="DegC" Scale="1"/><Unit ID="300" Tag="bad" Scale="1"/></UnitGroup>
      </Units>)");
    EXPECT_EQ(count, 2);
    EXPECT_NE(Manager()->FindSummaryItem(7), nullptr);
    EXPECT_NE(Manager()->FindSummaryItem(11), nullptr);
    EXPECT_EQ(log.Count(QStringLiteral("skipped")), 11);
    // Skipped everywhere, not only in the summary.
    EXPECT_TRUE(Manager()->GetSensorNameTagFromID(1).isEmpty());
    EXPECT_EQ(Manager()->GetUnitTypeFromUnitTag(QStringLiteral("h")), ZData::UnitType::NoUnit);
    EXPECT_EQ(Manager()->GetUnitTypeFromUnitTag(QStringLiteral("bad")), ZData::UnitType::NoUnit);
    EXPECT_EQ(Manager()->GetUnitTypeFromUnitTag(QStringLiteral("DegC")), ZData::UnitType::Enum(0x200));
}

TEST_F(DatasheetManagerTest, TheLibraryHandsItsUnitTableToTheDataModelAndRegistersItself)
{
    EXPECT_EQ(IDatasheetManager::sInstance, Manager());
    Load(R"(<Units><UnitGroup ID="2" Tag="Temperature" Default="DegC" USDefault="DegF">
        <Unit ID="0" Tag="DegC" Scale="1" Offset="0"/><Unit ID="1" Tag="DegF" Scale="1.8" Offset="32"/>
        </UnitGroup></Units>)");
    EXPECT_EQ(ZUnitManager::GetUnitInfo(ZData::UnitType::Enum(0x201)).scale, 1.8);
    EXPECT_EQ(
        ZUnitManager::GetDefaultUSCustomaryUnit(ZData::UnitType::Enum(0x200)), ZData::UnitType::Enum(0x201));
}

// ---- Names and measurements ----

TEST_F(DatasheetManagerTest, NameAndMeasurementLookupsFollowTheFirstMatchAndContinuationRules)
{
    Load(R"(<Sensors>
        <Sensor Tag="NoID"/>
        <Sensor ID="5" Tag="Five" ListNameTag="">
          <Measurement ID="1" NameTag="M1" UnitType="DegC"/>
        </Sensor>
        <Sensor ID="5" Tag="FiveAgain">
          <Measurement ID="1" NameTag="Other"/>
          <Measurement ID="2" NameTag="M2" UnitType="V"/>
        </Sensor>
        <Sensor ID="6" Tag="Six" ListNameTag="SixList"><Measurement ID="1" NameTag="S1"/></Sensor>
      </Sensors>)");
    auto* m = Manager();
    EXPECT_EQ(m->GetSensorNameTagFromID(0), QStringLiteral("NoID"));
    EXPECT_EQ(m->GetSensorNameTagFromID(5), QStringLiteral("Five"));
    EXPECT_EQ(m->GetSensorListNameTagFromID(5), QStringLiteral("Five"));
    EXPECT_EQ(m->GetSensorListNameTagFromID(6), QStringLiteral("SixList"));
    EXPECT_TRUE(m->GetSensorNameTagFromID(99).isEmpty());
    EXPECT_TRUE(m->GetSensorListNameTagFromID(99).isEmpty());
    EXPECT_EQ(m->GetMeasurementNameTagFromID(5, 1), QStringLiteral("M1"));
    EXPECT_EQ(m->GetMeasurementNameTagFromID(5, 2), QStringLiteral("M2")); // found in the second element
    EXPECT_EQ(m->GetUnitTypeTagFromID(5, 2), QStringLiteral("V"));
    EXPECT_EQ(m->GetMeasurementNameTagFromID(6, 1), QStringLiteral("S1"));
    EXPECT_TRUE(m->GetMeasurementNameTagFromID(6, 2).isEmpty());
}

TEST_F(DatasheetManagerTest, GenericMeasurementsAreListedAndPairedWithTheirUnitGroups)
{
    Load(R"(<GenericMeasurements>
        <Measurement ID="1" Tag="Time" UnitGroup="Time"/>
        <Measurement ID="4" Tag="Voltage" UnitGroup="Voltage"/>
        <Measurement ID="5" Tag="Potential" UnitGroup="Voltage" Default="1"/>
        <Measurement ID="6" Tag="Emf" UnitGroup="Voltage" Default="0"/>
        <Measurement Tag="NoID"/>
        <Measurement ID="8" Tag="Loose"/>
        <Measurement ID="9" Tag="Looser"/>
      </GenericMeasurements>)");
    auto* m = Manager();
    EXPECT_EQ(m->GetGenericMeasurementTypeFromTag(QStringLiteral("Voltage")), 4);
    EXPECT_EQ(m->GetGenericMeasurementTypeFromTag(QStringLiteral("voltage")), -1);
    EXPECT_EQ(m->GetGenericMeasurementTypeFromTag(QStringLiteral("Voltage ")), -1);
    EXPECT_EQ(m->GetGenericMeasurementTypeFromTag(QStringLiteral("NoID")), 0);
    EXPECT_EQ(m->GetGenericMeasurementTagFromType(5), QStringLiteral("Potential"));
    EXPECT_TRUE(m->GetGenericMeasurementTagFromType(77).isEmpty());

    QStringList tags { QStringLiteral("old") };
    QList<int> types { 99 };
    ASSERT_TRUE(m->GetGenericMeasurementLists(tags, types));
    EXPECT_EQ(tags.size(), 7);
    EXPECT_EQ(types, (QList<int> { 1, 4, 5, 6, 0, 8, 9 }));

    QStringList groups;
    ASSERT_TRUE(m->GetMeasurementIdUnitGroupLists(types, groups, false));
    EXPECT_EQ(groups, (QStringList { "Time", "Voltage", "" }));
    EXPECT_EQ(types, (QList<int> { 1, 5, 0 }));
    ASSERT_TRUE(m->GetMeasurementIdUnitGroupLists(types, groups, true));
    EXPECT_EQ(groups.size(), 7);
    EXPECT_EQ(types, (QList<int> { 1, 4, 5, 6, 0, 8, 9 }));
}

TEST_F(DatasheetManagerTest, AnEmptyLibraryAnswersWithNotFoundValues)
{
    Load("");
    QStringList tags { QStringLiteral("x") };
    QList<int> types { 1 };
    EXPECT_FALSE(Manager()->GetGenericMeasurementLists(tags, types));
    EXPECT_TRUE(tags.isEmpty());
    EXPECT_FALSE(Manager()->GetMeasurementIdUnitGroupLists(types, tags, false));
    EXPECT_TRUE(Manager()->GetUnitTagFromUnitType(0x100).isEmpty());
    EXPECT_TRUE(Manager()->GetInterfacesDOMElement().isNull());
}

// ---- Elements and summary items ----

TEST_F(DatasheetManagerTest, ElementsAreHandedOutByTypeAndNeverForTypeZero)
{
    Load(R"(<Sensors><Sensor ID="7" Tag="Seven" IconID="12"/><Sensor ID="8" Tag="Missing"/></Sensors>
      <Interfaces>
        <Interface NameTag="NoID"/>
        <Interface ID="0" NameTag="Zero"/>
        <Interface ID="4" NameTag="First"/>
        <Interface ID="4" NameTag="Second"/>
      </Interfaces>
      <Outputs><Output ID="0"/><Output ID="3" Tag="Out"/></Outputs>)");
    auto* m = Manager();
    QDomElement element = m->GetInterfacesDOMElement().firstChildElement();
    EXPECT_FALSE(m->GetInterfaceDatasheet(0, element));
    EXPECT_EQ(element.attribute(QStringLiteral("NameTag")), QStringLiteral("NoID")); // unchanged
    ASSERT_TRUE(m->GetInterfaceDatasheet(4, element));
    EXPECT_EQ(element.attribute(QStringLiteral("NameTag")), QStringLiteral("First"));
    EXPECT_FALSE(m->GetOutputDatasheet(0, element));
    ASSERT_TRUE(m->GetOutputDatasheet(3, element));
    EXPECT_EQ(element.attribute(QStringLiteral("Tag")), QStringLiteral("Out"));

    // Sensor 8 has no localized name, but its marker form is a name: it is summarized.
    EXPECT_NE(m->FindSummaryItem(8), nullptr);
    EXPECT_FALSE(m->GetDatasheet(99, element));
    EXPECT_EQ(element.attribute(QStringLiteral("Tag")), QStringLiteral("Out"));
    EXPECT_EQ(m->FindSummaryItem(99), nullptr);
    EXPECT_EQ(m->FindIconID(7), 12);
    EXPECT_EQ(m->FindPortivaIconID(7), 12);
    EXPECT_EQ(m->FindIconID(99), 0);
    EXPECT_EQ(m->FindPortivaIconID(99), 0);
    EXPECT_EQ(m->FindMatchingAlternateSensorID(2501), 2502);
    EXPECT_EQ(m->FindMatchingAlternateSensorID(2502), 2501);
    EXPECT_EQ(m->FindMatchingAlternateSensorID(2503), -1);
}

TEST_F(DatasheetManagerTest, BluetoothCharacteristicsFollowTheSensorPorts)
{
    Load(R"(<Interfaces>
        <Interface ID="1024"><Channel Type="Kestrom"/><Channel Type="Kestrom"/><Channel Type="Output"/>
          <Channel Type="kestrom"/></Interface>
        <Interface ID="1037"/>
        <Interface ID="1030"><Channel Type="Kestrom"/></Interface>
        <Interface ID="1031"><Channel Type="Kestrom"/></Interface>
      </Interfaces>
      <InterfaceGroups><Group ID="1" InterfaceIDs="1030, 1037"/></InterfaceGroups>)");
    auto* m = Manager();
    EXPECT_EQ(m->GetNumberOfBLECharacteristics(1024), 11);
    EXPECT_EQ(m->GetNumberOfBLECharacteristics(1037), 7);
    EXPECT_EQ(m->GetNumberOfBLECharacteristics(1030), 7);
    EXPECT_EQ(m->GetNumberOfBLECharacteristics(1031), 0); // not in group 1
}

} // namespace DatasheetManagerTestNs
