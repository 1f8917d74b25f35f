// The wireless interface against a simulated wireless sensor: connection,
// identity and battery, driver events, sampling, keep-alive, time
// synchronisation, trigger set-up, records kept in the device and the
// hub's acceptance of new wireless devices.

#include "wireless/WirelessTestScope.h"

#include "base/application/ZStagingFolder.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IInterfaceChannel.h"
#include "interface/hub/DrovekLifecycle.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterface.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <cstring>

namespace BLEInterfaceTestNs {

const QString kName = QStringLiteral("Temp 000-001");

int Le16(const QByteArray& bytes, int offset)
{
    return static_cast<unsigned char>(bytes.at(offset))
        | (static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

quint32 Le32(const QByteArray& bytes, int offset)
{
    return quint32(Le16(bytes, offset)) | (quint32(Le16(bytes, offset + 2)) << 16);
}

QByteArray Float32(float value)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

QByteArray Size16(int size)
{
    QByteArray bytes;
    bytes.append(char(size & 0xFF));
    bytes.append(char((size >> 8) & 0xFF));
    return bytes;
}

// A connected simulated temperature sensor.
class BLEInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWireless = mScope.AddDevice(mScope.Device());
        ASSERT_NE(mWireless, nullptr);
        ASSERT_TRUE(mScope.Connect(*mWireless, kName));
    }

    TalvoSensor* Sensor() const
    {
        const Drovek::SensorCollection sensors = mWireless->GetSensors();
        return sensors.isEmpty() ? nullptr : dynamic_cast<TalvoSensor*>(sensors.first());
    }

    WirelessTestScope mScope;
    BLEInterface* mWireless = nullptr;
};

} // namespace BLEInterfaceTestNs

using BLEInterfaceTestNs::BLEInterfaceTest;
using BLEInterfaceTestNs::kName;

TEST(BLEInterfaceConnection, ADeviceBecomesAnInterfaceWithNameIdBatteryAndSensor)
{
    WirelessTestScope scope;
    TalvoHardware& hub = scope.Hub();
    LvTest::ZEventSpy connected(hub.InterfaceConnected);
    LvTest::ZEventSpy sensorsConnected(hub.SensorConnected);
    LvTest::ZEventSpy battery(hub.BatteryStatusChanged);
    LvTest::ZEventSpy named(hub.InterfaceNameChanged);

    BLEInterface* wireless = scope.AddDevice(scope.Device());
    ASSERT_NE(wireless, nullptr);
    EXPECT_EQ(int(wireless->GetInterfaceType()), 1025);
    EXPECT_EQ(wireless->GetSensorIDs(), QVector<int>({ 9001 }));
    // Connecting runs on the worker; the caller is free at once.
    ASSERT_TRUE(wireless->ConnectToHardware(kName));
    EXPECT_TRUE(wireless->IsConnectedToHardware());
    ASSERT_TRUE(LvTest::SpinUntil([&]() { return !wireless->IsConnecting(); }));
    EXPECT_EQ(connected.Count(), 0);

    hub.PollForConnections();
    EXPECT_EQ(wireless->GetName(), QStringLiteral("040-512"));
    EXPECT_EQ(wireless->GetUniqueDeviceID(), QStringLiteral("040-512"));
    EXPECT_EQ(named.Count(), 1);
    EXPECT_EQ(wireless->GetBatteryPercent(nullptr, nullptr), 87);
    EXPECT_TRUE(wireless->GetIsBatteryLow());
    ASSERT_EQ(connected.Count(), 1);
    EXPECT_EQ(connected.First().args.mInterface, wireless);
    ASSERT_EQ(battery.Count(), 1);
    EXPECT_TRUE(battery.First().args.mBatteryLow);
    const Drovek::SensorCollection sensors = wireless->GetSensors();
    ASSERT_EQ(sensors.size(), 1);
    EXPECT_EQ(sensors.first()->GetSensorID(), 9001);
    ASSERT_EQ(sensorsConnected.Count(), 1);
    EXPECT_EQ(sensorsConnected.First().args.mSensor, sensors.first());

    // Later polls report the battery and change nothing else.
    hub.PollForConnections();
    EXPECT_EQ(battery.Count(), 2);
    EXPECT_EQ(connected.Count(), 1);
    EXPECT_EQ(wireless->GetSensors().size(), 1);
}

