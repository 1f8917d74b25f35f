#pragma once

#include "devicecomm/ble/IBLEScanner.h"

#include <QMutex>

#include <atomic>
#include <memory>
#include <vector>

// The common part of every radio's scanner: the list of devices seen (owned),
// their expiry, claims and the sleep/resume of scanning. A radio adds its
// discovery and the listing of its devices.
class ZBLEScanner : public IBLEScanner
{
public:
    ZBLEScanner();
    ~ZBLEScanner() override;

    bool StartScan() override;
    bool StopScan() override;
    bool IsScanning() override { return mScanning.load(); }
    IBLEDevice* GetBLEDevice(const QString& name) override;
    void Reset() override;
    void Sleep() override;
    void Resume() override;
    void ClearDeviceList(IBLEDevice* device) override;

protected:
    // Drops unclaimed devices that fell silent and renews connected ones.
    // The caller holds mMutex.
    void RemoveExpiredDevices();
    // The listing of a radio: under the lock, expiry, then every device from
    // the last to the first into `list`, sorted by name.
    void ListDevicesLocked(QVector<BLEDeviceInfo>& list, bool connectedFromLink);
    // Appends a device found by the radio (under the lock).
    void AddDevice(std::unique_ptr<IBLEDevice> device);
    // The listed device of that exact display name, or null (caller locks).
    IBLEDevice* FindDeviceLocked(const QString& name) const;

    QMutex mMutex;
    std::vector<std::unique_ptr<IBLEDevice>> mDevices;
    std::atomic<bool> mScanning { false };
    std::atomic<bool> mResumeScan { false };
};
