#include "interface/wireless/BLEInterface.h"

#include "base/log/ZAssert.h"
#include "base/threads/ZThreadMessenger.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "firmware/TalvoFirmwareMgr.h"
#include "hwresource/DatasheetManager.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IOutput.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/outputs/TalvoOutput.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterfacePrivate.h"

#include <QDomElement>

namespace BLEInterfaceNs {

// The datasheet value of a channel's reported sensor: a decimal integer,
// 0 when missing or unreadable.
int SensorIDAttribute(const QDomElement& channel)
{
    bool ok = false;
    const int id = channel.attribute(QStringLiteral("SensorID")).toInt(&ok, 10);
    return ok ? id : 0;
}

} // namespace BLEInterfaceNs

BLEInterface::BLEInterface(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
    : d(std::make_unique<BLEInterfacePrivate>())
{
    SetInterfaceID(type);
    SetInterfaceSubType(subType);
    d->mSampleBuffer.assign(sSampleBufferSize, 0);
    BuildFromDatasheet(type);
    QDomElement datasheet;
    if (DatasheetManager::instance()->GetInterfaceDatasheet(type, datasheet)) {
        d->mSupportsLogging = datasheet.attribute(QStringLiteral("SupportsLogging")).toInt() != 0;
        for (QDomElement channel = datasheet.firstChildElement(QStringLiteral("Channel")); !channel.isNull();
             channel = channel.nextSiblingElement(QStringLiteral("Channel")))
            d->mSensorIDs.append(BLEInterfaceNs::SensorIDAttribute(channel));
    }
    d->mSensorPresent.fill(-1, d->mSensorIDs.size());
}

BLEInterface::~BLEInterface()
{
    const auto accessoryType = Drovek::AccessoryDeviceType::Enum(d->mAccessoryType);
    TalvoHardware* hub = TalvoHardware::Instance();
    if (accessoryType != Drovek::AccessoryDeviceType::None && hub != nullptr) {
        Drovek::AccessoryChangedEventArgs args(this, accessoryType);
        if (d->mAccessoryConnected) {
            d->mAccessoryConnected = false;
            hub->AccessoryUndetected.Fire(*hub, args);
        }
        hub->AccessoryRemoved.Fire(*hub, args);
    }
    qCDebug(lcInterface) << "BLE Interface destroyed";
    d->mRestored = false;
    ResetInterface();
    // The last channel's output is the channel's to free, not the map's.
    if (GetInterfaceType() == 1029)
        if (TalvoOutput* output = LastChannelOutput())
            d->mAccessories.RemoveOutputFromMap(output);
    // The map frees the accessories of types 1 to 4 only.
    delete d->mAccessories.take(Drovek::AccessoryDeviceType::TriggerDropper);
}

TalvoInterface* BLEInterface::Make(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
{
    return new BLEInterface(type, subType);
}

// ---- Identity ----

QString BLEInterface::GetName() const
{
    return d->mDeviceName;
}

QString BLEInterface::GetDeviceName() const
{
    return d->mDeviceName;
}

QString BLEInterface::GetUniqueDeviceID() const
{
    // Read once while connecting, so that asking never waits for the radio.
    const int number = d->mConnectInfo.mDeviceNumber;
    if (!d->mDriver || number < 0)
        return QString();
    return QStringLiteral("%1-%2")
        .arg(number / 1000, 3, 10, QLatin1Char('0'))
        .arg(number % 1000, 3, 10, QLatin1Char('0'));
}

bool BLEInterface::HasVirtualDeviceName() const
{
    return !d->mDeviceName.isEmpty() && d->mDeviceName.at(0) == QLatin1Char('x');
}

void BLEInterface::SetVirtualDeviceName(const QString& name)
{
    d->mDeviceName = name;
    mName = name;
}

void BLEInterface::SetUniqueDeviceName(const QString& name)
{
    if (name == d->mDeviceName)
        return;
    d->mDeviceName = name;
    mName = name;
    if (TalvoHardware* hub = TalvoHardware::Instance()) {
        Drovek::InterfaceEventArgs args(this);
        hub->InterfaceNameChanged.Fire(*hub, args);
    }
}

int BLEInterface::GetErrorState() const
{
    return d->mErrorCode.load();
}

QString BLEInterface::GetSerialPortName()
{
    // The name the driver connected by, kept here so that asking never
    // waits behind a connection in progress.
    return d->mDriver ? d->mConnectingName : QString();
}

bool BLEInterface::IsDeviceReady() const
{
    return d->mDriver != nullptr && !d->mConnecting;
}

void BLEInterface::OnInterfaceRestored()
{
    qCDebug(lcInterface) << "BLE Interface Restored";
    d->mRestored = true;
}

// ---- Outputs and accessories ----

Drovek::OutputCollection BLEInterface::Outputs() const
{
    Drovek::OutputCollection outputs;
    for (int index = 0; index < ChannelCount(); ++index)
        if (Drovek::IOutput* output = GetChannel(index)->GetOutput())
            outputs.append(output);
    return outputs;
}

Drovek::HardwareAccessoryCollection BLEInterface::GetAccessories(Drovek::AccessoryDeviceType::Enum type) const
{
    Drovek::HardwareAccessoryCollection accessories;
    for (auto it = d->mAccessories.cbegin(); it != d->mAccessories.cend(); ++it)
        if (type == Drovek::AccessoryDeviceType::None || it.key() == type)
            accessories.append(it.value());
    return accessories;
}

Drovek::AccessoryDeviceType::Enum BLEInterface::GetAccessoryDeviceType() const
{
    return Drovek::AccessoryDeviceType::Enum(
        d->mDetectedAccessoryType != 0 ? d->mDetectedAccessoryType : d->mAccessoryType);
}

bool BLEInterface::IsAccessoryDetected() const
{
    return d->mAccessoryConnected;
}

TalvoOutput* BLEInterface::LastChannelOutput() const
{
    const int count = ChannelCount();
    return count > 0 ? GetChannel(count - 1)->GetTalvoOutput() : nullptr;
}

// ---- Battery ----

int BLEInterface::GetBatteryPercent(bool* charging, bool* full)
{
    if (charging != nullptr)
        qCDebug(lcInterface) << "Charging has not been defined in the firmware yet.";
    if (full != nullptr)
        qCDebug(lcInterface) << "Full has not been defined in the firmware yet.";
    return d->mBatteryPercent.load();
}

bool BLEInterface::GetIsBatteryLow() const
{
    return d->mBatteryLow.load();
}

// ---- Channels ----

int BLEInterface::ChannelCount() const
{
    return GetChannelCount();
}

TalvoSensor* BLEInterface::SensorAt(int index) const
{
    TalvoInterfaceChannel* channel = GetChannel(index);
    return channel != nullptr ? channel->GetTalvoSensor() : nullptr;
}

int BLEInterface::ChannelIndexOf(const TalvoSensor* sensor) const
{
    if (sensor == nullptr)
        return -1;
    return GetChannelIndex(GetSensorChannel(sensor));
}

// ---- Connection polling ----

void BLEInterface::ResetInterface()
{
    qCDebug(lcInterface) << "BLEInterface::ResetInterface";
    d->mConnected = false;
    CleanupDriver();
}

void BLEInterface::DropDriver()
{
    if (!d->mDriver)
        return;
    // A connection still being made on the worker is finished first: the
    // worker uses the driver and the messenger until it returns.
    d->mDriver->WaitForBackgroundConnect();
    if (d->mMessenger != nullptr) {
        d->mMessenger->CancelWork();
        d->mMessenger = nullptr;
    }
    d->mConnecting = false;
    d->mEventDriver = nullptr;
    d->mDriver->SetEventHandler(nullptr);
    TalvoFirmwareMgr::Instance()->OnDeviceRemoved(nullptr, d->mDriver.get());
    d->mDriver.reset();
}

void BLEInterface::CleanupDriver()
{
    if (!d->mDriver)
        return;
    DropDriver();
    d->mAccessoryPortPresent = false;
    d->mDetectedAccessoryType = 0;
    for (int index = 0; index < ChannelCount(); ++index)
        OnAutoDetectSensorRemoved(index);
}

void BLEInterface::ReportPendingError(bool fromDataPoll)
{
    const int code = d->mErrorCode.load();
    if (TalvoHardware* hub = TalvoHardware::Instance()) {
        Drovek::ErrorEventArgs args(code, GetInterfaceType());
        args.mStopCollection = true;
        hub->HardwareError.Fire(*hub, args);
    }
    const bool keepDriver = code == 3 || (fromDataPoll && code == 2);
    if (!keepDriver) {
        if (fromDataPoll) {
            qCDebug(lcInterface) << "BLEInterface PollForData deleting driver due to error";
        } else {
            qCDebug(lcInterface) << "BLEInterface::PollForConnections deleting driver due to error";
            d->mRestored = false;
        }
        ResetInterface();
    }
    d->mErrorPending = false;
}

void BLEInterface::CheckForTalvocodeEvent()
{
    // The programmable controller's status report comes with its commands;
    // until then a reported status is dropped once seen.
    d->mTalvocodeStatus.exchange(0);
}

void BLEInterface::PollForConnections()
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (d->mDisconnectWhenSafe) {
        // Cleared, or every later connection would be dropped again at once.
        d->mDisconnectWhenSafe = false;
        ConnectToHardware(QString());
        return;
    }
    if (d->mRemovalPending.exchange(false)) {
        TalvoHardware* hub = TalvoHardware::Instance();
        if (hub != nullptr) {
            Drovek::InterfaceEventArgs args(this);
            hub->InterfaceDisconnected.Fire(*hub, args);
        }
        if (!KeepDisconnectedInterface() && hub != nullptr) {
            hub->RemoveInterface(this, false, false);
            return;
        }
    }
    if (d->mErrorPending.load()) {
        ReportPendingError(false);
        return;
    }
    CheckForTalvocodeEvent();
    ReadTareSampleWhenDue();
    if (d->mOverloadPending.exchange(false)) {
        if (TalvoSensor* first = SensorAt(0))
            first->SendLimitWarning();
    }
    if (d->mConnected) {
        if (TalvoHardware* hub = TalvoHardware::Instance()) {
            Drovek::BatteryStatusChangedEventArgs args(this, d->mBatteryLow.load());
            hub->BatteryStatusChanged.Fire(*hub, args);
        }
    } else if (d->mDriver && !d->mConnecting) {
        // The link was connected (with its 5 s time-out) on the worker; here
        // its state is only read.
        const bool connected = d->mDriver->IsConnected();
        d->mConnected = connected;
        qCDebug(lcInterface, "TalvoBLEInterface: Connection %s", connected ? "succeeded" : "failed");
        if (!connected) {
            d->mAccessoryPortPresent = false;
            d->mDetectedAccessoryType = 0;
            DropDriver();
            return;
        }
        if (GetInterfaceType() == 1024)
            if (TalvoSensor* first = SensorAt(0))
                first->InitMeasurementValidity();
        const BLEConnectReport& info = d->mConnectInfo;
        const bool holdsLog
            = info.mLogStatusRead && (info.mLogging || (info.mNewData && info.mLogCount != 0));
        AddOrRemoveSensors(true);
        bool connect = true;
        if (holdsLog) {
            if (TalvoHardware* hub = TalvoHardware::Instance()) {
                Drovek::ConnectAndHarvestDataQueryEventArgs args(this);
                hub->ConnectAndHarvestDataQuery.Fire(*hub, args);
                connect = args.mConnect;
            }
        }
        if (connect) {
            NotifyHardwareConnected();
        } else {
            RemoveInterfaceAndHardware();
            return;
        }
        if (d->mConnected) {
            if (TalvoHardware* hub = TalvoHardware::Instance()) {
                Drovek::BatteryStatusChangedEventArgs args(this, d->mBatteryLow.load());
                hub->BatteryStatusChanged.Fire(*hub, args);
            }
        }
    }
    AddOrRemoveSensors(false);

    quint32 reconnect = 0;
    {
        QMutexLocker locker(&d->mRecordLock);
        reconnect = d->mSensorReconnectMask;
        d->mSensorReconnectMask = 0;
    }
    TalvoHardware* hub = TalvoHardware::Instance();
    for (int index = 0; index < 32 && reconnect != 0; ++index) {
        const quint32 bit = 1u << index;
        if ((reconnect & bit) == 0)
            continue;
        reconnect &= ~bit;
        TalvoSensor* sensor = SensorAt(index);
        if (sensor != nullptr && hub != nullptr) {
            Drovek::SensorEventArgs args(sensor);
            hub->SensorConnected.Fire(*hub, args);
        }
    }
}

void BLEInterface::NotifyHardwareConnected()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub != nullptr) {
        Drovek::InterfaceEventArgs args(this);
        hub->InterfaceConnected.Fire(*hub, args);
    }
    QVector<int> present;
    {
        QMutexLocker locker(&d->mRecordLock);
        present = d->mSensorPresent;
    }
    for (int index = 0; index < ChannelCount(); ++index) {
        TalvoInterfaceChannel* channel = GetChannel(index);
        TalvoSensor* sensor = channel->GetTalvoSensor();
        if (sensor == nullptr)
            continue;
        const bool reported = index < present.size() && present.at(index) == 1;
        if (channel->HasPlugDetect() && !reported) {
            sensor->SetMarkedDisconnected(true);
            continue;
        }
        if (hub != nullptr) {
            Drovek::SensorEventArgs args(sensor);
            hub->SensorConnected.Fire(*hub, args);
        }
    }
    const int type = GetInterfaceType();
    if ((type == 1026 || type == 1069) && SensorAt(0) != nullptr && d->mDriver) {
        unsigned char chosen = 0;
        int received = 0;
        if (!d->mDriver->ReadNVR(29, &chosen, 1, received) || received < 1)
            UpdateStoredSensorProperties();
    }
    RestoreUserCalsFromDevice();
}

