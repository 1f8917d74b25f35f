#include "interface/hub/TalvoHardware.h"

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
    if (driver->GetVendorID() == TalvoHardwareDevicesNs::kMakerVendorID
        && driver->GetProductID() == TalvoHardwareDevicesNs::kSerialBridgeProductID) {
        qCDebug(lcInterface) << "USB-to-serial bridge devices are not taken on here";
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
        TalvoFirmwareMgr::Instance()->OnDeviceAdded(driver, nullptr);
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
    TalvoFirmwareMgr::Instance()->OnDeviceAdded(driver, nullptr);
    created->StopSampling();
    mInterfaces.append(created);
    if (InterfaceAdded.HasDelegates()) {
        Drovek::InterfaceEventArgs args(created);
        InterfaceAdded.Fire(*this, args);
    }
    if (InterfaceConnected.HasDelegates()) {
        bool asked = false;
        const bool use = OnTestConnectForLoggedData(created, true, asked);
        if (!asked || use) {
            Drovek::InterfaceEventArgs args(created);
            InterfaceConnected.Fire(*this, args);
            if (asked)
                SetSensorConnected(created, true);
        }
    }
}

bool TalvoHardware::OnDeviceRemoved(UsbDriver* driver)
{
    TalvoFirmwareMgr::Instance()->OnDeviceRemoved(driver, nullptr);
    TalvoInterface* found = nullptr;
    for (TalvoInterface* candidate : qAsConst(mInterfaces)) {
        if (driver != nullptr && candidate->GetUsbDriver() == driver) {
            found = candidate;
            break;
        }
    }
    if (found == nullptr)
        return true;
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
    if (found->KeepDisconnectedInterface())
        return true;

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
    Drovek::InterfaceRemovedEventArgs args(found, true);
    InterfaceRemoved.Fire(*this, args);
    delete found;
    return true;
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

// Wired devices report no logged data here; the logger family offers its
// runs itself when it is attached.
bool TalvoHardware::OnTestConnectForLoggedData(TalvoInterface* hardwareInterface, bool, bool& asked)
{
    asked = false;
    return hardwareInterface != nullptr;
}