TEST(BLEInterfaceConnection, TheHubTakesADeviceTheRadioConnected)
{
    WirelessTestScope scope;
    TalvoHardware& hub = scope.Hub();
    SimBLEDevice* link = scope.Scanner().Advertise(scope.Device());
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->Connect(5000));
    LvTest::ZEventSpy connected(hub.InterfaceConnected);

    // The wireless interfaces among the hub's (which also holds the digital
    // adapters' interface).
    const auto wirelessInterfaces = [&hub]() {
        QVector<BLEInterface*> found;
        for (Drovek::IInterface* candidate : hub.GetInterfaces())
            if (auto* wireless = dynamic_cast<BLEInterface*>(candidate))
                found.append(wireless);
        return found;
    };
    hub.PollForConnections();
    ASSERT_EQ(wirelessInterfaces().size(), 1);
    BLEInterface* wireless = wirelessInterfaces().first();
    // Asked again while connecting, the attempt goes on.
    EXPECT_TRUE(wireless->ConnectToHardware(kName));
    ASSERT_TRUE(LvTest::SpinUntil([&]() { return !wireless->IsConnecting(); }));
    hub.PollForConnections();
    EXPECT_EQ(connected.Count(), 1);
    EXPECT_EQ(wireless->GetName(), QStringLiteral("040-512"));
    // The device is in use now: no second interface.
    hub.PollForConnections();
    EXPECT_EQ(wirelessInterfaces().size(), 1);
    EXPECT_EQ(connected.Count(), 1);
}

TEST(BLEInterfaceConnection, WhileADeviceConnectsTheMainThreadDoesNotWaitForIt)
{
    WirelessTestScope scope;
    TalvoHardware& hub = scope.Hub();
    // A slow device: it answers nothing until the checks below are done.
    scope.Device().mSilent = true;
    BLEInterface* wireless = scope.AddDevice(scope.Device());
    ASSERT_NE(wireless, nullptr);
    ASSERT_TRUE(wireless->ConnectToHardware(kName));
    ASSERT_TRUE(wireless->IsConnecting());
    EXPECT_TRUE(wireless->IsConnectedToHardware());
    EXPECT_EQ(wireless->GetSerialPortName(), kName);
    // A run started meanwhile goes on without the device.
    EXPECT_EQ(hub.StartSampling(false), 0);
    hub.PollForData();
    hub.StopSampling(false, false);
    EXPECT_FALSE(wireless->DetermineTimeOffset(nullptr));
    EXPECT_EQ(wireless->GetConnectionDebugInfo(), QString());
    hub.PollForConnections();
    EXPECT_TRUE(wireless->IsConnecting());

    scope.Device().mSilent = false;
    ASSERT_TRUE(LvTest::SpinUntil([&]() { return !wireless->IsConnecting(); }, 15000));
    EXPECT_TRUE(wireless->IsConnectedToHardware());
}

TEST(BLEInterfaceConnection, UniqueIdsPadEachPartToThreeDigits)
{
    struct Case
    {
        int number;
        const char* id;
    };
    const Case cases[] = { { 40512, "040-512" }, { 7, "000-007" }, { 1000000, "1000-000" } };
    WirelessTestScope scope;
    BLEInterface* wireless = scope.AddDevice(scope.Device());
    ASSERT_NE(wireless, nullptr);
    EXPECT_EQ(wireless->GetUniqueDeviceID(), QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        scope.Device().mDeviceId = c.number;
        ASSERT_TRUE(scope.Connect(*wireless, kName));
        EXPECT_EQ(wireless->GetUniqueDeviceID(), QLatin1String(c.id));
    }
    wireless->ConnectToHardware(QString());
    EXPECT_EQ(wireless->GetUniqueDeviceID(), QString());
}

TEST(BLEInterfaceConnection, AFailedConnectionLeavesNoDriver)
{
    WirelessTestScope scope;
    scope.Device().mAcceptConnection = false;
    BLEInterface* wireless = scope.AddDevice(scope.Device());
    ASSERT_NE(wireless, nullptr);
    LvTest::ZEventSpy connected(scope.Hub().InterfaceConnected);
    EXPECT_FALSE(scope.Connect(*wireless, kName));
    EXPECT_EQ(wireless->GetBLEDriver(), nullptr);
    EXPECT_FALSE(wireless->IsConnectedToHardware());
    EXPECT_EQ(connected.Count(), 0);
    // A later attempt starts afresh.
    scope.Device().mAcceptConnection = true;
    EXPECT_TRUE(scope.Connect(*wireless, kName));
    EXPECT_EQ(connected.Count(), 1);
}

