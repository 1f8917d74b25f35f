#include "devicecomm/ble/IBLEDevice.h"

#include "hwresource/api/IHWResourceInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace IBLEDeviceTestNs {

struct NameCase
{
    const char* advertised;
    bool accepted;
    const char* display;
    int type;
    int subType;
    bool flag0;
    bool flag1;
};

} // namespace IBLEDeviceTestNs

TEST(IBLEDeviceTest, AdvertisedNamesDecodeToTypesAndFlags)
{
    using IBLEDeviceTestNs::NameCase;
    const NameCase cases[] = {
        { "Polar H10 1234", true, "Polar H10 1234", 24, 0, false, false },
        // "meter" keeps a polarimeter off the heart-rate type; "B" is 27.
        { "Polarimeter 123-456>B", true, "Polarimeter 123-456", 1051, 0, false, false },
        { "My Spectrometer", true, "My Spectrometer", 20, 0, false, false },
        { "Quenby Interface 7", true, "Quenby Interface 7", 22, 0, false, false },
        { "OHBT_Scale", true, "OHBT_Scale", 18, 0, false, false },
        { "Temp 123-456>1", true, "Temp 123-456", 1025, 0, false, false },
        // "K" is 10, not "A"; "A" is 26: bits 1, 3 and 4 give flag1 and +64.
        { "Force 123-456>K", true, "Force 123-456", 1034, 0, false, false },
        { "Sim 000-001>5A", true, "Sim 000-001", 1093, 0, false, true },
        // Second character "1": flag0 (v & 9 == 1).
        { "Sim 000-001>11", true, "Sim 000-001", 1025, 0, true, false },
        // Cart at position 0: blue without a second character, no qualifier.
        { "Cart 123-456>5", true, "Cart 123-456", 1029, 2, false, false },
        { "Sim 000-001>*", true, "Sim 000-001", 1086, 0, false, false },
        { "Sim 000-001>#", true, "Sim 000-001", 1087, 0, false, false },
        { "Temp 123456>1", false, "", 0, 0, false, false },
        { "Temp x23-456>1", false, "", 0, 0, false, false },
        { "Temp 123-45x>1", false, "", 0, 0, false, false },
        { "Temp 123-456", false, "", 0, 0, false, false },
        { "Temp 123-456>", false, "", 0, 0, false, false },
        { "12-456>1", false, "", 0, 0, false, false },
        // A code character outside the alphabet is not one of ours.
        { "Temp 123-456>!", false, "", 0, 0, false, false },
        // Unicode decimal digits count as digits (Arabic-Indic 3 and 6).
        { "T \u0661\u0662\u0663-45\u0666>1", true, "T \u0661\u0662\u0663-45\u0666", 1025, 0, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advertised);
        QString display = QStringLiteral("untouched");
        int type = -5;
        int subType = -5;
        bool flag0 = false;
        bool flag1 = false;
        const bool ok
            = IBLEDevice::ProcessName(QString::fromUtf8(c.advertised), display, type, subType, flag0, flag1);
        ASSERT_EQ(ok, c.accepted);
        if (!ok) {
            EXPECT_EQ(display, QStringLiteral("untouched"));
            EXPECT_EQ(type, -5);
            continue;
        }
        EXPECT_EQ(display, QString::fromUtf8(c.display));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(subType, c.subType);
        EXPECT_EQ(flag0, c.flag0);
        EXPECT_EQ(flag1, c.flag1);
    }
}

