#include "devicecomm/ble/ZBLEScanner.h"

#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/ble/IBLEDevice.h"

#include <QMutexLocker>

#include <algorithm>

ZBLEScanner::ZBLEScanner() = default;

ZBLEScanner::~ZBLEScanner()
{
    QMutexLocker lock(&mMutex);
    while (!mDevices.empty())
        mDevices.pop_back();
}

bool ZBLEScanner::StartScan()
{
    {
        QMutexLocker lock(&mMutex);
        const quint64 now = IBLEDevice::NowMs();
        for (const auto& device : mDevices) {
            device->mLastSeen.store(now);
            device->ResetRSSIHistory();
        }
    }
    mScanning.store(true);
    return true;
}

bool ZBLEScanner::StopScan()
{
    mScanning.store(false);
    QMutexLocker lock(&mMutex);
    return true;
}

IBLEDevice* ZBLEScanner::GetBLEDevice(const QString& name)
{
    QMutexLocker lock(&mMutex);
    IBLEDevice* device = FindDeviceLocked(name);
    if (device)
        device->mClaimed.store(true);
    return device;
}

IBLEDevice* ZBLEScanner::FindDeviceLocked(const QString& name) const
{
    for (const auto& device : mDevices) {
        if (device->mName == name)
            return device.get();
    }
    return nullptr;
}

void ZBLEScanner::Reset()
{
    QMutexLocker lock(&mMutex);
    for (const auto& device : mDevices) {
        if (device->IsConnected())
            device->SetEventHandler(nullptr);
    }
}

void ZBLEScanner::Sleep()
{
    qCDebug(lcDeviceComm) << "TalvoBLE ZBLEScanner::Sleep";
    if (mScanning.load()) {
        mResumeScan.store(true);
        StopScan();
    }
}

void ZBLEScanner::Resume()
{
    qCDebug(lcDeviceComm) << "TalvoBLE ZBLEScanner::Resume";
    if (mResumeScan.exchange(false))
        StartScan();
}

void ZBLEScanner::ClearDeviceList(IBLEDevice* device)
{
    QMutexLocker lock(&mMutex);
    if (!device) {
        while (!mDevices.empty())
            mDevices.pop_back();
        return;
    }
    for (auto it = mDevices.rbegin(); it != mDevices.rend(); ++it) {
        if (it->get() == device) {
            mDevices.erase(std::next(it).base());
            return;
        }
    }
}

void ZBLEScanner::RemoveExpiredDevices()
{
    for (auto i = mDevices.size(); i-- > 0;) {
        IBLEDevice* device = mDevices[i].get();
        const quint64 now = IBLEDevice::NowMs();
        if (device->IsExpired(now) && !device->mClaimed.load()) {
            mDevices.erase(mDevices.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (device->mConnected.load()) {
            device->mLastSeen.store(now);
        }
    }
}

void ZBLEScanner::ListDevicesLocked(QVector<BLEDeviceInfo>& list, bool connectedFromLink)
{
    RemoveExpiredDevices();
    QVector<BLEDeviceInfo> found;
    for (auto i = mDevices.size(); i-- > 0;) {
        IBLEDevice* device = mDevices[i].get();
        BLEDeviceInfo info;
        info.mName = device->mName;
        info.mInterfaceType = device->mInterfaceType;
        info.mInterfaceSubType = device->mInterfaceSubType;
        info.mRSSI = device->GetRSSI();
        info.mDistance = device->GetDistance();
        info.mConnected = connectedFromLink ? device->IsConnected() : device->mConnected.load();
        info.mInUse = device->GetEventHandler() != nullptr;
        info.mNameFlag0 = device->mNameFlag0.load();
        found.append(info);
    }
    std::stable_sort(found.begin(), found.end(),
        [](const BLEDeviceInfo& a, const BLEDeviceInfo& b) { return a.mName < b.mName; });
    list += found;
}

void ZBLEScanner::AddDevice(std::unique_ptr<IBLEDevice> device)
{
    mDevices.push_back(std::move(device));
}
