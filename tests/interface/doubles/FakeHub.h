#pragma once

#include "base/numeric/ZDerivativeSettings.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "interface/api/IDrovek.h"
#include "interface/api/IInterface.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"
#include "interface/api/IVideoSensor.h"
#include "interface/doubles/FakeFrameMode.h"

#include <QMap>
#include <QSet>

// A hub that a test fills by hand: its queries answer from the lists below,
// every other operation answers mAnswer (or none, or an empty collection)
// and changes nothing. Its events are public members, so a test raises any
// of them directly; the helpers below raise the common ones with the hub as
// sender. Install() makes it the process-wide hub until the fake dies.
class FakeHub final : public Drovek::IDrovek
{
public:
    FakeHub() = default;
    ~FakeHub() override
    {
        if (Drovek::IDrovek::sInstance == this) {
            Drovek::IDrovek::sRunning = false;
            Drovek::IDrovek::sInstance = nullptr;
        }
    }

    void Install()
    {
        Drovek::IDrovek::sInstance = this;
        Drovek::IDrovek::sRunning = true;
    }

    // What the queries answer.
    Drovek::InterfaceCollection mInterfaces;
    Drovek::SensorCollection mSensors;
    Drovek::SensorCollection mUnconnectedSensors;
    Drovek::VideoSensorCollection mVideoSensors;
    Drovek::SensorChannelMap mSensorChannels;
    QSet<int> mSensorIDsOnOtherInterfaces;
    Drovek::ISensor* mRetainedSensor = nullptr;
    bool mSampling = false;
    // StartSampling answers this hub code when not 0 (and does not start).
    int mStartResult = 0;
    int mStarts = 0;
    QDateTime mStartTime;
    ExperimentUID mRecordOnceMeasurement;
    bool mAnswer = false;
    ZDerivativeSettings mDerivativeSettings;
    FakeFrameMode mTriggerState;

    // Raising with the hub as sender.
    void RaiseSensor(ZEvent<Drovek::IDrovek&, Drovek::SensorEventArgs&>& event, Drovek::ISensor* sensor)
    {
        Drovek::SensorEventArgs args(sensor);
        event.Fire(*this, args);
    }
    void RaiseMeasurement(
        ZEvent<Drovek::IDrovek&, Drovek::MeasurementEventArgs&>& event, Drovek::IMeasurement* measurement)
    {
        Drovek::MeasurementEventArgs args(measurement);
        event.Fire(*this, args);
    }
    // Answers the query's last handler.
    bool AskCanRemoveSensor(Drovek::ISensor* sensor)
    {
        Drovek::SensorQueryEventArgs args(sensor);
        CanRemoveSensor.Fire(*this, args);
        return args.mAnswer;
    }

    bool GetAlwaysFalse() override { return false; }
    int StartSampling(bool) override
    {
        ++mStarts;
        if (mStartResult != 0)
            return mStartResult;
        mSampling = true;
        return 0;
    }
    int StopSampling(bool, bool) override
    {
        mSampling = false;
        return 0;
    }
    bool IsSampling() override { return mSampling; }
    QDateTime GetStartTime() override { return mStartTime; }
    bool SetRecordOnceMeasurement(ExperimentUID id) override
    {
        mRecordOnceMeasurement = id;
        return true;
    }
    bool ClearRecordOnceMeasurement() override
    {
        mRecordOnceMeasurement = ExperimentUID::Null;
        return true;
    }
    ExperimentUID GetRecordOnceMeasurement() override { return mRecordOnceMeasurement; }
    bool ExportLoggedData(const Drovek::SensorCollection&, bool) override { return mAnswer; }
    bool CanPerformBLETimesync() override { return mAnswer; }

