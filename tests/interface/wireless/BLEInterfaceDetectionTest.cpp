// Sensors of a wireless adapter follow the IDs its device reports, and the
// reported and assigned IDs travel through the experiment file.

#include "wireless/WirelessTestScope.h"

#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IHardwareAccessory.h"
#include "interface/api/IInterfaceChannel.h"
#include "interface/hub/TalvoTriggerState.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterface.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

namespace BLEInterfaceDetectionTestNs {

const QString kAdapterName = QStringLiteral("Adapter 000-004");

// A connected wireless adapter (type 1024) whose device reports sensor 9001
// on its first port.
class BLEAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mAdapter.mSensorIds = { 9001, 0, 0, 0 };
        mWireless = mScope.AddDevice(mAdapter);
        ASSERT_NE(mWireless, nullptr);
        ASSERT_EQ(int(mWireless->GetInterfaceType()), 1024);
        ASSERT_TRUE(mScope.Connect(*mWireless, kAdapterName));
    }

    Drovek::ISensor* SensorOn(int channel) const
    {
        const Drovek::InterfaceChannelCollection channels = mWireless->Channels();
        return channel < channels.size() ? channels.at(channel)->GetSensor() : nullptr;
    }

    // Declared before the scope: the device outlives the hub's link to it.
    SimTalvoDevice mAdapter { QStringLiteral("Adapter 000-004>0") };
    WirelessTestScope mScope;
    BLEInterface* mWireless = nullptr;
};

} // namespace BLEInterfaceDetectionTestNs

using BLEInterfaceDetectionTestNs::BLEAdapterTest;

TEST_F(BLEAdapterTest, ReportedSensorsComeAndGo)
{
    ASSERT_NE(SensorOn(0), nullptr);
    EXPECT_EQ(SensorOn(0)->GetSensorID(), 9001);
    EXPECT_EQ(SensorOn(1), nullptr);
    EXPECT_EQ(mWireless->GetSensorIDs(), QVector<int>({ 9001, 0, 0 }));

    TalvoHardware& hub = mScope.Hub();
    LvTest::ZEventSpy removed(hub.SensorRemoved);
    LvTest::ZEventSpy added(hub.SensorAdded);
    // Unplugged: a sensor without data goes.
    mWireless->OnRecvSensorID(0, 0);
    hub.PollForConnections();
    EXPECT_EQ(SensorOn(0), nullptr);
    EXPECT_EQ(removed.Count(), 1);
    // Plugged into the second port.
    mWireless->OnRecvSensorID(1, 9001);
    hub.PollForConnections();
    ASSERT_NE(SensorOn(1), nullptr);
    EXPECT_EQ(SensorOn(1)->GetSensorID(), 9001);
    EXPECT_EQ(added.Count(), 1);
    // Reports for ports the device does not have are dropped.
    mWireless->OnRecvSensorID(3, 9001);
    mWireless->OnRecvSensorID(-1, 9001);
    EXPECT_EQ(mWireless->GetSensorIDs(), QVector<int>({ 0, 9001, 0 }));
}

TEST_F(BLEAdapterTest, TheGenericIdKeepsASensorOfItsGroup)
{
    Drovek::ISensor* sensor = SensorOn(0);
    ASSERT_NE(sensor, nullptr);
    mWireless->OnRecvSensorID(0, 221);
    mScope.Hub().PollForConnections();
    EXPECT_EQ(SensorOn(0), sensor);
    EXPECT_EQ(mWireless->GetSensorIDs().at(0), 9001);
}

TEST_F(BLEAdapterTest, ASensorSetByHandWaitsForTheDevice)
{
    TalvoHardware& hub = mScope.Hub();
    const Drovek::InterfaceChannelCollection channels = mWireless->Channels();
    ASSERT_EQ(channels.size(), 3);
    Drovek::ISensor* manual
        = mWireless->AddSensor(Drovek::InterfaceChannelCollection { channels.at(2) }, 9001, true, false);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(mWireless->GetSensorIDs().at(2), 9001);

    // An empty report does not take it away.
    mWireless->OnRecvSensorID(2, 0);
    EXPECT_EQ(mWireless->GetSensorIDs().at(2), 9001);
    hub.PollForConnections();
    EXPECT_EQ(SensorOn(2), manual);

    // The device confirms it: connected on the next poll, once.
    LvTest::ZEventSpy connected(hub.SensorConnected);
    mWireless->OnRecvSensorID(2, 9001);
    hub.PollForConnections();
    ASSERT_EQ(connected.Count(), 1);
    EXPECT_EQ(connected.First().args.mSensor, manual);
    hub.PollForConnections();
    EXPECT_EQ(connected.Count(), 1);

    // Now an empty report counts.
    mWireless->OnRecvSensorID(2, 0);
    EXPECT_EQ(mWireless->GetSensorIDs().at(2), 0);
}

