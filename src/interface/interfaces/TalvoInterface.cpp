#include "interface/interfaces/TalvoInterface.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "devicecomm/api/IUsbDriverMgrList.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/outputs/TalvoOutput.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <cmath>

namespace TalvoInterfaceNs {

using SensorTurnedOnDelegate
    = ZTwoArgDelegate<TalvoInterface, TalvoInterface, Drovek::IDrovek&, Drovek::SensorEventArgs&>;

} // namespace TalvoInterfaceNs

TalvoInterface::TalvoInterface()
    : mChannels(std::make_unique<TalvoInterfaceChannels>())
    , mEUID(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID())
{
    if (Drovek::IDrovek* hub = Drovek::Hardware())
        hub->SensorTurnedOn.AddDelegate(
            TalvoInterfaceNs::SensorTurnedOnDelegate(this, &TalvoInterface::OnSensorTurnedOn));
}

TalvoInterface::~TalvoInterface()
{
    DeleteChannels();
}

QString TalvoInterface::GetName() const
{
    return mName;
}

QString TalvoInterface::GetUniqueDeviceID() const
{
    return {};
}

QString TalvoInterface::GetDeviceName() const
{
    return mQualifiedName;
}

ZData::InterfaceType::Enum TalvoInterface::GetInterfaceType() const
{
    return mInterfaceType;
}

ZData::InterfaceSubType::Enum TalvoInterface::GetInterfaceSubType() const
{
    return mInterfaceSubType;
}

// Wireless devices name themselves "123-456"; a subtype (a cart's colour)
// always tells interfaces of one type apart.
bool TalvoInterface::HasQualifiedName() const
{
    if (mQualifiedName.isEmpty())
        return false;
    if (mInterfaceSubType != 0)
        return true;
    return mQualifiedName.size() == 7 && mQualifiedName.at(3) == QLatin1Char('-');
}

bool TalvoInterface::HasVirtualDeviceName() const
{
    return false;
}

QString TalvoInterface::GetQualifiedName() const
{
    return mQualifiedName;
}

ExperimentUID TalvoInterface::GetEUID() const
{
    return mEUID;
}

void TalvoInterface::SetVirtualDeviceName(const QString&) { }

Drovek::IHardwareAsset* TalvoInterface::GetHardwareAsset()
{
    return this;
}

Drovek::SensorCollection TalvoInterface::GetSensors() const
{
    TalvoSensorVector sensors;
    GetConnectedSensors(sensors);
    Drovek::SensorCollection result;
    result.reserve(sensors.size());
    for (TalvoSensor* sensor : qAsConst(sensors))
        result.append(sensor);
    return result;
}

Drovek::HardwareAccessoryCollection TalvoInterface::GetAccessories(Drovek::AccessoryDeviceType::Enum) const
{
    return {};
}

Drovek::OutputCollection TalvoInterface::Outputs() const
{
    return {};
}

Drovek::InterfaceChannelCollection TalvoInterface::Channels() const
{
    Drovek::InterfaceChannelCollection result;
    result.reserve(mChannels->size());
    for (TalvoInterfaceChannel* channel : qAsConst(*mChannels))
        result.append(channel);
    return result;
}

// The transport kind of a USB driver comes with the USB layer; without a
// USB driver the interface is not connected through USB at all.
int TalvoInterface::GetConnectionType()
{
    return 0;
}

bool TalvoInterface::IsConnectedViaBLE()
{
    return GetBLEDriver() != nullptr;
}

Drovek::AccessoryDeviceType::Enum TalvoInterface::GetAccessoryDeviceType() const
{
    return Drovek::AccessoryDeviceType::None;
}

bool TalvoInterface::IsAccessoryDetected() const
{
    return false;
}

bool TalvoInterface::ConnectToHardware(const QString& deviceName)
{
    return ConnectToBluetoothHardware(deviceName);
}

bool TalvoInterface::DisconnectFromHardwareWhenSafe()
{
    return false;
}

bool TalvoInterface::IsConnectedToHardware()
{
    return GetUsbDriver() != nullptr || GetSerialDriver() != nullptr || GetBLEDriver() != nullptr;
}

bool TalvoInterface::IsConnectedToChannel(Drovek::IInterfaceChannel* channel)
{
    const int index = GetChannelIndex(channel);
    if (index < 0 || !IsConnectedToHardware())
        return false;
    const TalvoInterfaceChannel* port = mChannels->at(index);
    return !port->HasPlugDetect() || port->IsPlugDetected();
}

void TalvoInterface::PollForConnections() { }

QString TalvoInterface::GetConnectionDebugInfo()
{
    return {};
}

UsbDriver* TalvoInterface::GetUsbDriver()
{
    return nullptr;
}

