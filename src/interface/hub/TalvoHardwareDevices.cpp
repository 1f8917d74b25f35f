#include "interface/hub/TalvoHardware.h"

#include "devicecomm/serial/ISerialPort.h"
#include "devicecomm/serial/USBToSerialDriver.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "devicecomm/usb/UsbDriver.h"
#include "firmware/TalvoFirmwareMgr.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"

namespace TalvoHardwareDevicesNs {

constexpr int kMakerVendorID = 0x0945;
constexpr int kSerialBridgeProductID = 256;

// The interface type of a USB device; 0 for a device no interface takes.
ZData::InterfaceType::Enum TypeOfDevice(int vendorID, int productID)
{
    if (vendorID == 0x2457)
        return ZData::InterfaceType::Enum(12);
    if (vendorID == 0x8866)
        return ZData::InterfaceType::Enum(27);
    if (vendorID != kMakerVendorID)
        return ZData::InterfaceType::Enum(0);
    switch (productID) {
    case 32:
        return ZData::InterfaceType::Enum(20);
    case 33:
        return ZData::InterfaceType::Enum(21);
    case 128:
        return ZData::InterfaceType::Enum(19);
    case 257:
        return ZData::InterfaceType::Enum(9);
    default:
        return TalvoInterface::ProductIDToIfaceID(productID);
    }
}

bool IsSerialBridge(UsbDriver* driver)
{
    return driver->GetVendorID() == kMakerVendorID && driver->GetProductID() == kSerialBridgeProductID;
}

// The balance identifiers a serial port may report, and their types.
ZData::InterfaceType::Enum BalanceTypeOfPort(const QString& identifier)
{
    if (identifier == QLatin1String("FTDIBUS\\COMPORT&VID_0403&PID_6001")
        || identifier == QLatin1String("FTDIBUS\\COMPORT&VID_0403&PID_6015"))
        return ZData::InterfaceType::Enum(18);
    if (identifier.contains(QLatin1String("VID_1A86&PID_7523"), Qt::CaseSensitive))
        return ZData::InterfaceType::Enum(29);
    return ZData::InterfaceType::Enum(0);
}

// The firmware manager takes the device unless a wireless device is logging
// or holds logged data.
void HandOverFirmware(TalvoInterface* hardwareInterface, UsbDriver* driver)
{
    TalvoBLEDriver* wireless = hardwareInterface->GetBLEDriver();
    if (wireless != nullptr) {
        bool logging = false;
        bool flag = false;
        int count = 0;
        int capacity = 0;
        if (wireless->GetLogStatus(logging, flag, count, capacity) && (logging || (count != 0 && flag)))
            return;
    }
    TalvoFirmwareMgr::Instance()->OnDeviceAdded(driver, wireless);
}

} // namespace TalvoHardwareDevicesNs

bool TalvoHardware::OnDeviceAdded(UsbDriver* driver)
{
    if (mPollCount > 0)
        mPollCount = 0;
    OnDeviceReady(driver);
    return true;
}

