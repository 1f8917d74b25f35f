#include "devicecomm/ble/ZBLEScanner.h"

#include "base/timers/ZSystemUtility.h"
#include "devicecomm/ble/IBLEDevice.h"
#include "doubles/SimBLEDevice.h"
#include "doubles/SimBLEScanner.h"
#include "doubles/SimTalvoDevice.h"

#include <gtest/gtest.h>

#include <atomic>

namespace ZBLEScannerTestNs {

std::atomic<quint64> gNowUs { 1000000000 };

quint64 Now()
{
    return gNowUs.load();
}

void AdvanceMs(quint64 ms)
{
    gNowUs += ms * 1000;
}

// A scanner over simulated devices with a clock the test advances.
class ZBLEScannerTest : public ::testing::Test
{
protected:
    void SetUp() override { ZSystemUtility::SetMonotonicClockSource(&Now); }
    void TearDown() override { ZSystemUtility::SetMonotonicClockSource(nullptr); }

    QStringList Listed()
    {
        QVector<BLEDeviceInfo> list;
        scanner.GetAvailableDevices(list);
        QStringList names;
        for (const auto& info : list)
            names << info.mName;
        return names;
    }

    SimTalvoDevice a { QStringLiteral("Temp 000-001>1") };
    SimTalvoDevice b { QStringLiteral("Force 000-002>K") };
    SimTalvoDevice c { QStringLiteral("Cart 000-003>5") };
    SimBLEScanner scanner;
};

} // namespace ZBLEScannerTestNs

using ZBLEScannerTestNs::ZBLEScannerTest;

TEST_F(ZBLEScannerTest, ListsDecodedDevicesSortedWithTheirSignal)
{
    ASSERT_NE(scanner.Advertise(b, -70), nullptr);
    ASSERT_NE(scanner.Advertise(a, -50), nullptr);
    scanner.Advertise(a, -60); // a refresh, not a second device
    SimTalvoDevice notOurs(QStringLiteral("Headphones"));
    EXPECT_EQ(scanner.Advertise(notOurs), nullptr);

    QVector<BLEDeviceInfo> list;
    scanner.GetAvailableDevices(list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].mName, QStringLiteral("Force 000-002"));
    EXPECT_EQ(list[0].mInterfaceType, 1034);
    EXPECT_EQ(list[1].mName, QStringLiteral("Temp 000-001"));
    EXPECT_EQ(list[1].mInterfaceType, 1025);
    EXPECT_EQ(list[1].mRSSI, -55);
    EXPECT_FALSE(list[1].mConnected);
    EXPECT_FALSE(list[1].mInUse);
}

TEST_F(ZBLEScannerTest, SilentDevicesExpireUnlessConnectedOrClaimed)
{
    scanner.Advertise(a);
    scanner.Advertise(b);
    SimBLEDevice* cart = scanner.Advertise(c);
    ASSERT_NE(scanner.GetBLEDevice(QStringLiteral("Force 000-002")), nullptr); // claimed
    ASSERT_TRUE(cart->Connect(5000));

    ZBLEScannerTestNs::AdvanceMs(5000);
    EXPECT_EQ(Listed().size(), 3); // 5,000 ms is not yet more than the expiry

    ZBLEScannerTestNs::AdvanceMs(1);
    EXPECT_EQ(Listed(), (QStringList { QStringLiteral("Cart 000-003"), QStringLiteral("Force 000-002") }));

    // A connected device silent for a minute stays listed; after its
    // disconnection it expires in the normal way.
    ZBLEScannerTestNs::AdvanceMs(60000);
    EXPECT_TRUE(Listed().contains(QStringLiteral("Cart 000-003")));
    cart->Disconnect();
    ZBLEScannerTestNs::AdvanceMs(5001);
    EXPECT_EQ(Listed(), QStringList { QStringLiteral("Force 000-002") });
}

TEST_F(ZBLEScannerTest, StartingAScanForgivesEarlierSilence)
{
    scanner.Advertise(a);
    ZBLEScannerTestNs::AdvanceMs(4000);
    scanner.StartScan();
    ZBLEScannerTestNs::AdvanceMs(4000);
    EXPECT_EQ(Listed().size(), 1);
}

TEST_F(ZBLEScannerTest, ClaimsByExactNameAndClearsDevices)
{
    IBLEDevice* first = scanner.Advertise(a);
    scanner.Advertise(b);
    EXPECT_EQ(scanner.GetBLEDevice(QStringLiteral("Temp 000-00")), nullptr);
    IBLEDevice* claimed = scanner.GetBLEDevice(QStringLiteral("Temp 000-001"));
    ASSERT_EQ(claimed, first);
    EXPECT_TRUE(claimed->mClaimed.load());

    scanner.ClearDeviceList(first);
    EXPECT_EQ(scanner.DeviceCount(), 1);
    scanner.GetBLEDevice(QStringLiteral("Force 000-002"));
    scanner.ClearDeviceList(nullptr); // claimed devices go too
    EXPECT_EQ(scanner.DeviceCount(), 0);
}

TEST_F(ZBLEScannerTest, SleepStopsAndResumeRestartsOnlyARunningScan)
{
    scanner.Sleep();
    scanner.Resume();
    EXPECT_FALSE(scanner.IsScanning());
    scanner.StartScan();
    scanner.Sleep();
    EXPECT_FALSE(scanner.IsScanning());
    scanner.Resume();
    EXPECT_TRUE(scanner.IsScanning());
}
