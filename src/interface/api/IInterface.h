#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "interface/api/HardwareCollections.h"
#include "interface/api/HardwareEnums.h"

#include <QString>
#include <QVector>

class UsbDriver;
class TalvoBLEDriver;
class TalvoFirmwareInfoList;

namespace Drovek {

// One interface the hub knows: a device (or a virtual one) with channels
// that carry sensors and outputs. Answers about identity, connection,
// sensors, outputs, accessories, logging and the commands of the special
// devices. An interface that lacks a feature answers false, 0, -1, none or an
// empty text. The hub owns every interface.
class IInterface
{
public:
    virtual QString GetName() const = 0;
    virtual QString GetUniqueDeviceID() const = 0;
    virtual QString GetDeviceName() const = 0;
    virtual ZData::InterfaceType::Enum GetInterfaceType() const = 0;
    virtual ZData::InterfaceSubType::Enum GetInterfaceSubType() const = 0;
    // Whether names of sensors on it take the interface's qualified name.
    virtual bool HasQualifiedName() const = 0;
    virtual bool HasVirtualDeviceName() const = 0;
    // The device's own name that tells interfaces of one type apart.
    virtual QString GetQualifiedName() const = 0;
    virtual ExperimentUID GetEUID() const = 0;
    virtual void SetVirtualDeviceName(const QString& name) = 0;
    virtual IHardwareAsset* GetHardwareAsset() = 0;
    virtual SensorCollection GetSensors() const = 0;
    virtual HardwareAccessoryCollection GetAccessories(AccessoryDeviceType::Enum type) const = 0;
    virtual OutputCollection Outputs() const = 0;
    virtual InterfaceChannelCollection Channels() const = 0;
    virtual int GetConnectionType() = 0;
    virtual bool IsConnectedViaBLE() = 0;
    virtual AccessoryDeviceType::Enum GetAccessoryDeviceType() const = 0;
    virtual bool IsAccessoryDetected() const = 0;
    virtual bool ConnectToHardware(const QString& deviceName) = 0;
    virtual bool DisconnectFromHardwareWhenSafe() = 0;
    virtual bool IsConnectedToHardware() = 0;
    virtual bool IsConnectedToChannel(IInterfaceChannel* channel) = 0;
    virtual void PollForConnections() = 0;
    virtual QString GetConnectionDebugInfo() = 0;
    virtual UsbDriver* GetUsbDriver() = 0;
    virtual TalvoBLEDriver* GetBLEDriver() = 0;
    virtual ISensor* AddSensor(IInterfaceChannel* channel, int sensorID, bool announce) = 0;
    virtual ISensor* AddSensor(
        const InterfaceChannelCollection& channels, int sensorID, bool announce, bool opening)
        = 0;
    virtual bool RemoveSensor(
        IInterfaceChannel* channel, bool keep, bool disconnect, IInterfaceChannel* probeChannel)
        = 0;
    virtual bool HasFileManager() const = 0;
    virtual bool IsChoosableInterface() const = 0;
    virtual QString GetFirmwareVersion() = 0;
    virtual bool HasFirmwareUpdate() = 0;
    virtual bool GetFirmwareInfo(TalvoFirmwareInfoList& info) = 0;
    virtual bool StartFirmwareUpgrade() = 0;
    virtual bool CanFlashPortLED() const = 0;
    virtual bool HasSensorDisplayOrder() const = 0;
    virtual bool AreSensorsMutuallyExclusive() const = 0;
    // -1 when the device does not report its battery.
    virtual int GetBatteryPercent(bool* charging, bool* full) = 0;
    virtual bool GetIsBatteryLow() const = 0;
    virtual QString GetSerialNumber() const = 0;

    // Logging in the device itself.
    virtual bool StartDataLogging(const QVector<double>& samplePeriods, bool singleSensor) = 0;
    virtual bool ExportLoggedData(bool all) = 0;
    virtual bool DeleteLoggedData() = 0;
    virtual bool ClearLoggingZero(bool clear) = 0;
    // Milliseconds since the epoch at which the logged data began.
    virtual qint64 GetLoggingTimeStamp() = 0;
    virtual bool HasLoggingSupport() const = 0;
    virtual double GetLoggingDuration() = 0;
    virtual double GetLoggingDuration(const QVector<double>& samplePeriods) = 0;

