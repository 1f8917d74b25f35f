#pragma once

#include "devicecomm/ble/IBLEScanner.h"

// A radio scanner whose device list the test writes; it counts the hub's
// sleep and resume calls.
class ScriptedBLEScanner final : public IBLEScanner
{
public:
    bool StartScan() override
    {
        ++mStarts;
        return mStartAnswer;
    }
    bool StopScan() override
    {
        ++mStops;
        return true;
    }
    bool IsScanning() override { return false; }
    bool DoSyncAdvert(const QString&) override { return false; }
    void GetAvailableDevices(QVector<BLEDeviceInfo>& list) override { list += mDevices; }
    IBLEDevice* GetBLEDevice(const QString&) override { return nullptr; }
    void Reset() override { }
    void Sleep() override { ++mSleeps; }
    void Resume() override { ++mResumes; }
    void ClearDeviceList(IBLEDevice*) override { }

    QVector<BLEDeviceInfo> mDevices;
    int mSleeps = 0;
    int mResumes = 0;
    int mStarts = 0;
    int mStops = 0;
    bool mStartAnswer = true;
};