TEST(IBLEDeviceTest, CartQualifierFollowsCartInsideTheName)
{
    QString display;
    int type = 0;
    int subType = 0;
    bool flag0 = false;
    bool flag1 = false;
    // Second character "1" has bit 2 clear: red.
    ASSERT_TRUE(IBLEDevice::ProcessName(
        QStringLiteral("Smart Cart 123-456>51"), display, type, subType, flag0, flag1));
    EXPECT_EQ(type, 1029);
    EXPECT_EQ(subType, 1);
    // Without registered resource texts the resource name itself is used.
    EXPECT_EQ(display, QStringLiteral("Smart Cart, KinecartRedQualifier 123-456"));

    struct Texts : IHWResourceInfo
    {
        QString GetLocalizedUnitName(ZData::UnitType::Enum) const override { return QString(); }
        QString GetLocalizedGenericMeasurementName(int) const override { return QString(); }
        QString GetLocalizedSensorMeasurementName(const QString&) const override { return QString(); }
        QString GetLocalizedInterfaceName(const QString& name) const override
        {
            return name == QLatin1String("KinecartBlueQualifier") ? QStringLiteral("blue") : QString();
        }
    } texts;
    IHWResourceInfo::SetInstance(&texts);
    // "4" has bit 2 set: blue.
    ASSERT_TRUE(IBLEDevice::ProcessName(
        QStringLiteral("Smart Cart 123-456>54"), display, type, subType, flag0, flag1));
    IHWResourceInfo::SetInstance(nullptr);
    EXPECT_EQ(subType, 2);
    EXPECT_EQ(display, QStringLiteral("Smart Cart, blue 123-456"));
}

TEST(IBLEDeviceTest, UuidsFoldToIdentifiers)
{
    const unsigned char maker[16]
        = { 0x4A, 0x00, 0x00, 0x02, 0x00, 0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA };
    EXPECT_EQ(IBLEDevice::ConvertUuid(maker, 16), 0x4A000204);
    EXPECT_EQ(IBLEDevice::ConvertUuid(maker, 5), 0);
    const unsigned char heartRate16[2] = { 0x18, 0x0D };
    EXPECT_EQ(IBLEDevice::ConvertUuid(heartRate16, 2), 3352);
    // 0x2A37 in the Bluetooth base UUID.
    const unsigned char measurement[16]
        = { 0x00, 0x00, 0x2A, 0x37, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB };
    EXPECT_EQ(IBLEDevice::ConvertUuid(measurement, 16), 14122);
    // Any other 128-bit UUID: complement of the sum of its four LE words.
    const unsigned char other[16] = { 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0 };
    EXPECT_EQ(IBLEDevice::ConvertUuid(other, 16), int(~10u));
}

TEST(IBLEDeviceTest, SignalBufferKeepsTheLastFiveReadings)
{
    RSSIAveragingBuffer buffer;
    EXPECT_EQ(buffer.GetAverageRSSI(), -64);
    EXPECT_EQ(buffer.GetAverageTXPower(), -1);
    const BLERSSIStats empty = buffer.GetBufferStats();
    EXPECT_EQ(empty.mCount, 0);
    EXPECT_EQ(empty.mAverage, -64);

    for (int rssi : { -50, -60, -70, -80, -90 })
        buffer.PushValue(rssi, -10);
    buffer.PushValue(127, 0); // not available: ignored
    EXPECT_EQ(buffer.GetAverageRSSI(), -70);
    buffer.PushValue(-41, -10); // overwrites -50
    BLERSSIStats stats = buffer.GetBufferStats();
    EXPECT_EQ(stats.mCount, 5);
    EXPECT_EQ(stats.mAverage, (-41 - 60 - 70 - 80 - 90) / 5);
    EXPECT_EQ(stats.mMinimum, -90);
    EXPECT_EQ(stats.mMaximum, -41);

    // Clear keeps only the most recent reading.
    buffer.Clear();
    stats = buffer.GetBufferStats();
    EXPECT_EQ(stats.mCount, 1);
    EXPECT_EQ(stats.mAverage, -41);
}

TEST(IBLEDeviceTest, DistanceOfAnEmptyBufferIsTheDefaultPathLoss)
{
    IBLEDevice device;
    EXPECT_DOUBLE_EQ(device.GetDistance(), std::pow(10.0, 63.0 / 20.0));
}
