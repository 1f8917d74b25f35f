#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "interface/api/HardwareCollections.h"
#include "interface/api/HardwareEnums.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IFrameMode.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class IDerivativeSettings;
class QDomElement;

namespace TalvoVideo {
class IVideoServices;
}

namespace Drovek {

// The hardware hub as the rest of the program sees it: the one process-wide
// object that owns every interface, sensor, output and video sensor, polls
// the devices and tells everything through its events. The events are raised
// synchronously on the main thread with the hub as sender (the output events
// with the output); query events let handlers overwrite the preset answer.
// Reached through Hardware(); a query that finds nothing answers none or an
// empty collection, an operation given none changes nothing.
class IDrovek
{
public:
    ZEvent<IDrovek&, ZEventArgs&> DataBuffersFlushed;
    ZEvent<IDrovek&, ErrorEventArgs&> HardwareError;
    ZEvent<IDrovek&, ZNullTypelist> HardwareReset;
    ZEvent<IDrovek&, ZNullTypelist> ConnectionsSettled;
    ZEvent<IDrovek&, ZNullTypelist> HardwareOpened;
    ZEvent<IDrovek&, ZNullTypelist> BackgroundActivityFinished;
    ZEvent<IDrovek&, InterfaceSupportQueryEventArgs&> InterfaceSupportQuery;
    ZEvent<IDrovek&, SensorSupportQueryEventArgs&> SensorSupportQuery;
    ZEvent<IDrovek&, InterfaceEventArgs&> InterfaceAdded;
    ZEvent<IDrovek&, InterfaceRemovedEventArgs&> InterfaceRemoved;
    ZEvent<IDrovek&, InterfaceEventArgs&> InterfaceConnected;
    ZEvent<IDrovek&, InterfaceEventArgs&> InterfaceDisconnected;
    ZEvent<IDrovek&, InterfaceSubtypeChangedEventArgs&> InterfaceSubtypeChanged;
    ZEvent<IDrovek&, InterfaceEventArgs&> InterfaceNameChanged;
    ZEvent<IDrovek&, InterfaceMatchQueryEventArgs&> InterfaceMatchQuery;
    ZEvent<IDrovek&, InterfaceMatchCompleteEventArgs&> InterfaceMatchComplete;
    ZEvent<IDrovek&, InterfaceMatchFailedEventArgs&> InterfaceMatchFailed;
    ZEvent<IDrovek&, TalvocodeStatusChangedEventArgs&> TalvocodeStatusChanged;
    ZEvent<IDrovek&, SensorEventArgs&> SensorAdded;
    ZEvent<IDrovek&, SensorEventArgs&> UnconfiguredAdapterOpened;
    ZEvent<IDrovek&, SensorEventArgs&> SensorRemoved;
    ZEvent<IDrovek&, SensorEventArgs&> SensorRestored;
    ZEvent<IDrovek&, SensorEventArgs&> SensorConnected;
    ZEvent<IDrovek&, SensorEventArgs&> SensorDisconnected;
    ZEvent<IDrovek&, SensorEventArgs&> SensorTurnedOn;
    ZEvent<IDrovek&, SensorEventArgs&> SensorTurnedOff;
    ZEvent<IDrovek&, SensorEventArgs&> SensorNameChanged;
    ZEvent<IDrovek&, SensorEventArgs&> SensorChannelIDNameChanged;
    ZEvent<IDrovek&, SensorEventArgs&> InterfaceSensorsChanged;
    ZEvent<IDrovek&, SensorEventArgs&> SensorSamplePeriodChanged;
    ZEvent<IDrovek&, SensorConstantEventArgs&> SensorConstantChanged;
    ZEvent<IDrovek&, SensorConstantEventArgs&> SensorRangeConstantChanged;
    ZEvent<IDrovek&, ProbeEventArgs&> ProbeChanged;
    ZEvent<IDrovek&, SensorQueryEventArgs&> CanRemoveSensor;
    ZEvent<IDrovek&, SensorQueryEventArgs&> CanAddAutoDetectedSensor;
    ZEvent<IDrovek&, InterfaceQueryEventArgs&> InterfaceQuery;
    ZEvent<IDrovek&, InterfaceQueryEventArgs&> CanKeepDisconnectedInterface;
    ZEvent<IDrovek&, OutputQueryEventArgs&> CanRemoveOutput;
    ZEvent<IDrovek&, AccessoryQueryEventArgs&> CanRemoveAccessory;
    ZEvent<IDrovek&, VideoSensorEventArgs&> VideoSensorAdded;
    ZEvent<IDrovek&, VideoSensorRemovedEventArgs&> VideoSensorRemoved;
    ZEvent<IDrovek&, VideoSensorEventArgs&> VideoSensorRestored;
    ZEvent<IDrovek&, VideoSensorQueryEventArgs&> CanRemoveVideoSensor;
    ZEvent<IDrovek&, VideoSensorConnectionEventArgs&> VideoSensorConnected;
    ZEvent<IDrovek&, VideoSensorConnectionEventArgs&> VideoSensorDisconnected;
    ZEvent<IDrovek&, VideoSensorEventArgs&> VideoSensorTurnedOn;
    ZEvent<IDrovek&, VideoSensorEventArgs&> VideoSensorTurnedOff;
    ZEvent<IDrovek&, VideoSensorEventArgs&> VideoSensorNameChanged;
    ZEvent<IDrovek&, MeasurementAddedEventArgs&> MeasurementAdded;
    ZEvent<IDrovek&, MeasurementRemovedEventArgs&> MeasurementRemoved;
    ZEvent<IDrovek&, MeasurementEventArgs&> MeasurementRestored;
    ZEvent<IDrovek&, MeasurementEventArgs&> CustomTimerMeasurementResolved;
    ZEvent<IDrovek&, MeasurementEventArgs&> MeasurementDisconnected;
    ZEvent<IDrovek&, MeasurementEventArgs&> MeasurementValid;
    ZEvent<IDrovek&, MeasurementEventArgs&> MeasurementInvalid;
    ZEvent<IDrovek&, MeasurementEventArgs&> MeasurementNameChanged;
    ZEvent<IDrovek&, MeasurementQueryEventArgs&> CanRemoveMeasurement;
    ZEvent<IDrovek&, SensorEventArgs&> BeginAddingMeasurements;
    ZEvent<IDrovek&, SensorEventArgs&> EndAddingMeasurements;
    ZEvent<IDrovek&, SensorEventArgs&> BeginRemovingMeasurements;
    ZEvent<IDrovek&, SensorEventArgs&> EndRemovingMeasurements;
    ZEvent<IDrovek&, VideoMeasurementEventArgs&> VideoMeasurementAdded;
    ZEvent<IDrovek&, VideoMeasurementRemovedEventArgs&> VideoMeasurementRemoved;
    ZEvent<IDrovek&, VideoMeasurementEventArgs&> VideoMeasurementRestored;
    ZEvent<IDrovek&, ChannelEventArgs&> ChannelPlugged;
    ZEvent<IDrovek&, ChannelEventArgs&> ChannelUnplugged;
    ZEvent<IDrovek&, DigitalEventArgs&> DigitalEvent;
    ZEvent<IDrovek&, DownloadLoggedDataQueryArgs&> DownloadLoggedDataQuery;
    ZEvent<IDrovek&, StartLoggedDataRunArgs&> StartLoggedDataRun;
    ZEvent<IDrovek&, EndLoggedDataRunArgs&> EndLoggedDataRun;
    // One-value events; the value is 0.
    ZEvent<int, ZNullTypelist> TriggerArmed;
    ZEvent<int, ZNullTypelist> BurstDataRead;
    ZEvent<int, ZNullTypelist> BurstDone;
    ZEvent<IDrovek&, BLETimeSynceEventArgs&> BLETimeSyncDone;
    ZEvent<IDrovek&, ComputerInterfaceRemovedEventArgs&> ComputerInterfaceRemoved;
    ZEvent<IDrovek&, CustomerTimerEventArgs&> CustomTimersRestored;
    ZEvent<IDrovek&, CustomerTimerEventArgs&> CustomTimersRemoved;
    ZEvent<IDrovek&, CustomerTimerEventArgs&> CustomTimerChanged;
    ZEvent<IDrovek&, ExpansionPortActivatedEventArgs&> ExpansionPortActivated;
    ZEvent<IDrovek&, ExpansionPortActivatedEventArgs&> ExpansionPortOpened;
    // Output events have the output as sender.
    ZEvent<IOutput&, OutputChangedEventArgs&> OutputAdded;
    ZEvent<IOutput&, OutputChangedEventArgs&> OutputRemoved;
    ZEvent<IOutput&, OutputChangedEventArgs&> AccessoryOutputDetected;
    ZEvent<IOutput&, OutputChangedEventArgs&> AccessoryOutputUndetected;
    ZEvent<IOutput&, OutputChangedEventArgs&> OutputEnabledChanged;
    ZEvent<IOutput&, OutputNameChangedEventArgs&> OutputNameChanged;
    ZEvent<IOutput&, OutputChangedEventArgs&> OutputQualifierChanged;
    ZEvent<IDrovek&, AccessoryChangedEventArgs&> AccessoryAdded;
    ZEvent<IDrovek&, AccessoryChangedEventArgs&> AccessoryRemoved;
    ZEvent<IDrovek&, AccessoryChangedEventArgs&> AccessoryDetected;
    ZEvent<IDrovek&, AccessoryChangedEventArgs&> AccessoryUndetected;
    ZEvent<IDrovek&, AccessoryChangedEventArgs&> AccessoryQualifierChanged;
    ZEvent<IDrovek&, MeltTempCommandEventArgs&> MeltTempCommand;
    ZEvent<IDrovek&, StressStrainUsageChangedEventArgs&> StressStrainUsageChanged;
    ZEvent<IDrovek&, InterfaceEventArgs&> RecordOnceDataReceived;
    ZEvent<IDrovek&, InterfaceStateChangedEventArgs&> InterfaceStateChanged;
    ZEvent<IDrovek&, SensorClearedEventArgs&> SensorCleared;
    ZEvent<IDrovek&, CustomerTimerEventArgs&> CustomTimerUpdated;
    ZEvent<IDrovek&, ChannelSwappedEventArgs&> ChannelSwapped;
    ZEvent<IDrovek&, PolynomialCalibrationChangedEventArgs&> PolynomialCalibrationChanged;
    ZEvent<IDrovek&, BatteryStatusChangedEventArgs&> BatteryStatusChanged;
    ZEvent<IDrovek&, ConnectAndHarvestDataQueryEventArgs&> ConnectAndHarvestDataQuery;
    ZEvent<IDrovek&, HarvestDataProgressEventArgs&> HarvestDataProgress;