    virtual bool KeepDisconnectedInterface() = 0;

    // Commands of particular wireless devices and accessories.
    virtual bool UpdateStoredSensorProperties() = 0;
    virtual bool CO2ProbeCalZero() = 0;
    virtual bool SetMireloLED(int led, int color, int brightness) = 0;
    virtual bool SetMireloLEDs(int color, int brightness) = 0;
    virtual bool StopDravinAccessories() = 0;
    virtual bool SetDravinAccessoryLEDs(int leds, int color) = 0;
    virtual bool SetDravinServo(int servo, double position, double speed) = 0;
    virtual bool SetDravinStepper(bool run, double speed, double acceleration, double distance, bool relative,
        double value1, double value2, double value3, int mode)
        = 0;
    virtual bool SetDravinSignals(int first, int count, unsigned char* signalBytes) = 0;
    virtual bool GetDravinStepperInfo(int& value1, int& value2, int& value3, int& value4) = 0;
    virtual bool GetDravinServoInfo(bool& first, bool& second) = 0;
    virtual bool UploadDravinCode(const void* code, int length) = 0;
    virtual bool ExecuteDravinCode(bool run, bool stored) = 0;
    virtual bool GetDravinCodeStatus(bool& running, int& code, bool& flag) = 0;
    virtual bool SetVisualVectorMode(VisualVectorMode::Enum mode, double fullScale) = 0;
    virtual bool FireBallisticCart() = 0;
    virtual bool SetBallisticCartMode(BallisticLauncherTriggerType::Enum type, double value) = 0;
    virtual bool SetMeltTempProfile(const QString& profile) = 0;
    virtual bool ResumeMeltTempProfile() = 0;
    virtual bool MeltTempCalibrate() = 0;
    virtual bool MeltTempCooldown() = 0;
    virtual bool MeltTempCancel() = 0;
    virtual bool MeltTempSetLampIntensity(int intensity, bool store) = 0;
    virtual int MeltTempGetLampIntensity() = 0;
    virtual bool IsInMeltTempCooldown() const = 0;
    virtual bool AirQualityO3ZeroCal(bool start) = 0;
    virtual bool SetGMCounterProfile(bool on, double value1, double value2) = 0;
    virtual bool SetGMCounterBeeperEnabled(bool enabled) = 0;
    virtual bool GetGMCounterBeeperEnabled(bool& enabled) = 0;
    virtual bool GetODOProbeVersions(int& hardwareVersion, int& firmwareVersion, QString& serial) = 0;
    virtual bool EthanolOnePercentCal(bool start) = 0;

    virtual void Sleep() = 0;
    virtual void Resume() = 0;

    // The expansion port of the universal interface.
    virtual bool HasExpansionPort() const = 0;
    virtual bool IsExpansionPortConnected() const = 0;
    virtual bool IsExpansionPortActive() const = 0;
    virtual void SetExpansionPortActive(bool active) = 0;
    virtual bool HasExpansionPortOutputs() const = 0;
    virtual int GetFirstExpansionPortChannelID() const = 0;

    // false only for a placeholder that stands for a device not yet known.
    virtual bool IsMatchable() const = 0;
    virtual bool IsIdentified() const = 0;
    virtual int GetErrorState() const = 0;
    virtual bool IsExtendedInterfaceType() const = 0;
    virtual QString GetSerialPortName() = 0;
    virtual ISpectrometerSettings* GetSpectrometerSettings() = 0;
    virtual IStressStrainInterface* GetStressStrainInterface() = 0;
    virtual void SetTriggerSettings(
        double level, double preTriggerSize, ZData::TriggerMode::Enum mode, double postTriggerSize)
        = 0;

    virtual ~IInterface() = default;

protected:
    IInterface() = default;
};

} // namespace Drovek
