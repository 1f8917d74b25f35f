#include "doubles/DeviceCommLogCapture.h"
#include "doubles/SimDatasheet.h"
#include "support/SpinUntil.h"
#include "talvo/TalvoBLEDriverFixture.h"

#include <vector>

namespace TalvoBLEDriverStreamTestNs {

// The 16-bit ramp values of the bytes read from a channel.
std::vector<int> Ramp(const QByteArray& bytes)
{
    std::vector<int> out;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

std::vector<int> Expected(int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(i);
    return out;
}

QByteArray ReadAll(TalvoBLEDriver& driver, int channel)
{
    QByteArray all;
    for (;;) {
        QByteArray chunk(4096, '\0');
        int taken = 0;
        driver.ReadSampleData(channel, chunk.data(), chunk.size(), 2, taken);
        if (taken == 0)
            return all;
        all += chunk.left(taken);
    }
}

} // namespace TalvoBLEDriverStreamTestNs

TEST_F(TalvoBLEDriverFixture, SamplingCommandsAndTheStreamFollowTheProtocol)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(driver->SetSampleConfig(0, 1000000, 2, true));
    const unsigned short start = 0xFFFE;
    ASSERT_TRUE(driver->StartSampling(&start, 1));
    EXPECT_TRUE(sim.IsSampling());
    EXPECT_EQ(Sent(SimTalvoDevice::Id(1, 2)).last(), Bytes({ 1, 0x40, 0x42, 0x0F, 0x00, 2, 1 }));
    EXPECT_EQ(Sent(SimTalvoDevice::Id(0, 2)).last(), Bytes({ 6, 0xFE, 0xFF }));

    sim.EmitSamples(0, 20);
    EXPECT_EQ(TalvoBLEDriverStreamTestNs::Ramp(TalvoBLEDriverStreamTestNs::ReadAll(*driver, 0)),
        TalvoBLEDriverStreamTestNs::Expected(20 * 8));
    // One acknowledgement per eight packets: sequences 7 and 15.
    EXPECT_EQ(Sent(SimTalvoDevice::Id(1, 5)),
        (QVector<QByteArray> { Bytes({ 0, 0, 0, 0, 7 }), Bytes({ 0, 0, 0, 0, 15 }) }));

    ASSERT_TRUE(driver->StopSampling());
    EXPECT_FALSE(sim.IsSampling());
    EXPECT_EQ(Sent(SimTalvoDevice::Id(0, 2)).last(), Bytes({ 7 }));
}

TEST_F(TalvoBLEDriverFixture, LostReorderedAndDuplicatedPacketsComeOutInOrder)
{
    ASSERT_TRUE(Connect());
    const unsigned short start = 0xFFFE;
    ASSERT_TRUE(driver->StartSampling(&start, 1));
    sim.mLostPackets = { 3, 10, 11, 40 };
    sim.mReorderedPackets = { 5, 33 };
    sim.mDuplicatedPackets = { 20 };
    sim.EmitSamples(2, 70);
    EXPECT_EQ(TalvoBLEDriverStreamTestNs::Ramp(TalvoBLEDriverStreamTestNs::ReadAll(*driver, 2)),
        TalvoBLEDriverStreamTestNs::Expected(70 * 8));
    // The gap reported for the pair 10 and 11.
    EXPECT_TRUE(Sent(SimTalvoDevice::Id(3, 5)).contains(Bytes({ 0x00, 0x0C, 0, 0, 12 })));
    EXPECT_EQ(driver->GetSampleDataCount(0), 0);
}

TEST_F(TalvoBLEDriverFixture, TheThreadedDeviceStreamsThroughItsOwnDeliveryThread)
{
    sim.StartDeliveryThread();
    ASSERT_TRUE(Connect());
    const unsigned short start = 0xFFFE;
    ASSERT_TRUE(driver->StartSampling(&start, 1));
    sim.mLostPackets = { 2, 17, 18, 50 };
    sim.mReorderedPackets = { 30 };
    QByteArray all;
    // The device keeps within the 32-packet window: it sends the next ten
    // packets once the resends of the last ten went out.
    for (int round = 0; round < 10; ++round) {
        sim.EmitSamples(1, 10);
        all += TalvoBLEDriverStreamTestNs::ReadAll(*driver, 1);
        sim.WaitUntilDelivered();
    }
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        all += TalvoBLEDriverStreamTestNs::ReadAll(*driver, 1);
        return all.size() >= 100 * 16;
    }));
    EXPECT_EQ(TalvoBLEDriverStreamTestNs::Ramp(all), TalvoBLEDriverStreamTestNs::Expected(100 * 8));
}

TEST_F(TalvoBLEDriverFixture, TriggeredChannelsReleaseTheirBurstAtItsEnd)
{
    ASSERT_TRUE(Connect());
    const unsigned short start = 0xFFFE;
    ASSERT_TRUE(driver->StartSampling(&start, 1));
    ASSERT_TRUE(driver->SetTriggerMode(0, 2, 1, 2, 3, 4));
    EXPECT_EQ(Sent(SimTalvoDevice::Id(1, 2)).last(), Bytes({ 41, 2, 0, 1, 0, 2, 0, 3, 0, 4 }));
    sim.EmitSamples(0, 2); // before the burst: cleared by its beginning
    sim.Notify(SimTalvoDevice::Id(1, 3), Bytes({ 0x86, 32, 0, 0, 0 }));
    sim.EmitSamples(0, 2);
    int taken = -1;
    char out[64];
    driver->ReadSampleData(0, out, sizeof(out), 2, taken);
    EXPECT_EQ(taken, 0);
    sim.Notify(SimTalvoDevice::Id(1, 3), Bytes({ 0x87 }));
    driver->ReadSampleData(0, out, sizeof(out), 2, taken);
    EXPECT_EQ(taken, 32);
    EXPECT_EQ(
        events.Events().mid(events.Events().size() - 2), (QStringList { "BurstBegin 0 32", "BurstEnd 0" }));
}

