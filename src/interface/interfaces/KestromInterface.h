#pragma once

#include "interface/interfaces/TalvoInterface.h"

#include <memory>

class KestromDriver;
class ZTimer;
class ZTimerElapsedEventArgs;

// The interface of the maker's wired family: USB interfaces whose ports take
// self-identifying sensors. Every device operation goes through one wired
// protocol driver, made when the hub hands over a USB transport and deleted
// when the transport goes; without it every operation reports failure. The
// interface detects plugged sensors, reads sensor memory, configures, starts,
// polls and stops sampling, captures hardware-triggered blocks and, for the
// handheld logger family, reads the runs it logged away from the computer.
// Main thread only; the driver's reader thread never calls in here.
class KestromInterface : public TalvoInterface
{
public:
    explicit KestromInterface(ZData::InterfaceType::Enum type);
    ~KestromInterface() override;

    // The hub's maker for the wired interface types.
    static TalvoInterface* Make(ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType);

    // ---- Connection, sensors and sensor memory ----
    void PollForConnections() override;
    UsbDriver* GetUsbDriver() override;
    int GetBatteryPercent(bool* charging, bool* full) override;
    bool KeepDisconnectedInterface() override;
    QString GetSerialPortName() override;
    bool GetPossibleSensors(int channelID, NameValuePairVector& sensors) override;
    bool Open(QDomElement& interfaceElement) override;
    bool Save(QDomElement& interfaceElement) override;
    // Attaches the device (null detaches it): the driver is made on first
    // use, learns the command endpoints and gets one queue per port; then
    // the product's own steps run, the logger's logged-run download among
    // them.
    bool SetUsbDriver(UsbDriver* usb) override;
    bool ReadSensorFactoryCalData(int channel, int count, QVector<double>& values) override;
    bool ReadSensorDatasheet(int channel, QDomElement& sensorElement) override;
    bool TareSensor(int channel) override;
    bool ReadRawUserCalDataFromSensor(int channel, int length, void* data) override;
    bool WriteRawUserCalDataToSensor(int channel, int length, const void* data) override;
    bool ReadSpiDataFromSensor(int channel, int length, void* data) override;
    bool WriteSpiDataToSensor(int channel, int length, const void* data) override;
    bool ReadOneSpiSampleFromSensor(int channel, int length, void* data) override;
    // Sends 9, the mode's low byte and high byte; the first length + 1 go.
    bool SetDigitalAdapterMode(TalvoSensor* adapter, int mode, int length) override;

    // ---- Sampling ----
    bool PreStartSampling() override;
    bool StartSampling(int startValue) override;
    void PollForData() override;
    bool StopSampling() override;
    double ReadOneValue(TalvoMeasurement* measurement) override;
    // -1 when the device gives none.
    unsigned int GetValidityBits(TalvoSensor* sensor) override;
    double ValidateSamplePeriod(TalvoSensor* sensor, double period, bool frameMode) override;

    // Reads the battery state; -1 until a reading succeeds.
    virtual void PollBatteryLevel(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void PollBatteryLevel();
    virtual KestromDriver* GetKestromDriver();
    // Gain command of an analog adapter (one value) or of sensor 243 (value
    // and range); any other sensor needs none (true).
    bool SetGain(TalvoSensor* sensor, int gain, int rangeIndex);
    bool SetAnalogAdapterGain(TalvoSensor* sensor, int gain);
    // Reads the runs a handheld logger recorded into sensors of the hub,
    // framed by the hub's logged-run events, when the application wants them.
    bool RetrieveLoggedVantrekData();

    bool IsSampling() const { return mSampling; }
    bool NeedsOneSampleConfig() const { return mOneSampleNeedsConfig; }
    // The adapter firmware image loaded into single-port adapters older than
    // 1.8; none loads nothing.
    static void SetTamsorFirmwareImage(const QByteArray& image);

private:
    int ChannelOf(const TalvoSensor* sensor) const;
    void CaptureTriggeredBlock(int channel, TalvoSensor* sensor, int received);
    void ReportSampleError();
    // Feeds one logged run file's records into the sensors, framed by the
    // hub's run start and end events.
    void ParseLoggedRun(const QByteArray& file, const QVector<TalvoSensor*>& sensors, bool option);

    std::unique_ptr<KestromDriver> mDriver;
    bool mSampleErrorReported = false;
    bool mSampling = false;
    bool mUsesSensorMask = false;
    int mBatteryPercent = -1;
    bool mBatteryCharging = false;
    bool mBatteryFull = false;
    bool mOneSampleNeedsConfig = false;
};
