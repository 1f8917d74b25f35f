#pragma once

#include "devicecomm/ble/BLEDeviceInfo.h"

#include <QString>
#include <QVector>

class IBLEDevice;

// A radio's scanner with its list of devices seen. The platform scanner is
// reached through GetInstance; a second radio (the USB dongle) registers
// itself with SetDongleInstance, and drivers ask it after the platform one.
class IBLEScanner
{
public:
    virtual ~IBLEScanner() = default;

    virtual bool StartScan() = 0;
    virtual bool StopScan() = 0;
    virtual bool IsScanning() = 0;
    virtual bool DoSyncAdvert(const QString& name) = 0;
    virtual void GetAvailableDevices(QVector<BLEDeviceInfo>& list) = 0;
    // Marks the first device of that exact name claimed and returns it; null
    // when none is listed.
    virtual IBLEDevice* GetBLEDevice(const QString& name) = 0;
    virtual void Reset() = 0;
    virtual void Sleep() = 0;
    virtual void Resume() = 0;
    // Deletes one device, or every device with null.
    virtual void ClearDeviceList(IBLEDevice* device) = 0;
    virtual bool IsBLEOnAndAuthorized() { return true; }

    // The platform scanner, created on first use unless one was registered.
    static IBLEScanner* GetInstance();
    // Deletes the platform scanner (or the registered one) and clears it.
    static void FreeInstance();
    // Registers the scanner that GetInstance returns, taking ownership; used
    // where the process brings its own radio. Null frees and clears it.
    static void SetInstance(IBLEScanner* scanner);
    // The second radio's scanner, not owned; null while none is registered.
    static IBLEScanner* GetDongleInstance();
    static void SetDongleInstance(IBLEScanner* scanner);
};