void TalvoHardware::OnDeviceReady(UsbDriver* driver)
{
    if (driver == nullptr)
        return;
    const ZData::InterfaceType::Enum type
        = TalvoHardwareDevicesNs::TypeOfDevice(driver->GetVendorID(), driver->GetProductID());
    if (TalvoHardwareDevicesNs::IsSerialBridge(driver)) {
        auto* bridge = new USBToSerialDriver(true);
        bridge->SetUsbDriver(driver);
        mSerialBridges.append(bridge);
        CheckForSerialDevices();
        return;
    }
    if (type == 0)
        return;
    if (type >= 1024) {
        // A wireless device on its cable speaks the wireless protocol over
        // USB, which needs the wireless driver's USB transport.
        qCDebug(lcInterface) << "Wireless device on USB not taken on, type" << int(type);
        return;
    }

    TalvoInterface* target = nullptr;
    if (mConnectingInterface != nullptr && mConnectingInterface->GetInterfaceType() == type)
        target = mConnectingInterface;
    if (target == nullptr) {
        for (TalvoInterface* candidate : qAsConst(mInterfaces)) {
            if (candidate->GetInterfaceType() == type && candidate->GetUsbDriver() == nullptr) {
                target = candidate;
                break;
            }
        }
    }

    if (target != nullptr) {
        target->SetUsbDriver(driver);
        TalvoHardwareDevicesNs::HandOverFirmware(target, driver);
        target->StopSampling();
        if (HasTalvoDigitalInterface())
            GetTalvoDigitalInterface()->UpdateCustomTimerMeasurementValidity();
        bool asked = false;
        if (InterfaceConnected.HasDelegates() && OnTestConnectForLoggedData(target, true, asked)) {
            Drovek::InterfaceEventArgs args(target);
            InterfaceConnected.Fire(*this, args);
            SetSensorConnected(target, true);
        }
        return;
    }

    for (TalvoInterface* present : qAsConst(mInterfaces)) {
        UsbDriver* held = present->GetUsbDriver();
        if (present->GetInterfaceType() == type && held != nullptr && held->GetTransportKind() == 2
            && driver->GetTransportKind() == 1)
            return;
    }
    if (!QueryInterfaceSupported(type))
        return;
    TalvoInterface* created = CreateInterface(type, ZData::InterfaceSubType::NoSubType, false);
    if (created == nullptr)
        return;
    if (!mAutoDetecting && type != 1 && type != 2 && type != 11 && type != 14)
        mCurrentInterfaceType = type;
    created->SetUsbDriver(driver);
    TalvoHardwareDevicesNs::HandOverFirmware(created, driver);
    created->StopSampling();
    mInterfaces.append(created);
    GenerateUniqueInterfaceIDStrings(QualifyReason::Added, false);
    HandleAddedKinecartPreferredColor(created);
    if (InterfaceAdded.HasDelegates()) {
        Drovek::InterfaceEventArgs args(created);
        InterfaceAdded.Fire(*this, args);
        SendOutputAdded(created);
    }
    if (InterfaceConnected.HasDelegates()) {
        bool asked = false;
        const bool use = OnTestConnectForLoggedData(created, true, asked);
        if (!asked || use) {
            Drovek::InterfaceEventArgs args(created);
            InterfaceConnected.Fire(*this, args);
            if (asked)
                SetSensorConnected(created, true);
        } else {
            // The owner refused the device holding logged data: the new
            // interface goes again; every listener heard of it leaving.
            RemoveInterface(created, true, false);
            delete created;
        }
    }
}

