#include "interface/wireless/BLEInterface.h"

#include "base/log/ZAssert.h"
#include "base/threads/ZCallback.h"
#include "base/threads/ZCallback0.h"
#include "base/threads/ZThreadMessenger.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "base/timers/ZSystemUtility.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "firmware/TalvoFirmwareMgr.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterfacePrivate.h"

namespace BLEInterfaceConnectionNs {

// The device's first queries after its link connected, in the order the
// device expects them. Runs on the connecting thread; touches nothing but
// the driver and the report.
void Handshake(TalvoBLEDriver& driver, int type, int geigerA, int geigerB, BLEConnectReport& report)
{
    driver.RequestBatteryInfo();
    BleConnectionInfo info;
    if (driver.GetBleConnectionInfo(info))
        report.mDeviceNumber = info.mDeviceId & 0xFFFFFF;
    driver.GetDeviceName(0);
    report.mLogStatusRead
        = driver.GetLogStatus(report.mLogging, report.mNewData, report.mLogCount, report.mLogCapacity);
    if (type == 1029) {
        unsigned char colour = 0;
        int received = 0;
        report.mColourRead = driver.ReadNVR(10, &colour, 1, received) && received >= 1;
        report.mColour = colour;
        report.mAccessoryPort = driver.SetAccessoryPort(0);
    }
    if (type == 1056)
        driver.EnableRawData(2, 15);
    if (type == 1064)
        driver.GMSetVoltage(geigerA, geigerB);
    report.mDeviceName = driver.GetDeviceName(1);
    // The sensors behind the adapter and the controller's ports report their
    // IDs only when asked.
    if (type == 1024 || type == 1057)
        driver.RequestSensorID(0);
}

} // namespace BLEInterfaceConnectionNs

bool BLEInterface::ConnectToHardware(const QString& name)
{
    Z_ASSERT(ZAssert::IsMainThread());
    // The hub's device poll may ask again while the worker is still
    // connecting the same device; that attempt goes on.
    if (d->mConnecting && !name.isEmpty() && name == d->mConnectingName)
        return true;
    if (d->mDriver) {
        d->mRestored = false;
        qCDebug(lcInterface) << "BLEInterface disconnecting via ConnectTo Hardware";
        d->mDriver->WaitForBackgroundConnect();
        d->mDriver->Disconnect();
        ResetInterface();
    }
    const int type = GetInterfaceType();
    if (name.isEmpty()) {
        d->mAccessoryPortPresent = false;
        d->mDetectedAccessoryType = 0;
        d->mRestored = false;
        if (type == 1057) {
            QMutexLocker locker(&d->mRecordLock);
            for (int index = 0; index < std::min(3, int(d->mSensorIDs.size())); ++index)
                d->mSensorIDs[index] = 0;
        }
        return false;
    }
    // From now on the interface is a device's, no longer one restored from a file.
    d->mRestored = false;
    d->mDriver = std::make_unique<TalvoBLEDriver>();
    d->mDriver->SetEventHandler(this);
    d->mEventDriver = d->mDriver.get();
    d->mConnectingName = name;
    d->mConnectInfo = BLEConnectReport();
    {
        QMutexLocker locker(&d->mReportLock);
        d->mReport = BLEConnectReport();
    }
    TalvoBLEDriver* driver = d->mDriver.get();
    const int geigerA = d->mGeigerVoltageA;
    const int geigerB = d->mGeigerVoltageB;
    BLEInterfacePrivate* state = d.get();

    // Without a message queue on this thread the result could not come back:
    // the connection is then made here and now.
    if (_ThreadWithMessageQueueQT::GetCurrentThread() == nullptr) {
        BLEConnectReport report;
        report.mConnected = driver->Connect(name);
        if (report.mConnected)
            BLEInterfaceConnectionNs::Handshake(*driver, type, geigerA, geigerB, report);
        {
            QMutexLocker locker(&d->mReportLock);
            d->mReport = report;
        }
        FinishConnect();
        return d->mDriver != nullptr;
    }

    d->mConnecting = true;
    d->mMessenger = new ZThreadMessenger();
    ZThreadMessenger* messenger = d->mMessenger;
    const bool started = driver->ConnectInBackground(
        name, [this, state, driver, messenger, type, geigerA, geigerB](bool connected) {
            BLEConnectReport report;
            report.mConnected = connected;
            if (connected)
                BLEInterfaceConnectionNs::Handshake(*driver, type, geigerA, geigerB, report);
            {
                QMutexLocker locker(&state->mReportLock);
                state->mReport = report;
            }
            messenger->PostWork(
                ZCallback(new ZCallback0<BLEInterface, BLEInterface>(this, &BLEInterface::FinishConnect)));
        });
    if (!started) {
        DropDriver();
        return false;
    }
    return true;
}

