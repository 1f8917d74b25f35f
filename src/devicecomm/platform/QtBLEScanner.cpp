#include "devicecomm/platform/QtBLEScanner.h"

#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/platform/QtBLEDevice.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QMutexLocker>
#include <QThread>

namespace QtBLEScannerNs {

constexpr quint64 kScannedExpiryMs = 5000;

} // namespace QtBLEScannerNs

// The BLE thread, an object living on it, and the discovery agent it owns.
class QtBLEScannerPrivate
{
public:
    explicit QtBLEScannerPrivate(QtBLEScanner* owner)
        : q(owner)
    {
        mThread.setObjectName(QStringLiteral("BLE"));
        mContext.moveToThread(&mThread);
        mThread.start();
    }

    void Post(const std::function<void()>& fn)
    {
        QMetaObject::invokeMethod(&mContext, fn, Qt::QueuedConnection);
    }

    // BLE thread.
    void EnsureAgent()
    {
        if (mAgent)
            return;
        mAgent = new QBluetoothDeviceDiscoveryAgent(&mContext);
        QObject::connect(mAgent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &mContext,
            [this](const QBluetoothDeviceInfo& info) { OnAdvertisement(info); });
        QObject::connect(mAgent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, &mContext,
            [this](
                const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { OnAdvertisement(info); });
        QObject::connect(mAgent,
            QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error),
            &mContext, [](QBluetoothDeviceDiscoveryAgent::Error error) {
                qCDebug(lcDeviceComm) << "Bluetooth LE discovery error" << int(error);
            });
    }

    // BLE thread: decode the advertised name, then add or refresh the device.
    void OnAdvertisement(const QBluetoothDeviceInfo& info)
    {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        QString display;
        int type = 0;
        int subType = 0;
        bool flag0 = false;
        bool flag1 = false;
        if (!IBLEDevice::ProcessName(info.name(), display, type, subType, flag0, flag1))
            return;
        QMutexLocker lock(&q->mMutex);
        IBLEDevice* known = q->FindDeviceLocked(display);
        if (known) {
            known->mLastSeen.store(IBLEDevice::NowMs());
            known->mNameFlag0.store(flag0);
            known->mNameFlag1.store(flag1);
            known->SetRSSI(info.rssi(), 0);
            static_cast<QtBLEDevice*>(known)->UpdateInfo(info);
            return;
        }
        auto device = std::make_unique<QtBLEDevice>(info, &mContext);
        device->mName = display;
        device->mInterfaceType = type;
        device->mInterfaceSubType = subType;
        device->mNameFlag0.store(flag0);
        device->mNameFlag1.store(flag1);
        device->mExpiryMs = QtBLEScannerNs::kScannedExpiryMs;
        device->SetRSSI(info.rssi(), 0);
        q->AddDevice(std::move(device));
    }

    QtBLEScanner* q;
    QThread mThread;
    QObject mContext;
    QBluetoothDeviceDiscoveryAgent* mAgent = nullptr; // child of mContext
};

QtBLEScanner::QtBLEScanner()
    : d(std::make_unique<QtBLEScannerPrivate>(this))
{ }

QtBLEScanner::~QtBLEScanner()
{
    ClearDeviceList(nullptr);
    QObject* context = &d->mContext;
    QThread* mainThread = QThread::currentThread();
    // Queued after the devices' own clean-up, so it runs last on the thread.
    QMetaObject::invokeMethod(
        context,
        [context, mainThread] {
            qDeleteAll(context->children());
            context->moveToThread(mainThread);
        },
        Qt::BlockingQueuedConnection);
    d->mThread.quit();
    d->mThread.wait();
}

bool QtBLEScanner::StartScan()
{
    ZBLEScanner::StartScan();
    d->Post([this] {
        d->EnsureAgent();
        d->mAgent->setLowEnergyDiscoveryTimeout(0);
        if (!d->mAgent->isActive())
            d->mAgent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    });
    return true;
}

bool QtBLEScanner::StopScan()
{
    ZBLEScanner::StopScan();
    d->Post([this] {
        if (d->mAgent && d->mAgent->isActive())
            d->mAgent->stop();
    });
    return true;
}

bool QtBLEScanner::DoSyncAdvert(const QString& name)
{
    Q_UNUSED(name);
    return false;
}

void QtBLEScanner::GetAvailableDevices(QVector<BLEDeviceInfo>& list)
{
    QMutexLocker lock(&mMutex);
    ListDevicesLocked(list, false);
}

bool QtBLEScanner::IsBLEOnAndAuthorized()
{
    const auto adapters = QBluetoothLocalDevice::allDevices();
    if (adapters.isEmpty())
        return false;
    QBluetoothLocalDevice adapter(adapters.first().address());
    return adapter.isValid() && adapter.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
}