bool TalvoHardware::OnDeviceRemoved(UsbDriver* driver)
{
    TalvoFirmwareMgr::Instance()->OnDeviceRemoved(driver, nullptr);
    if (driver == nullptr)
        return true;
    USBToSerialDriver* bridge = nullptr;
    if (TalvoHardwareDevicesNs::IsSerialBridge(driver)) {
        for (int index = 0; index < mSerialBridges.size(); ++index) {
            auto* candidate = dynamic_cast<USBToSerialDriver*>(mSerialBridges.at(index));
            if (candidate != nullptr && candidate->GetUsbDriver() == driver) {
                bridge = candidate;
                mSerialBridges.removeAt(index);
                break;
            }
        }
    }
    // The bridge port goes once its interface no longer refers to it.
    const auto dropBridge = [bridge]() {
        if (bridge != nullptr) {
            bridge->KillThread();
            delete bridge;
        }
    };
    TalvoInterface* found = nullptr;
    for (TalvoInterface* candidate : qAsConst(mInterfaces)) {
        if (candidate->GetUsbDriver() == driver
            || (bridge != nullptr && candidate->GetSerialDriver() == bridge)) {
            found = candidate;
            break;
        }
    }
    if (found == nullptr) {
        dropBridge();
        return true;
    }
    const bool wireless = found->GetBLEDriver() != nullptr;
    found->SetSerialDriver(nullptr);
    found->SetUsbDriver(nullptr);
    if (!wireless) {
        Drovek::InterfaceEventArgs args(found);
        InterfaceDisconnected.Fire(*this, args);
    }
    if (HasTalvoDigitalInterface())
        GetTalvoDigitalInterface()->UpdateCustomTimerMeasurementValidity();
    SetSensorConnected(found, false);
    if (found->KeepDisconnectedInterface()) {
        dropBridge();
        return true;
    }

    auto* adapters = dynamic_cast<KestromDigitalInterface*>(mKestromDigitalInterface);
    for (int index = 0; index < found->GetChannelCount(); ++index) {
        TalvoInterfaceChannel* channel = found->GetChannel(index);
        TalvoSensor* sensor = channel->GetTalvoSensor();
        if (sensor == nullptr)
            continue;
        Drovek::SensorEventArgs args(sensor);
        SensorRemoved.Fire(*this, args);
        if (adapters != nullptr && sensor->IsDigitalAdapter())
            adapters->RemoveAdapter(sensor);
        // A sensor on several ports is deleted once.
        for (int other = index; other < found->GetChannelCount(); ++other)
            if (found->GetChannel(other)->GetTalvoSensor() == sensor)
                found->GetChannel(other)->BindSensor(nullptr, 0);
        delete sensor;
    }
    mInterfaces.removeAll(found);
    GenerateUniqueInterfaceIDStrings(QualifyReason::Removed, false);
    // Raised also for an interface that still had a wireless driver: it is
    // deleted here, and no listener may keep it.
    Drovek::InterfaceRemovedEventArgs args(found, true);
    InterfaceRemoved.Fire(*this, args);
    delete found;
    dropBridge();
    return true;
}

bool TalvoHardware::OnDeviceAdded(ISerialPort* port)
{
    if (mPollCount > 0)
        mPollCount = 0;
    if (port == nullptr)
        return false;
    const ZData::InterfaceType::Enum type = TalvoHardwareDevicesNs::BalanceTypeOfPort(port->GetDeviceID());
    if (type == 0)
        return true;
    TalvoInterface* target = nullptr;
    for (TalvoInterface* candidate : qAsConst(mInterfaces)) {
        const int candidateType = candidate->GetInterfaceType();
        if ((candidateType == 18 || candidateType == 29) && !candidate->IsConnectedToHardware()) {
            target = candidate;
            break;
        }
    }
    if (target != nullptr) {
        target->SetSerialDriver(port);
    } else {
        target = CreateInterface(type, ZData::InterfaceSubType::NoSubType, false);
        if (target == nullptr)
            return false;
        mInterfaces.append(target);
        GenerateUniqueInterfaceIDStrings(QualifyReason::Added, false);
        if (InterfaceAdded.HasDelegates()) {
            Drovek::InterfaceEventArgs args(target);
            InterfaceAdded.Fire(*this, args);
        }
        target->SetSerialDriver(port);
    }
    if (InterfaceConnected.HasDelegates()) {
        Drovek::InterfaceEventArgs args(target);
        InterfaceConnected.Fire(*this, args);
        SetSensorConnected(target, true);
    }
    return true;
}

bool TalvoHardware::OnDeviceRemoved(ISerialPort* port)
{
    if (port == nullptr)
        return false;
    for (TalvoInterface* candidate : qAsConst(mInterfaces)) {
        if (candidate->GetSerialDriver() != port)
            continue;
        candidate->SetSerialDriver(nullptr);
        if (InterfaceDisconnected.HasDelegates()) {
            Drovek::InterfaceEventArgs args(candidate);
            InterfaceDisconnected.Fire(*this, args);
            SetSensorConnected(candidate, false);
        }
        break;
    }
    return false;
}