    // Always false.
    virtual bool GetAlwaysFalse() = 0;

    // Sampling.
    virtual int StartSampling(bool restart) = 0;
    virtual int StopSampling(bool raiseFlushed, bool restart) = 0;
    virtual bool IsSampling() = 0;
    // The common start time of the last start of sampling.
    virtual QDateTime GetStartTime() = 0;
    // The measurement whose first data the hub reports once.
    virtual bool SetRecordOnceMeasurement(ExperimentUID measurementID) = 0;
    virtual bool ClearRecordOnceMeasurement() = 0;
    virtual ExperimentUID GetRecordOnceMeasurement() = 0;
    virtual bool ExportLoggedData(const SensorCollection& sensors, bool all) = 0;
    virtual bool CanPerformBLETimesync() = 0;

    // Interfaces, outputs and accessories.
    virtual bool QueryInterfaceSupported(ZData::InterfaceType::Enum type) = 0;
    virtual IInterface* AddInterface(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
        = 0;
    // Puts a removed interface back with its sensors.
    virtual IInterface* AddInterface(IInterface* hardwareInterface, SensorChannelMap sensors) = 0;
    virtual IInterface* AddInterfaceIfNotExists(ZData::InterfaceType::Enum type,
        ZData::InterfaceSubType::Enum subType, const QString& name, bool tryMatch, bool matcherFlag)
        = 0;
    virtual IOutput* AddOutputToInterface(OutputDeviceType::Enum type, IInterface* hardwareInterface) = 0;
    virtual bool AddAccessoryToInterface(AccessoryDeviceType::Enum type, IInterface* hardwareInterface) = 0;
    virtual bool RemoveAccessoryFromInterface(AccessoryDeviceType::Enum type, IInterface* hardwareInterface)
        = 0;
    virtual void RemoveInterface(IInterface* hardwareInterface, bool disconnect, bool keep) = 0;
    // The user's removal of an interface with its sensors.
    virtual void RemoveInterface(IInterface* hardwareInterface, SensorChannelMap sensors, bool keep) = 0;

    // Sensors. With keep, a removed object stays on the hub's removed lists
    // until it is restored or deleted by its identifier.
    virtual ISensor* AddDisconnectedSensor(int sensorID) = 0;
    virtual ISensor* AddSensor(QDomElement& sensorElement) = 0;
    virtual bool DisconnectSensor(ISensor* sensor, bool keep, IInterfaceChannel* channel) = 0;
    virtual bool RemoveSensor(ISensor* sensor, bool keep, IInterfaceChannel* channel) = 0;
    virtual bool DeleteRemovedSensor(ExperimentUID sensorID) = 0;
    virtual bool RestoreSensor(ISensor* sensor) = 0;
    virtual bool RestoreSensor(
        ISensor* sensor, IInterface* hardwareInterface, InterfaceChannelCollection channels)
        = 0;

    // Video sensors.
    virtual IVideoSensor* AddVideoSensor(ExperimentUID& cameraID, bool connected, bool announce) = 0;
    virtual IVideoSensor* AddVideoSnapshotSensor(ExperimentUID& cameraID, bool connected, bool announce) = 0;
    virtual bool RemoveVideoSensor(const ExperimentUID& sensorID, bool keep) = 0;
    virtual bool RestoreVideoSensor(IVideoSensor* sensor, ExperimentUID& cameraID,
        ExperimentUID& microphoneID, ExperimentUID& compressorID)
        = 0;
    virtual IVideoSensor* FindDeletedVideoSensor(const ExperimentUID& sensorID) = 0;
    virtual IVideoSensor* FindVideoSensor(const ExperimentUID& sensorID) = 0;
    virtual ExperimentUID GetTempAVDeviceID() = 0;
    virtual void SetTempAVDeviceID(ExperimentUID& deviceID) = 0;

    // Outputs.
    virtual bool RemoveOutput(IOutput* output, bool keep) = 0;
    virtual bool DeleteRemovedOutput(ExperimentUID outputID) = 0;
    virtual bool RestoreOutput(IOutput* output) = 0;

    // Queries, in the order of the hub's lists.
    virtual InterfaceCollection GetInterfaces() = 0;
    // The digital-timer interface, or none.
    virtual IDigitalInterface* GetDigitalInterface() = 0;
    // Whether the virtual interface of the digital adapters exists.
    virtual bool HasKestromDigitalInterface() = 0;
    virtual SensorCollection GetSensors() = 0;
    virtual bool AllSensorsTurnedOff() = 0;
    virtual bool ValidateSensorExistence(ExperimentUID sensorID, ISensor* sensor) = 0;
    virtual SensorCollection GetConnectedSensors() = 0;
    virtual SensorCollection GetSensorsEnabledAndOn() = 0;
    virtual SensorCollection GetConnectedSensorsNoDigitalAdapters() = 0;
    virtual SensorCollection GetSensorsNoDigitalAdapters() = 0;
    virtual SensorCollection GetSensorsNoDigitalAdaptersNoFixedSampleRates() = 0;
    virtual SensorCollection GetUnconnectedSensors() = 0;
    virtual ISensor* GetSensor(ExperimentUID sensorID) = 0;
    // 33002 answers the hub's retained expansion-port sensor.
    virtual ISensor* GetSensor(int sensorID) = 0;
    virtual IMeasurement* GetMeasurement(ExperimentUID measurementID) = 0;
    virtual IOutput* GetOutput(ExperimentUID outputID) = 0;
    virtual IInterface* GetInterface(ExperimentUID interfaceID) = 0;
    // The interface whose serial-port name is the text.
    virtual IInterface* GetInterfaceViaName(const QString& serialPortName) = 0;
    virtual VideoSensorCollection GetAllVideoSensors() = 0;
    virtual VideoSensorCollection GetConnectedVideoSensors() = 0;
    virtual VideoSensorCollection GetVisibleVideoSensors() = 0;
    virtual MeasurementCollection GetMeasurements() = 0;
    // The hub's one trigger and frame setting, through which the trigger and
    // the fast-monitor mode are configured.
    virtual IFrameMode* GetTriggerState() = 0;
    virtual void SetNewDataSuppressed(bool suppressed) = 0;
    virtual void CheckForSerialDevices() = 0;

    // The hardware section of the experiment file.
    virtual void SetOpenFileConfiguration(bool opening, bool configuration) = 0;
    virtual void SetSaveFileConfiguration(bool configuration) = 0;
    virtual void ClearOpenSaveFileConfiguration() = 0;
    // Both answer 0.
    virtual int Open(QDomElement& section) = 0;
    virtual int Save(QDomElement& section) = 0;
    // True while Open reads a section: hardware events raised meanwhile
    // replace the live hardware with the file's, they are no user edits.
    virtual bool IsOpeningFile() const { return false; }
    virtual void ResetDrovek() = 0;

    virtual bool CheckDuplicateSensorName(const QString& name) = 0;
    virtual bool CheckForDuplicateSensors(const int& sensorID) = 0;
    // A sensor with that ID is attached to another interface.
    virtual bool CheckForDuplicateSensorInOtherInterface(const int& sensorID) = 0;
    virtual bool IsKestromSelected() = 0;
    virtual IInterfaceChannel* GetFreeInterfacePort(ChannelType::Enum type) = 0;
    virtual IInterfaceChannel* GetFreeDigitalAdapterChannel() = 0;
    // The channels that hold the sensor.
    virtual InterfaceChannelCollection FindSensorChannel(ISensor* sensor) = 0;
    virtual InterfaceChannelCollection FindSensorChannel(int sensorID) = 0;
    virtual bool IsExpansionPortActive() = 0;
    virtual void SetOutputVoltage(IInterface* hardwareInterface, double volts) = 0;
    virtual bool IsTimerConstantEditable(
        QVector<IInterfaceChannel*> channels, int first, int second, double& value)
        = 0;
    virtual InterfaceChannelCollection GetChannelsForCustomTimer(ICustomTimer* timer) = 0;
    virtual IInterfaceChannel* GetChannelForOutput(IOutput* output) = 0;
    virtual OutputCollection GetOutputsForDeviceType(
        OutputDeviceType::Enum type, InterfaceCollection& interfaces)
        = 0;
    virtual void DeleteTalvoDigitalInterface() = 0;

    // Texts the application hands the hardware layer once at start-up.
    virtual void SetDefaultUnitsName(const QString& text) = 0;
    virtual void SetEmptyCalibrationNameFormat(const QString& format) = 0;
    virtual void SetConnectedViaUSBString(const QString& text) = 0;
    virtual void SetDisconnectedString(const QString& text) = 0;
    virtual void SetPortivaFormatString(const QString& format) = 0;
    virtual QString GetConnectedViaUSBString() = 0;
    virtual QString GetDisconnectedString() = 0;
    virtual QString GetPortivaFormatString() = 0;

    // Connections.
    virtual void GetSoundSupportedSampleRates(QVector<int>& rates) = 0;
    virtual void GetSerialPortStrings(IInterface* hardwareInterface, QVector<NamedConnection>& connections)
        = 0;
    virtual bool HasBluetoothDongle() = 0;
    virtual bool StartBluetoothDiscovery() = 0;
    virtual bool StopBluetoothDiscovery() = 0;
    virtual bool IsBLEOnAndAuthorized() = 0;
    virtual void PairBluetoothDevice(const QString& name) = 0;
    virtual bool AttachToConnectedBluetoothDevices() = 0;
    virtual bool DetachFromConnectedBluetoothDevices() = 0;
    virtual bool RequiresBluetoothDiscoveryWhenNotSampling() = 0;
    virtual bool DoInterfaceTimeSync() = 0;
    virtual bool GetHasExpansionPortOutputEnabled() = 0;
    // Names of devices being calibrated.
    virtual bool RegisterCalibratableDevice(const QString& name) = 0;
    virtual bool UnregisterCalibratableDevice(const QString& name) = 0;
    virtual bool IsCalibratableDeviceRegistered(const QString& name) = 0;

    // Polling.
    virtual void PollForConnections() = 0;
    virtual void StartPolling() = 0;
    virtual void StopPolling() = 0;
    virtual bool IsDrovekPolling() = 0;

    virtual bool RemoveSensorAndClearAllChannels(ISensor* sensor, bool keep) = 0;
    virtual bool RemoveTimersFromDigitalAdapter(IInterfaceChannel* channel) = 0;
    virtual ISensor* AddUnconnectedSensor(int sensorID) = 0;
    virtual void OnDriverCreatedForInterface(IInterface* hardwareInterface, bool created) = 0;
    virtual TalvoVideo::IVideoServices* GetVideoServices() = 0;
    virtual void SetVideoServices(TalvoVideo::IVideoServices* services) = 0;
    // The application going to the background and back.
    virtual void Sleep() = 0;
    virtual void Resume() = 0;
    // The experiment's derivative settings; the object keeps its identity.
    virtual IDerivativeSettings& GetDerivativeSettings() = 0;
    virtual void SetDerivativeSettings(const IDerivativeSettings& settings) = 0;

    virtual ~IDrovek() = default;

    // The process-wide hub, set by the hub once it is built and cleared when
    // it is destroyed; sRunning is cleared first when it shuts down.
    static inline IDrovek* sInstance = nullptr;
    static inline bool sRunning = false;

protected:
    IDrovek() = default;
};

// The hub; none before it is started and after it is stopped.
inline IDrovek* Hardware()
{
    return IDrovek::sInstance;
}

// Whether the hub exists and has not begun to shut down (asked before
// unsubscribing from its events).
inline bool IsDrovekSubsystemRunning()
{
    return IDrovek::sInstance != nullptr && IDrovek::sRunning;
}

// Sensors that the stress-strain apparatus can use.
inline bool IsStressStrainCompatibleForceSensor(int sensorID)
{
    return sensorID == 130 || sensorID == 250 || sensorID == 2023;
}

inline bool IsStressStrainCompatibleRotaryMotionSensor(int sensorID)
{
    return sensorID == 1131 || sensorID == 2047;
}

inline bool IsStressStrainCompatibleSensor(int sensorID)
{
    return IsStressStrainCompatibleForceSensor(sensorID)
        || IsStressStrainCompatibleRotaryMotionSensor(sensorID);
}

} // namespace Drovek
