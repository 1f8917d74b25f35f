#include "devicecomm/platform/QtBLEScanner.h"

#include <gtest/gtest.h>

// Without a radio the scanner still starts and stops its BLE thread and lists
// nothing; discovery errors are only logged.
TEST(QtBLEScannerTest, RunsAndStopsItsThreadWithoutARadio)
{
    auto scanner = std::make_unique<QtBLEScanner>();
    QVector<BLEDeviceInfo> list;
    scanner->GetAvailableDevices(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(scanner->GetBLEDevice(QStringLiteral("Sim 000-001")), nullptr);
    EXPECT_FALSE(scanner->DoSyncAdvert(QStringLiteral("Sim 000-001")));
    EXPECT_TRUE(scanner->StartScan());
    EXPECT_TRUE(scanner->IsScanning());
    EXPECT_TRUE(scanner->StopScan());
    EXPECT_FALSE(scanner->IsScanning());
    scanner.reset();
}