TEST(BLEInterfaceConnection, TheHubTakesNewDevicesOfTypesItsLibraryDescribes)
{
    WirelessTestScope scope;
    TalvoHardware& hub = scope.Hub();
    const auto type = [](int value) { return ZData::InterfaceType::Enum(value); };
    EXPECT_EQ(hub.AddInterfaceIfNotExists(
                  type(1030), ZData::InterfaceSubType::NoSubType, QStringLiteral("Odd 000-002"), true, false),
        nullptr);
    EXPECT_TRUE(hub.GetInterfaces().isEmpty());
    Drovek::IInterface* known = hub.AddInterfaceIfNotExists(
        type(1025), ZData::InterfaceSubType::NoSubType, QStringLiteral("Temp 000-003"), true, false);
    EXPECT_NE(dynamic_cast<BLEInterface*>(known), nullptr);
    // Without a device to match (no name, or no matching asked) the type is not checked.
    EXPECT_NE(
        hub.AddInterfaceIfNotExists(type(1030), ZData::InterfaceSubType::NoSubType, QString(), true, false),
        nullptr);
}

TEST(BLEInterfaceConnection, ALoggingDeviceIsAskedAboutBeforeItIsAnnounced)
{
    for (const bool answer : { false, true }) {
        SCOPED_TRACE(answer);
        WirelessTestScope scope;
        scope.Device().mLogging = true;
        TalvoHardware& hub = scope.Hub();
        LvTest::ZEventJournal<QString> journal;
        journal.Watch(hub.ConnectAndHarvestDataQuery,
            [answer](Drovek::IDrovek&, Drovek::ConnectAndHarvestDataQueryEventArgs& args) {
                args.mConnect = answer;
                return QStringLiteral("query");
            });
        journal.Watch(hub.InterfaceConnected,
            [](Drovek::IDrovek&, Drovek::InterfaceEventArgs&) { return QStringLiteral("connected"); });
        BLEInterface* wireless = scope.AddDevice(scope.Device());
        ASSERT_NE(wireless, nullptr);
        EXPECT_EQ(scope.Connect(*wireless, kName), answer);
        EXPECT_EQ(journal.Entries(),
            answer ? QList<QString>({ "query", "connected" }) : QList<QString>({ "query" }));
    }
}

TEST_F(BLEInterfaceTest, ADisconnectedInterfaceStaysWhileSomethingHoldsIt)
{
    TalvoHardware& hub = mScope.Hub();
    bool keepAnswer = true;
    LvTest::ZEventSpy asked(hub.InterfaceQuery, [&](Drovek::IDrovek&, Drovek::InterfaceQueryEventArgs& args) {
        args.mAnswer = keepAnswer;
        return args.mInterface;
    });
    EXPECT_FALSE(mWireless->KeepDisconnectedInterface());
    EXPECT_EQ(asked.Count(), 1);
    keepAnswer = false;
    EXPECT_TRUE(mWireless->KeepDisconnectedInterface());
    keepAnswer = true;
    mWireless->AddReference();
    EXPECT_TRUE(mWireless->KeepDisconnectedInterface());
    EXPECT_EQ(asked.Count(), 2);
    mWireless->RemoveReference();
    // A restored interface is kept without asking.
    mWireless->OnInterfaceRestored();
    EXPECT_TRUE(mWireless->KeepDisconnectedInterface());
    EXPECT_EQ(asked.Count(), 2);
}

TEST_F(BLEInterfaceTest, DisconnectingWhenSafeHappensOnTheNextPollOnly)
{
    TalvoHardware& hub = mScope.Hub();
    EXPECT_TRUE(mWireless->DisconnectFromHardwareWhenSafe());
    EXPECT_TRUE(mWireless->IsConnectedToHardware());
    hub.PollForConnections();
    EXPECT_FALSE(mWireless->IsConnectedToHardware());
    // A later connection is not dropped again.
    ASSERT_TRUE(mScope.Connect(*mWireless, kName));
    hub.PollForConnections();
    EXPECT_TRUE(mWireless->IsConnectedToHardware());
}

TEST_F(BLEInterfaceTest, DriverErrorsBecomeHubErrorEventsOnTheNextPoll)
{
    TalvoHardware& hub = mScope.Hub();
    LvTest::ZEventSpy errors(hub.HardwareError);

    // The last error before a poll wins and is reported once; it drops the device.
    mWireless->OnError(1);
    mWireless->OnError(123456);
    hub.PollForConnections();
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.First().args.mErrorCode, 6);
    EXPECT_EQ(int(errors.First().args.mInterfaceType), 1025);
    EXPECT_TRUE(errors.First().args.mStopCollection);
    EXPECT_FALSE(mWireless->IsConnectedToHardware());
    hub.PollForConnections();
    EXPECT_EQ(errors.Count(), 1);

    // Detail 3 keeps the connection.
    ASSERT_TRUE(mScope.Connect(*mWireless, kName));
    errors.Clear();
    mWireless->OnError(5, 3);
    hub.PollForConnections();
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.First().args.mErrorCode, 3);
    EXPECT_TRUE(mWireless->IsConnectedToHardware());

    // A clean disconnection is no error; any other is error 1.
    errors.Clear();
    mWireless->OnInterfaceDisconnected(0);
    hub.PollForConnections();
    EXPECT_EQ(errors.Count(), 0);
    mWireless->OnInterfaceDisconnected(19);
    hub.PollForConnections();
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.First().args.mErrorCode, 1);
    EXPECT_FALSE(mWireless->IsConnectedToHardware());
}

