#pragma once

#include "devicecomm/talvo/ITalvoBLEDriverEvents.h"
#include "interface/hub/TalvoSamplingFaces.h"
#include "interface/interfaces/TalvoInterface.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>

class BLEInterfacePrivate;
class NameValuePairVector;
class QDomElement;
class TalvoMeasurement;
class TalvoOutput;
class TalvoSensor;

// The hub's model of one of the maker's wireless devices: a wireless sensor,
// a wireless interface for wired sensors, a cart or an apparatus. It talks to
// its device only through the TalvoBLEDriver it owns and receives the
// driver's events as ITalvoBLEDriverEvents. The events arrive on the link's
// delivery thread and are only recorded there; the hub's main-thread polls
// (PollForConnections every second, PollForData every 50 ms while sampling)
// turn the records into hub events and sensor changes.
//
// Connecting by name runs the link's connection and the device's first
// queries on a worker thread when the calling thread has a message queue;
// the result comes back to that thread through it, so the main thread never
// waits for the radio while a device connects. The hub owns the interface.
class BLEInterface : public TalvoInterface, public ITalvoBLEDriverEvents, public ITalvoTimeSync
{
public:
    // The sample buffer each data poll fills per channel.
    static constexpr int sSampleBufferSize = 4096;
    // The wireless keep-alive period.
    static constexpr quint64 sKeepAlivePeriodMs = 15000;

    BLEInterface(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType);
    ~BLEInterface() override;

    // The hub's maker for the wireless interface types.
    static TalvoInterface* Make(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType);

    // ---- Identity ----
    QString GetName() const override;
    QString GetDeviceName() const override;
    // "%1-%2" of the 24-bit device number / 1000 and % 1000, each padded to
    // three digits; empty without a driver.
    QString GetUniqueDeviceID() const override;
    bool HasVirtualDeviceName() const override;
    void SetVirtualDeviceName(const QString& name) override;
    // Sets the name and raises the hub's name event when it changed.
    void SetUniqueDeviceName(const QString& name);
    int GetErrorState() const override;
    QString GetSerialPortName() override;

    // ---- Outputs and accessories ----
    Drovek::OutputCollection Outputs() const override;
    // Every accessory for type None, else the one of that type.
    Drovek::HardwareAccessoryCollection GetAccessories(Drovek::AccessoryDeviceType::Enum type) const override;
    // The detected accessory's type, else the interface's.
    Drovek::AccessoryDeviceType::Enum GetAccessoryDeviceType() const override;
    bool IsAccessoryDetected() const override;

    // ---- Connection ----
    // Drops a held device first; an empty name only disconnects (false).
    // Otherwise true when the connection was started (with a message queue
    // on the calling thread) or made (without one).
    bool ConnectToHardware(const QString& name) override;
    bool DisconnectFromHardwareWhenSafe() override;
    bool IsConnectedToHardware() override;
    void PollForConnections() override;
    QString GetConnectionDebugInfo() override;
    UsbDriver* GetUsbDriver() override;
    TalvoBLEDriver* GetBLEDriver() override;
    void ResetInterface() override;
    void KeepAlive() override;
    void Sleep() override;
    bool KeepDisconnectedInterface() override;
    QString GetFirmwareVersion() override;
    bool StartFirmwareUpgrade() override;
    void OnInterfaceRestored() override;
    // A connection by name is still being made on the worker thread.
    bool IsConnecting() const;

    // ---- Battery ----
    int GetBatteryPercent(bool* charging, bool* full) override;
    bool GetIsBatteryLow() const override;

    // ---- Sensors ----
    // The detection pass: makes the channels' sensors follow the IDs the
    // device reported.
    void AddOrRemoveSensors(bool fromConnect);
    Drovek::ISensor* AddSensor(const Drovek::InterfaceChannelCollection& channels, int sensorID, bool byHand,
        bool restoring) override;
    bool RemoveSensor(Drovek::IInterfaceChannel* channel, bool keep, bool disconnect,
        Drovek::IInterfaceChannel* probeChannel) override;
    bool RemoveSensor(
        Drovek::IInterfaceChannel* channel, Drovek::ISensor* replacement, bool undoable) override;
    bool RestoreSensor(TalvoSensor* sensor, const Drovek::InterfaceChannelCollection& channels) override;
    bool GetPossibleSensors(int channelID, NameValuePairVector& sensors) override;
    // The sensor ID each channel reports or was given; 0 = none.
    QVector<int> GetSensorIDs() const;