TEST_F(BLEAdapterTest, SeveralConfirmedSensorsAreEachAnnouncedOnce)
{
    TalvoHardware& hub = mScope.Hub();
    const Drovek::InterfaceChannelCollection channels = mWireless->Channels();
    ASSERT_EQ(channels.size(), 3);
    for (int channel : { 1, 2 })
        ASSERT_NE(mWireless->AddSensor(
                      Drovek::InterfaceChannelCollection { channels.at(channel) }, 9001, true, false),
            nullptr);
    LvTest::ZEventSpy connected(hub.SensorConnected);
    mWireless->OnRecvSensorID(1, 9001);
    mWireless->OnRecvSensorID(2, 9001);
    hub.PollForConnections();
    ASSERT_EQ(connected.Count(), 2);
    EXPECT_EQ(connected.At(0).args.mSensor, SensorOn(1));
    EXPECT_EQ(connected.At(1).args.mSensor, SensorOn(2));
    hub.PollForConnections();
    EXPECT_EQ(connected.Count(), 2);
}

TEST_F(BLEAdapterTest, ASensorRemovedByHandIsNotAddedBack)
{
    const Drovek::InterfaceChannelCollection channels = mWireless->Channels();
    ASSERT_NE(SensorOn(0), nullptr);
    EXPECT_TRUE(mWireless->RemoveSensor(channels.at(0), false, false, nullptr));
    EXPECT_EQ(mWireless->GetSensorIDs().at(0), 0);
    mScope.Hub().PollForConnections();
    EXPECT_EQ(SensorOn(0), nullptr);
    EXPECT_FALSE(mWireless->RemoveSensor(nullptr, false, false, nullptr));
}

TEST_F(BLEAdapterTest, AdapterPeriodsAreWholeMilliseconds)
{
    auto* sensor = dynamic_cast<TalvoSensor*>(SensorOn(0));
    ASSERT_NE(sensor, nullptr);
    EXPECT_DOUBLE_EQ(mWireless->ValidateSamplePeriod(sensor, 0.0004, false), 0.001);
    EXPECT_DOUBLE_EQ(mWireless->ValidateSamplePeriod(sensor, 0.0123456, false), 0.012);
    EXPECT_DOUBLE_EQ(mWireless->ValidateSamplePeriod(sensor, 0.0, false), 0.0);
}

TEST_F(BLEAdapterTest, TheAdaptersTriggerBlockCarriesLevelWindowAndControl)
{
    auto* sensor = dynamic_cast<TalvoSensor*>(SensorOn(0));
    ASSERT_NE(sensor, nullptr);
    sensor->SetSamplePeriod(0.01);
    TalvoTriggerState& state = mScope.Hub().TriggerState();
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray block;
        for (int value : values)
            block.append(char(value));
        return block;
    };

    // On the raw counts: level 100, 1 s before and 0.5 s after at 0.01 s.
    state.SetMode(ZData::TriggerMode::PositiveEdge, sensor->FindMeasurement(0), true, 100.0, 1.0, 0.5);
    mScope.TakeCommandWrites(1, &mAdapter);
    mScope.TakeCommandWrites(15, &mAdapter);
    ASSERT_TRUE(mWireless->SetupHardwareTrigger());
    const auto config = mScope.TakeCommandWrites(1, &mAdapter);
    ASSERT_EQ(config.size(), 1);
    EXPECT_EQ(config[0].mData, bytes({ 0xE8, 0x03, 0, 0, 1, 1 })); // 1,000 us, 1 byte, reset
    auto spi = mScope.TakeCommandWrites(15, &mAdapter);
    ASSERT_EQ(spi.size(), 2);
    EXPECT_EQ(spi[0].mChannel, 1);
    EXPECT_EQ(spi[0].mData, bytes({ 0, 0x0A }));
    EXPECT_EQ(spi[1].mData, bytes({ 0, 100, 0, 100, 0, 50, 0, 0xFF, 0xFF, 0x30, 0 }));
    EXPECT_TRUE(state.IsUsingHardwareTrigger());

    // A computed measurement has no raw index: the block says "no trigger",
    // and the trigger still counts as armed.
    state.SetMode(ZData::TriggerMode::NegativeEdge, sensor->FindMeasurement(1), true, 1.0, 1.0, 0.5);
    ASSERT_TRUE(mWireless->SetupHardwareTrigger());
    EXPECT_TRUE(mScope.TakeCommandWrites(1, &mAdapter).isEmpty());
    spi = mScope.TakeCommandWrites(15, &mAdapter);
    ASSERT_EQ(spi.size(), 2);
    EXPECT_EQ(spi[1].mData, bytes({ 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0 }));
    EXPECT_TRUE(state.IsUsingHardwareTrigger());
}