TEST_F(BLEInterfaceTest, WhileSamplingErrorTwoKeepsTheDevice)
{
    TalvoHardware& hub = mScope.Hub();
    LvTest::ZEventSpy errors(hub.HardwareError);
    ASSERT_EQ(hub.StartSampling(false), 0);
    mWireless->OnError(5, 0);
    hub.PollForData();
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.First().args.mErrorCode, 2);
    EXPECT_TRUE(mWireless->IsConnectedToHardware());
    hub.StopSampling(false, false);
}

TEST_F(BLEInterfaceTest, ADeviceThatRemovesItselfIsReportedAndAskedAbout)
{
    TalvoHardware& hub = mScope.Hub();
    LvTest::ZEventSpy gone(hub.InterfaceDisconnected);
    mWireless->OnInterfaceRemoved();
    EXPECT_EQ(gone.Count(), 0);
    hub.PollForConnections();
    ASSERT_EQ(gone.Count(), 1);
    EXPECT_EQ(gone.First().args.mInterface, mWireless);
}

TEST_F(BLEInterfaceTest, RecordingConfiguresStartsAndKeepsTheLinkAlive)
{
    TalvoHardware& hub = mScope.Hub();
    mScope.TakeCommandWrites(1);
    mScope.TakeCommands();
    ASSERT_EQ(hub.StartSampling(false), 0);
    const auto config = mScope.TakeCommandWrites(1);
    ASSERT_EQ(config.size(), 1);
    EXPECT_EQ(config[0].mChannel, 1);
    EXPECT_EQ(BLEInterfaceTestNs::Le32(config[0].mData, 0), 100000u); // 10 Hz
    EXPECT_EQ(int(static_cast<unsigned char>(config[0].mData.at(4))), 2);
    // Without a time synchronisation the device starts at once.
    const auto start = mScope.TakeCommandWrites(6);
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(BLEInterfaceTestNs::Le16(start[0].mData, 0), 0xFFFE);
    EXPECT_TRUE(mScope.Device().IsSampling());

    // The first data tick sends a keep-alive, the next one 15 s later.
    mScope.TakeCommands();
    hub.PollForData();
    EXPECT_EQ(mScope.TakeCommands().count(0), 1);
    mScope.Advance(14000);
    hub.PollForData();
    EXPECT_EQ(mScope.TakeCommands().count(0), 0);
    mScope.Advance(1500);
    hub.PollForData();
    EXPECT_EQ(mScope.TakeCommands().count(0), 1);

    hub.StopSampling(false, false);
    EXPECT_FALSE(mScope.Device().IsSampling());
}

TEST_F(BLEInterfaceTest, SlowRatesSampleEveryTenSecondsAndKeepEveryNth)
{
    TalvoSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    sensor->SetSamplePeriod(120.0);
    ASSERT_DOUBLE_EQ(sensor->GetSamplePeriod(true), 120.0);
    mScope.TakeCommandWrites(1);
    ASSERT_TRUE(mWireless->PreStartSampling());
    const auto config = mScope.TakeCommandWrites(1);
    ASSERT_EQ(config.size(), 1);
    // The slowest period (3,600 s) is within an hour: the device is asked for 120 s.
    EXPECT_EQ(BLEInterfaceTestNs::Le32(config[0].mData, 0), 120000000u);
    mWireless->StopSampling();
}

