#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/types/ZColor.h"
#include "interface/api/IHardwareAsset.h"
#include "interface/api/IInterface.h"

#include <QString>

class ISerialPort;

// Base of every data-collection interface the hub owns: its identity (type,
// subtype, identifier, names), the kind markers the hub's factory sets, a
// reference count, the connection state that follows the drivers a subclass
// holds, and the operations the hub's polls call (PollForConnections,
// PollForData, KeepAlive, Sleep and Resume). Every base operation answers
// "not supported" (false, 0, -1, none, empty) or does nothing; the interface
// kinds replace what their devices can do. Main thread only; the hub owns
// every interface and an interface never deletes itself.
class TalvoInterface : public Drovek::IInterface, public Drovek::IHardwareAsset, public ZEventHandlerHost
{
public:
    TalvoInterface();
    ~TalvoInterface() override;
    TalvoInterface(const TalvoInterface&) = delete;
    TalvoInterface& operator=(const TalvoInterface&) = delete;

    // Drovek::IInterface.
    QString GetName() const override;
    QString GetUniqueDeviceID() const override;
    QString GetDeviceName() const override;
    ZData::InterfaceType::Enum GetInterfaceType() const override;
    ZData::InterfaceSubType::Enum GetInterfaceSubType() const override;
    bool HasQualifiedName() const override;
    bool HasVirtualDeviceName() const override;
    QString GetQualifiedName() const override;
    ExperimentUID GetEUID() const override;
    void SetVirtualDeviceName(const QString& name) override;
    Drovek::IHardwareAsset* GetHardwareAsset() override;
    Drovek::SensorCollection GetSensors() const override;
    Drovek::HardwareAccessoryCollection GetAccessories(Drovek::AccessoryDeviceType::Enum type) const override;
    Drovek::OutputCollection Outputs() const override;
    Drovek::InterfaceChannelCollection Channels() const override;
    int GetConnectionType() override;
    bool IsConnectedViaBLE() override;
    Drovek::AccessoryDeviceType::Enum GetAccessoryDeviceType() const override;
    bool IsAccessoryDetected() const override;
    bool ConnectToHardware(const QString& deviceName) override;
    bool DisconnectFromHardwareWhenSafe() override;
    bool IsConnectedToHardware() override;
    bool IsConnectedToChannel(Drovek::IInterfaceChannel* channel) override;
    void PollForConnections() override;
    QString GetConnectionDebugInfo() override;
    UsbDriver* GetUsbDriver() override;
    TalvoBLEDriver* GetBLEDriver() override;
    Drovek::ISensor* AddSensor(Drovek::IInterfaceChannel* channel, int sensorID, bool announce) override;
    Drovek::ISensor* AddSensor(const Drovek::InterfaceChannelCollection& channels, int sensorID,
        bool announce, bool opening) override;
    bool RemoveSensor(Drovek::IInterfaceChannel* channel, bool keep, bool disconnect,
        Drovek::IInterfaceChannel* probeChannel) override;
    bool HasFileManager() const override;
    bool IsChoosableInterface() const override;
    QString GetFirmwareVersion() override;
    bool HasFirmwareUpdate() override;
    bool GetFirmwareInfo(TalvoFirmwareInfoList& info) override;
    bool StartFirmwareUpgrade() override;
    bool CanFlashPortLED() const override;
    bool HasSensorDisplayOrder() const override;
    bool AreSensorsMutuallyExclusive() const override;
    int GetBatteryPercent(bool* charging, bool* full) override;
    bool GetIsBatteryLow() const override;
    QString GetSerialNumber() const override;
    bool StartDataLogging(const QVector<double>& samplePeriods, bool singleSensor) override;
    bool ExportLoggedData(bool all) override;
    bool DeleteLoggedData() override;
    bool ClearLoggingZero(bool clear) override;
    qint64 GetLoggingTimeStamp() override;
    bool HasLoggingSupport() const override;
    double GetLoggingDuration() override;
    double GetLoggingDuration(const QVector<double>& samplePeriods) override;
    bool KeepDisconnectedInterface() override;
    bool UpdateStoredSensorProperties() override;
    bool CO2ProbeCalZero() override;
    bool SetMireloLED(int led, int color, int brightness) override;
    bool SetMireloLEDs(int color, int brightness) override;
    bool StopDravinAccessories() override;
    bool SetDravinAccessoryLEDs(int leds, int color) override;
    bool SetDravinServo(int servo, double position, double speed) override;
    bool SetDravinStepper(bool run, double speed, double acceleration, double distance, bool relative,
        double value1, double value2, double value3, int mode) override;
    bool SetDravinSignals(int first, int count, unsigned char* signalBytes) override;
    bool GetDravinStepperInfo(int& value1, int& value2, int& value3, int& value4) override;
    bool GetDravinServoInfo(bool& first, bool& second) override;
    bool UploadDravinCode(const void* code, int length) override;
    bool ExecuteDravinCode(bool run, bool stored) override;
    bool GetDravinCodeStatus(bool& running, int& code, bool& flag) override;
    bool SetVisualVectorMode(Drovek::VisualVectorMode::Enum mode, double fullScale) override;
    bool FireBallisticCart() override;
    bool SetBallisticCartMode(Drovek::BallisticLauncherTriggerType::Enum type, double value) override;
    bool SetMeltTempProfile(const QString& profile) override;
    bool ResumeMeltTempProfile() override;
    bool MeltTempCalibrate() override;
    bool MeltTempCooldown() override;
    bool MeltTempCancel() override;
    bool MeltTempSetLampIntensity(int intensity, bool store) override;
    int MeltTempGetLampIntensity() override;
    bool IsInMeltTempCooldown() const override;
    bool AirQualityO3ZeroCal(bool start) override;
    bool SetGMCounterProfile(bool on, double value1, double value2) override;
    bool SetGMCounterBeeperEnabled(bool enabled) override;
    bool GetGMCounterBeeperEnabled(bool& enabled) override;
    bool GetODOProbeVersions(int& hardwareVersion, int& firmwareVersion, QString& serial) override;
    bool EthanolOnePercentCal(bool start) override;
    void Sleep() override;
    void Resume() override;
    bool HasExpansionPort() const override;
    bool IsExpansionPortConnected() const override;
    bool IsExpansionPortActive() const override;
    void SetExpansionPortActive(bool active) override;
    bool HasExpansionPortOutputs() const override;
    int GetFirstExpansionPortChannelID() const override;
    bool IsMatchable() const override;
    bool IsIdentified() const override;
    int GetErrorState() const override;
    bool IsExtendedInterfaceType() const override;
    QString GetSerialPortName() override;
    Drovek::ISpectrometerSettings* GetSpectrometerSettings() override;
    Drovek::IStressStrainInterface* GetStressStrainInterface() override;
    void SetTriggerSettings(
        double level, double preTriggerSize, ZData::TriggerMode::Enum mode, double postTriggerSize) override;