TEST_F(BLEAdapterTest, FactoryCalibrationIsReadFromTheWiredSensor)
{
    mScope.TakeCommandWrites(15, &mAdapter);
    QVector<double> values;
    // 16 points are 256 bytes, of which the command gives the low byte only.
    ASSERT_TRUE(mWireless->ReadSensorFactoryCalData(0, 16, values));
    EXPECT_EQ(values.size(), 64);
    const auto spi = mScope.TakeCommandWrites(15, &mAdapter);
    ASSERT_EQ(spi.size(), 16);
    EXPECT_EQ(spi[0].mData, QByteArray("\x10\xCB\x01\x00\x00", 5));
}

TEST(BLEInterfacePersistence, RequestedIdsAndVirtualNamesRoundTrip)
{
    WirelessTestScope scope;
    TalvoHardware& hub = scope.Hub();
    auto* first = dynamic_cast<BLEInterface*>(hub.AddInterfaceIfNotExists(
        ZData::InterfaceType::Enum(1024), ZData::InterfaceSubType::NoSubType, QString(), false, false));
    ASSERT_NE(first, nullptr);
    const Drovek::InterfaceChannelCollection channels = first->Channels();
    ASSERT_EQ(channels.size(), 3);
    first->AddSensor(Drovek::InterfaceChannelCollection { channels.at(1) }, 9001, true, false);

    struct Case
    {
        const char* name;
        bool written;
    };
    const Case cases[] = { { "x001", true }, { "040-512", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->SetVirtualDeviceName(QLatin1String(c.name));
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("Interface"));
        document.appendChild(element);
        ASSERT_TRUE(first->Save(element));
        EXPECT_EQ(element.hasAttribute(QStringLiteral("VirtualDeviceName")), c.written);
        QStringList requested;
        for (QDomElement channel = element.firstChildElement(QStringLiteral("Channel")); !channel.isNull();
             channel = channel.nextSiblingElement(QStringLiteral("Channel")))
            requested.append(channel.attribute(QStringLiteral("RequestedID"), QStringLiteral("-")));
        EXPECT_EQ(requested, QStringList({ "-", "9001", "-" }));
    }

    // Opening sets the saved IDs; an unreadable one reads as 0.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(R"(<Interface Type="1024" VirtualDeviceName="x007">
        <Channel Index="0" RequestedID="9001"/><Channel Index="2" RequestedID="abc"/></Interface>)")));
    QDomElement element = document.documentElement();
    auto* second = dynamic_cast<BLEInterface*>(hub.AddInterfaceIfNotExists(
        ZData::InterfaceType::Enum(1024), ZData::InterfaceSubType::NoSubType, QString(), false, false));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_TRUE(second->Open(element));
    EXPECT_EQ(second->GetName(), QStringLiteral("x007"));
    EXPECT_TRUE(second->HasVirtualDeviceName());
    EXPECT_EQ(second->GetSensorIDs(), QVector<int>({ 9001, 0, 0 }));
}

TEST(BLEInterfacePersistence, ACartKeepsItsAccessoriesInTheFile)
{
    WirelessTestScope scope(QByteArray(), R"(
  <Interface ID="1029" NameTag="Cart">
   <Channel ID="0" Type="Wireless" SensorID="9001"/>
   <Channel ID="1" Type="Output" OutputType="7" NameTag="Fan"/>
  </Interface>)");
    TalvoHardware& hub = scope.Hub();
    LvTest::ZEventSpy added(hub.AccessoryAdded);
    auto* cart = dynamic_cast<BLEInterface*>(hub.AddInterfaceIfNotExists(
        ZData::InterfaceType::Enum(1029), ZData::InterfaceSubType::Enum(1), QString(), false, false));
    ASSERT_NE(cart, nullptr);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(R"(<Interface Type="1029" SubType="1">
        <HWAccessory AccessoryDeviceType="2"/><HWAccessory AccessoryDeviceType="2"/>
        <HWAccessory AccessoryDeviceType="4"/><HWAccessory AccessoryDeviceType="9"/></Interface>)")));
    QDomElement opened = document.documentElement();
    ASSERT_TRUE(cart->Open(opened));
    // The second type-2 element replaces the first; both announce it.
    EXPECT_EQ(added.Count(), 2);
    QList<int> types;
    for (Drovek::IHardwareAccessory* accessory : cart->GetAccessories(Drovek::AccessoryDeviceType::None))
        types.append(accessory->GetAccessoryDeviceType());
    EXPECT_EQ(types, QList<int>({ 1, 2, 4 }));
    // The fan on the last channel was there first.
    EXPECT_EQ(cart->GetAccessoryDeviceType(), Drovek::AccessoryDeviceType::Fan);

    QDomDocument saved;
    QDomElement element = saved.createElement(QStringLiteral("Interface"));
    saved.appendChild(element);
    ASSERT_TRUE(cart->Save(element));
    QStringList written;
    for (QDomElement accessory = element.firstChildElement(QStringLiteral("HWAccessory"));
         !accessory.isNull(); accessory = accessory.nextSiblingElement(QStringLiteral("HWAccessory")))
        written.append(accessory.attribute(QStringLiteral("AccessoryDeviceType")));
    EXPECT_EQ(written, QStringList({ "2", "4" }));
}
