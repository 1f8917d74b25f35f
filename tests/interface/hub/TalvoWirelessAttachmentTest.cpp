// Wireless devices at the hub: kinds of Bluetooth serial devices by name,
// the four-port device's sensor-ID map, the scans, cart qualifiers, colours
// and matching.

#include "hub/HubTestScope.h"
#include "wireless/WirelessTestScope.h"

#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/api/NamedConnection.h"
#include "interface/hub/TalvoBLEDriverSensorIDAcquirer.h"

#include <gtest/gtest.h>

TEST(TalvoWirelessAttachment, BluetoothSerialDevicesAreKnownByWordsInTheirNames)
{
    struct Case
    {
        const char* name;
        int type;
    };
    const Case cases[] = {
        { "pellion 2 #4", 17 },
        { "My FULGOLINK", 16 },
        { "Spectrometer-Polarimeter", 20 },
        { "Polarimeter 12", 21 },
        { "Quenby", 22 },
        { "Sembrin-001", 1025 },
        { "ADAM scale", 29 },
        { "Pellion FulgoLink", 17 },
        { "Headset", 0 },
        { "", 0 },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(int(IfaceTypeFromBluetoothName(QString::fromLatin1(entry.name))), entry.type) << entry.name;
}

TEST(TalvoWirelessAttachment, TheSensorIdMapNeedsADeviceOfTheFourPortType)
{
    TalvoBLEDriverSensorIDAcquirer acquirer;
    EXPECT_FALSE(acquirer.AcquireChannelMap(nullptr));
    EXPECT_FALSE(acquirer.ReleaseDriver());

    // A driver without a four-port device behind it: no map at all.
    TalvoBLEDriver driver;
    acquirer.SetDriver(&driver);
    EXPECT_EQ(acquirer.GetNumChannels(), 0);
    EXPECT_EQ(acquirer.GetChannelSensorID(0), -1);
    acquirer.OnRecvSensorID(2, 5000);
    EXPECT_FALSE(acquirer.GetChannelMapAcquired());
    EXPECT_TRUE(acquirer.ReleaseDriver());
}

TEST(TalvoWirelessAttachment, ScansStartOnThePlatformRadioWhenNoDongleIsThere)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    EXPECT_TRUE(hub.StartBluetoothDiscovery());
    EXPECT_EQ(scope.Scanner().mStarts, 1);
    scope.Scanner().mStartAnswer = false;
    EXPECT_FALSE(hub.StartBluetoothDiscovery());
    EXPECT_TRUE(hub.StopBluetoothDiscovery());
    EXPECT_EQ(scope.Scanner().mStops, 1);
    EXPECT_TRUE(hub.IsBLEOnAndAuthorized());

    EXPECT_FALSE(hub.RequiresBluetoothDiscoveryWhenNotSampling());
    scope.AddScripted(24, "standard");
    EXPECT_TRUE(hub.RequiresBluetoothDiscoveryWhenNotSampling());
}

TEST(TalvoWirelessAttachment, CartsShowColourWordsUntilTwoShareAColour)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    const auto cart = [&hub](int colour) {
        auto* made = dynamic_cast<ScriptedInterface*>(
            hub.AddInterface(ZData::InterfaceType::Enum(1029), ZData::InterfaceSubType::Enum(colour)));
        EXPECT_NE(made, nullptr);
        return made;
    };
    ScriptedInterface* red = cart(1);
    ScriptedInterface* blue = cart(2);
    ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(
        red->GetQualifiedName(), texts->GetLocalizedInterfaceName(QStringLiteral("KinecartRedQualifier")));
    EXPECT_EQ(
        blue->GetQualifiedName(), texts->GetLocalizedInterfaceName(QStringLiteral("KinecartBlueQualifier")));
    // A red and a blue cart draw in their own colours.
    ZColor colour(0u);
    ASSERT_TRUE(red->GetPreferredMeasurementColor(colour));
    EXPECT_EQ(colour, ZColor(0xFFFF0000u));
    ASSERT_TRUE(blue->GetPreferredMeasurementColor(colour));
    EXPECT_EQ(colour, ZColor(0xFF0000FFu));

    // A second red cart: the carts are numbered within their colour.
    ScriptedInterface* second = cart(1);
    EXPECT_EQ(red->GetQualifiedName(), "1");
    EXPECT_EQ(second->GetQualifiedName(), "2");
    EXPECT_EQ(blue->GetQualifiedName(), "1");

    // The best match among unconnected carts of equal score is the first.
    red->mConnected = false;
    second->mConnected = false;
    EXPECT_EQ(hub.GetBestKinecartMatch(
                  ZData::InterfaceSubType::Enum(1), QString(), Drovek::AccessoryDeviceType::Enum(0)),
        red);
    // A cart reached by the name wins at once.
    blue->mPortName = QStringLiteral("Cart 123-456");
    EXPECT_EQ(hub.GetBestKinecartMatch(ZData::InterfaceSubType::Enum(1), QStringLiteral("Cart 123-456"),
                  Drovek::AccessoryDeviceType::Enum(0)),
        blue);
}

TEST(TalvoWirelessAttachment, WirelessInterfacesWithoutADeviceGetVirtualNamesShownAsTheirQualifiers)
{
    WirelessTestScope scope;
    TalvoHardware& hub = scope.Hub();
    Drovek::IInterface* first = hub.AddInterfaceIfNotExists(
        ZData::InterfaceType::Enum(1025), ZData::InterfaceSubType::NoSubType, QString(), true, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDeviceName(), "xxx-001");
    EXPECT_TRUE(first->HasVirtualDeviceName());
    EXPECT_EQ(hub.GetVirtualWirelessNameCounter(), 2);

    Drovek::IInterface* second = hub.AddInterfaceIfNotExists(
        ZData::InterfaceType::Enum(1025), ZData::InterfaceSubType::NoSubType, QString(), true, false);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // Two wireless sensors show their device IDs, not letters.
    EXPECT_EQ(first->GetQualifiedName(), "xxx-001");
    EXPECT_EQ(second->GetQualifiedName(), "xxx-002");
}

TEST(TalvoWirelessAttachment, ConnectionsForNoInterfaceListOnlyTheRadiosDevices)
{
    HubTestScope scope;
    BLEDeviceInfo device;
    device.mName = QStringLiteral("Temp 123-456");
    device.mInterfaceType = 1025;
    device.mInterfaceSubType = 3;
    device.mRSSI = -60;
    device.mDistance = 1.5;
    device.mConnected = true;
    device.mNameFlag0 = true;
    scope.Scanner().mDevices.append(device);

    QVector<Drovek::NamedConnection> connections;
    scope.Hub().GetSerialPortStrings(nullptr, connections);
    ASSERT_EQ(connections.size(), 1);
    const Drovek::NamedConnection& entry = connections.first();
    EXPECT_EQ(entry.mName, "Temp 123-456");
    EXPECT_EQ(entry.mInterfaceType, 1025);
    EXPECT_EQ(entry.mAdvertisedValue, 3);
    EXPECT_EQ(entry.mSignalStrength, -60);
    EXPECT_DOUBLE_EQ(entry.mDistance, 1.5);
    EXPECT_TRUE(entry.mFirstFlag);
    EXPECT_TRUE(entry.mInUse);
    EXPECT_TRUE(entry.mAdvertisedFlag);
}
