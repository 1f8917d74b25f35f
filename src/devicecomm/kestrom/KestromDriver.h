#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class CQueue;
class QByteArray;
class QDomElement;
class QThread;
class UsbDriver;

// A channel's sampling setup state as the interface's firmware keeps it.
struct TALVO_USB_SENSOR_SETUP_DATA
{
    unsigned char bytes[10];
};

// Local preferences of a sensor; not sent to the device.
struct TALVO_USB_SENSOR_LOCAL_PREFS;

// The protocol driver of the maker's wired sensor interfaces: vendor
// requests (plain, or in command frames once the device names its command
// endpoints), sensor detection, sensor IDs and datasheets, per-channel
// configuration and sensor commands, and the sample stream that its sample
// thread splits into one byte queue per channel. Owned by its interface; it
// refers to its transport, which a USB manager owns.
//
// Requests run on the caller's thread, one at a time (as a rule the main
// thread); the sample thread only reads the stream and, after a read error,
// the channel status. Every reply and stream record is outside input: its
// lengths are checked before anything is copied.
class KestromDriver
{
public:
    static constexpr int kQueueSize = 0x40000;
    static constexpr int kStreamEndpoint = 0x82;
    static constexpr int kReadChunk = 4096;
    static constexpr quint16 kNoSampling = 0xFFFF;

    // With true the sample thread starts at once.
    explicit KestromDriver(bool startThread);
    ~KestromDriver();
    KestromDriver(const KestromDriver&) = delete;
    KestromDriver& operator=(const KestromDriver&) = delete;

    // ---- Transport and requests ----
    // The transport (not owned); null until a device is attached. Replacing
    // it forgets the command endpoints.
    void SetUsbDriver(UsbDriver* transport);
    UsbDriver* GetUsbDriver() const { return mTransport.load(); }
    // Asks the device for its command endpoints (request 0xF0); from then on
    // every request travels in command frames. False, and plain requests
    // stay, when the device does not name one IN and one OUT endpoint.
    bool GetCmdEndpoints();
    int GetCmdInEndpoint() const { return mCmdIn; }
    int GetCmdOutEndpoint() const { return mCmdOut; }
    bool VendorRequestIn(int request, int value, int index, void* buffer, int length, int* received);
    bool VendorRequestOut(int request, int value, int index, const void* data, int length);

    // Waits of the sensor-ID and name retries; tests replace the sleep.
    void SetSleepFunction(std::function<void(int milliseconds)> sleep);

    // ---- Sensors and channels ----
    bool ReadDataSheet(int channel, void* buffer, int length, int* received);
    bool WriteDataSheet(int channel, void* buffer, int sensorID, int maxSize, int length);
    bool GetOneSample(int channel, void* buffer, int length, int* received);
    bool SetSampleConfig(
        int channel, int period, int sampleSize, bool flag1, bool flag2, bool unitIsMilliseconds, bool flag4);
    bool SetHostControlsSampling(bool on);
    bool SetSetupState(int channel, const TALVO_USB_SENSOR_SETUP_DATA* state);
    bool GetSetupState(int channel, TALVO_USB_SENSOR_SETUP_DATA* state);
    bool SetMacroParams(int channel, int table, const qint32* values, int count);
    bool GetMacroParams(int channel, int table, qint32* values, int count);
    bool WriteBuffer(int channel, int bufferID, const void* data, int length);
    bool ReadBuffer(int channel, int bufferID, void* buffer, int length, int* received);
    bool SendCommand(int channel, int command);
    bool SendWrCommand(int channel, const void* data, int length);
    bool SendWrCommand(int channel, int command, const void* data, int length);
    bool SendWrCommand(int channel, int c1, int c2, const void* data, int length);
    bool SendWrCommand(int channel, int c1, int c2, int c3, const void* data, int length);
    bool SendRdCommand(int channel, void* buffer, int length);
    bool SendRdCommand(int channel, int command, void* buffer, int length);
    bool SendRdCommand(int channel, int c1, int c2, void* buffer, int length);
    bool SendRdCommand(int channel, int c1, int c2, int c3, void* buffer, int length);
    bool GetValidMeasurements(int channel, int length, quint64* mask);
    bool WriteByte(int channel, int reg, unsigned char* byte);
    bool GetConnectedSensors(int& mask);
    bool Locate(int channel, int value);
    bool GetFirmwareVersion(int& major, int& minor, char* text, int textSize, int processor);
    bool AbortCurrentXfer();
    bool SetConvLED(int channel, bool on);
    bool SetConvPower(bool on);
    bool InvalidVendorRequest();