TEST(BLEInterfaceSampling, PeriodsBeyondAnHourOfASlowSensorAreDecimated)
{
    // The device outlives the hub that holds its link.
    SimTalvoDevice slow(QStringLiteral("Slow 000-002>3"));
    WirelessTestScope scope(R"(
  <Sensor ID="9002" Tag="SlowTemp" NumInputs="1" DefaultRate="1s" MaxRate="10Hz" MinRate="7200s">
   <Measurement ID="0" NameTag="RawCounts" Type="RawDigital" DataSize="2" Internal="1" Visible="0"/>
  </Sensor>)",
        R"(
  <Interface ID="1027" NameTag="SlowTemperature">
   <Channel ID="0" Type="Wireless" SensorID="9002"/>
  </Interface>)");
    BLEInterface* wireless = scope.AddDevice(slow);
    ASSERT_NE(wireless, nullptr);
    ASSERT_EQ(int(wireless->GetInterfaceType()), 1027);
    ASSERT_TRUE(scope.Connect(*wireless, QStringLiteral("Slow 000-002")));
    const Drovek::SensorCollection sensors = wireless->GetSensors();
    ASSERT_EQ(sensors.size(), 1);
    sensors.first()->SetSamplePeriod(120.0);
    ASSERT_TRUE(wireless->PreStartSampling());
    QVector<quint32> periods;
    for (const SimTalvoDevice::HostWrite& write : slow.Writes())
        if ((write.mCharacteristicId & 0xFF) == 2 && !write.mBytes.isEmpty() && write.mBytes.at(0) == 1)
            periods.append(BLEInterfaceTestNs::Le32(write.mBytes, 1));
    EXPECT_EQ(periods, QVector<quint32>({ 10000000u }));
    wireless->StopSampling();
}

TEST(BLEInterfaceSampling, MutuallyExclusiveSensorsLeaveOnlyTheFirstOn)
{
    SimTalvoDevice pair(QStringLiteral("Pair 000-006>NQ"));
    WirelessTestScope scope(QByteArray(), R"(
  <Interface ID="1101" NameTag="WirelessPair" MutuallyExclusive="1">
   <Channel ID="0" Type="Wireless" SensorID="9001"/>
   <Channel ID="1" Type="Wireless" SensorID="9001"/>
  </Interface>)");
    BLEInterface* wireless = scope.AddDevice(pair);
    ASSERT_NE(wireless, nullptr);
    ASSERT_EQ(int(wireless->GetInterfaceType()), 1101);
    ASSERT_TRUE(scope.Connect(*wireless, QStringLiteral("Pair 000-006")));
    const Drovek::InterfaceChannelCollection channels = wireless->Channels();
    ASSERT_EQ(channels.size(), 2);
    ASSERT_NE(channels.at(0)->GetSensor(), nullptr);
    ASSERT_NE(channels.at(1)->GetSensor(), nullptr);
    EXPECT_TRUE(channels.at(0)->GetSensor()->IsSensorTurnedOn());
    EXPECT_FALSE(channels.at(1)->GetSensor()->IsSensorTurnedOn());
}

TEST(BLEInterfaceSampling, AnOutputOnTheFirstChannelStartsWithoutACommand)
{
    SimTalvoDevice generator(QStringLiteral("Out 000-005>MQ"));
    WirelessTestScope scope(QByteArray(), R"(
  <Interface ID="1100" NameTag="WirelessOutput">
   <Channel ID="0" Type="Output" OutputType="1" NameTag="OutputPort"/>
  </Interface>)");
    BLEInterface* wireless = scope.AddDevice(generator);
    ASSERT_NE(wireless, nullptr);
    ASSERT_EQ(int(wireless->GetInterfaceType()), 1100);
    ASSERT_TRUE(scope.Connect(*wireless, QStringLiteral("Out 000-005")));
    ASSERT_EQ(wireless->Channels().size(), 1);
    ASSERT_NE(wireless->Channels().first()->GetOutput(), nullptr);
    EXPECT_TRUE(wireless->StartSampling(0xFFFE));
    EXPECT_FALSE(generator.Commands().contains(6));
}

