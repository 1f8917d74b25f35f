#include "SimBLEScanner.h"

#include "SimBLEDevice.h"
#include "SimTalvoDevice.h"

#include <QMutexLocker>

void SimBLEScanner::GetAvailableDevices(QVector<BLEDeviceInfo>& list)
{
    QMutexLocker lock(&mMutex);
    ListDevicesLocked(list, false);
}

SimBLEDevice* SimBLEScanner::Advertise(SimTalvoDevice& model, int rssi, int txPower)
{
    QString display;
    int type = 0;
    int subType = 0;
    bool flag0 = false;
    bool flag1 = false;
    if (!IBLEDevice::ProcessName(model.mAdvertisedName, display, type, subType, flag0, flag1))
        return nullptr;
    QMutexLocker lock(&mMutex);
    if (IBLEDevice* known = FindDeviceLocked(display)) {
        known->mLastSeen.store(IBLEDevice::NowMs());
        known->mNameFlag0.store(flag0);
        known->mNameFlag1.store(flag1);
        known->SetRSSI(rssi, txPower);
        return static_cast<SimBLEDevice*>(known);
    }
    auto device = std::make_unique<SimBLEDevice>(model);
    device->mName = display;
    device->mInterfaceType = type;
    device->mInterfaceSubType = subType;
    device->mNameFlag0.store(flag0);
    device->mNameFlag1.store(flag1);
    device->mExpiryMs = 5000;
    device->SetRSSI(rssi, txPower);
    SimBLEDevice* raw = device.get();
    AddDevice(std::move(device));
    return raw;
}

int SimBLEScanner::DeviceCount()
{
    QMutexLocker lock(&mMutex);
    return int(mDevices.size());
}