    bool QueryInterfaceSupported(ZData::InterfaceType::Enum type) override
    {
        Drovek::InterfaceSupportQueryEventArgs args(type);
        InterfaceSupportQuery.Fire(*this, args);
        return args.mSupported;
    }
    Drovek::IInterface* AddInterface(ZData::InterfaceType::Enum, ZData::InterfaceSubType::Enum) override
    {
        return nullptr;
    }
    Drovek::IInterface* AddInterface(Drovek::IInterface*, Drovek::SensorChannelMap) override
    {
        return nullptr;
    }
    Drovek::IInterface* AddInterfaceIfNotExists(
        ZData::InterfaceType::Enum, ZData::InterfaceSubType::Enum, const QString&, bool, bool) override
    {
        return nullptr;
    }
    Drovek::IOutput* AddOutputToInterface(Drovek::OutputDeviceType::Enum, Drovek::IInterface*) override
    {
        return nullptr;
    }
    bool AddAccessoryToInterface(Drovek::AccessoryDeviceType::Enum, Drovek::IInterface*) override
    {
        return mAnswer;
    }
    bool RemoveAccessoryFromInterface(Drovek::AccessoryDeviceType::Enum, Drovek::IInterface*) override
    {
        return mAnswer;
    }
    void RemoveInterface(Drovek::IInterface*, bool, bool) override { }
    void RemoveInterface(Drovek::IInterface*, Drovek::SensorChannelMap, bool) override { }

    Drovek::ISensor* AddDisconnectedSensor(int) override { return nullptr; }
    Drovek::ISensor* AddSensor(QDomElement&) override { return nullptr; }
    bool DisconnectSensor(Drovek::ISensor*, bool, Drovek::IInterfaceChannel*) override { return mAnswer; }
    bool RemoveSensor(Drovek::ISensor*, bool, Drovek::IInterfaceChannel*) override { return mAnswer; }
    bool DeleteRemovedSensor(ExperimentUID) override { return mAnswer; }
    bool RestoreSensor(Drovek::ISensor*) override { return mAnswer; }
    bool RestoreSensor(Drovek::ISensor*, Drovek::IInterface*, Drovek::InterfaceChannelCollection) override
    {
        return mAnswer;
    }

    Drovek::IVideoSensor* AddVideoSensor(ExperimentUID&, bool, bool) override { return nullptr; }
    Drovek::IVideoSensor* AddVideoSnapshotSensor(ExperimentUID&, bool, bool) override { return nullptr; }
    bool RemoveVideoSensor(const ExperimentUID&, bool) override { return mAnswer; }
    bool RestoreVideoSensor(Drovek::IVideoSensor*, ExperimentUID&, ExperimentUID&, ExperimentUID&) override
    {
        return mAnswer;
    }
    Drovek::IVideoSensor* FindDeletedVideoSensor(const ExperimentUID&) override { return nullptr; }
    Drovek::IVideoSensor* FindVideoSensor(const ExperimentUID& id) override
    {
        for (Drovek::IVideoSensor* sensor : mVideoSensors)
            if (sensor->GetEUID() == id)
                return sensor;
        return nullptr;
    }
    ExperimentUID GetTempAVDeviceID() override { return mTempAVDeviceID; }
    void SetTempAVDeviceID(ExperimentUID& id) override { mTempAVDeviceID = id; }

    bool RemoveOutput(Drovek::IOutput*, bool) override { return mAnswer; }
    bool DeleteRemovedOutput(ExperimentUID) override { return mAnswer; }
    bool RestoreOutput(Drovek::IOutput*) override { return mAnswer; }