TEST_F(BLEInterfaceTest, SamplePeriodsAreCutToWhatTheDeviceCanDo)
{
    TalvoSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    struct Case
    {
        double requested;
        bool forTrigger;
        double expected;
    };
    const Case cases[] = { { 0.0003, true, 0.0004 }, { 0.5, true, 0.1 }, { 0.00012, false, 0.0001 },
        { 0.00001, false, 0.00005 }, { 0.0, false, 0.0 }, { 0.123456, false, 0.12345 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_NEAR(mWireless->ValidateSamplePeriod(sensor, c.requested, c.forTrigger), c.expected, 1e-12);
    }
    EXPECT_EQ(mWireless->ValidateSamplePeriod(nullptr, 0.5, false), 0.0);
}

TEST_F(BLEInterfaceTest, StartValuesWithoutSynchronisationStartAtOnce)
{
    ASSERT_TRUE(mWireless->PreStartSampling());
    mScope.TakeCommandWrites(6);
    ASSERT_TRUE(mWireless->StartSampling(100));
    const auto start = mScope.TakeCommandWrites(6);
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(BLEInterfaceTestNs::Le16(start[0].mData, 0), 0xFFFE);
    mWireless->StopSampling();
}

TEST_F(BLEInterfaceTest, AfterSynchronisationStartValuesCarryTheDevicesClockOffset)
{
    // The device's last report: its clock, in 0.1 ms, with nothing more to come.
    ASSERT_TRUE(mWireless->DetermineTimeOffset(nullptr));
    QByteArray report("\x81\x00", 2);
    report += BLEInterfaceTestNs::Size16(0x4321) + BLEInterfaceTestNs::Size16(0x0087);
    mScope.Device().Notify(SimTalvoDevice::Id(0, 3), report);
    EXPECT_FALSE(mWireless->IsSynchronizingTime());
    const int offset = mWireless->GetBLEDriver()->GetSyncOffset();
    ASSERT_GE(offset, 0);
    ASSERT_LT(offset, 2048);

    ASSERT_TRUE(mWireless->PreStartSampling());
    mScope.TakeCommandWrites(6);
    ASSERT_TRUE(mWireless->StartSampling(2000));
    const auto start = mScope.TakeCommandWrites(6);
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(BLEInterfaceTestNs::Le16(start[0].mData, 0), ((2000 & 0x7FF) + offset) & 0x7FF);
    mWireless->StopSampling();
}

TEST_F(BLEInterfaceTest, ClocksAreSynchronisedOnTheHubsPeriod)
{
    TalvoHardware& hub = mScope.Hub();
    LvTest::ZEventSpy done(hub.BLETimeSyncDone);
    // Connecting dated the last synchronisation 1,000 s back: the poll that
    // announced the device started one.
    EXPECT_EQ(mScope.TakeCommands().count(48), 1);
    EXPECT_TRUE(mWireless->IsSynchronizingTime());
    hub.PollForConnections();
    EXPECT_EQ(done.Count(), 0);
    mWireless->OnSyncDone();
    hub.PollForConnections();
    EXPECT_EQ(done.Count(), 1);
    EXPECT_EQ(mScope.TakeCommands().count(48), 0);

    mScope.Advance(300000);
    hub.PollForConnections();
    EXPECT_EQ(mScope.TakeCommands().count(48), 0);
    mScope.Advance(1000);
    hub.PollForConnections();
    EXPECT_EQ(mScope.TakeCommands().count(48), 1);
}

TEST_F(BLEInterfaceTest, TriggerWindowsFollowTheBurstLimit)
{
    TalvoSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    sensor->SetSamplePeriod(0.01);
    TalvoMeasurement* temperature = sensor->FindMeasurement(1);
    ASSERT_NE(temperature, nullptr);
    struct Case
    {
        ZData::TriggerMode::Enum mode;
        double pre;
        double post;
        int kind;
        int preCount;
        int postCount;
    };
    const Case cases[] = { { ZData::TriggerMode::PositiveEdge, 2.0, 1.0, 2, 200, 50 },
        { ZData::TriggerMode::NegativeEdge, 3.0, 1.0, 3, 250, 0 },
        { ZData::TriggerMode::IsAbove, 1.0, 1.0, 2, 100, 100 },
        { ZData::TriggerMode::Immediate, 0.5, 0.5, 1, 50, 50 } };
    TalvoTriggerState& state = mScope.Hub().TriggerState();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        state.SetMode(c.mode, temperature, true, 0.5, c.pre, c.post);
        mScope.TakeCommandWrites(41);
        ASSERT_TRUE(mWireless->SetupHardwareTrigger());
        const auto writes = mScope.TakeCommandWrites(41);
        ASSERT_EQ(writes.size(), 1);
        const QByteArray& data = writes[0].mData;
        EXPECT_EQ(BLEInterfaceTestNs::Le16(data, 0), c.kind);
        EXPECT_EQ(BLEInterfaceTestNs::Le16(data, 2), 50); // 0.5 at 0.01 per count
        EXPECT_EQ(BLEInterfaceTestNs::Le16(data, 4), c.preCount);
        EXPECT_EQ(BLEInterfaceTestNs::Le16(data, 6), c.postCount);
        EXPECT_EQ(int(static_cast<unsigned char>(data.at(8))), 0); // the raw counts
        EXPECT_TRUE(state.IsUsingHardwareTrigger());
    }
}