void BLEInterface::RemoveInterfaceAndHardware()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    for (int index = 0; index < ChannelCount(); ++index) {
        TalvoSensor* sensor = SensorAt(index);
        if (sensor != nullptr && sensor->CanRemoveSensor() && hub != nullptr)
            hub->RemoveSensor(sensor, false, nullptr);
    }
    ConnectToHardware(QString());
}

bool BLEInterface::KeepDisconnectedInterface()
{
    if (GetReferenceCount() != 0)
        return true;
    TalvoHardware* hub = TalvoHardware::Instance();
    for (int index = 0; index < ChannelCount(); ++index) {
        TalvoInterfaceChannel* channel = GetChannel(index);
        if (TalvoSensor* sensor = channel->GetTalvoSensor()) {
            if (!sensor->CanRemoveSensor())
                return true;
            continue;
        }
        Drovek::IOutput* output = channel->GetOutput();
        if (output == nullptr)
            continue;
        if (output->GetHardwareAsset()->GetReferenceCount() >= 1)
            return true;
        if (hub != nullptr) {
            Drovek::OutputQueryEventArgs args(output);
            hub->CanRemoveOutput.Fire(*hub, args);
            if (!args.mAnswer)
                return true;
        }
    }
    if (hub == nullptr || hub->GetConnectingInterface() != nullptr || d->mRestored
        || !d->mAccessories.AccessoriesMayBeRemoved(this, LastChannelOutput()))
        return true;
    Drovek::InterfaceQueryEventArgs args(this);
    hub->InterfaceQuery.Fire(*hub, args);
    return !args.mAnswer;
}
