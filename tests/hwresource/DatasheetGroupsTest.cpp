// Sensor, interface and output groups, and the sorted sensor lists.

#include "hwresource/DatasheetManager.h"

#include "LibraryFolder.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace DatasheetGroupsTestNs {

class DatasheetGroupsTest : public ::testing::Test
{
public:
    void Load(const QByteArray& sections, const QByteArray& strings = QByteArray())
    {
        mFolder.WriteLibrary(sections);
        mFolder.WriteStrings(QStringLiteral("enu"), "[SensorStrings]\n" + strings);
        Manager()->SummarizeSensors();
    }
    static DatasheetManager* Manager() { return DatasheetManager::instance(); }

    static QList<int> IDs(const std::vector<DatasheetSummaryItem>& items)
    {
        QList<int> ids;
        for (const DatasheetSummaryItem& item : items)
            ids.append(item.mID);
        return ids;
    }

    LvTest::LibraryFolder mFolder;
};

TEST_F(DatasheetGroupsTest, MembershipComesFromIdsAndRanges)
{
    Load(R"(<SensorGroups>
        <Group ID="3" SensorIDs="2001, 2005-2007,,-9, 12-"/>
        <Group ID="3" SensorIDs="1-9999"/>
        <Group ID="4" SensorIDs="7-3"/>
      </SensorGroups>)");
    LvTest::LogCapture log;
    struct Case
    {
        int id;
        bool member;
    };
    const Case cases[] = { { 2001, true }, { 2004, false }, { 2005, true }, { 2007, true }, { 2008, false },
        { 9, true }, { 12, true }, { 13, false }, { 100, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Manager()->IsSensorInGroup(c.id, 3), c.member);
    }
    // A reversed range matches nothing, quietly.
    EXPECT_FALSE(Manager()->IsSensorInGroup(5, 4));
    EXPECT_EQ(log.Lines().size(), 0);
    EXPECT_FALSE(Manager()->IsSensorInGroup(static_cast<const DatasheetSummaryItem*>(nullptr), 3));
}

TEST_F(DatasheetGroupsTest, FaultyGroupsAreReportedOnEveryCall)
{
    Load(R"(<SensorGroups>
        <Group ID="5" SensorIDs="1-2-3"/>
        <Group ID="6" SensorIDs="4,x"/>
        <Group ID="7" SensorIDs=""/>
        <Group ID="8" SensorIDs="--"/>
      </SensorGroups>
      <InterfaceGroups><Group ID="5" InterfaceIDs="1-2-3"/></InterfaceGroups>)");
    LvTest::LogCapture log;
    for (int call = 0; call < 2; ++call) {
        EXPECT_FALSE(Manager()->IsSensorInGroup(1, 5));
        EXPECT_FALSE(Manager()->IsSensorInGroup(4, 6));
        EXPECT_FALSE(Manager()->IsSensorInGroup(4, 7));
        EXPECT_FALSE(Manager()->IsSensorInGroup(4, 8));
        EXPECT_FALSE(Manager()->IsSensorInGroup(4, 9));
    }
    EXPECT_EQ(log.Count(QStringLiteral("Sensor Group ID 5, item 0 format was invalid")), 2);
    EXPECT_EQ(log.Count(QStringLiteral("Sensor Group ID 6, item 1 number was invalid")), 2);
    EXPECT_EQ(log.Count(QStringLiteral("Sensor Group ID 7 was empty")), 2);
    EXPECT_EQ(log.Count(QStringLiteral("Sensor Group ID 8, item 0 format was invalid")), 2);
    EXPECT_EQ(log.Count(QStringLiteral("Could not find sensor Group ID 9")), 2);
    // Interface groups fail the same way without a word.
    const int lines = log.Lines().size();
    EXPECT_FALSE(Manager()->IsInterfaceInGroup(1, 5));
    EXPECT_FALSE(Manager()->IsInterfaceInGroup(1, 6));
    EXPECT_EQ(log.Lines().size(), lines);
}