    // ---- Sampling ----
    bool PreStartSampling() override;
    bool StartSampling(int startValue) override;
    bool StopSampling() override;
    void PollForData() override;
    double ReadOneValue(TalvoMeasurement* measurement) override;
    bool SetGain(TalvoSensor* sensor, int gain, int stage);
    bool SetCurrentRange(int channel, int index) override;
    int GetCurrentRangeIndex(int channel);
    double ValidateSamplePeriod(TalvoSensor* sensor, double period, bool forTrigger) override;
    Drovek::SensorCollection GetSensorsWithAssociatedSampleRates(
        const Drovek::ISensor* sensor) const override;

    // ---- Trigger and time synchronisation ----
    bool SetupHardwareTrigger();
    bool SupportsHardwareTrigger(const TalvoMeasurement* measurement, bool* fast) override;
    bool DetermineTimeOffset(int* offset);
    bool StartAdvertSync(const QString& name);
    bool StopAdvertSync(QVector<unsigned int>& stamps);
    // ITalvoTimeSync
    bool IsSynchronizingTime() const override;
    QDateTime GetLastTimeSync() const override;
    void DetermineTimeOffset() override;

    // ---- Calibrations, ranges and settings kept in the device ----
    bool SaveUserCalForChannel(int channel);
    bool SaveUserCalsToDevice();
    bool RestoreUserCalForChannel(int channel);
    bool RestoreUserCalsFromDevice();
    bool RestoreConstantsFromDevice();
    bool RemoveUserCalForChannel(int channel) override;
    bool RemoveUserCalsFromDevice();

    // ---- Sensor data services ----
    bool ReadSensorFactoryCalData(int channel, int count, QVector<double>& values) override;
    bool ReadConstantValueFromSensor(double& value) override;
    bool WriteConstantValueToSensor(double value) override;
    bool RemoveConstantValueFromSensor() override;
    bool UpdateStoredSensorProperties() override;
    bool ReadRawUserCalDataFromSensor(int channel, int length, void* data) override;
    // Other types than the adapter keep their own user calibration instead
    // (the data is not used) and answer true.
    bool WriteRawUserCalDataToSensor(int channel, int length, const void* data) override;
    bool TareSensor(int channel) override;
    bool ReadSpiDataFromSensor(int channel, int length, void* data) override;
    bool WriteSpiDataToSensor(int channel, int length, const void* data) override;
    bool ReadOneSpiSampleFromSensor(int channel, int length, void* data) override;
    bool SetDigitalAdapterMode(TalvoSensor* sensor, int mode, int modeBytes) override;
    // All bits set when they cannot be read.
    unsigned int GetValidityBits(TalvoSensor* sensor) override;

    // ---- The experiment file ----
    bool Save(QDomElement& interfaceElement) override;
    void SaveChannelInfo(unsigned int index, QDomElement& channelElement) override;
    bool Open(QDomElement& interfaceElement) override;
    void OpenChannelInfo(unsigned int index, QDomElement& channelElement) override;
    void BasicOpen(QDomElement& interfaceElement) override;

    // ---- ITalvoBLEDriverEvents (the link's delivery thread) ----
    void OnRecvBatteryInfo(int value, int percent, bool low, bool flag1, bool flag2) override;
    void OnRecvSensorID(int channel, int sensorId) override;
    void OnSyncDone() override;
    void OnInterfaceConnected() override;
    void OnInterfaceDisconnected(int reason) override;
    void OnInterfaceRemoved() override;
    void OnAccessoryDetected(bool attached) override;
    void OnError(int characteristicId, int code) override;
    void OnError(int code) override;
    void OnBurstBegin(int channel, int size) override;
    void OnBurstEnd(int channel) override;
    void OnTalvocodeEvent(int value1, int value2) override;
    void OnMeltTempEvent(int value) override;
    void OnGMEvent(int value) override;
    void OnOverload() override;

private:
    friend class BLEInterfacePrivate;

    // Connection steps.
    void CleanupDriver();
    void NotifyHardwareConnected();
    void RemoveInterfaceAndHardware();
    void FinishConnect();
    void ReportPendingError(bool fromDataPoll);
    void CheckForTalvocodeEvent();
    void ReadKinecartColor(int colourByte, bool readOk);
    void ReadTareSampleWhenDue();
    // A driver is held and no worker is connecting it: device commands can
    // go out without waiting behind the connection.
    bool IsDeviceReady() const;
    TalvoOutput* LastChannelOutput() const;
    void OpenAccessories(QDomElement& interfaceElement);
    void SaveAccessories(QDomElement& interfaceElement);
    void DropDriver();

    // The channel count, the sensor at a channel index and the index of a
    // sensor's channel (-1 when on none).
    int ChannelCount() const;
    TalvoSensor* SensorAt(int index) const;
    int ChannelIndexOf(const TalvoSensor* sensor) const;

    // Sampling steps.
    bool ConfigureChannel(int channel, TalvoSensor* sensor);
    void HandleTriggeredData(int channel, TalvoSensor* sensor, int bytes);

    std::unique_ptr<BLEInterfacePrivate> d;
};