bool BLEInterface::IsConnecting() const
{
    return d->mConnecting;
}

void BLEInterface::FinishConnect()
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (!d->mDriver)
        return;
    d->mDriver->WaitForBackgroundConnect();
    if (d->mMessenger != nullptr) {
        d->mMessenger->CancelWork();
        d->mMessenger = nullptr;
    }
    d->mConnecting = false;
    {
        QMutexLocker locker(&d->mReportLock);
        d->mConnectInfo = d->mReport;
    }
    const BLEConnectReport& report = d->mConnectInfo;
    if (!report.mConnected) {
        d->mAccessoryPortPresent = false;
        d->mDetectedAccessoryType = 0;
        d->mRestored = false;
        DropDriver();
        return;
    }
    const int type = GetInterfaceType();
    d->mSyncOffset = -1;
    if (report.mLogStatusRead)
        d->mLogCapacity = report.mLogCapacity;
    if (!report.mLogging && !(report.mNewData && report.mLogCount != 0))
        TalvoFirmwareMgr::Instance()->OnDeviceAdded(nullptr, d->mDriver.get());
    for (int index = 0; index < ChannelCount(); ++index)
        UpdateFactoryCalData(index);
    if (type == 1029)
        ReadKinecartColor(report.mColour, report.mColourRead);
    RestoreConstantsFromDevice();
    if (type == 1029)
        d->mAccessoryPortPresent = report.mAccessoryPort != -1 && (report.mAccessoryPort & 0x80) == 0;
    if (type != 1024) {
        for (int index = 0; index < ChannelCount(); ++index)
            SetCurrentRange(index, GetCurrentRangeIndex(index));
    } else if (TalvoSensor* adapter = SensorAt(0)) {
        if (adapter->IsDigitalAdapter())
            adapter->SetSamplePeriod(adapter->GetSamplePeriod(true));
    }
    qCDebug(lcInterface) << "BLEInterface successfully connected to " << d->mConnectingName;
    d->mSyncStartTime
        = QDateTime::fromMSecsSinceEpoch(qint64(ZSystemUtility::GetWallClockMilliseconds()) - 1000000);
    SetUniqueDeviceName(report.mDeviceName.left(7));
    if (TalvoHardware* hub = TalvoHardware::Instance())
        hub->OnDriverCreatedForInterface(this, true);
}

void BLEInterface::ReadKinecartColor(int colourByte, bool readOk)
{
    if (!readOk || colourByte == 0)
        return;
    const auto oldSubType = GetInterfaceSubType();
    const auto newSubType = ZData::InterfaceSubType::Enum(colourByte == 1 ? 1 : 2);
    if (newSubType == oldSubType)
        return;
    SetInterfaceSubType(newSubType);
    SetQualifiedName(QStringLiteral("?"));
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr)
        return;
    if (hub->InterfaceSubtypeChanged.HasDelegates()) {
        Drovek::InterfaceSubtypeChangedEventArgs args(this, oldSubType, newSubType);
        hub->InterfaceSubtypeChanged.Fire(*hub, args);
    }
}

bool BLEInterface::DisconnectFromHardwareWhenSafe()
{
    d->mDisconnectWhenSafe = true;
    return true;
}

bool BLEInterface::IsConnectedToHardware()
{
    return d->mDriver != nullptr;
}

void BLEInterface::Sleep()
{
    if (d->mDriver)
        ConnectToHardware(QString());
}

void BLEInterface::KeepAlive()
{
    if (d->mDriver && d->mConnected)
        d->mDriver->SendNop();
}

QString BLEInterface::GetConnectionDebugInfo()
{
    if (!IsDeviceReady())
        return QString();
    BleConnectionInfo info;
    if (!d->mDriver->GetBleConnectionInfo(info))
        return QString();
    // The device's packet counts are not part of its answer; its sizes are.
    return QStringLiteral("tx/rx=%1/%2 interval=%3ms heap=%4")
        .arg(info.mTxPacketSize)
        .arg(info.mRxPacketSize)
        .arg(info.mIntervalMs)
        .arg(info.mFreeHeap);
}

UsbDriver* BLEInterface::GetUsbDriver()
{
    return nullptr;
}

TalvoBLEDriver* BLEInterface::GetBLEDriver()
{
    return d->mDriver.get();
}

QString BLEInterface::GetFirmwareVersion()
{
    if (!IsDeviceReady())
        return QString();
    int major = 0;
    int minor = 0;
    QString text;
    if (!d->mDriver->GetFirmwareVersion(major, minor, &text))
        return QString();
    return text;
}

bool BLEInterface::StartFirmwareUpgrade()
{
    if (!d->mDriver)
        return false;
    TalvoFirmwareMgr::Instance()->OnDeviceAdded(nullptr, d->mDriver.get());
    return true;
}
