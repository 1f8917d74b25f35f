#include "devicecomm/platform/QtBLEDevice.h"

#include "devicecomm/ZDeviceCommLog.h"

#include <QBluetoothDeviceInfo>
#include <QDeadlineTimer>
#include <QHash>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

namespace QtBLEDeviceNs {

constexpr int kDescriptorWaitMs = 2000;

int FoldUuid(const QBluetoothUuid& uuid)
{
    const QByteArray bytes = uuid.toRfc4122();
    return IBLEDevice::ConvertUuid(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

// Runs fn on the thread of `context` without waiting for it. Callers never
// block on the BLE thread: it may itself be waiting for a driver's lock
// while it hands over an event.
void Post(QObject* context, const std::function<void()>& fn)
{
    QMetaObject::invokeMethod(context, fn, Qt::QueuedConnection);
}

} // namespace QtBLEDeviceNs

// The Qt objects of one link, living on the BLE thread. Reports reach the
// device through its delivery functions while it is attached.
class QtBLELink : public QObject
{
public:
    explicit QtBLELink(const QBluetoothDeviceInfo& info)
        : mInfo(info)
    { }

    // Calls fn with the attached device under the device lock, so that the
    // device is not destroyed while an event is handed over.
    void WithDevice(const std::function<void(QtBLEDevice*)>& fn)
    {
        QMutexLocker lock(&mDeviceMutex);
        if (mDevice)
            fn(mDevice);
    }

    void Detach()
    {
        QMutexLocker lock(&mDeviceMutex);
        mDevice = nullptr;
    }

    bool HasTarget(int id)
    {
        QMutexLocker lock(&mTargetMutex);
        return mTargetIds.contains(id);
    }

    struct Target
    {
        QLowEnergyService* mService = nullptr;
        QLowEnergyCharacteristic mCharacteristic;
    };

    // BLE thread.
    void StartConnect()
    {
        Teardown();
        mRequestedDisconnect = false;
        mController = QLowEnergyController::createCentral(mInfo, this);
        connect(
            mController, &QLowEnergyController::connected, this, [this] { mController->discoverServices(); });
        connect(mController, &QLowEnergyController::discoveryFinished, this, [this] { DiscoverDetails(); });
        connect(mController, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), this,
            [this](QLowEnergyController::Error error) {
                qCDebug(lcDeviceComm) << "Bluetooth LE link error" << int(error);
                if (!mReady.load()) {
                    Finish(false);
                    WithDevice([error](QtBLEDevice* device) { device->DeliverError(0, int(error)); });
                }
            });
        connect(mController, &QLowEnergyController::disconnected, this, [this] {
            const bool wasReady = mReady.exchange(false);
            Finish(false);
            const int reason = mRequestedDisconnect ? 0 : -1;
            if (wasReady) {
                WithDevice([reason](QtBLEDevice* device) {
                    device->mConnected.store(false);
                    device->mReady.store(false);
                    device->DeliverDisconnected(reason);
                });
            }
        });
        mController->connectToDevice();
    }

    void DiscoverDetails()
    {
        const auto uuids = mController->services();
        mPendingServices = uuids.size();
        if (uuids.isEmpty()) {
            Finish(true);
            return;
        }
        for (const QBluetoothUuid& uuid : uuids) {
            QLowEnergyService* service = mController->createServiceObject(uuid, this);
            if (!service) {
                ServiceDone();
                continue;
            }
            connect(service, &QLowEnergyService::stateChanged, this,
                [this, service](QLowEnergyService::ServiceState s) {
                    if (s == QLowEnergyService::ServiceDiscovered) {
                        for (const QLowEnergyCharacteristic& c : service->characteristics()) {
                            const int id = QtBLEDeviceNs::FoldUuid(c.uuid());
                            mTargets.insert(id, Target { service, c });
                            QMutexLocker lock(&mTargetMutex);
                            mTargetIds.insert(id);
                        }
                        ServiceDone();
                    }
                });
            connect(service, &QLowEnergyService::characteristicChanged, this,
                [this](const QLowEnergyCharacteristic& c, const QByteArray& value) { Deliver(c, value); });
            connect(service, &QLowEnergyService::characteristicRead, this,
                [this](const QLowEnergyCharacteristic& c, const QByteArray& value) { Deliver(c, value); });
            connect(service, &QLowEnergyService::descriptorWritten, this,
                [this](const QLowEnergyDescriptor&, const QByteArray&) { SetDescriptorResult(1); });
            connect(service, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), this,
                [this](QLowEnergyService::ServiceError error) {
                    if (error == QLowEnergyService::DescriptorWriteError)
                        SetDescriptorResult(-1);
                    else
                        WithDevice([error](QtBLEDevice* device) { device->DeliverLinkError(int(error)); });
                });
            mServices.append(service);
            service->discoverDetails();
        }
    }

    void ServiceDone()
    {
        if (--mPendingServices <= 0)
            Finish(true);
    }

    void Deliver(const QLowEnergyCharacteristic& c, const QByteArray& value)
    {
        const int id = QtBLEDeviceNs::FoldUuid(c.uuid());
        WithDevice(
            [&](QtBLEDevice* device) { device->DeliverRecvData(id, value.constData(), value.size()); });
    }

    void Finish(bool ready)
    {
        QMutexLocker lock(&mWaitMutex);
        mReady.store(ready);
        mConnectDone = true;
        mWait.wakeAll();
    }

    void SetDescriptorResult(int result)
    {
        QMutexLocker lock(&mWaitMutex);
        mDescriptorResult = result;
        mWait.wakeAll();
    }