    // Whether a sensor is plugged into the channel (status byte 10); `flag`
    // (optional) gets status byte 1.
    bool SensorDetected(int channel, bool* flag);
    // The channel status record, each given output from its byte position;
    // every given output is written, from a zeroed record after a failure.
    bool GetConvStatus(int channel, qint64* byte0, bool* flag1, qint64* word2, qint64* word4, qint64* word8,
        qint64* word6, bool* flag11, bool* flag12, bool* flag13, bool* flag10, qint64* byte14);
    // The sensor ID once the same ID was read four times in a row; 0 when
    // none settles within 10 reads or after the fourth failed read.
    int GetSensorID(int channel);
    // The zero-terminated name at offset 58 of the datasheet; empty when no
    // read gives one.
    void GetSensorName(int channel, QString& name);
    // Reads the whole datasheet after a valid header; false when none is
    // read within 5 tries each.
    bool ReadSensorDataSheet(int channel, QByteArray& datasheet);
    // Reads the datasheet and hands it to the datasheet library's importer.
    bool GetSensorDataSheet(int channel, QDomElement& element);
    bool DoVeskPrep();
    bool SetLocalPrefs(TALVO_USB_SENSOR_LOCAL_PREFS* prefs);

    // ---- Battery and the logger's logged files ----
    // Percent and the charging and full flags; false, outputs untouched,
    // unless the whole 10-byte record came back.
    bool ReadBatteryLevel(int& percent, bool& charging, bool& full);
    // `count` 16-bit counts (datasheet files, run files); false unless all came.
    bool GetLogFileCounts(quint16* counts, int count);
    bool GetLogFileSize(int file, int* size);
    bool SetLogFilePosition(int file, int position, int which);
    bool ReadLogFile(int file, char* buffer, int length, int* received);

    // ---- Sample stream ----
    bool CreateSampleQueues(int count);
    int GetSampleQueueCount() const;
    void StartSampleThread();
    void StopSampleThread();
    // One start frame per queue (0xFFFF = the channel does not sample).
    bool StartSampling(const quint16* startFrames);
    bool StopSampling(quint16 channel, quint32 stopFrame);
    // Takes whole samples of `sampleSize` bytes, at most `maxBytes`, from the
    // channel's queue. True while bytes came or the device still samples.
    bool GetSampleData(int channel, void* buffer, qint64 maxBytes, int sampleSize, qint64* received);
    int GetLastSampleError() const { return mLastSampleError; }
    bool IsSampling() const { return mSampling; }
    int GetStartFrame();
    bool ReadSampleEndpoint(void* buffer, int length, int* received);
    bool ResetSamplePipe();
    bool GetInterruptMsg() { return false; }

private:
    bool FramedRequestIn(
        UsbDriver* transport, int request, int value, int index, void* buffer, int length, int* received);
    bool FramedRequestOut(
        UsbDriver* transport, int request, int value, int index, const void* data, int length);
    bool ReadStatus(int channel, unsigned char* status);
    // The size of the datasheet that a valid header announces; 0 when none
    // is read within 5 tries.
    int ReadDataSheetSize(int channel);
    bool ReadDataSheetBytes(int channel, int total, QByteArray& datasheet);
    void SampleThread();
    void QueueMultichannelData(const unsigned char* bytes, int count);
    bool AppendToQueue(int channel, const unsigned char* bytes, int count);

    // Set on the caller's thread, read by the sample thread.
    std::atomic<UsbDriver*> mTransport { nullptr };
    int mCmdOut = 0;
    int mCmdIn = 0;
    std::atomic<bool> mSampling { false };
    std::atomic<int> mLastSampleError { 0 };
    bool mStopDataByte = false;
    bool mDrainAfterStop = false;

    QThread* mThread = nullptr; // owned
    mutable std::mutex mQueueMutex;
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    std::atomic<bool> mStopThread { false };
    std::atomic<bool> mStopSamplingRequested { false };
    std::atomic<int> mNoWaitPasses { 0 };
    QVector<CQueue*> mQueues; // owned

    enum class ParserState { Signature, Channel, LengthLow, LengthHigh, Payload };
    ParserState mParserState = ParserState::Signature;
    qint64 mBytesLeft = 0;
    quint8 mCurrentChannel = 0;

    std::function<void(int)> mSleep;
};
