#include "base/events/ZEventArgs.h"
#include "devicecomm/ble/IBLEScanner.h"
#include "hwresource/DatasheetManager.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/IInterfaceChannel.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/IOutput.h"
#include "interface/api/ISensor.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomDocument>
#include <QDomElement>

namespace TalvoHardwareOperationsNs {

// The camera or microphone chosen last in the video set-up.
ExperimentUID sTempAVDeviceID;

} // namespace TalvoHardwareOperationsNs

namespace TalvoHardwareNs {
extern QString gConnectedViaUSBString;
extern QString gDisconnectedString;
extern QString gPortivaFormatString;
} // namespace TalvoHardwareNs

bool TalvoHardware::GetAlwaysFalse()
{
    return false;
}

bool TalvoHardware::IsSampling()
{
    return mSampling;
}

QDateTime TalvoHardware::GetStartTime()
{
    return mStartTime;
}

bool TalvoHardware::SetRecordOnceMeasurement(ExperimentUID measurementID)
{
    mRecordOnceMeasurement = measurementID;
    return true;
}

bool TalvoHardware::ClearRecordOnceMeasurement()
{
    mRecordOnceMeasurement = ExperimentUID::Null;
    return true;
}

ExperimentUID TalvoHardware::GetRecordOnceMeasurement()
{
    return mRecordOnceMeasurement;
}

// The distinct interfaces of the sensors export in order of first
// appearance; the first refusal ends the export.
bool TalvoHardware::ExportLoggedData(const Drovek::SensorCollection& sensors, bool all)
{
    Drovek::InterfaceCollection interfaces;
    for (Drovek::ISensor* sensor : sensors) {
        Drovek::IInterface* owner = sensor != nullptr ? sensor->GetInterface() : nullptr;
        if (owner != nullptr && !interfaces.contains(owner))
            interfaces.append(owner);
    }
    for (Drovek::IInterface* owner : interfaces)
        if (!owner->ExportLoggedData(all))
            return false;
    return true;
}

bool TalvoHardware::QueryInterfaceSupported(ZData::InterfaceType::Enum type)
{
    Drovek::InterfaceSupportQueryEventArgs args(type);
    InterfaceSupportQuery.Fire(*this, args);
    return args.mSupported;
}

// Finds the interface a named device belongs to, or adds one.
Drovek::IInterface* TalvoHardware::AddInterfaceIfNotExists(ZData::InterfaceType::Enum type,
    ZData::InterfaceSubType::Enum subType, const QString& name, bool tryMatch, bool)
{
    // A new wireless device is taken only when the library describes its
    // type; the others are dropped. Telling which interface of the
    // experiment such a device stands for comes with the hardware matching.
    if (tryMatch && !name.isEmpty() && type >= 1024 && type <= 1279) {
        QDomElement datasheet;
        if (!DatasheetManager::instance()->GetInterfaceDatasheet(type, datasheet)) {
            qCDebug(lcInterface) << "Wireless device" << name << "of unknown type" << int(type) << "dropped";
            return nullptr;
        }
    }
    TalvoInterface* remembered = nullptr;
    if (!name.isEmpty()) {
        for (TalvoInterface* hardwareInterface : mInterfaces) {
            if (hardwareInterface->GetInterfaceType() != type)
                continue;
            const bool free = hardwareInterface->GetSerialPortName() == name
                || !hardwareInterface->IsConnectedToHardware();
            if (!free)
                continue;
            if (hardwareInterface->GetInterfaceSubType() == subType)
                return hardwareInterface;
            remembered = hardwareInterface;
        }
    }
    if (remembered != nullptr)
        return remembered;
    return AddInterfaceAndRedetect(type, subType, name.isEmpty() && type >= 1024 && type <= 1279);
}

Drovek::ISensor* TalvoHardware::AddDisconnectedSensor(int sensorID)
{
    return AddUnconnectedSensor(sensorID);
}

Drovek::IVideoSensor* TalvoHardware::AddVideoSensor(ExperimentUID&, bool, bool)
{
    return nullptr;
}

Drovek::IVideoSensor* TalvoHardware::AddVideoSnapshotSensor(ExperimentUID&, bool, bool)
{
    return nullptr;
}

bool TalvoHardware::RemoveVideoSensor(const ExperimentUID&, bool)
{
    return false;
}

bool TalvoHardware::RestoreVideoSensor(Drovek::IVideoSensor*, ExperimentUID&, ExperimentUID&, ExperimentUID&)
{
    return false;
}

Drovek::IVideoSensor* TalvoHardware::FindDeletedVideoSensor(const ExperimentUID&)
{
    return nullptr;
}

Drovek::IVideoSensor* TalvoHardware::FindVideoSensor(const ExperimentUID&)
{
    return nullptr;
}

ExperimentUID TalvoHardware::GetTempAVDeviceID()
{
    return TalvoHardwareOperationsNs::sTempAVDeviceID;
}

