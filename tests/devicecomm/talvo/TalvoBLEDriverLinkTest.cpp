#include "base/timers/ZSystemUtility.h"
#include "doubles/DeviceCommLogCapture.h"
#include "support/SpinUntil.h"
#include "talvo/TalvoBLEDriverFixture.h"

#include <atomic>

namespace TalvoBLEDriverLinkTestNs {

std::atomic<quint64> gWallUs { 0 };

quint64 WallClock()
{
    return gWallUs.load();
}

} // namespace TalvoBLEDriverLinkTestNs

TEST_F(TalvoBLEDriverFixture, ConnectSubscribesAndNegotiatesLargePackets)
{
    LvTest::DeviceCommLogCapture log;
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(driver->IsConnected());
    EXPECT_EQ(driver->GetPortName(), QString::fromLatin1(kName));
    EXPECT_EQ(driver->GetInterfaceID(), 1025);
    EXPECT_EQ(driver->GetSendPacketSize(), 140);
    EXPECT_EQ(driver->GetRecvPacketSize(), 140);
    EXPECT_TRUE(driver->HasLargePackets());
    EXPECT_EQ(log.Count(QStringLiteral("BLE Packet Size: 140")), 1);

    // The listing shows the device connected and in use.
    QVector<BLEDeviceInfo> list;
    scanner->GetAvailableDevices(list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].mConnected);
    EXPECT_TRUE(list[0].mInUse);
    // A reset of the scanner lets go of connected devices' handlers.
    scanner->Reset();
    EXPECT_EQ(link->GetEventHandler(), nullptr);
    link->SetEventHandler(driver.get());

    QSet<int> expected { SimTalvoDevice::Id(0, 3) };
    for (int channel = 1; channel <= 4; ++channel)
        expected << SimTalvoDevice::Id(channel, 4) << SimTalvoDevice::Id(channel, 3);
    EXPECT_EQ(sim.Subscriptions(), expected);

    // The probe carries the size; the confirmation follows it.
    const auto commands = Sent(SimTalvoDevice::Id(0, 2));
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0], Bytes({ 72, 140 }));
    EXPECT_EQ(commands[1], Bytes({ 73, 140 }));
}

TEST_F(TalvoBLEDriverFixture, NegotiationFallsBackToConnectionInfoThenToDefaults)
{
    LvTest::DeviceCommLogCapture log;
    // A 139-byte answer to the probe is not a 140-byte packet.
    sim.mProbeAnswerSize = 139;
    sim.mInfoTxSize = 100;
    sim.mInfoRxSize = 60;
    ASSERT_TRUE(Connect());
    EXPECT_EQ(driver->GetSendPacketSize(), 60);
    EXPECT_EQ(driver->GetRecvPacketSize(), 100);
    EXPECT_TRUE(driver->HasLargePackets());
    EXPECT_EQ(log.Count(QStringLiteral("BLE Packet Size: send=60, recv=100, interval=30")), 1);

    BleConnectionInfo info;
    ASSERT_TRUE(driver->GetBleConnectionInfo(info));
    EXPECT_EQ(info.mDeviceId, 123456);
    EXPECT_EQ(info.mFreeHeap, 5000);

    // A device that refuses the connection information gets the defaults.
    sim.mInfoTxSize = 0;
    ASSERT_TRUE(Connect());
    EXPECT_EQ(driver->GetSendPacketSize(), 20);
    EXPECT_FALSE(driver->HasLargePackets());
    EXPECT_EQ(log.Count(QStringLiteral("BLE Packet Size: Default(20)")), 1);

    // With a 20-byte link a command's data are cut to 19 bytes.
    const QByteArray long32(32, 'x');
    driver->SendGenericData(0, 3, long32.constData(), long32.size(), false, 0);
    EXPECT_EQ(Sent(SimTalvoDevice::Id(0, 2)).last().size(), 20);
}

TEST_F(TalvoBLEDriverFixture, ConnectFailsForNoNameAnUnknownDeviceOrARefusal)
{
    EXPECT_FALSE(driver->Connect(QString()));
    EXPECT_FALSE(driver->Connect(QStringLiteral("Sim 000-002")));
    sim.mAcceptConnection = false;
    EXPECT_FALSE(Connect());
    EXPECT_FALSE(driver->IsConnected());
    EXPECT_FALSE(link->mClaimed.load());
    EXPECT_EQ(link->GetEventHandler(), nullptr);
    EXPECT_TRUE(sim.Commands().isEmpty());
}