void TalvoHardware::CheckForSerialDevices()
{
    const QVector<TalvoInterface*> interfaces = mInterfaces;
    for (TalvoInterface* hardwareInterface : interfaces) {
        if (hardwareInterface->GetSerialDriver() == nullptr
            || hardwareInterface->ConnectToHardware(QString()))
            continue;
        hardwareInterface->SetSerialDriver(nullptr);
        Drovek::InterfaceEventArgs args(hardwareInterface);
        InterfaceDisconnected.Fire(*this, args);
        SetSensorConnected(hardwareInterface, false);
        qCDebug(lcInterface) << "Interface not responding to connection request";
    }
    for (ISerialPort* port : qAsConst(mSerialBridges)) {
        bool held = false;
        for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces))
            held = held || hardwareInterface->GetSerialDriver() == port;
        if (held)
            continue;
        const ZData::InterfaceType::Enum type = DetectTalvoSerialDevice(port);
        if (type == 0)
            continue;
        for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces)) {
            if (hardwareInterface->GetInterfaceType() != type
                || hardwareInterface->GetSerialDriver() != nullptr)
                continue;
            hardwareInterface->SetSerialDriver(port);
            if (InterfaceConnected.HasDelegates()) {
                Drovek::InterfaceEventArgs args(hardwareInterface);
                InterfaceConnected.Fire(*this, args);
            }
            SetSensorConnected(hardwareInterface, true);
            qCDebug(lcInterface) << "Attached serial device to interface";
            return;
        }
        TalvoInterface* created = CreateInterface(type, ZData::InterfaceSubType::NoSubType, false);
        if (created == nullptr)
            continue;
        if (!mAutoDetecting)
            SetCurrentInterface(type);
        created->SetSerialDriver(port);
        mInterfaces.append(created);
        GenerateUniqueInterfaceIDStrings(QualifyReason::Added, false);
        Drovek::InterfaceEventArgs args(created);
        InterfaceAdded.Fire(*this, args);
        InterfaceConnected.Fire(*this, args);
        qCDebug(lcInterface) << "Created new interface for serial device";
        return;
    }
}

// Probing a bridge port for the older analog interfaces needs their serial
// drivers, which this build does not have yet: no type is found.
ZData::InterfaceType::Enum TalvoHardware::DetectTalvoSerialDevice(ISerialPort* port)
{
    if (port == nullptr)
        return ZData::InterfaceType::Enum(0);
    qCDebug(lcInterface) << "No older analog interface probe available for" << port->GetPortName();
    return ZData::InterfaceType::Enum(0);
}

void TalvoHardware::SetSensorConnected(TalvoInterface* hardwareInterface, bool connected)
{
    if (hardwareInterface == nullptr)
        return;
    for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels()) {
        Drovek::ISensor* sensor = channel->GetSensor();
        if (sensor == nullptr && !channel->HasCustomTimers())
            continue;
        if (auto* talvo = dynamic_cast<TalvoSensor*>(sensor)) {
            Drovek::SensorEventArgs args(talvo);
            (connected ? SensorConnected : SensorDisconnected).Fire(*this, args);
        }
        Drovek::ChannelEventArgs args(channel);
        (connected ? ChannelPlugged : ChannelUnplugged).Fire(*this, args);
    }
}

// A device holds logged data when it is logging now or reports logged data
// with its flag set; only then is the application asked whether to use it.
bool TalvoHardware::OnTestConnectForLoggedData(TalvoInterface* hardwareInterface, bool pollFirst, bool& asked)
{
    asked = false;
    if (hardwareInterface == nullptr)
        return false;
    bool holdsLoggedData = false;
    if (TalvoBLEDriver* wireless = hardwareInterface->GetBLEDriver()) {
        bool logging = false;
        bool flag = false;
        int count = 0;
        int capacity = 0;
        if (wireless->GetLogStatus(logging, flag, count, capacity))
            holdsLoggedData = logging || (count != 0 && flag);
    }
    if (!holdsLoggedData)
        return true;
    if (pollFirst)
        hardwareInterface->PollForConnections();
    Drovek::ConnectAndHarvestDataQueryEventArgs args(hardwareInterface);
    ConnectAndHarvestDataQuery.Fire(*this, args);
    asked = true;
    return args.mConnect;
}
