#include "devicecomm/platform/UsbDeviceDetector.h"

#include <gtest/gtest.h>

namespace UsbDeviceDetectorTestNs {

TEST(UsbDeviceDetectorTest, RegistrationRaisesTheFlagOnceAndStopEndsTheThread)
{
    {
        UsbDeviceDetector detector;
        EXPECT_EQ(IUsbDeviceDetector::Instance(), &detector);
        detector.StartUsbDeviceDetector();
        EXPECT_FALSE(detector.TakeDevicesChanged());
        detector.RegisterForDeviceNotifications();
        EXPECT_TRUE(detector.IsRunning());
        EXPECT_TRUE(detector.TakeDevicesChanged());
        detector.StopThread();
        EXPECT_FALSE(detector.IsRunning());
        EXPECT_FALSE(detector.TakeDevicesChanged());
        detector.RegisterForDeviceNotifications(); // restarts
        EXPECT_TRUE(detector.IsRunning());
    } // the destructor stops the running thread
    EXPECT_EQ(IUsbDeviceDetector::Instance(), nullptr);
}

TEST(UsbDeviceDetectorTest, WatchesTheListedDevicesInOrder)
{
    const auto devices = UsbDeviceDetector::WatchedDevices();
    ASSERT_EQ(devices.size(), 20);
    EXPECT_EQ(devices.first(), qMakePair(0x0945, 1));
    EXPECT_EQ(devices.at(11), qMakePair(0x0945, 256));
    EXPECT_EQ(devices.at(12), qMakePair(0x0547, 0x2131));
    EXPECT_EQ(devices.last(), qMakePair(0x8866, 0x8866));
}

} // namespace UsbDeviceDetectorTestNs