TalvoBLEDriver* TalvoInterface::GetBLEDriver()
{
    return nullptr;
}

bool TalvoInterface::HasFileManager() const
{
    return mHasFileManager;
}

bool TalvoInterface::IsChoosableInterface() const
{
    return mChoosableInterface;
}

// The firmware manager keeps no device records (the system does not update
// firmware), so no interface has a firmware record to answer from.
QString TalvoInterface::GetFirmwareVersion()
{
    return {};
}

bool TalvoInterface::HasFirmwareUpdate()
{
    return false;
}

bool TalvoInterface::GetFirmwareInfo(TalvoFirmwareInfoList&)
{
    return false;
}

bool TalvoInterface::StartFirmwareUpgrade()
{
    return false;
}

bool TalvoInterface::CanFlashPortLED() const
{
    return mCanFlashPortLED;
}

bool TalvoInterface::HasSensorDisplayOrder() const
{
    return mHasSensorDisplayOrder;
}

bool TalvoInterface::AreSensorsMutuallyExclusive() const
{
    return mSensorsMutuallyExclusive;
}

int TalvoInterface::GetBatteryPercent(bool*, bool*)
{
    return -1;
}

bool TalvoInterface::GetIsBatteryLow() const
{
    return false;
}

QString TalvoInterface::GetSerialNumber() const
{
    return {};
}

bool TalvoInterface::StartDataLogging(const QVector<double>&, bool)
{
    return false;
}

bool TalvoInterface::ExportLoggedData(bool)
{
    return false;
}

bool TalvoInterface::DeleteLoggedData()
{
    return false;
}

bool TalvoInterface::ClearLoggingZero(bool)
{
    return false;
}

qint64 TalvoInterface::GetLoggingTimeStamp()
{
    return 0;
}

bool TalvoInterface::HasLoggingSupport() const
{
    return false;
}

double TalvoInterface::GetLoggingDuration()
{
    return 0.0;
}

double TalvoInterface::GetLoggingDuration(const QVector<double>&)
{
    return 0.0;
}

bool TalvoInterface::KeepDisconnectedInterface()
{
    return false;
}

bool TalvoInterface::UpdateStoredSensorProperties()
{
    return false;
}

bool TalvoInterface::CO2ProbeCalZero()
{
    return false;
}

bool TalvoInterface::SetMireloLED(int, int, int)
{
    return false;
}

bool TalvoInterface::SetMireloLEDs(int, int)
{
    return false;
}

bool TalvoInterface::StopDravinAccessories()
{
    return false;
}

bool TalvoInterface::SetDravinAccessoryLEDs(int, int)
{
    return false;
}

bool TalvoInterface::SetDravinServo(int, double, double)
{
    return false;
}

bool TalvoInterface::SetDravinStepper(bool, double, double, double, bool, double, double, double, int)
{
    return false;
}

bool TalvoInterface::SetDravinSignals(int, int, unsigned char*)
{
    return false;
}

bool TalvoInterface::GetDravinStepperInfo(int&, int&, int&, int&)
{
    return false;
}

bool TalvoInterface::GetDravinServoInfo(bool&, bool&)
{
    return false;
}

bool TalvoInterface::UploadDravinCode(const void*, int)
{
    return false;
}

bool TalvoInterface::ExecuteDravinCode(bool, bool)
{
    return false;
}

bool TalvoInterface::GetDravinCodeStatus(bool&, int&, bool&)
{
    return false;
}

bool TalvoInterface::SetVisualVectorMode(Drovek::VisualVectorMode::Enum, double)
{
    return false;
}

bool TalvoInterface::FireBallisticCart()
{
    return false;
}

bool TalvoInterface::SetBallisticCartMode(Drovek::BallisticLauncherTriggerType::Enum, double)
{
    return false;
}

bool TalvoInterface::SetMeltTempProfile(const QString&)
{
    return false;
}

bool TalvoInterface::ResumeMeltTempProfile()
{
    return false;
}

bool TalvoInterface::MeltTempCalibrate()
{
    return false;
}

bool TalvoInterface::MeltTempCooldown()
{
    return false;
}

bool TalvoInterface::MeltTempCancel()
{
    return false;
}

bool TalvoInterface::MeltTempSetLampIntensity(int, bool)
{
    return false;
}

int TalvoInterface::MeltTempGetLampIntensity()
{
    return -1;
}

bool TalvoInterface::IsInMeltTempCooldown() const
{
    return false;
}

bool TalvoInterface::AirQualityO3ZeroCal(bool)
{
    return false;
}

bool TalvoInterface::SetGMCounterProfile(bool, double, double)
{
    return false;
}

bool TalvoInterface::SetGMCounterBeeperEnabled(bool)
{
    return false;
}

