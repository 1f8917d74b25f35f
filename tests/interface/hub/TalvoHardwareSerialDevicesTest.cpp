// Serial devices reaching the hub: balance ports by their identifiers, and
// the maker's USB-to-serial bridge, which the hub wraps in a serial port of
// its own.

#include "hub/HubTestScope.h"
#include "interfaces/WiredTestScope.h"

#include "devicecomm/serial/ISerialPort.h"
#include "devicecomm/serial/USBToSerialDriver.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

namespace TalvoHardwareSerialDevicesTestNs {

// A port that only tells its identifier.
class IdentifiedPort : public ISerialPort
{
public:
    explicit IdentifiedPort(const QString& identifier)
        : mIdentifier(identifier)
    { }
    QString GetDeviceID() override { return mIdentifier; }
    bool ReadData(void*, int, int* got, int) override
    {
        if (got != nullptr)
            *got = 0;
        return false;
    }
    bool WriteData(const void*, int) override { return false; }

private:
    QString mIdentifier;
};

} // namespace TalvoHardwareSerialDevicesTestNs

using TalvoHardwareSerialDevicesTestNs::IdentifiedPort;

TEST(TalvoHardwareSerialDevices, BalancePortsAreKnownByTheirIdentifiers)
{
    struct Case
    {
        const char* identifier;
        int type; // 0: ignored
    };
    const Case cases[] = {
        { "FTDIBUS\\COMPORT&VID_0403&PID_6001", 18 },
        { "FTDIBUS\\COMPORT&VID_0403&PID_6015", 18 },
        { "USB\\VID_1A86&PID_7523\\5&1234", 29 },
        { "FTDIBUS\\COMPORT&VID_0403&PID_6001\\0000", 0 }, // FTDI is compared exactly
        { "usb\\vid_1a86&pid_7523", 0 }, // and CH340 case-sensitively
        { "USB\\VID_2341&PID_0043", 0 },
    };
    for (const Case& entry : cases) {
        HubTestScope scope;
        TalvoHardware& hub = scope.Hub();
        IdentifiedPort port(QString::fromLatin1(entry.identifier));
        LvTest::ZEventSpy spy(hub.InterfaceAdded);
        EXPECT_TRUE(hub.OnDeviceAdded(&port)) << entry.identifier;
        const int added = spy.Count();
        if (entry.type == 0) {
            EXPECT_EQ(added, 0) << entry.identifier;
            EXPECT_TRUE(hub.GetInterfaces().isEmpty()) << entry.identifier;
        } else {
            EXPECT_EQ(added, 1) << entry.identifier;
            ASSERT_EQ(hub.GetInterfaces().size(), 1) << entry.identifier;
            EXPECT_EQ(int(hub.GetInterfaces().first()->GetInterfaceType()), entry.type) << entry.identifier;
        }
    }
    HubTestScope scope;
    EXPECT_FALSE(scope.Hub().OnDeviceAdded(static_cast<ISerialPort*>(nullptr)));
}

TEST(TalvoHardwareSerialDevices, TheUsbSerialBridgeBecomesAPortOfTheHubUntilItLeaves)
{
    WiredTestScope scope;
    LvTest::SimKestromDevice& bridge = scope.Plug(256);
    scope.Scan();
    ASSERT_EQ(scope.Hub().GetSerialBridgePorts().size(), 1);
    auto* port = dynamic_cast<USBToSerialDriver*>(scope.Hub().GetSerialBridgePorts().first());
    ASSERT_NE(port, nullptr);
    EXPECT_NE(port->GetUsbDriver(), nullptr);
    // No older analog interface answers on it: the hub makes no interface.
    EXPECT_TRUE(scope.Hub().GetInterfaces().isEmpty());

    scope.Unplug(bridge);
    scope.Scan();
    EXPECT_TRUE(scope.Hub().GetSerialBridgePorts().isEmpty());
}
