#include "interface/interfaces/KestromInterface.h"

#include "devicecomm/kestrom/KestromDriver.h"
#include "devicecomm/usb/UsbDriver.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/NameValuePairVector.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/ZInterfaceLog.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace KestromInterfaceNs {

QByteArray& TamsorImage()
{
    static QByteArray image;
    return image;
}

bool UsesSensorMask(int type)
{
    return type == 16 || type == 25 || type == 26 || type == 28;
}

void AddNamedSensor(NameValuePairVector& sensors, int sensorID)
{
    ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
    const QString name = texts != nullptr ? texts->GetLocalizedSensorName(sensorID) : QString();
    if (!name.isEmpty())
        sensors.AddItem(name, sensorID);
}

} // namespace KestromInterfaceNs

KestromInterface::KestromInterface(ZData::InterfaceType::Enum type)
{
    SetInterfaceID(type);
    mUsesSensorMask = KestromInterfaceNs::UsesSensorMask(type);
    BuildFromDatasheet(type);
}

KestromInterface::~KestromInterface()
{
    SetUsbDriver(nullptr);
}

TalvoInterface* KestromInterface::Make(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum)
{
    return new KestromInterface(type);
}

void KestromInterface::SetTamsorFirmwareImage(const QByteArray& image)
{
    KestromInterfaceNs::TamsorImage() = image;
}

int KestromInterface::ChannelOf(const TalvoSensor* sensor) const
{
    if (sensor == nullptr)
        return -1;
    for (int index = 0; index < GetChannelCount(); ++index)
        if (GetChannel(index)->GetTalvoSensor() == sensor)
            return index;
    return -1;
}

// ---- Transport ----

bool KestromInterface::SetUsbDriver(UsbDriver* usb)
{
    if (usb == nullptr) {
        if (mDriver && mProductID == 6)
            mDriver->SetHostControlsSampling(false);
        mDriver.reset();
        mProductID = 0;
        return true;
    }
    if (!mDriver)
        mDriver = std::make_unique<KestromDriver>(true);
    mDriver->SetUsbDriver(usb);
    mDriver->GetCmdEndpoints();
    mDriver->CreateSampleQueues(GetChannelCount());
    mProductID = usb->GetProductID();
    switch (mProductID) {
    case 6:
        mDriver->SetHostControlsSampling(true);
        break;
    case 3:
        RetrieveLoggedVantrekData();
        break;
    case 2: {
        int major = 0;
        int minor = 0;
        mDriver->GetFirmwareVersion(major, minor, nullptr, 0, 0);
        if (major * 256 + minor < 264) {
            const QByteArray& image = KestromInterfaceNs::TamsorImage();
            if (image.isEmpty())
                qCDebug(lcInterface) << "No adapter firmware image to load";
            else
                usb->LoadTamsorFirmware(image);
        }
        mOneSampleNeedsConfig = major == 1;
        break;
    }
    case 8:
        mDriver->DoVeskPrep();
        break;
    default:
        break;
    }
    return true;
}

UsbDriver* KestromInterface::GetUsbDriver()
{
    return mDriver ? mDriver->GetUsbDriver() : nullptr;
}

KestromDriver* KestromInterface::GetKestromDriver()
{
    return mDriver.get();
}

// ---- Connections ----