void TalvoHardware::SetTempAVDeviceID(ExperimentUID& deviceID)
{
    TalvoHardwareOperationsNs::sTempAVDeviceID = deviceID;
}

Drovek::InterfaceCollection TalvoHardware::GetInterfaces()
{
    Drovek::InterfaceCollection interfaces;
    for (TalvoInterface* hardwareInterface : mInterfaces)
        interfaces.append(hardwareInterface);
    return interfaces;
}

Drovek::IDigitalInterface* TalvoHardware::GetDigitalInterface()
{
    return GetTalvoDigitalInterface();
}

bool TalvoHardware::HasKestromDigitalInterface()
{
    return mKestromDigitalInterface != nullptr;
}

Drovek::SensorCollection TalvoHardware::GetSensors()
{
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    return sensors;
}

Drovek::SensorCollection TalvoHardware::GetConnectedSensors()
{
    Drovek::SensorCollection sensors;
    GetConnectedSensors(sensors);
    return sensors;
}

Drovek::SensorCollection TalvoHardware::GetConnectedSensorsNoDigitalAdapters()
{
    Drovek::SensorCollection sensors;
    for (Drovek::ISensor* sensor : GetConnectedSensors())
        if (sensor != nullptr && !sensor->IsDigitalAdapter())
            sensors.append(sensor);
    return sensors;
}

Drovek::SensorCollection TalvoHardware::GetSensorsNoDigitalAdapters()
{
    Drovek::SensorCollection sensors;
    for (Drovek::ISensor* sensor : GetSensors())
        if (sensor != nullptr && !sensor->IsDigitalAdapter())
            sensors.append(sensor);
    return sensors;
}

Drovek::SensorCollection TalvoHardware::GetUnconnectedSensors()
{
    return mUnconnectedSensors;
}

Drovek::ISensor* TalvoHardware::GetSensor(ExperimentUID sensorID)
{
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    for (Drovek::ISensor* sensor : sensors)
        if (sensor->GetEUID() == sensorID)
            return sensor;
    return nullptr;
}

Drovek::ISensor* TalvoHardware::GetSensor(int sensorID)
{
    if (sensorID == 33002)
        return mRetainedSensor;
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    for (Drovek::ISensor* sensor : sensors)
        if (sensor->GetSensorID() == sensorID)
            return sensor;
    return nullptr;
}

Drovek::IMeasurement* TalvoHardware::GetMeasurement(ExperimentUID measurementID)
{
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    for (Drovek::ISensor* sensor : sensors)
        if (Drovek::IMeasurement* measurement = sensor->GetMeasurement(measurementID))
            return measurement;
    return nullptr;
}

// Outputs of the interfaces first; an accessory's output only when no
// interface output has the identifier.
Drovek::IOutput* TalvoHardware::GetOutput(ExperimentUID outputID)
{
    for (TalvoInterface* hardwareInterface : mInterfaces)
        for (Drovek::IOutput* output : hardwareInterface->Outputs())
            if (output != nullptr && output->GetEUID() == outputID)
                return output;
    return nullptr;
}

Drovek::IInterface* TalvoHardware::GetInterface(ExperimentUID interfaceID)
{
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->GetEUID() == interfaceID)
            return hardwareInterface;
    return nullptr;
}

Drovek::IInterface* TalvoHardware::GetInterfaceViaName(const QString& serialPortName)
{
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->GetSerialPortName() == serialPortName)
            return hardwareInterface;
    return nullptr;
}

Drovek::VideoSensorCollection TalvoHardware::GetAllVideoSensors()
{
    return {};
}

Drovek::VideoSensorCollection TalvoHardware::GetConnectedVideoSensors()
{
    return {};
}

Drovek::VideoSensorCollection TalvoHardware::GetVisibleVideoSensors()
{
    return {};
}

Drovek::MeasurementCollection TalvoHardware::GetMeasurements()
{
    Drovek::MeasurementCollection measurements;
    GetAllMeasurements(measurements);
    return measurements;
}

Drovek::IFrameMode* TalvoHardware::GetTriggerState()
{
    return &mTriggerState;
}

void TalvoHardware::SetNewDataSuppressed(bool suppressed)
{
    mNewDataSuppressed = suppressed;
}

void TalvoHardware::SetOpenFileConfiguration(bool opening, bool configuration)
{
    mOpening = opening;
    mOpeningFileConfiguration = configuration;
}

void TalvoHardware::SetSaveFileConfiguration(bool configuration)
{
    mFileConfiguration = configuration;
}

void TalvoHardware::ClearOpenSaveFileConfiguration()
{
    mOpening = false;
    mOpeningFileConfiguration = false;
    mFileConfiguration = false;
}

bool TalvoHardware::IsKestromSelected()
{
    return IsKestromType(mCurrentInterfaceType);
}

