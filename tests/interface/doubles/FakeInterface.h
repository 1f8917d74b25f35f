#pragma once

#include "datacommon/enums/ZInterfaceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "interface/api/IHardwareAsset.h"
#include "interface/api/IInterface.h"
#include "interface/api/IInterfaceChannel.h"
#include "interface/api/ISensor.h"

// An interface whose identity, names, channels and logging time a test sets;
// its sensors are the sensors on its channels. Commands of the special
// devices answer false, queries none, 0 or empty.
class FakeInterface final : public Drovek::IInterface, public Drovek::IHardwareAsset
{
public:
    QString mName;
    QString mQualifiedName;
    QString mSerialPortName;
    ExperimentUID mEUID;
    ZData::InterfaceType::Enum mType = ZData::InterfaceType::Enum(0);
    ZData::InterfaceSubType::Enum mSubType = ZData::InterfaceSubType::NoSubType;
    bool mHasQualifiedName = false;
    bool mHasVirtualDeviceName = false;
    bool mConnected = true;
    qint64 mLoggingTimeStamp = 0;
    Drovek::InterfaceChannelCollection mChannels;
    unsigned int mReferenceCount = 0;

    QString GetName() const override { return mName; }
    QString GetUniqueDeviceID() const override { return {}; }
    QString GetDeviceName() const override { return mQualifiedName; }
    ZData::InterfaceType::Enum GetInterfaceType() const override { return mType; }
    ZData::InterfaceSubType::Enum GetInterfaceSubType() const override { return mSubType; }
    bool HasQualifiedName() const override { return mHasQualifiedName; }
    bool HasVirtualDeviceName() const override { return mHasVirtualDeviceName; }
    QString GetQualifiedName() const override { return mQualifiedName; }
    ExperimentUID GetEUID() const override { return mEUID; }
    void SetVirtualDeviceName(const QString& name) override
    {
        mQualifiedName = name;
        mHasVirtualDeviceName = true;
    }
    Drovek::IHardwareAsset* GetHardwareAsset() override { return this; }
    Drovek::SensorCollection GetSensors() const override
    {
        Drovek::SensorCollection sensors;
        for (Drovek::IInterfaceChannel* channel : mChannels)
            if (Drovek::ISensor* sensor = channel->GetSensor(); sensor && !sensors.contains(sensor))
                sensors.append(sensor);
        return sensors;
    }
    Drovek::HardwareAccessoryCollection GetAccessories(Drovek::AccessoryDeviceType::Enum) const override
    {
        return {};
    }
    Drovek::OutputCollection Outputs() const override { return {}; }
    Drovek::InterfaceChannelCollection Channels() const override { return mChannels; }
    int GetConnectionType() override { return 0; }
    bool IsConnectedViaBLE() override { return false; }
    Drovek::AccessoryDeviceType::Enum GetAccessoryDeviceType() const override
    {
        return Drovek::AccessoryDeviceType::None;
    }
    bool IsAccessoryDetected() const override { return false; }
    bool ConnectToHardware(const QString&) override { return false; }
    bool DisconnectFromHardwareWhenSafe() override { return false; }
    bool IsConnectedToHardware() override { return mConnected; }
    bool IsConnectedToChannel(Drovek::IInterfaceChannel* channel) override
    {
        return mConnected && mChannels.contains(channel);
    }
    void PollForConnections() override { }
    QString GetConnectionDebugInfo() override { return {}; }
    UsbDriver* GetUsbDriver() override { return nullptr; }
    TalvoBLEDriver* GetBLEDriver() override { return nullptr; }
    Drovek::ISensor* AddSensor(Drovek::IInterfaceChannel*, int, bool) override { return nullptr; }
    Drovek::ISensor* AddSensor(const Drovek::InterfaceChannelCollection&, int, bool, bool) override
    {
        return nullptr;
    }
    bool RemoveSensor(Drovek::IInterfaceChannel*, bool, bool, Drovek::IInterfaceChannel*) override
    {
        return false;
    }
    bool HasFileManager() const override { return false; }
    bool IsChoosableInterface() const override { return false; }
    QString GetFirmwareVersion() override { return {}; }
    bool HasFirmwareUpdate() override { return false; }
    bool GetFirmwareInfo(TalvoFirmwareInfoList&) override { return false; }
    bool StartFirmwareUpgrade() override { return false; }
    bool CanFlashPortLED() const override { return false; }
    bool HasSensorDisplayOrder() const override { return false; }
    bool AreSensorsMutuallyExclusive() const override { return false; }
    int GetBatteryPercent(bool*, bool*) override { return -1; }
    bool GetIsBatteryLow() const override { return false; }
    QString GetSerialNumber() const override { return {}; }
    bool StartDataLogging(const QVector<double>&, bool) override { return false; }
    bool ExportLoggedData(bool) override { return false; }
    bool DeleteLoggedData() override { return false; }
    bool ClearLoggingZero(bool) override { return false; }
    qint64 GetLoggingTimeStamp() override { return mLoggingTimeStamp; }
    bool HasLoggingSupport() const override { return false; }
    double GetLoggingDuration() override { return 0.0; }
    double GetLoggingDuration(const QVector<double>&) override { return 0.0; }
    bool KeepDisconnectedInterface() override { return false; }
    bool UpdateStoredSensorProperties() override { return false; }
    bool CO2ProbeCalZero() override { return false; }
    bool SetMireloLED(int, int, int) override { return false; }
    bool SetMireloLEDs(int, int) override { return false; }
    bool StopDravinAccessories() override { return false; }
    bool SetDravinAccessoryLEDs(int, int) override { return false; }
    bool SetDravinServo(int, double, double) override { return false; }
    bool SetDravinStepper(bool, double, double, double, bool, double, double, double, int) override
    {
        return false;
    }
    bool SetDravinSignals(int, int, unsigned char*) override { return false; }
    bool GetDravinStepperInfo(int&, int&, int&, int&) override { return false; }
    bool GetDravinServoInfo(bool&, bool&) override { return false; }
    bool UploadDravinCode(const void*, int) override { return false; }
    bool ExecuteDravinCode(bool, bool) override { return false; }
    bool GetDravinCodeStatus(bool&, int&, bool&) override { return false; }
    bool SetVisualVectorMode(Drovek::VisualVectorMode::Enum, double) override { return false; }
    bool FireBallisticCart() override { return false; }
    bool SetBallisticCartMode(Drovek::BallisticLauncherTriggerType::Enum, double) override { return false; }
    bool SetMeltTempProfile(const QString&) override { return false; }
    bool ResumeMeltTempProfile() override { return false; }
    bool MeltTempCalibrate() override { return false; }
    bool MeltTempCooldown() override { return false; }
    bool MeltTempCancel() override { return false; }
    bool MeltTempSetLampIntensity(int, bool) override { return false; }
    int MeltTempGetLampIntensity() override { return -1; }
    bool IsInMeltTempCooldown() const override { return false; }
    bool AirQualityO3ZeroCal(bool) override { return false; }
    bool SetGMCounterProfile(bool, double, double) override { return false; }
    bool SetGMCounterBeeperEnabled(bool) override { return false; }
    bool GetGMCounterBeeperEnabled(bool&) override { return false; }
    bool GetODOProbeVersions(int&, int&, QString&) override { return false; }
    bool EthanolOnePercentCal(bool) override { return false; }
    void Sleep() override { }
    void Resume() override { }
    bool HasExpansionPort() const override { return false; }
    bool IsExpansionPortConnected() const override { return false; }
    bool IsExpansionPortActive() const override { return false; }
    void SetExpansionPortActive(bool) override { }
    bool HasExpansionPortOutputs() const override { return false; }
    int GetFirstExpansionPortChannelID() const override { return 0; }
    bool IsMatchable() const override { return true; }
    bool IsIdentified() const override { return true; }
    int GetErrorState() const override { return 0; }
    bool IsExtendedInterfaceType() const override { return false; }
    QString GetSerialPortName() override { return mSerialPortName; }
    Drovek::ISpectrometerSettings* GetSpectrometerSettings() override { return nullptr; }
    Drovek::IStressStrainInterface* GetStressStrainInterface() override { return nullptr; }
    void SetTriggerSettings(double, double, ZData::TriggerMode::Enum, double) override { }

    unsigned int AddReference() override { return ++mReferenceCount; }
    unsigned int RemoveReference() override
    {
        if (mReferenceCount > 0)
            --mReferenceCount;
        return mReferenceCount;
    }
    unsigned int GetReferenceCount() override { return mReferenceCount; }
};