TEST_F(BLEInterfaceTest, ANegativeScaleSwapsTheTriggerEdge)
{
    TalvoSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    sensor->SetSamplePeriod(0.01);
    // Depth falls as the raw counts rise (-0.01 per count).
    mScope.Hub().TriggerState().SetMode(
        ZData::TriggerMode::NegativeEdge, sensor->FindMeasurement(3), true, 0.5, 0.1, 0.1);
    mScope.TakeCommandWrites(41);
    ASSERT_TRUE(mWireless->SetupHardwareTrigger());
    const auto writes = mScope.TakeCommandWrites(41);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(BLEInterfaceTestNs::Le16(writes[0].mData, 0), 2); // rising in raw counts
    EXPECT_EQ(BLEInterfaceTestNs::Le16(writes[0].mData, 2), 0x10000 - 50); // -50 counts
}

TEST_F(BLEInterfaceTest, HardwareTriggersNeedFastPeriods)
{
    TalvoSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    TalvoMeasurement* temperature = sensor->FindMeasurement(1);
    struct Case
    {
        double period;
        bool supported;
        bool fast;
    };
    const Case cases[] = { { 0.05, true, false }, { 0.005, true, true }, { 0.1, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        sensor->SetSamplePeriod(c.period);
        bool fast = !c.fast;
        EXPECT_EQ(mWireless->SupportsHardwareTrigger(temperature, &fast), c.supported);
        EXPECT_EQ(fast, c.fast);
    }
    EXPECT_FALSE(mWireless->SupportsHardwareTrigger(nullptr, nullptr));
}

TEST_F(BLEInterfaceTest, FactoryCalibrationsWithEqualPointsAreRefused)
{
    struct Case
    {
        float raw1;
        float value1;
        float raw2;
        float value2;
        bool accepted;
    };
    const Case cases[] = { { 0, 0, 100, 1, true }, { 5, 0, 5, 1, false }, { 0, 2, 100, 2, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw2);
        QByteArray record = QByteArray(2, '\0') + BLEInterfaceTestNs::Float32(c.raw1)
            + BLEInterfaceTestNs::Float32(c.value1) + BLEInterfaceTestNs::Float32(c.raw2)
            + BLEInterfaceTestNs::Float32(c.value2);
        mScope.Device().mFlashAreas[3] = record;
        QVector<double> values { -1.0 };
        EXPECT_EQ(mWireless->ReadSensorFactoryCalData(0, 1, values), c.accepted);
        if (c.accepted)
            EXPECT_EQ(values, QVector<double>({ -1.0, c.raw1, c.value1, c.raw2, c.value2 }));
        else
            EXPECT_EQ(values, QVector<double>({ -1.0 }));
    }
}

TEST_F(BLEInterfaceTest, UserCalibrationBlocksAreReadWithinTheirLimits)
{
    TalvoSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    TalvoMeasurement* calibrated = sensor->FindMeasurement(2);
    ASSERT_NE(calibrated, nullptr);
    // The zero offset goes into the device as a type-2 entry and comes back.
    calibrated->SetOffsetZeroValue(1.5);
    ASSERT_TRUE(mWireless->SaveUserCalForChannel(0));
    calibrated->SetOffsetZeroValue(0.0);
    struct Case
    {
        int storedLength;
        bool read;
    };
    const Case cases[] = { { 0, false }, { 235, false }, { 6, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLength);
        mScope.Device().mScriptedAnswers[14] = BLEInterfaceTestNs::Size16(c.storedLength);
        EXPECT_EQ(mWireless->RestoreUserCalForChannel(0), c.read);
    }
    EXPECT_DOUBLE_EQ(calibrated->GetOffsetZeroValue(), 1.5);
    // A sensor without ranges gets no range record.
    ASSERT_TRUE(mWireless->SaveUserCalsToDevice());
    EXPECT_TRUE(mScope.Device().NvrRecord(20).isEmpty());

    // An entry for a measurement the sensor lacks stops the walk.
    TalvoBLEDriver* driver = mWireless->GetBLEDriver();
    ASSERT_NE(driver, nullptr);
    const QByteArray unknown = QByteArray("\x02\x07", 2) + BLEInterfaceTestNs::Float32(2.5f);
    ASSERT_TRUE(driver->DoBurstWriteTransfer(unknown.constData(), unknown.size()));
    EXPECT_FALSE(mWireless->RestoreUserCalForChannel(0));
    EXPECT_FALSE(mWireless->RestoreUserCalForChannel(5));
}

TEST(BLEInterfaceServices, TaringAChargeSensorReadsItsNewZeroWhenItHasSettled)
{
    SimTalvoDevice charge(QStringLiteral("Charge 000-007>i"));
    WirelessTestScope scope(QByteArray(), R"(
  <Interface ID="1068" NameTag="WirelessCharge">
   <Channel ID="0" Type="Wireless" SensorID="9001"/>
  </Interface>)");
    BLEInterface* wireless = scope.AddDevice(charge);
    ASSERT_NE(wireless, nullptr);
    ASSERT_EQ(int(wireless->GetInterfaceType()), 1068);
    ASSERT_TRUE(scope.Connect(*wireless, QStringLiteral("Charge 000-007")));
    TalvoHardware& hub = scope.Hub();
    const auto reads = [&charge]() { return charge.Commands().count(5); };
    const int before = reads();
    ASSERT_TRUE(wireless->TareSensor(0));
    EXPECT_TRUE(charge.Commands().contains(55));
    // Nobody waits the 500 ms: a poll after them reads the new zero, once.
    hub.PollForConnections();
    EXPECT_EQ(reads(), before);
    scope.Advance(500);
    hub.PollForConnections();
    EXPECT_EQ(reads(), before + 1);
    scope.Advance(1000);
    hub.PollForConnections();
    EXPECT_EQ(reads(), before + 1);
}

TEST_F(BLEInterfaceTest, ConstantsKeptInTheDeviceRoundTrip)
{
    EXPECT_TRUE(mWireless->WriteConstantValueToSensor(2.75));
    double value = 0.0;
    EXPECT_TRUE(mWireless->ReadConstantValueFromSensor(value));
    EXPECT_DOUBLE_EQ(value, 2.75);
    EXPECT_TRUE(mWireless->RemoveConstantValueFromSensor());
    mWireless->ConnectToHardware(QString());
    EXPECT_FALSE(mWireless->ReadConstantValueFromSensor(value));
}

namespace BLEInterfaceTestNs {

// The whole road: the simulated device's samples pass the driver, the
// wireless interface and the hub's sensor into the run's data set. With
// threaded delivery the device's notifications arrive on a thread of their
// own, as a radio's do.
void RecordFromDevice(bool threaded)
{
    ZStagingFolder staging;
    ASSERT_TRUE(staging.IsValid());
    staging.Reset();
    WirelessTestScope scope;
    if (threaded)
        scope.Device().StartDeliveryThread();
    TalvoHardware& hub = scope.Hub();
    ZDataParameterManager::Start();
    ZData::StartRepository();
    {
        BLEInterface* wireless = scope.AddDevice(scope.Device());
        ASSERT_NE(wireless, nullptr);
        ASSERT_TRUE(scope.Connect(*wireless, kName));
        const Drovek::SensorCollection sensors = wireless->GetSensors();
        ASSERT_EQ(sensors.size(), 1);
        auto* sensor = dynamic_cast<TalvoSensor*>(sensors.first());
        ASSERT_NE(sensor, nullptr);
        TalvoMeasurement* temperature = sensor->FindMeasurement(1);
        ASSERT_NE(temperature, nullptr);
        auto* source = dynamic_cast<ZSensorMeasurement*>(
            ZDataRepository::Instance()->GetSensorMeasurement(temperature->GetEUID()));
        ASSERT_NE(source, nullptr);

        const ExperimentUID run(QUuid::createUuid());
        source->StartCollectingData(run, ZData::DataParameter::DataGroup::Run, 1,
            ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue, true);
        ASSERT_EQ(hub.StartSampling(false), 0);
        scope.Device().EmitSamples(0, 2); // 16 ramp samples: 0 .. 15 counts
        scope.Device().WaitUntilDelivered();
        hub.PollForData();
        scope.Device().EmitSamples(0, 1);
        scope.Device().WaitUntilDelivered();
        hub.PollForData();

        ZDataSet* set = source->GetCurrentDataSet();
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->GetDataSizeFullAccess(), 24u);
        for (unsigned int index = 0; index < set->GetDataSizeFullAccess(); ++index) {
            ZDataValue time;
            ZDataValue value;
            set->GetIndependentValueAtIndexFullAccess(index, time);
            set->GetDataAtIndexFullAccess(index, value);
            EXPECT_NEAR(time.GetNumber(), 0.1 * index, 1e-9) << index;
            EXPECT_NEAR(value.GetNumber(), 0.01 * index, 1e-9) << index;
        }
        hub.StopSampling(true, false);
        source->StopCollectingData(2.4);
    }
    ZData::StopRepository();
    ZDataParameterManager::Stop();
}

} // namespace BLEInterfaceTestNs

TEST(BLEInterfaceRecording, SamplesFromTheDeviceReachTheRunsDataSet)
{
    BLEInterfaceTestNs::RecordFromDevice(false);
}

TEST(BLEInterfaceRecording, SamplesDeliveredOnTheRadiosThreadReachTheRunsDataSet)
{
    BLEInterfaceTestNs::RecordFromDevice(true);
}