Drovek::InterfaceChannelCollection TalvoHardware::FindSensorChannel(Drovek::ISensor* sensor)
{
    Drovek::InterfaceChannelCollection channels;
    if (sensor == nullptr)
        return channels;
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces))
        for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels())
            if (channel->GetSensor() == sensor)
                channels.append(channel);
    return channels;
}

Drovek::InterfaceChannelCollection TalvoHardware::FindSensorChannel(int sensorID)
{
    Drovek::InterfaceChannelCollection channels;
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces))
        for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels())
            if (channel->GetSensor() != nullptr && channel->GetSensor()->GetSensorID() == sensorID)
                channels.append(channel);
    return channels;
}

bool TalvoHardware::IsExpansionPortActive()
{
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->IsExpansionPortActive())
            return true;
    return false;
}

bool TalvoHardware::IsTimerConstantEditable(QVector<Drovek::IInterfaceChannel*>, int, int, double&)
{
    return false;
}

Drovek::InterfaceChannelCollection TalvoHardware::GetChannelsForCustomTimer(Drovek::ICustomTimer*)
{
    return {};
}

void TalvoHardware::DeleteTalvoDigitalInterface()
{
    mTalvoDigitalInterface.reset();
}

void TalvoHardware::SetDefaultUnitsName(const QString&) { }

void TalvoHardware::SetEmptyCalibrationNameFormat(const QString& format)
{
    TalvoMeasurement::SetEmptyCalibrationFormat(format);
}

void TalvoHardware::SetConnectedViaUSBString(const QString& text)
{
    TalvoHardwareNs::gConnectedViaUSBString = text;
}

void TalvoHardware::SetDisconnectedString(const QString& text)
{
    TalvoHardwareNs::gDisconnectedString = text;
}

void TalvoHardware::SetPortivaFormatString(const QString& format)
{
    TalvoHardwareNs::gPortivaFormatString = format;
}

QString TalvoHardware::GetConnectedViaUSBString()
{
    return TalvoHardwareNs::gConnectedViaUSBString;
}

QString TalvoHardware::GetDisconnectedString()
{
    return TalvoHardwareNs::gDisconnectedString;
}

QString TalvoHardware::GetPortivaFormatString()
{
    return TalvoHardwareNs::gPortivaFormatString;
}

void TalvoHardware::GetSoundSupportedSampleRates(QVector<int>&) { }

bool TalvoHardware::HasBluetoothDongle()
{
    return IBLEScanner::GetDongleInstance() != nullptr;
}

bool TalvoHardware::RegisterCalibratableDevice(const QString&)
{
    return false;
}

bool TalvoHardware::UnregisterCalibratableDevice(const QString&)
{
    return false;
}

bool TalvoHardware::IsCalibratableDeviceRegistered(const QString&)
{
    return false;
}

bool TalvoHardware::RemoveTimersFromDigitalAdapter(Drovek::IInterfaceChannel*)
{
    return false;
}

// Sensors are created from their datasheets by the sensor model.
Drovek::ISensor* TalvoHardware::AddUnconnectedSensor(int sensorID)
{
    TalvoSensor* sensor = CreateSensor(sensorID);
    if (sensor == nullptr)
        return nullptr;
    sensor->SetMarkedDisconnected(true);
    if (sensor->IsDigitalAdapter())
        if (auto* adapters = dynamic_cast<KestromDigitalInterface*>(GetKestromDigitalInterface(true)))
            adapters->AddAdapter(sensor, -1);
    AddUnconnectedSensor(static_cast<Drovek::ISensor*>(sensor));
    sensor->SendSensorAndMeasurementAddedEvents();
    return sensor;
}

TalvoSensor* TalvoHardware::CreateSensor(int sensorID)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    if (!DatasheetManager::instance()->GetDatasheet(sensorID, element)) {
        qCDebug(lcInterface) << "No datasheet for sensor" << sensorID;
        return nullptr;
    }
    return CreateSensor(element);
}

TalvoSensor* TalvoHardware::CreateSensor(QDomElement& sensorElement)
{
    auto* sensor = new TalvoSensor;
    sensor->BuildFromDatasheet(sensorElement);
    return sensor;
}

TalvoVideo::IVideoServices* TalvoHardware::GetVideoServices()
{
    return mVideoServices;
}

void TalvoHardware::SetVideoServices(TalvoVideo::IVideoServices* services)
{
    mVideoServices = services;
}

IDerivativeSettings& TalvoHardware::GetDerivativeSettings()
{
    return mDerivativeSettings;
}

void TalvoHardware::SetDerivativeSettings(const IDerivativeSettings& settings)
{
    mDerivativeSettings.SetAlgorithm(settings.GetAlgorithm());
    mDerivativeSettings.SetSpan(settings.GetSpan());
    mDerivativeSettings.SetIsAdaptive(settings.GetIsAdaptive());
}