    // Drovek::IHardwareAsset: the count never drops below 0 and reaching 0
    // has no effect of its own.
    unsigned int AddReference() override;
    unsigned int RemoveReference() override;
    unsigned int GetReferenceCount() override;

    // Identity, set by the subclass or the hub.
    virtual void SetQualifiedName(const QString& name);
    virtual void SetInterfaceID(ZData::InterfaceType::Enum type);
    virtual void SetInterfaceSubType(ZData::InterfaceSubType::Enum subType);

    // What the hub's polls and sampling call.
    virtual void KeepAlive();
    // Moves the samples the drivers collected into the sensors.
    virtual void PollForData();
    virtual bool PreStartSampling();
    // 0xFFFE starts at once; any other value when the interface's 11-bit
    // clock reaches it.
    virtual bool StartSampling(int startValue);
    virtual bool StopSampling();
    virtual bool SetUsbDriver(UsbDriver* driver);
    virtual ISerialPort* GetSerialDriver();
    virtual bool SetSerialDriver(ISerialPort* port);
    virtual void ResetInterface();
    virtual bool ResetExpansionPortOutputs();

    // The kind markers the hub's factory sets: the handheld logger's file
    // manager, an interface the user chooses among several, and one whose
    // port lights can be flashed.
    void SetHasFileManager(bool value) { mHasFileManager = value; }
    void SetChoosableInterface(bool value) { mChoosableInterface = value; }
    void SetCanFlashPortLED(bool value) { mCanFlashPortLED = value; }

    bool IsKestromInterface() const;
    // The device family's USB product ID to interface type, and back for the
    // types 3 to 28 (0 where none exists).
    static ZData::InterfaceType::Enum ProductIDToIfaceID(int productID);
    static int IfaceIDToProductID(ZData::InterfaceType::Enum type);
    // Connects a device by name through the USB driver managers; an empty
    // name only frees the device this interface held.
    bool ConnectToBluetoothHardware(const QString& name);

    bool GetPreferredMeasurementColor(ZColor& color) const;

protected:
    QString mName;
    int mProductID = 0;
    bool mSensorsMutuallyExclusive = false;
    bool mHasSensorDisplayOrder = false;

private:
    unsigned int mReferenceCount = 0;
    ZData::InterfaceType::Enum mInterfaceType = ZData::InterfaceType::Enum(0);
    ZData::InterfaceSubType::Enum mInterfaceSubType = ZData::InterfaceSubType::Enum(0);
    ExperimentUID mEUID;
    bool mHasFileManager = false;
    bool mChoosableInterface = false;
    bool mCanFlashPortLED = false;
    QString mQualifiedName;
    ZColor mPreferredMeasurementColor { 0u };
};