    void Teardown()
    {
        {
            QMutexLocker lock(&mTargetMutex);
            mTargetIds.clear();
        }
        mTargets.clear();
        qDeleteAll(mServices);
        mServices.clear();
        if (mController) {
            mController->disconnect(this);
            mController->disconnectFromDevice();
            mController->deleteLater();
            mController = nullptr;
        }
        mReady.store(false);
    }

    QBluetoothDeviceInfo mInfo;
    QMutex mDeviceMutex;
    QtBLEDevice* mDevice = nullptr;
    // The characteristic identifiers found, readable from any thread.
    QMutex mTargetMutex;
    QSet<int> mTargetIds;
    QLowEnergyController* mController = nullptr;
    QList<QLowEnergyService*> mServices;
    QHash<int, Target> mTargets;
    int mPendingServices = 0;
    bool mRequestedDisconnect = false;

    QMutex mWaitMutex;
    QWaitCondition mWait;
    bool mConnectDone = false;
    std::atomic<bool> mReady { false };
    int mDescriptorResult = 0;
};

QtBLEDevice::QtBLEDevice(const QBluetoothDeviceInfo& info, QObject* context)
    : mLink(new QtBLELink(info)) // deleted on the BLE thread after the destructor
{
    if (mLink->thread() != context->thread())
        mLink->moveToThread(context->thread());
    mLink->mDevice = this;
}

QtBLEDevice::~QtBLEDevice()
{
    QtBLELink* link = mLink;
    link->Detach();
    QtBLEDeviceNs::Post(link, [link] {
        link->Teardown();
        delete link;
    });
}

void QtBLEDevice::UpdateInfo(const QBluetoothDeviceInfo& info)
{
    QtBLELink* link = mLink;
    QMetaObject::invokeMethod(
        link, [link, info] { link->mInfo = info; }, Qt::QueuedConnection);
}

bool QtBLEDevice::Connect(int timeoutMs)
{
    QtBLELink* link = mLink;
    if (QThread::currentThread() == link->thread())
        return false; // the BLE thread cannot wait for itself
    {
        QMutexLocker lock(&link->mWaitMutex);
        link->mConnectDone = false;
    }
    QMetaObject::invokeMethod(
        link, [link] { link->StartConnect(); }, Qt::QueuedConnection);
    QMutexLocker lock(&link->mWaitMutex);
    QDeadlineTimer deadline(timeoutMs);
    while (!link->mConnectDone && !deadline.hasExpired())
        link->mWait.wait(&link->mWaitMutex, deadline);
    const bool ready = link->mConnectDone && link->mReady.load();
    lock.unlock();
    if (!ready) {
        qCDebug(lcDeviceComm) << "Bluetooth LE connection to" << mName << "failed or timed out";
        QtBLEDeviceNs::Post(link, [link] { link->Teardown(); });
        return false;
    }
    mReady.store(true);
    mConnected.store(true);
    DeliverConnected();
    return true;
}

bool QtBLEDevice::Disconnect()
{
    QtBLELink* link = mLink;
    QtBLEDeviceNs::Post(link, [link] {
        link->mRequestedDisconnect = true;
        if (link->mController)
            link->mController->disconnectFromDevice();
    });
    IBLEDevice::Disconnect();
    return true;
}

bool QtBLEDevice::IsConnected()
{
    return mConnected.load() && mLink->mReady.load();
}

bool QtBLEDevice::EnableNotifications(int characteristicId, bool enable)
{
    QtBLELink* link = mLink;
    if (QThread::currentThread() == link->thread())
        return false;
    if (!link->HasTarget(characteristicId))
        return false;
    {
        QMutexLocker lock(&link->mWaitMutex);
        link->mDescriptorResult = 0;
    }
    QtBLEDeviceNs::Post(link, [link, characteristicId, enable] {
        const auto it = link->mTargets.constFind(characteristicId);
        const QLowEnergyDescriptor cccd = it == link->mTargets.constEnd()
            ? QLowEnergyDescriptor()
            : it->mCharacteristic.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
        if (!cccd.isValid()) {
            link->SetDescriptorResult(-1);
            return;
        }
        it->mService->writeDescriptor(
            cccd, enable ? QByteArray::fromHex("0100") : QByteArray::fromHex("0000"));
    });
    // The subscription counts only when the device confirmed it.
    QMutexLocker lock(&link->mWaitMutex);
    QDeadlineTimer deadline(QtBLEDeviceNs::kDescriptorWaitMs);
    while (link->mDescriptorResult == 0 && !deadline.hasExpired())
        link->mWait.wait(&link->mWaitMutex, deadline);
    return link->mDescriptorResult == 1;
}

bool QtBLEDevice::SendData(int characteristicId, const void* data, int length, bool withResponse)
{
    if (!data || length <= 0)
        return false;
    QtBLELink* link = mLink;
    if (!link->HasTarget(characteristicId))
        return false;
    const QByteArray bytes(static_cast<const char*>(data), length);
    const auto mode
        = withResponse ? QLowEnergyService::WriteWithResponse : QLowEnergyService::WriteWithoutResponse;
    QtBLEDeviceNs::Post(link, [link, characteristicId, bytes, mode] {
        const auto it = link->mTargets.constFind(characteristicId);
        if (it != link->mTargets.constEnd())
            it->mService->writeCharacteristic(it->mCharacteristic, bytes, mode);
    });
    return true;
}

bool QtBLEDevice::RecvData(int characteristicId, int)
{
    QtBLELink* link = mLink;
    if (!link->HasTarget(characteristicId))
        return false;
    QtBLEDeviceNs::Post(link, [link, characteristicId] {
        const auto it = link->mTargets.constFind(characteristicId);
        if (it != link->mTargets.constEnd())
            it->mService->readCharacteristic(it->mCharacteristic);
    });
    return true;
}