TEST_F(TalvoBLEDriverFixture, BurstsWriteAndReadBlocksWithTheirChecksum)
{
    ASSERT_TRUE(Connect());
    EXPECT_EQ(TalvoBLEDriver::BurstChecksum(Bytes({ 1, 2, 3 }).constData(), 3), 0xFFF9);
    EXPECT_EQ(driver->GetRecommendedBurstSize(true), 1024);

    QByteArray block(300, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 7);
    ASSERT_TRUE(driver->DoBurstWriteTransfer(block.constData(), block.size()));
    // Chunks of 128 on a 140-byte link: 128, 128 and 44 bytes.
    const auto writes = Sent(SimTalvoDevice::Id(0, 2));
    QVector<int> chunkSizes;
    for (const QByteArray& w : writes) {
        if (w.at(0) == 10)
            chunkSizes << w.size() - 2;
    }
    EXPECT_EQ(chunkSizes, (QVector<int> { 128, 128, 44 }));
    int result = 0;
    ASSERT_TRUE(driver->XferBurstRam(false, 3, 0, block.size(), &result));
    EXPECT_EQ(result, 300);

    ASSERT_TRUE(driver->XferBurstRam(true, 3, 0, block.size(), nullptr));
    QByteArray back(block.size(), '\0');
    ASSERT_TRUE(driver->DoBurstReadTransfer(back.data(), back.size()));
    EXPECT_EQ(back, block);

    EXPECT_FALSE(driver->DoBurstWriteTransfer(block.constData(), 0));
    EXPECT_FALSE(driver->DoBurstReadTransfer(back.data(), TalvoBLEDriver::kMaxBurstSize + 1));
}

TEST_F(TalvoBLEDriverFixture, TheSimulatedSensorsDatasheetReadsBackThroughABurst)
{
    ASSERT_TRUE(Connect());
    const QByteArray sheet
        = SimDatasheet::Encode(2001, QStringLiteral("SIM-T"), QStringLiteral("Sim Temperature"));
    sim.mFlashAreas[2] = sheet;
    ASSERT_TRUE(driver->XferBurstRam(true, 2, 0, sheet.size(), nullptr));
    QByteArray back(sheet.size(), '\0');
    ASSERT_TRUE(driver->DoBurstReadTransfer(back.data(), back.size()));
    ASSERT_EQ(back, sheet);
    const int sensorId = static_cast<unsigned char>(back[0]) | (static_cast<unsigned char>(back[1]) << 8);
    const int mainLength = static_cast<unsigned char>(back[4]) | (static_cast<unsigned char>(back[5]) << 8);
    EXPECT_EQ(sensorId, 2001);
    ASSERT_EQ(mainLength, back.size());
    quint32 stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= quint32(static_cast<unsigned char>(back[mainLength - 4 + i])) << (8 * i);
    EXPECT_EQ(stored, SimDatasheet::Checksum(back, mainLength - 4));
}

TEST_F(TalvoBLEDriverFixture, LateBurstPacketsNeverReachAReleasedBuffer)
{
    LvTest::DeviceCommLogCapture log;
    ASSERT_TRUE(Connect());
    sim.mFlashAreas[1] = QByteArray(64, 'a');
    ASSERT_TRUE(driver->XferBurstRam(true, 1, 0, 64, nullptr));
    QByteArray back(64, '\0');
    ASSERT_TRUE(driver->DoBurstReadTransfer(back.data(), back.size()));
    // The transfer is over: a late packet is ignored, not copied.
    const QByteArray late = Bytes({ 0x0A, 0, 'z', 'z' });
    driver->OnRecvData(SimTalvoDevice::Id(0, 3), late.constData(), late.size());
    EXPECT_EQ(back, QByteArray(64, 'a'));
}

TEST_F(TalvoBLEDriverFixture, VendorRequestsTunnelWithResendsOfMissingChunks)
{
    sim.mProbeAnswerSize = 139; // a 20-byte link: chunks of 18
    ASSERT_TRUE(Connect());
    ASSERT_EQ(driver->GetRecvPacketSize(), 20);
    QByteArray data(40, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(100 + i);
    sim.mVendorInData[0x33] = data;
    sim.mLostVendorChunks = { 1 };
    char in[64] = {};
    int received = 0;
    EXPECT_EQ(driver->VendorRequestIn(0x33, 1, 2, in, 40, &received), 0);
    EXPECT_EQ(received, 40);
    EXPECT_EQ(QByteArray(in, 40), data);
    const auto writes = Sent(SimTalvoDevice::Id(0, 2));
    EXPECT_TRUE(writes.contains(Bytes({ 0x51, 0xC0, 0x33, 1, 0, 2, 0, 40, 0 })));
    EXPECT_TRUE(writes.contains(Bytes({ 0x55, 0x01 })));

    const QByteArray out(30, 'o');
    EXPECT_EQ(driver->VendorRequestOut(0x44, 0, 0, out.constData(), out.size()), 0);
    EXPECT_EQ(sim.mVendorOutData, out);
    EXPECT_EQ(Sent(SimTalvoDevice::Id(0, 2)).last(), QByteArray("\x52\x01", 2) + QByteArray(12, 'o'));
}
