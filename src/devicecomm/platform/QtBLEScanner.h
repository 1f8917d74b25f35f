#pragma once

#include "devicecomm/ble/ZBLEScanner.h"

#include <memory>

class QtBLEScannerPrivate;

// The platform Bluetooth LE radio through Qt Bluetooth (BlueZ): discovery of
// advertising devices, decoded by name, and their links. Every Qt Bluetooth
// object lives on the scanner's own BLE thread; callers on other threads
// only post work to it and wait for the result with a time-out.
class QtBLEScanner : public ZBLEScanner
{
public:
    QtBLEScanner();
    ~QtBLEScanner() override;

    bool StartScan() override;
    bool StopScan() override;
    // Advertising a name needs a peripheral role that the desktop stack does
    // not give an unprivileged program.
    bool DoSyncAdvert(const QString& name) override;
    void GetAvailableDevices(QVector<BLEDeviceInfo>& list) override;
    bool IsBLEOnAndAuthorized() override;

private:
    friend class QtBLEScannerPrivate;
    std::unique_ptr<QtBLEScannerPrivate> d;
};
