#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/types/ZColor.h"
#include "interface/api/IHardwareAsset.h"
#include "interface/api/IInterface.h"

#include <QString>
#include <QVector>

#include <memory>

class ISerialPort;
class NameValuePairVector;
class QDomElement;
class TalvoInterfaceChannel;
class TalvoInterfaceChannels;
class TalvoMeasurement;
class TalvoOutput;
class TalvoSensor;

namespace Drovek {
class SensorEventArgs;
} // namespace Drovek

using TalvoSensorVector = QVector<TalvoSensor*>;

// Base of every data-collection interface the hub owns: its identity (type,
// subtype, identifier, names), the kind markers the hub's factory sets, a
// reference count, the ordered list of channels (ports) that hold its
// sensors and outputs, the connection state that follows the drivers a
// subclass holds, and the operations the hub's polls call. The base builds
// its channels from the interface's library entry, detects, adds, removes
// and restores sensors on them, and saves and opens them; device work
// answers "not supported" (false, 0, -1, none, empty) or does nothing, and
// the interface kinds replace what their devices can do. Main thread only;
// the hub owns every interface and an interface never deletes itself. The
// interface owns its channels and, through them, their sensors and outputs.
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
    // The base finalizes the measurements of every sensor on, once per port.
    virtual bool StopSampling();
    virtual bool SetCurrentRange(int channel, int range);
    virtual double ReadOneValue(TalvoMeasurement* measurement);
    // The measurements the sensor reports valid, one bit each; all by default.
    virtual unsigned int GetValidityBits(TalvoSensor* sensor);
    // The period the device can take for the sensor; the base takes any.
    virtual double ValidateSamplePeriod(TalvoSensor* sensor, double period, bool frameMode);
    // (name, sensor ID) of the sensors a port of that ID can take.
    virtual bool GetPossibleSensors(int channelID, NameValuePairVector& sensors);
    virtual bool CanAutoAddSensor(int channel, int sensorID);
    // Takes the sensor off its ports and puts replacement in its place.
    virtual bool RemoveSensor(
        Drovek::IInterfaceChannel* channel, Drovek::ISensor* replacement, bool undoable);
    virtual void OnSensorAddedOrRemoved();
    virtual void OnInterfaceRestored();
    // Whether the sensor or probe on the port is connected to its device.
    virtual bool IsSensorConnected(Drovek::IInterfaceChannel* channel);
    virtual Drovek::SensorCollection GetSensorsWithAssociatedSampleRates(const Drovek::ISensor* sensor) const;
    // Puts a removed sensor back on its ports (undo of a removal).
    virtual bool RestoreSensor(TalvoSensor* sensor, const Drovek::InterfaceChannelCollection& channels);

    // Output settings the interface sends to its device; the base has none.
    virtual bool GetOutputStatusValue(
        TalvoOutput* output, Drovek::OutputStatus::Enum status, double& value) const;
    virtual bool SetOutputEnabled(TalvoOutput* output);
    virtual bool SetOutputAutoEnable(TalvoOutput* output);
    virtual bool SetOutputWaveform(TalvoOutput* output);
    virtual bool SetOutputFrequency(TalvoOutput* output);
    virtual bool SetOutputDutyCycle(TalvoOutput* output);
    virtual bool SetOutputPhase(TalvoOutput* output);
    virtual bool SetOutputScale(TalvoOutput* output);
    virtual bool SetOutputVoltage(TalvoOutput* output);
    virtual bool SetOutputVoltageOffset(TalvoOutput* output);
    virtual bool SetOutputVoltageLimit(TalvoOutput* output);
    virtual bool SetOutputCurrentLimitType(TalvoOutput* output);
    virtual bool SetOutputSweepType(TalvoOutput* output);
    virtual bool SetOutputSweepInitialFrequency(TalvoOutput* output);
    virtual bool SetOutputSweepFinalFrequency(TalvoOutput* output);
    virtual bool SetOutputSweepStepFrequency(TalvoOutput* output);
    virtual bool SetOutputSweepDuration(TalvoOutput* output);
    virtual bool ResetExpansionPortOutputs();

    // Output ports and accessories.
    virtual bool CanAppendOutputChannels() const;
    // Appends an output port (ID = its position) with a new output of the
    // type; always true. Raises no event.
    virtual bool AppendOutputChannel(Drovek::OutputDeviceType::Enum type, bool flag);
    // Takes the output off the port (disabled, output-removed raised); it is
    // destroyed unless keep is set, when the caller keeps it. False for a
    // port of another interface.
    virtual bool RemoveOutput(Drovek::IInterfaceChannel* channel, bool keep);
    virtual bool RemoveOutput(TalvoOutput* output);
    virtual bool RestoreOutput(TalvoOutput* output, Drovek::IInterfaceChannel* channel);
    virtual bool SetAccessory(Drovek::AccessoryDeviceType::Enum type);
    virtual bool AddAccessory(Drovek::AccessoryDeviceType::Enum type);
    virtual bool RemoveAccessory(Drovek::AccessoryDeviceType::Enum type);

    // The "Interface" element of the experiment file.
    virtual void OpenChannelInfo(unsigned int index, QDomElement& channelElement);
    virtual void SaveChannelInfo(unsigned int index, QDomElement& channelElement);
    // Reads the identity only ("EUID", "SubType").
    virtual void BasicOpen(QDomElement& interfaceElement);
    virtual bool Open(QDomElement& interfaceElement);
    virtual bool Save(QDomElement& interfaceElement);

    virtual bool SetUsbDriver(UsbDriver* driver);
    virtual ISerialPort* GetSerialDriver();
    virtual bool SetSerialDriver(ISerialPort* port);
    // Removes every sensor for good, then deletes the channels.
    virtual void ResetInterface();

    // Sensor memory and commands, by channel index; the base has none.
    virtual bool ReadSensorFactoryCalData(int channel, int count, QVector<double>& values);
    virtual bool ReadSensorDatasheet(int channel, QDomElement& sensorElement);
    virtual bool CanWriteSensorIDToSensor(int channel);
    virtual int ReadSensorIDFromSensor(int channel);
    virtual bool WriteSensorIDToSensor(int channel, int sensorID);
    virtual bool TareSensor(int channel);
    virtual bool ReadRawUserCalDataFromSensor(int channel, int length, void* data);
    virtual bool WriteRawUserCalDataToSensor(int channel, int length, const void* data);
    virtual bool RemoveUserCalForChannel(int channel);
    virtual bool ReadSpiDataFromSensor(int channel, int length, void* data);
    virtual bool WriteSpiDataToSensor(int channel, int length, const void* data);
    virtual bool ReadOneSpiSampleFromSensor(int channel, int length, void* data);
    virtual bool ReadConstantValueFromSensor(double& value);
    virtual bool WriteConstantValueToSensor(double value);
    virtual bool RemoveConstantValueFromSensor();
    virtual bool SetDigitalAdapterMode(TalvoSensor* sensor, int mode, int value);
    virtual int GetPortIndex(TalvoSensor* sensor);
    // Position of the sensor's first port among the ports that hold a
    // sensor (a sensor counts once per port); -1 when on none.
    virtual int GetSensorIndex(const TalvoSensor* sensor);
    // As RemoveSensor(channel, undoable, false, none), clearing the probes of
    // every port the sensor held.
    virtual bool RemoveSensorAndClearAllChannels(Drovek::IInterfaceChannel* channel, bool undoable);
    virtual bool SupportsHardwareTrigger(const TalvoMeasurement* measurement, bool* armed);
    // False when no colour is preferred (packed value 0).
    virtual bool GetPreferredMeasurementColor(ZColor& color) const;
    // Stores the colour and hands it to every visible measurement of the
    // connected sensors.
    virtual void SetPreferredMeasurementColor(ZColor color);
    // The hub's sensor-turned-on handler: with mutually exclusive sensors,
    // turns off the others of this interface.
    virtual void OnSensorTurnedOn(Drovek::IDrovek& hub, Drovek::SensorEventArgs& args);
    virtual bool IsChannelConnectedToHardware(TalvoInterfaceChannel* channel);

    // ---- Channels ----
    // Builds the ports and outputs from the interface's library entry,
    // appending to the ports already there. False, nothing changed, when the
    // library has no entry for the type.
    bool BuildFromDatasheet(ZData::InterfaceType::Enum type);
    // Destroys every port with the sensors and outputs on it (a sensor once,
    // however many ports it spans; an output is set to 0 V first).
    void DeleteChannels();
    // Switches the outputs that follow sampling on the ports first..last.
    void EnableAutoOutputs(int first, int last, bool enable);
    int GetChannelCount() const;
    // The port at a position of the list, none outside it.
    TalvoInterfaceChannel* GetChannel(int index) const;
    const TalvoInterfaceChannels& GetChannelList() const;
    // Position of the port in the list, -1 when it is not this interface's.
    int GetChannelIndex(const Drovek::IInterfaceChannel* channel) const;

    // ---- Sensors on channels ----
    // The device reports sensorID on the port at index channel: the sensor
    // already there, a disconnected or hand-set one coming back, or a new
    // one from its datasheet, with the hub's events in their fixed order.
    // queried tells whether the opening-time sensor query was raised.
    bool OnAutoDetectSensorAdded(
        int channel, int sensorID, bool& queried, bool createOnly, bool announceConnected);
    // The device reports the port empty; true when the sensor was destroyed.
    bool OnAutoDetectSensorRemoved(int channel);
    // Moves a sensor off a port that a detected sensor takes: to the hub's
    // unconnected list while it holds data or a file is opening, else
    // undoably to the removed list.
    static void MoveExistingSensorFromChannel(TalvoSensor* sensor, bool detach);
    static void RetrieveInstrumentCalibrations(TalvoSensor* sensor);
    bool UpdateFactoryCalData(int channel);
    void GetConnectedSensors(TalvoSensorVector& sensors) const;
    TalvoInterfaceChannel* GetSensorChannel(const TalvoSensor* sensor) const;
    TalvoInterfaceChannel* GetOutputChannel(const TalvoOutput* output) const;

    // ---- Adding sensors by hand ----
    // Binds the sensor to the first count ports, in input order.
    void AddSensorInfo(TalvoInterfaceChannels& ports, TalvoSensor* sensor, unsigned long count, int unused);
    bool HasEnoughChannels(int sensorID, const Drovek::InterfaceChannelCollection& channels) const;
    // The ports a sensor of that ID would take starting at channel.
    Drovek::InterfaceChannelCollection FindTwoPortChannels(int sensorID, Drovek::IInterfaceChannel* channel);

    // Writes one "Channel" element for the port at index.
    void SaveChannels(unsigned int index, QDomElement& channelElement);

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

protected:
    // Takes ownership of a port made by a subclass and appends it.
    void AppendChannel(std::unique_ptr<TalvoInterfaceChannel> channel);
    // The owned list itself, for subclasses that manage their ports.
    TalvoInterfaceChannels& ChannelList();

    QString mName;
    int mProductID = 0;
    bool mSensorsMutuallyExclusive = false;
    bool mHasSensorDisplayOrder = false;

private:
    unsigned int mReferenceCount = 0;
    ZData::InterfaceType::Enum mInterfaceType = ZData::InterfaceType::Enum(0);
    ZData::InterfaceSubType::Enum mInterfaceSubType = ZData::InterfaceSubType::Enum(0);
    std::unique_ptr<TalvoInterfaceChannels> mChannels;
    ExperimentUID mEUID;
    bool mHasFileManager = false;
    bool mChoosableInterface = false;
    bool mCanFlashPortLED = false;
    QString mQualifiedName;
    ZColor mPreferredMeasurementColor { 0u };
};