TEST_F(DatasheetGroupsTest, InterfaceAndOutputGroupsAreSeparateFromSensorGroups)
{
    Load(R"(<SensorGroups><Group ID="1" SensorIDs="4"/></SensorGroups>
      <InterfaceGroups><Group ID="1" InterfaceIDs="13"/></InterfaceGroups>
      <OutputGroups><Group ID="1" OutputIDs="7,12"/></OutputGroups>
      <Interfaces>
        <Interface ID="13" NameTag="Ostrel"/>
        <Interface NameTag="NoID"/>
        <Interface ID="4" NameTag="Gravon"/>
        <Interface ID="13" NameTag="OstrelAgain"/>
      </Interfaces>)");
    EXPECT_TRUE(Manager()->IsSensorInGroup(4, 1));
    EXPECT_FALSE(Manager()->IsInterfaceInGroup(4, 1));
    EXPECT_TRUE(Manager()->IsInterfaceInGroup(13, 1));
    EXPECT_TRUE(Manager()->IsOutputInGroup(12, 1));
    EXPECT_FALSE(Manager()->IsOutputInGroup(13, 1));

    NameValuePairVector pairs;
    pairs.AddItem(QStringLiteral("kept"), 1);
    Manager()->GetInterfaceSummary(1, pairs);
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0].mName, QStringLiteral("kept"));
    EXPECT_EQ(pairs[1].mName, QStringLiteral("Ostrel"));
    EXPECT_EQ(pairs[2].mName, QStringLiteral("OstrelAgain"));
    EXPECT_EQ(pairs[2].mValue, 13);
}

TEST_F(DatasheetGroupsTest, SummariesSortByRankThenNameIgnoringOneQuestionMark)
{
    Load(R"(<Sensors>
        <Sensor ID="1" Tag="Zed"/>
        <Sensor ID="2" Tag="alpha"/>
        <Sensor ID="3" Tag="Beta" NumInputs="2"/>
        <Sensor ID="4" Tag="Gamma" NumInputs="0"/>
        <Sensor ID="5" Tag="Delta" NumInputs="3"/>
        <Sensor ID="6" Tag="Untranslated"/>
        <Sensor ID="7" Tag="Outside"/>
      </Sensors>
      <SensorGroups>
        <Group ID="1" SensorIDs="1-6"/>
        <Group ID="16" SensorIDs="5"/>
      </SensorGroups>)",
        "Zed=Zed\nalpha=alpha\nBeta=Beta\nGamma=Gamma\nDelta=Delta\nOutside=Outside\n");
    std::vector<DatasheetSummaryItem> items;
    Manager()->GetSensorSummary(1, items);
    // Rank 1: group 16 (Delta) and no inputs (Gamma); rank 2: one input, the
    // marker of "?Untranslated%1?" ignored, upper case before lower case.
    EXPECT_EQ(IDs(items), (QList<int> { 5, 4, 6, 1, 2, 3 }));

    NameValuePairVector pairs;
    Manager()->GetSensorSummary(1, pairs);
    ASSERT_EQ(pairs.size(), 6);
    EXPECT_EQ(pairs[0].mName, QStringLiteral("Delta"));
    EXPECT_EQ(pairs[0].mValue, 5);

    // A second call adds to the vector and sorts everything together.
    Manager()->GetSensorSummary(1, items);
    EXPECT_EQ(IDs(items), (QList<int> { 5, 5, 4, 4, 6, 6, 1, 1, 2, 2, 3, 3 }));
}

TEST_F(DatasheetGroupsTest, TimerGroupsFollowTheirFixedOrder)
{
    Load(R"(<Sensors>
        <Sensor ID="23001" Tag="A"/>
        <Sensor ID="23015" Tag="B"/>
        <Sensor ID="23050" Tag="C"/>
        <Sensor ID="23051" Tag="D"/>
        <Sensor ID="23052" Tag="E"/>
        <Sensor ID="100" Tag="F"/>
        <Sensor ID="101" Tag="G"/>
      </Sensors>
      <SensorGroups>
        <Group ID="19" SensorIDs="23001-23052, 100"/>
        <Group ID="20" SensorIDs="23001-23052, 100-101"/>
      </SensorGroups>)",
        "A=A\nB=B\nC=C\nD=D\nE=E\nF=F\nG=G\n");
    std::vector<DatasheetSummaryItem> items;
    Manager()->GetSensorSummary(19, items);
    EXPECT_EQ(IDs(items), (QList<int> { 23015, 23001, 23050, 23052, 23051, 100 }));
    items.clear();
    Manager()->GetSensorSummary(20, items);
    // Listed first in list order, the others by rank and name.
    EXPECT_EQ(IDs(items), (QList<int> { 23050, 23052, 23051, 23001, 23015, 100, 101 }));
}

} // namespace DatasheetGroupsTestNs