void KestromInterface::PollForConnections()
{
    if (GetUsbDriver() == nullptr)
        return;
    const int count = GetChannelCount();
    if (GetInterfaceType() == 6 && count > 7) {
        TalvoInterfaceChannel* port = GetChannel(7);
        TalvoSensor* sensor = port->GetTalvoSensor();
        if (sensor != nullptr && !port->IsPlugDetected())
            mDriver->SetSampleConfig(7, 0, sensor->GetSensorID(), false, false, true, false);
        else if (sensor == nullptr && port->IsPlugDetected())
            mDriver->SetSampleConfig(7, 0, 0, false, false, true, false);
    }
    quint32 plugged = 0;
    if (mUsesSensorMask) {
        int mask = 0;
        if (mDriver->GetConnectedSensors(mask))
            plugged = quint32(mask);
    } else {
        for (int index = 0; index < count && index < 32; ++index)
            if (mDriver->SensorDetected(index, nullptr))
                plugged |= 1u << index;
    }
    for (int index = 0; index < count && index < 32; ++index) {
        TalvoInterfaceChannel* port = GetChannel(index);
        if (!port->HasPlugDetect())
            continue;
        const bool present = (plugged & (1u << index)) != 0;
        if (present && !port->IsPlugDetected()) {
            port->SetPlugDetected(true);
            bool restored = false;
            const int sensorID = mDriver->GetSensorID(index);
            OnAutoDetectSensorAdded(index, sensorID, restored, false, true);
        } else if (!present && port->IsPlugDetected()) {
            port->SetPlugDetected(false);
            OnAutoDetectSensorRemoved(index);
        }
        // A sensor event may have detached the device.
        if (!mDriver)
            return;
    }
    for (int index = 0; index < GetChannelCount(); ++index) {
        TalvoInterfaceChannel* port = GetChannel(index);
        if (TalvoSensor* sensor = port->GetTalvoSensor(); sensor != nullptr && port->IsPlugDetected())
            sensor->PollForValidityChanges();
    }
}

bool KestromInterface::KeepDisconnectedInterface()
{
    for (int index = 0; index < GetChannelCount(); ++index) {
        TalvoSensor* sensor = GetChannel(index)->GetTalvoSensor();
        if (sensor != nullptr && !sensor->CanRemoveSensor())
            return true;
    }
    TalvoHardware* hub = TalvoHardware::Instance();
    return hub != nullptr && hub->GetConnectingInterface() != nullptr;
}

QString KestromInterface::GetSerialPortName()
{
    UsbDriver* usb = GetUsbDriver();
    if (usb == nullptr)
        return TalvoHardware::GetDisconnectedText();
    if (usb->GetTransportKind() == 1)
        return TalvoHardware::GetConnectedViaUSBText();
    return usb->GetPortName();
}

bool KestromInterface::GetPossibleSensors(int channelID, NameValuePairVector& sensors)
{
    if (channelID < 0 || channelID >= GetChannelCount())
        return true;
    DatasheetManager* library = DatasheetManager::instance();
    TalvoSensor* present = GetChannel(channelID)->GetTalvoSensor();
    if (present != nullptr && present->IsAnalogAdapter()) {
        library->GetSensorSummary(6, sensors);
        return true;
    }
    const int type = GetInterfaceType();
    const bool builtIn = type == 7 || type == 16 || type == 25 || type == 26 || type == 28;
    if (builtIn && (channelID == 2 || channelID == 3)) {
        KestromInterfaceNs::AddNamedSensor(sensors, channelID == 2 ? 2008 : 2009);
    } else if (type == 8 && (channelID == 2 || channelID == 3)) {
        KestromInterfaceNs::AddNamedSensor(sensors, channelID == 2 ? 2010 : 2011);
    } else if (type == 6 && (channelID == 4 || channelID == 5)) {
        KestromInterfaceNs::AddNamedSensor(sensors, 136);
    } else if (type == 6 && channelID == 6) {
        KestromInterfaceNs::AddNamedSensor(sensors, 2002);
    } else if (type == 6 && channelID == 7) {
        KestromInterfaceNs::AddNamedSensor(sensors, 2003);
        KestromInterfaceNs::AddNamedSensor(sensors, 2001);
    } else {
        library->GetSensorSummary(1, sensors);
    }
    return true;
}

bool KestromInterface::Open(QDomElement& interfaceElement)
{
    return TalvoInterface::Open(interfaceElement);
}

bool KestromInterface::Save(QDomElement& interfaceElement)
{
    return TalvoInterface::Save(interfaceElement);
}

// ---- Sensor memory ----

