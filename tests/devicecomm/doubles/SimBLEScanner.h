#pragma once

#include "devicecomm/ble/ZBLEScanner.h"

class SimBLEDevice;
class SimTalvoDevice;

// A scanner whose radio is the test: Advertise hands it an advertisement of a
// simulated device, exactly as a radio's advertisement handler would.
class SimBLEScanner : public ZBLEScanner
{
public:
    bool DoSyncAdvert(const QString&) override { return false; }
    void GetAvailableDevices(QVector<BLEDeviceInfo>& list) override;

    // Decodes the device's advertised name; adds the device or refreshes it.
    // Null when the name does not decode.
    SimBLEDevice* Advertise(SimTalvoDevice& model, int rssi = -60, int txPower = 0);
    int DeviceCount();
};
