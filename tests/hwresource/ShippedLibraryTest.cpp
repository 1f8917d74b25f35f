// The datasheet library and English strings shipped in resources/Sensors:
// found wherever the program runs from, every entry usable and named.

#include "hwresource/DatasheetManager.h"

#include "LogCapture.h"
#include "datacommon/units/ZUnitManager.h"
#include "hwresource/ZHWResourceInfo.h"

#include <QDomElement>
#include <QSet>

#include <gtest/gtest.h>

namespace ShippedLibraryTestNs {

// No resource folder is configured: the library is found as every resource is.
class ShippedLibraryTest : public ::testing::Test
{
public:
    void SetUp() override { ASSERT_GT(Manager()->SummarizeSensors(), 0); }
    static DatasheetManager* Manager() { return DatasheetManager::instance(); }
    static ZHWResourceInfo* Info() { return ZHWResourceInfo::Instance(); }
};

TEST_F(ShippedLibraryTest, EverySensorIsSummarizedAndNamedWithItsMeasurementsAndUnits)
{
    const QDomElement sensors
        = Manager()->GetLibrary().documentElement().firstChildElement(QStringLiteral("Sensors"));
    int count = 0;
    QSet<int> ids;
    for (QDomElement sensor = sensors.firstChildElement(QStringLiteral("Sensor")); !sensor.isNull();
         sensor = sensor.nextSiblingElement(QStringLiteral("Sensor"))) {
        ++count;
        const int id = sensor.attribute(QStringLiteral("ID")).toInt();
        SCOPED_TRACE(id);
        EXPECT_FALSE(ids.contains(id));
        ids.insert(id);
        // Simulated and everyday sensors use IDs that no device gives a meaning of its own.
        EXPECT_GE(id, 9000);
        EXPECT_LT(id, 10000);
        const DatasheetSummaryItem* item = Manager()->FindSummaryItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->mName.startsWith(QLatin1Char('?'))) << item->mName.toStdString();
        EXPECT_TRUE(Manager()->IsSensorInGroup(id, 1) || Manager()->IsSensorInGroup(id, 24));
        for (QDomElement m = sensor.firstChildElement(QStringLiteral("Measurement")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("Measurement"))) {
            const int measurement = m.attribute(QStringLiteral("ID")).toInt();
            EXPECT_FALSE(
                Info()->GetLocalizedSensorMeasurementName(id, measurement).startsWith(QLatin1Char('?')));
            const QString unitTag = m.attribute(QStringLiteral("UnitType"));
            EXPECT_NE(Manager()->GetUnitTypeFromUnitTag(unitTag), ZData::UnitType::NoUnit)
                << unitTag.toStdString();
            EXPECT_NE(
                Manager()->GetGenericMeasurementTypeFromTag(m.attribute(QStringLiteral("MeasType"))), -1);
            ZData::UnitType::Enum metric = ZData::UnitType::NoUnit;
            ZData::UnitType::Enum us = ZData::UnitType::NoUnit;
            EXPECT_TRUE(Manager()->GetUnitFormatTypesFromSensorMeasurement(id, measurement, metric, us));
        }
    }
    EXPECT_EQ(count, static_cast<int>(Manager()->GetSummaryItems().size()));
    EXPECT_TRUE(Manager()->IsSensorInGroup(9111, 24)); // the GPS position sensor
}

TEST_F(ShippedLibraryTest, TheSimulatedTemperatureSensorReadsInDegreesCelsius)
{
    QDomElement sensor;
    ASSERT_TRUE(Manager()->GetDatasheet(9001, sensor));
    EXPECT_EQ(sensor.attribute(QStringLiteral("DefaultRate")), QStringLiteral("2Hz"));
    EXPECT_EQ(Info()->GetLocalizedSensorMeasurementName(9001, 1), QStringLiteral("Temperature"));
    ZData::UnitType::Enum unit = ZData::UnitType::NoUnit;
    ASSERT_TRUE(Info()->GetUnitTypeForSensorAndMeasurementID(9001, 1, unit));
    EXPECT_EQ(unit, ZData::UnitType::Enum(0x200));
    EXPECT_EQ(Info()->GetLocalizedUnitName(unit), QString::fromUtf8("\u00B0C"));
    double scale = 0;
    double offset = 0;
    ASSERT_TRUE(Manager()->GetUnitScaleAndOffset(unit, ZData::UnitType::Enum(0x201), scale, offset));
    EXPECT_DOUBLE_EQ(scale, 1.8);
    EXPECT_DOUBLE_EQ(offset, 32.0);
    // The data model's unit table came from the same document.
    EXPECT_EQ(ZUnitManager::GetDefaultUSCustomaryUnit(unit), ZData::UnitType::Enum(0x201));
    EXPECT_TRUE(ZUnitManager::Initialize());
}

TEST_F(ShippedLibraryTest, InterfacesHaveNamesAndTheGroupsThatTheProgramAsksFor)
{
    for (int type : { 4, 1024 }) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(Info()
                         ->GetLocalizedInterfaceName(ZData::InterfaceType::Enum(type))
                         .startsWith(QLatin1String("IFace")));
        EXPECT_TRUE(Manager()->IsInterfaceInGroup(type, 1));
    }
    EXPECT_EQ(Manager()->GetNumberOfBLECharacteristics(1024), 15);
    LvTest::LogCapture log;
    for (int group :
        { 1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 22, 24, 25, 28, 29, 30 }) {
        std::vector<DatasheetSummaryItem> items;
        Manager()->GetSensorSummary(group, items);
    }
    EXPECT_EQ(log.Count(QStringLiteral("Group ID")), 0);
    NameValuePairVector sensors;
    Manager()->GetSensorSummary(1, sensors);
    EXPECT_GE(sensors.size(), 12);
    for (const char* key : { "IfChanJoin", "DAPortJoin", "NoChannelID", "MultiChanJoin" })
        EXPECT_NE(Info()->GetLocalizedInterfaceName(key), key);
}

} // namespace ShippedLibraryTestNs