bool KestromInterface::ReadSensorFactoryCalData(int channel, int count, QVector<double>& values)
{
    if (!mDriver || count <= 0 || count > 0x1000)
        return false;
    QByteArray buffer(count * 16, '\0');
    int received = 0;
    if (!mDriver->ReadBuffer(channel, 1, buffer.data(), buffer.size(), &received))
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.constData());
    TalvoInterfaceChannel* port = GetChannel(channel);
    TalvoSensor* sensor = port != nullptr ? port->GetTalvoSensor() : nullptr;
    if (sensor != nullptr && (sensor->GetSensorID() == 266 || sensor->GetSensorID() == 2055)) {
        double value = 0.0;
        const quint64 bits = qFromLittleEndian<quint64>(bytes);
        std::memcpy(&value, &bits, sizeof value);
        values.append(value);
        return true;
    }
    for (int i = 0; i < count * 4; ++i)
        values.append(double(qFromLittleEndian<qint32>(bytes + 4 * i)) / 65536.0);
    return true;
}

bool KestromInterface::ReadSensorDatasheet(int channel, QDomElement& sensorElement)
{
    return mDriver && mDriver->GetSensorDataSheet(channel, sensorElement);
}

bool KestromInterface::TareSensor(int channel)
{
    return mDriver && mDriver->SendCommand(channel, 14);
}

bool KestromInterface::ReadRawUserCalDataFromSensor(int channel, int length, void* data)
{
    int received = 0;
    return mDriver && mDriver->ReadBuffer(channel, 197, data, length, &received) && received == length;
}

bool KestromInterface::WriteRawUserCalDataToSensor(int channel, int length, const void* data)
{
    return mDriver && mDriver->WriteBuffer(channel, 197, data, length);
}

bool KestromInterface::ReadSpiDataFromSensor(int channel, int length, void* data)
{
    return mDriver && mDriver->SendRdCommand(channel, data, length);
}

bool KestromInterface::WriteSpiDataToSensor(int channel, int length, const void* data)
{
    return mDriver && mDriver->SendWrCommand(channel, data, length);
}

bool KestromInterface::ReadOneSpiSampleFromSensor(int channel, int length, void* data)
{
    if (!mDriver)
        return false;
    if (mOneSampleNeedsConfig)
        mDriver->SetSampleConfig(channel, 100, length, false, false, true, false);
    int received = 0;
    return mDriver->GetOneSample(channel, data, length, &received);
}

bool KestromInterface::SetGain(TalvoSensor* sensor, int gain, int rangeIndex)
{
    const int channel = ChannelOf(sensor);
    if (channel < 0 || !mDriver)
        return false;
    if (sensor->IsAnalogAdapter())
        return mDriver->SendWrCommand(channel, 9, gain & 0xFF, nullptr, 0);
    if (sensor->GetSensorID() == 243)
        return mDriver->SendWrCommand(channel, 9, gain & 0xFF, rangeIndex & 0xFF, nullptr, 0);
    return true;
}

bool KestromInterface::SetAnalogAdapterGain(TalvoSensor*, int)
{
    return false;
}

bool KestromInterface::SetDigitalAdapterMode(TalvoSensor* adapter, int mode, int length)
{
    const int channel = ChannelOf(adapter);
    if (channel < 0 || !mDriver)
        return false;
    const unsigned char bytes[3]
        = { 9, static_cast<unsigned char>(mode & 0xFF), static_cast<unsigned char>((mode >> 8) & 0xFF) };
    return mDriver->SendWrCommand(channel, bytes, qBound(1, length + 1, 3));
}

// ---- Battery ----

void KestromInterface::PollBatteryLevel(ZTimer&, ZTimerElapsedEventArgs&)
{
    PollBatteryLevel();
}

void KestromInterface::PollBatteryLevel()
{
    mBatteryPercent = -1;
    if (mDriver)
        mDriver->ReadBatteryLevel(mBatteryPercent, mBatteryCharging, mBatteryFull);
}

int KestromInterface::GetBatteryPercent(bool* charging, bool* full)
{
    if (charging != nullptr)
        *charging = mBatteryCharging;
    if (full != nullptr)
        *full = mBatteryFull;
    return mBatteryPercent;
}