bool TalvoInterface::GetGMCounterBeeperEnabled(bool&)
{
    return false;
}

bool TalvoInterface::GetODOProbeVersions(int&, int&, QString&)
{
    return false;
}

bool TalvoInterface::EthanolOnePercentCal(bool)
{
    return false;
}

void TalvoInterface::Sleep() { }

void TalvoInterface::Resume() { }

bool TalvoInterface::HasExpansionPort() const
{
    return false;
}

bool TalvoInterface::IsExpansionPortConnected() const
{
    return false;
}

bool TalvoInterface::IsExpansionPortActive() const
{
    return false;
}

void TalvoInterface::SetExpansionPortActive(bool) { }

bool TalvoInterface::HasExpansionPortOutputs() const
{
    return false;
}

int TalvoInterface::GetFirstExpansionPortChannelID() const
{
    return 0;
}

bool TalvoInterface::IsMatchable() const
{
    return true;
}

bool TalvoInterface::IsIdentified() const
{
    return true;
}

int TalvoInterface::GetErrorState() const
{
    return 0;
}

bool TalvoInterface::IsExtendedInterfaceType() const
{
    const int type = mInterfaceType;
    return (type >= 16 && type <= 18) || (type >= 20 && type <= 22) || (type >= 1024 && type <= 1279);
}

// Without a USB driver the port is the hub's "disconnected" text; the names
// of USB transports come with the USB layer.
QString TalvoInterface::GetSerialPortName()
{
    if (GetUsbDriver() == nullptr)
        return TalvoHardware::GetDisconnectedText();
    return {};
}

Drovek::ISpectrometerSettings* TalvoInterface::GetSpectrometerSettings()
{
    return nullptr;
}

Drovek::IStressStrainInterface* TalvoInterface::GetStressStrainInterface()
{
    return nullptr;
}

void TalvoInterface::SetTriggerSettings(double, double, ZData::TriggerMode::Enum, double) { }

unsigned int TalvoInterface::AddReference()
{
    return ++mReferenceCount;
}

unsigned int TalvoInterface::RemoveReference()
{
    if (mReferenceCount == 0)
        return 0;
    return --mReferenceCount;
}

unsigned int TalvoInterface::GetReferenceCount()
{
    return mReferenceCount;
}

void TalvoInterface::SetQualifiedName(const QString& name)
{
    mQualifiedName = name;
}

void TalvoInterface::SetInterfaceID(ZData::InterfaceType::Enum type)
{
    mInterfaceType = type;
}

void TalvoInterface::SetInterfaceSubType(ZData::InterfaceSubType::Enum subType)
{
    mInterfaceSubType = subType;
}

bool TalvoInterface::IsKestromInterface() const
{
    const int type = mInterfaceType;
    return (type >= 3 && type <= 8) || type == 13 || type == 16 || type == 17 || type == 22 || type == 25
        || type == 26 || type == 28 || (type >= 1024 && type <= 1279);
}

namespace TalvoInterfaceNs {

// Product IDs of the interface types 3 to 28, indexed by type - 3.
constexpr int kProductIDs[26]
    = { 2, 5, 3, 6, 9, 8, 257, 0, 10, 0, 12, 0, 0, 13, 11, 0, 128, 32, 33, 14, 0, 0, 15, 16, 0, 17 };

} // namespace TalvoInterfaceNs

ZData::InterfaceType::Enum TalvoInterface::ProductIDToIfaceID(int productID)
{
    if (productID >= 1024 && productID <= 1279)
        return ZData::InterfaceType::Enum(productID);
    if (productID <= 0)
        return ZData::InterfaceType::Enum(0);
    for (int index = 0; index < 26; ++index)
        if (TalvoInterfaceNs::kProductIDs[index] == productID)
            return ZData::InterfaceType::Enum(index + 3);
    return ZData::InterfaceType::Enum(0);
}

int TalvoInterface::IfaceIDToProductID(ZData::InterfaceType::Enum type)
{
    if (type < 3 || type > 28)
        return 0;
    return TalvoInterfaceNs::kProductIDs[type - 3];
}

// The USB transports of the devices come with the USB layer: until one is
// registered there is no driver to free, and a named device can only be
// asked for through the registered manager list.
bool TalvoInterface::ConnectToBluetoothHardware(const QString& name)
{
    if (name.isEmpty())
        return true;
    TalvoHardware* hub = TalvoHardware::Instance();
    IUsbDriverMgrList* managers = IUsbDriverMgrList::Instance();
    if (hub != nullptr)
        hub->SetConnectingInterface(this);
    if (managers != nullptr && hub != nullptr)
        managers->ConnectDevice(hub, name);
    if (hub != nullptr)
        hub->SetConnectingInterface(nullptr);
    return GetUsbDriver() != nullptr;
}