TEST_F(TalvoBLEDriverFixture, SensorIdsBatteryAndDeviceEventsReachTheReceiver)
{
    ASSERT_TRUE(Connect());
    sim.mSensorIds = { 2001, 2002, 0, 7 };
    ASSERT_TRUE(driver->RequestSensorID(0));
    ASSERT_TRUE(driver->RequestBatteryInfo());
    for (const QByteArray& packet : { Bytes({ 0x88, 1 }), Bytes({ 0x83, 9 }), Bytes({ 0x8A, 3, 4 }),
             Bytes({ 0x8B, 5 }), Bytes({ 0x8C, 6 }), Bytes({ 0x89, 0 }) })
        sim.Notify(SimTalvoDevice::Id(0, 3), packet);
    EXPECT_EQ(events.Events(),
        (QStringList { "SensorID 0 2001", "SensorID 1 2002", "SensorID 2 0", "SensorID 3 7",
            "Battery 3900 87 1 0 0", "Accessory 1", "Error 0 9", "Talvocode 3 4", "MeltTemp 5", "GM 6",
            "Overload" }));
}

TEST_F(TalvoBLEDriverFixture, MalformedPacketsAreDroppedAndLogged)
{
    LvTest::DeviceCommLogCapture log;
    ASSERT_TRUE(Connect());
    events.Clear();
    const int events3 = SimTalvoDevice::Id(0, 3);
    const auto send
        = [&](int id, const QByteArray& bytes) { driver->OnRecvData(id, bytes.constData(), bytes.size()); };
    send(events3, Bytes({ 0xC0, 0x00 })); // response without its command byte
    send(events3, QByteArray(144, '\xC0')); // longer than any response
    send(events3, Bytes({ 0x85, 1, 2, 3, 4 })); // battery needs 6 bytes
    send(events3, Bytes({ 0x81, 0, 1, 2 })); // sync report without its stamp
    send(events3, Bytes({ 0x0B, 0, 0 })); // burst done without map and checksum
    send(events3, Bytes({ 0x54, 0, 4, 0 })); // vendor status with no request running
    send(SimTalvoDevice::Id(1, 3), Bytes({ 0x86, 1, 2 })); // burst begin without its size
    send(SimTalvoDevice::Id(1, 3), Bytes({ 0x82, 1 })); // sensor IDs without one ID
    send(SimTalvoDevice::Id(5, 4), Bytes({ 0, 1, 2 })); // no such sensor channel
    send(0x4B000003, Bytes({ 0x88, 1 })); // not one of ours
    driver->OnRecvData(events3, nullptr, 4);
    send(events3, QByteArray());
    EXPECT_TRUE(events.Events().isEmpty());
    EXPECT_EQ(driver->GetSampleDataCount(0), 0);
    EXPECT_EQ(log.Count(QStringLiteral("Dropping malformed response packet")), 2);
    EXPECT_GE(log.Count(QStringLiteral("Dropping short")), 5);
    EXPECT_EQ(log.Count(QStringLiteral("Dropping vendor status")), 1);

    // The driver still answers afterwards.
    int major = 0;
    int minor = 0;
    QString text;
    ASSERT_TRUE(driver->GetFirmwareVersion(major, minor, &text));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 42);
    EXPECT_EQ(text, QStringLiteral("sim"));
}

TEST_F(TalvoBLEDriverFixture, ASilentDeviceTimesOut)
{
    LvTest::DeviceCommLogCapture log;
    ASSERT_TRUE(Connect());
    sim.mSilent = true;
    EXPECT_FALSE(driver->RequestSensorID_WFC(0, 30));
    EXPECT_EQ(log.Count(QStringLiteral("Error -1 response to generic BLE cmd 0x08")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("REQUEST_SENSOR_ID")), 1);
}