    Drovek::InterfaceCollection GetInterfaces() override { return mInterfaces; }
    Drovek::IDigitalInterface* GetDigitalInterface() override { return nullptr; }
    bool HasKestromDigitalInterface() override { return false; }
    Drovek::SensorCollection GetSensors() override { return mUnconnectedSensors + mSensors; }
    bool AllSensorsTurnedOff() override
    {
        for (Drovek::ISensor* sensor : GetSensors())
            if (sensor->IsSensorTurnedOn())
                return false;
        return true;
    }
    bool ValidateSensorExistence(ExperimentUID id, Drovek::ISensor* sensor) override
    {
        return sensor != nullptr && GetSensor(id) == sensor;
    }
    Drovek::SensorCollection GetConnectedSensors() override { return mSensors; }
    Drovek::SensorCollection GetSensorsEnabledAndOn() override
    {
        Drovek::SensorCollection result;
        for (Drovek::ISensor* sensor : GetSensors())
            if (sensor->IsSensorEnabledAndOn())
                result.append(sensor);
        return result;
    }
    Drovek::SensorCollection GetConnectedSensorsNoDigitalAdapters() override
    {
        return WithoutAdapters(mSensors);
    }
    Drovek::SensorCollection GetSensorsNoDigitalAdapters() override { return WithoutAdapters(GetSensors()); }
    Drovek::SensorCollection GetSensorsNoDigitalAdaptersNoFixedSampleRates() override
    {
        return GetSensorsNoDigitalAdapters();
    }
    Drovek::SensorCollection GetUnconnectedSensors() override { return mUnconnectedSensors; }
    Drovek::ISensor* GetSensor(ExperimentUID id) override
    {
        for (Drovek::ISensor* sensor : GetSensors())
            if (sensor->GetEUID() == id)
                return sensor;
        return nullptr;
    }
    Drovek::ISensor* GetSensor(int sensorID) override
    {
        if (sensorID == 33002)
            return mRetainedSensor;
        for (Drovek::ISensor* sensor : GetSensors())
            if (sensor->GetSensorID() == sensorID)
                return sensor;
        return nullptr;
    }
    Drovek::IMeasurement* GetMeasurement(ExperimentUID id) override
    {
        for (Drovek::ISensor* sensor : GetSensors())
            if (Drovek::IMeasurement* measurement = sensor->GetMeasurement(id))
                return measurement;
        return nullptr;
    }
    Drovek::IOutput* GetOutput(ExperimentUID) override { return nullptr; }
    Drovek::IInterface* GetInterface(ExperimentUID id) override
    {
        for (Drovek::IInterface* hardwareInterface : mInterfaces)
            if (hardwareInterface->GetEUID() == id)
                return hardwareInterface;
        return nullptr;
    }
    Drovek::IInterface* GetInterfaceViaName(const QString& name) override
    {
        for (Drovek::IInterface* hardwareInterface : mInterfaces)
            if (hardwareInterface->GetSerialPortName() == name)
                return hardwareInterface;
        return nullptr;
    }
    Drovek::VideoSensorCollection GetAllVideoSensors() override { return mVideoSensors; }
    Drovek::VideoSensorCollection GetConnectedVideoSensors() override
    {
        Drovek::VideoSensorCollection result;
        for (Drovek::IVideoSensor* sensor : mVideoSensors)
            if (sensor->IsSensorConnected())
                result.append(sensor);
        return result;
    }
    Drovek::VideoSensorCollection GetVisibleVideoSensors() override
    {
        Drovek::VideoSensorCollection result;
        for (Drovek::IVideoSensor* sensor : mVideoSensors)
            if (sensor->IsVisible())
                result.append(sensor);
        return result;
    }
    Drovek::MeasurementCollection GetMeasurements() override
    {
        Drovek::MeasurementCollection result;
        for (Drovek::ISensor* sensor : GetSensors())
            result += sensor->Measurements(false);
        return result;
    }
    Drovek::IFrameMode* GetTriggerState() override { return &mTriggerState; }
    void SetNewDataSuppressed(bool suppressed) override { mNewDataSuppressed = suppressed; }
    void CheckForSerialDevices() override { }

    void SetOpenFileConfiguration(bool, bool) override { }
    void SetSaveFileConfiguration(bool) override { }
    void ClearOpenSaveFileConfiguration() override { }
    int Open(QDomElement&) override { return 0; }
    int Save(QDomElement&) override { return 0; }
    void ResetDrovek() override { }

    bool CheckDuplicateSensorName(const QString&) override { return mAnswer; }
    bool CheckForDuplicateSensors(const int&) override { return mAnswer; }
    bool CheckForDuplicateSensorInOtherInterface(const int& sensorID) override
    {
        return mSensorIDsOnOtherInterfaces.contains(sensorID);
    }
    bool IsKestromSelected() override { return mAnswer; }
    Drovek::IInterfaceChannel* GetFreeInterfacePort(Drovek::ChannelType::Enum) override { return nullptr; }
    Drovek::IInterfaceChannel* GetFreeDigitalAdapterChannel() override { return nullptr; }
    Drovek::InterfaceChannelCollection FindSensorChannel(Drovek::ISensor* sensor) override
    {
        return mSensorChannels.value(sensor);
    }
    Drovek::InterfaceChannelCollection FindSensorChannel(int sensorID) override
    {
        return FindSensorChannel(GetSensor(sensorID));
    }
    bool IsExpansionPortActive() override { return mAnswer; }
    void SetOutputVoltage(Drovek::IInterface*, double) override { }
    bool IsTimerConstantEditable(QVector<Drovek::IInterfaceChannel*>, int, int, double&) override
    {
        return mAnswer;
    }
    Drovek::InterfaceChannelCollection GetChannelsForCustomTimer(Drovek::ICustomTimer*) override
    {
        return {};
    }
    Drovek::IInterfaceChannel* GetChannelForOutput(Drovek::IOutput*) override { return nullptr; }
    Drovek::OutputCollection GetOutputsForDeviceType(
        Drovek::OutputDeviceType::Enum, Drovek::InterfaceCollection&) override
    {
        return {};
    }
    void DeleteTalvoDigitalInterface() override { }

