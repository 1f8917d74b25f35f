// What the hardware set-up asks the hub about wireless devices: the kind of
// a Bluetooth serial device by its name, the sensor IDs of a four-port
// wireless device before it is matched, the Bluetooth LE scans, and present
// hardware that needs them.
#include "interface/hub/TalvoBLEDriverSensorIDAcquirer.h"

#include "devicecomm/api/IUsbDriverMgrList.h"
#include "devicecomm/ble/IBLEScanner.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "devicecomm/usb/UsbDriver.h"
#include "devicecomm/usb/UsbDriverMgrList.h"
#include "interface/api/IInterfaceChannel.h"
#include "interface/api/IOutput.h"
#include "interface/api/NamedConnection.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterface.h"

namespace TalvoWirelessAttachmentNs {

constexpr int kFourPortType = 1057;
constexpr int kBuiltInSensorID = 2082;
constexpr int kCompletingChannel = 2;
constexpr int kSensorIDTimeoutMs = 1000;

struct NameWord
{
    const char* word;
    int type;
};

constexpr NameWord kNameWords[] = {
    { "Pellion", 17 },
    { "FulgoLink", 16 },
    { "Spectrometer", 20 },
    { "Polarimeter", 21 },
    { "Quenby", 22 },
    { "Sembrin", 1025 },
    { "ADAM", 29 },
};

} // namespace TalvoWirelessAttachmentNs

ZData::InterfaceType::Enum IfaceTypeFromBluetoothName(const QString& name)
{
    for (const auto& entry : TalvoWirelessAttachmentNs::kNameWords)
        if (name.contains(QLatin1String(entry.word), Qt::CaseInsensitive))
            return ZData::InterfaceType::Enum(entry.type);
    return ZData::InterfaceType::Enum(0);
}

TalvoBLEDriverSensorIDAcquirer::~TalvoBLEDriverSensorIDAcquirer()
{
    ReleaseDriver();
}

void TalvoBLEDriverSensorIDAcquirer::SetDriver(TalvoBLEDriver* driver)
{
    namespace Ns = TalvoWirelessAttachmentNs;
    mDriver = driver;
    if (driver == nullptr || driver->GetInterfaceID() != Ns::kFourPortType)
        return;
    mCompletingChannel = Ns::kCompletingChannel;
    mChannelCount = sChannels;
    mSensorIDs[3] = Ns::kBuiltInSensorID;
    driver->SetEventHandler(this);
}

bool TalvoBLEDriverSensorIDAcquirer::AcquireChannelMap(TalvoBLEDriver* driver)
{
    SetDriver(driver);
    if (mDriver == nullptr)
        return false;
    return mDriver->RequestSensorID_WFC(0, TalvoWirelessAttachmentNs::kSensorIDTimeoutMs);
}

bool TalvoBLEDriverSensorIDAcquirer::ReleaseDriver()
{
    if (mDriver == nullptr)
        return false;
    mDriver->SetEventHandler(nullptr);
    mDriver = nullptr;
    return true;
}

int TalvoBLEDriverSensorIDAcquirer::GetChannelSensorID(int channel) const
{
    if (channel < 0 || channel >= mChannelCount)
        return -1;
    return mSensorIDs[size_t(channel)];
}

void TalvoBLEDriverSensorIDAcquirer::OnRecvSensorID(int channel, int sensorId)
{
    if (channel < 0 || channel >= mChannelCount)
        return;
    mSensorIDs[size_t(channel)] = sensorId;
    mChannelMapAcquired = channel == mCompletingChannel;
}

// ---- The hub's Bluetooth operations ----

bool TalvoHardware::StartBluetoothDiscovery()
{
    bool started = false;
    if (IBLEScanner* dongle = IBLEScanner::GetDongleInstance())
        started = dongle->StartScan();
    if (!started)
        if (IBLEScanner* platform = IBLEScanner::GetInstance())
            started = platform->StartScan();
    return started;
}

bool TalvoHardware::StopBluetoothDiscovery()
{
    if (IBLEScanner* dongle = IBLEScanner::GetDongleInstance())
        dongle->StopScan();
    if (IBLEScanner* platform = IBLEScanner::GetInstance())
        platform->StopScan();
    return true;
}

bool TalvoHardware::IsBLEOnAndAuthorized()
{
    IBLEScanner* platform = IBLEScanner::GetInstance();
    return platform != nullptr && platform->IsBLEOnAndAuthorized();
}

void TalvoHardware::PairBluetoothDevice(const QString&) { }

// Paired Bluetooth serial devices come from the serial scanner, which this
// build does not have; none is attached.
bool TalvoHardware::AttachToConnectedBluetoothDevices()
{
    return false;
}

bool TalvoHardware::DetachFromConnectedBluetoothDevices()
{
    if (auto* managers = dynamic_cast<UsbDriverMgrList*>(IUsbDriverMgrList::Instance()))
        managers->ResetAndDisconnect(this, nullptr);
    return true;
}

bool TalvoHardware::RequiresBluetoothDiscoveryWhenNotSampling()
{
    return GetInterfaceOfType(ZData::InterfaceType::Enum(24)) != nullptr;
}

// The USB device that fits the interface, then the Bluetooth LE devices of
// the platform radio and of the dongle. Bluetooth serial devices come from
// the serial scanner, which this build does not have.
void TalvoHardware::GetSerialPortStrings(
    Drovek::IInterface* hardwareInterface, QVector<Drovek::NamedConnection>& connections)
{
    if (hardwareInterface != nullptr) {
        QVector<UsbDriver*> unassigned;
        GetUnassignedUsbDrivers(unassigned);
        for (UsbDriver* driver : qAsConst(unassigned)) {
            if (TalvoInterface::ProductIDToIfaceID(driver->GetProductID())
                != hardwareInterface->GetInterfaceType())
                continue;
            Drovek::NamedConnection usb;
            usb.mName = GetConnectedViaUSBString();
            usb.mInterfaceType = hardwareInterface->GetInterfaceType();
            connections.append(usb);
            break;
        }
    }
    for (IBLEScanner* scanner : { IBLEScanner::GetInstance(), IBLEScanner::GetDongleInstance() }) {
        if (scanner == nullptr)
            continue;
        QVector<BLEDeviceInfo> devices;
        scanner->GetAvailableDevices(devices);
        for (const BLEDeviceInfo& device : qAsConst(devices)) {
            Drovek::NamedConnection wireless;
            wireless.mName = device.mName;
            wireless.mInterfaceType = device.mInterfaceType;
            wireless.mAdvertisedValue = device.mInterfaceSubType;
            wireless.mSignalStrength = device.mRSSI;
            wireless.mDistance = device.mDistance;
            wireless.mFirstFlag = true;
            wireless.mInUse = device.mConnected;
            wireless.mAdvertisedFlag = device.mNameFlag0;
            connections.append(wireless);
        }
    }
}