TEST_F(TalvoBLEDriverFixture, LogStatusRecordsAndNamesComeFromTheDevice)
{
    ASSERT_TRUE(Connect());
    sim.mLogging = true;
    sim.mLogCount = 70000;
    sim.mLogCapacityKb = 300;
    sim.SetNvrRecord(31, Bytes({ 1 }));
    bool logging = false;
    bool startFlag = false;
    int count = 0;
    int capacity = 0;
    ASSERT_TRUE(driver->GetLogStatus(logging, startFlag, count, capacity));
    EXPECT_TRUE(logging);
    EXPECT_TRUE(startFlag);
    EXPECT_EQ(count, 70000);
    EXPECT_EQ(capacity, 262144 + 44 * 1024);

    ASSERT_TRUE(driver->StopLogging());
    ASSERT_TRUE(driver->GetLogStatus(logging, startFlag, count, capacity));
    EXPECT_FALSE(logging);

    const QByteArray record = Bytes({ 9, 8, 7 });
    ASSERT_TRUE(driver->WriteNVR(5, record.constData(), record.size()));
    EXPECT_EQ(sim.NvrRecord(5), record);
    char back[16] = {};
    int received = 0;
    ASSERT_TRUE(driver->ReadNVR(5, back, 16, received));
    EXPECT_EQ(QByteArray(back, received), record);
    const int before = sim.Commands().size();
    EXPECT_FALSE(driver->WriteNVR(5, back, 0));
    EXPECT_FALSE(driver->WriteNVR(5, back, 17));
    EXPECT_EQ(sim.Commands().size(), before);

    EXPECT_EQ(driver->GetDeviceName(0), QStringLiteral("Sim"));
    EXPECT_EQ(driver->GetDeviceName(1), QStringLiteral("000-001>1"));
    EXPECT_EQ(driver->GetFirmwareGeneration(), 2);
}

TEST_F(TalvoBLEDriverFixture, DisconnectionAndDestructionReachTheReceiver)
{
    ASSERT_TRUE(Connect());
    events.Clear();
    sim.DropConnection(19);
    EXPECT_EQ(events.Events(), QStringList { "Disconnected 19" });
    EXPECT_FALSE(driver->IsConnected());
    EXPECT_FALSE(link->mClaimed.load());
    EXPECT_EQ(link->GetEventHandler(), nullptr);
    EXPECT_FALSE(driver->SendNop());

    driver.reset();
    EXPECT_EQ(events.Events(), (QStringList { "Disconnected 19", "Removed" }));
}

TEST_F(TalvoBLEDriverFixture, SynchronisationTakesTheLargestDifferenceOfARun)
{
    ASSERT_TRUE(Connect());
    // Host time: 1,000,000 ms on the wall clock.
    TalvoBLEDriverLinkTestNs::gWallUs = 1000000000ull;
    ZSystemUtility::SetWallClockSource(&TalvoBLEDriverLinkTestNs::WallClock);
    ASSERT_TRUE(driver->SyncStartSyncEvents(200, 31000, 0));
    EXPECT_EQ(driver->GetSyncOffset(), -1);
    for (int d : { 5, 9, 7 }) {
        QByteArray report = Bytes({ 0x81, d == 7 ? 0 : 1 });
        const quint32 stamp = (1000000u + quint32(d)) * 100u;
        for (int i = 0; i < 4; ++i)
            report.append(char((stamp >> (8 * i)) & 0xFF));
        sim.Notify(SimTalvoDevice::Id(0, 3), report);
    }
    ZSystemUtility::SetWallClockSource(nullptr);
    EXPECT_EQ(driver->GetSyncOffset(), 9);
    EXPECT_TRUE(events.Events().contains(QStringLiteral("SyncDone")));

    QVector<unsigned int> stamps;
    ASSERT_TRUE(driver->SyncReadScanTStamps(false, stamps));
    EXPECT_EQ(stamps, (QVector<unsigned int> { 100, 200, 300, 400 }));
}

TEST_F(TalvoBLEDriverFixture, BackgroundConnectLeavesTheCallerFree)
{
    sim.StartDeliveryThread();
    std::atomic<int> result { -1 };
    ASSERT_TRUE(
        driver->ConnectInBackground(QString::fromLatin1(kName), [&](bool ok) { result = ok ? 1 : 0; }));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return result.load() != -1; }));
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(driver->GetSendPacketSize(), 140);
    driver->WaitForBackgroundConnect();
}