    void SetDefaultUnitsName(const QString& text) override { mDefaultUnitsName = text; }
    void SetEmptyCalibrationNameFormat(const QString& format) override
    {
        mEmptyCalibrationNameFormat = format;
    }
    void SetConnectedViaUSBString(const QString& text) override { mConnectedViaUSBString = text; }
    void SetDisconnectedString(const QString& text) override { mDisconnectedString = text; }
    void SetPortivaFormatString(const QString& format) override { mPortivaFormatString = format; }
    QString GetConnectedViaUSBString() override { return mConnectedViaUSBString; }
    QString GetDisconnectedString() override { return mDisconnectedString; }
    QString GetPortivaFormatString() override { return mPortivaFormatString; }

    void GetSoundSupportedSampleRates(QVector<int>& rates) override { rates.clear(); }
    void GetSerialPortStrings(Drovek::IInterface*, QVector<Drovek::NamedConnection>&) override { }
    bool HasBluetoothDongle() override { return mAnswer; }
    bool StartBluetoothDiscovery() override { return mAnswer; }
    bool StopBluetoothDiscovery() override { return mAnswer; }
    bool IsBLEOnAndAuthorized() override { return mAnswer; }
    void PairBluetoothDevice(const QString&) override { }
    bool AttachToConnectedBluetoothDevices() override { return mAnswer; }
    bool DetachFromConnectedBluetoothDevices() override { return mAnswer; }
    bool RequiresBluetoothDiscoveryWhenNotSampling() override { return mAnswer; }
    bool DoInterfaceTimeSync() override { return mAnswer; }
    bool GetHasExpansionPortOutputEnabled() override { return mAnswer; }
    bool RegisterCalibratableDevice(const QString& name) override
    {
        mCalibratableDevices.insert(name);
        return true;
    }
    bool UnregisterCalibratableDevice(const QString& name) override
    {
        return mCalibratableDevices.remove(name);
    }
    bool IsCalibratableDeviceRegistered(const QString& name) override
    {
        return mCalibratableDevices.contains(name);
    }

    void PollForConnections() override { }
    void StartPolling() override { mPolling = true; }
    void StopPolling() override { mPolling = false; }
    bool IsDrovekPolling() override { return mPolling; }

    bool RemoveSensorAndClearAllChannels(Drovek::ISensor*, bool) override { return mAnswer; }
    bool RemoveTimersFromDigitalAdapter(Drovek::IInterfaceChannel*) override { return mAnswer; }
    Drovek::ISensor* AddUnconnectedSensor(int) override { return nullptr; }
    void OnDriverCreatedForInterface(Drovek::IInterface*, bool) override { }
    TalvoVideo::IVideoServices* GetVideoServices() override { return mVideoServices; }
    void SetVideoServices(TalvoVideo::IVideoServices* services) override { mVideoServices = services; }
    void Sleep() override { }
    void Resume() override { }
    IDerivativeSettings& GetDerivativeSettings() override { return mDerivativeSettings; }
    void SetDerivativeSettings(const IDerivativeSettings& settings) override
    {
        mDerivativeSettings.SetAlgorithm(settings.GetAlgorithm());
        mDerivativeSettings.SetSpan(settings.GetSpan());
        mDerivativeSettings.SetIsAdaptive(settings.GetIsAdaptive());
    }

private:
    static Drovek::SensorCollection WithoutAdapters(const Drovek::SensorCollection& sensors)
    {
        Drovek::SensorCollection result;
        for (Drovek::ISensor* sensor : sensors)
            if (!sensor->IsDigitalAdapter())
                result.append(sensor);
        return result;
    }

    ExperimentUID mTempAVDeviceID;
    bool mNewDataSuppressed = false;
    bool mPolling = false;
    QString mDefaultUnitsName;
    QString mEmptyCalibrationNameFormat;
    QString mConnectedViaUSBString;
    QString mDisconnectedString;
    QString mPortivaFormatString;
    QSet<QString> mCalibratableDevices;
    TalvoVideo::IVideoServices* mVideoServices = nullptr;
};
