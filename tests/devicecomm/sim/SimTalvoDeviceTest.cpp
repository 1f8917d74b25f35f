#include "doubles/SimTalvoDevice.h"
#include "devicecomm/ble/IBLEDeviceEvents.h"
#include "doubles/SimBLEDevice.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QVector>

namespace SimTalvoDeviceTestNs {

// What the simulated device sends, as the host's link sees it.
class Notifications : public IBLEDeviceEvents
{
public:
    struct Packet
    {
        int mId;
        QByteArray mBytes;
    };
    void OnRecvData(int id, const void* data, int length) override
    {
        mPackets.append({ id, QByteArray(static_cast<const char*>(data), length) });
    }
    void OnError(int, int) override { }
    void OnError(int) override { }
    void OnConnected() override { }
    void OnDisconnected(int) override { }

    QVector<Packet> mPackets;
};

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A connected link to a device, written to as the host writes.
class SimTalvoDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        link.SetEventHandler(&seen);
        ASSERT_TRUE(link.Connect(5000));
    }
    void TearDown() override { link.SetEventHandler(nullptr); }

    void Write(int channel, int characteristic, const QByteArray& bytes)
    {
        ASSERT_TRUE(link.SendData(
            SimTalvoDevice::Id(channel, characteristic), bytes.constData(), bytes.size(), false));
    }

    SimTalvoDevice device { QStringLiteral("Sim 000-001>1") };
    SimBLEDevice link { device };
    Notifications seen;
};

} // namespace SimTalvoDeviceTestNs

using SimTalvoDeviceTestNs::Bytes;
using SimTalvoDeviceTestNs::SimTalvoDeviceTest;

TEST_F(SimTalvoDeviceTest, ResponsesCarryStatusCommandAndLittleEndianData)
{
    device.mLogging = true;
    device.mLogCount = 0x030201;
    device.mLogCapacityKb = 0x0105;
    Write(0, 2, Bytes({ 34 }));
    Write(0, 2, Bytes({ 72, 140 }));
    Write(0, 2, Bytes({ 99 }));
    ASSERT_EQ(seen.mPackets.size(), 3);
    EXPECT_EQ(seen.mPackets[0].mId, 0x4A000003);
    EXPECT_EQ(seen.mPackets[0].mBytes, Bytes({ 0xC0, 0, 34, 1, 0x01, 0x02, 0x03, 0x05, 0x01 }));
    // The probe is answered with a packet of the probed size.
    EXPECT_EQ(seen.mPackets[1].mBytes.size(), 140);
    EXPECT_EQ(seen.mPackets[1].mBytes.left(3), Bytes({ 0xC0, 0, 72 }));
    // An unknown command is refused with a non-zero status.
    EXPECT_EQ(seen.mPackets[2].mBytes, Bytes({ 0xC0, 1, 99 }));
}

TEST_F(SimTalvoDeviceTest, NotificationsFollowTheirByteTables)
{
    device.mSensorIds = { 0x1234, 2, 3, 4 };
    device.mBatteryValue = 0x0F3C;
    device.mBatteryPercent = 55;
    device.mBatteryFlags = 0x05;
    Write(2, 2, Bytes({ 8 }));
    Write(0, 2, Bytes({ 24 }));
    ASSERT_EQ(seen.mPackets.size(), 2);
    EXPECT_EQ(seen.mPackets[0].mId, 0x4A000203);
    EXPECT_EQ(seen.mPackets[0].mBytes, Bytes({ 0x82, 0x34, 0x12, 2, 0, 3, 0, 4, 0 }));
    EXPECT_EQ(seen.mPackets[1].mId, 0x4A000003);
    EXPECT_EQ(seen.mPackets[1].mBytes, Bytes({ 0x85, 0x3C, 0x0F, 55, 0, 0x05 }));
}

TEST_F(SimTalvoDeviceTest, SamplePacketsAreNumberedAndResentWithTheRetryFlag)
{
    device.mSamplesPerPacket = 2;
    device.mLostPackets = { 1 };
    Write(0, 2, Bytes({ 6, 0xFE, 0xFF }));
    device.EmitSamples(1, 3);
    ASSERT_EQ(seen.mPackets.size(), 2);
    EXPECT_EQ(seen.mPackets[0].mId, 0x4A000204);
    EXPECT_EQ(seen.mPackets[0].mBytes, Bytes({ 0, 0, 0, 1, 0 }));
    EXPECT_EQ(seen.mPackets[1].mBytes, Bytes({ 2, 4, 0, 5, 0 }));
    // The acknowledgement reports packet 1 missing: it comes back marked.
    Write(2, 5, Bytes({ 0x02, 0, 0, 0, 2 }));
    ASSERT_EQ(seen.mPackets.size(), 3);
    EXPECT_EQ(seen.mPackets[2].mBytes, Bytes({ 0x81, 2, 0, 3, 0 }));
    // A malformed acknowledgement is not acted on.
    Write(2, 5, Bytes({ 0x02, 0, 0 }));
    EXPECT_EQ(seen.mPackets.size(), 3);
}

TEST_F(SimTalvoDeviceTest, BurstsReportMissingPacketsAndTheChecksum)
{
    // A write burst of 5 bytes in chunks of 2: packet 1 never arrives.
    Write(0, 2, Bytes({ 9, 0, 5, 0, 2 }));
    Write(0, 2, Bytes({ 10, 0, 1, 2 }));
    Write(0, 2, Bytes({ 10, 2, 5 }));
    Write(0, 2, Bytes({ 11, 0, 0, 0, 0 }));
    ASSERT_EQ(seen.mPackets.size(), 1);
    EXPECT_EQ(seen.mPackets[0].mBytes.left(5), Bytes({ 0x0B, 0x02, 0, 0, 0 }));
    EXPECT_EQ(seen.mPackets[0].mBytes.size(), 7);

    // A read burst of 3 bytes from RAM in chunks of 2, then the done packet.
    device.mFlashAreas[4] = Bytes({ 7, 8, 9 });
    Write(0, 2, Bytes({ 14, 0x84, 0, 0, 0, 0, 3, 0 }));
    seen.mPackets.clear();
    Write(0, 2, Bytes({ 9, 1, 3, 0, 2 }));
    ASSERT_EQ(seen.mPackets.size(), 3);
    EXPECT_EQ(seen.mPackets[0].mBytes, Bytes({ 0x0A, 0, 7, 8 }));
    EXPECT_EQ(seen.mPackets[1].mBytes, Bytes({ 0x0A, 1, 9 }));
    EXPECT_EQ(seen.mPackets[2].mBytes.at(0), char(0x0B));
}
