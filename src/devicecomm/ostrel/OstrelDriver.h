#pragma once

#include <QVector>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CQueue;
class UsbDriver;

// The channel calibration block that the universal interface reports; the
// interface family reads its layout.
struct _AnalogCalData
{
    unsigned char bytes[104];
};

// The output and input references kept in the interface's serial flash.
struct QuenbyFlashCalData
{
    quint32 marker = 0; // 0xC0EDBABE when valid
    quint32 length = 0; // 48 when valid
    double mux0Reference = 0; // millivolts
    double mux1Reference = 0;
    double voutReference = 0;
    double ioutReference = 0;
};

// The protocol driver of the maker's universal interfaces: parameters by
// numeric ID (one at a time, or collected while batching and sent in one
// request), start and stop of sampling, and a sample thread that moves the
// bulk stream into one byte queue. Owned by its interface; it refers to its
// transport, which a USB manager owns. Requests come from the caller's
// thread; the sample thread only reads the stream.
class OstrelDriver
{
public:
    static constexpr int kQueueSize = 0x40000;
    static constexpr int kOverflowLimit = 262123;
    static constexpr int kReadBlock = 16384;
    static constexpr int kTunnelReadBlock = 1024;

    OstrelDriver();
    ~OstrelDriver();
    OstrelDriver(const OstrelDriver&) = delete;
    OstrelDriver& operator=(const OstrelDriver&) = delete;

    void StartSampleThread();
    bool StopSampleThread();
    bool SetUsbDriver(UsbDriver* driver);
    UsbDriver* GetUsbDriver() const { return mTransport.load(); }
    // Waits of the sensor-ID retries and of the tunnel's empty reads; tests
    // replace the sleep.
    void SetSleepFunction(std::function<void(int milliseconds)> sleep);

    // While set, parameter writes are collected and go out with FlushParams.
    std::atomic<bool> mBatching { false };

    // ---- Parameters ----
    bool ResetParams();
    bool SetParam(int channel, int id, int value);
    int GetParam(int channel, int id);
    bool GetParam(int channel, int id, int& value);
    bool FlushParams();
    bool SetAnalogSampleSources(const char* list, int length);

    bool GetDetectedChannel(int channel) { return GetParam(channel, 1) != 0; }
    int GetDetectedChannels() { return GetParam(0, 2); }
    bool SetSamplePeriod(int channel, double seconds);
    bool SetSampleSize(int channel, int bytes) { return SetParam(channel, 5, bytes); }
    bool SetGain(int channel, int gain) { return SetParam(channel, 6, gain); }
    bool SetTriggerMode(int mode) { return SetParam(0, 7, mode); }
    bool SetTriggerLevel(int channel, int level) { return SetParam(channel, 8, level); }
    bool SetPreTriggerCount(int count) { return SetParam(0, 9, count); }
    bool SetPostTriggerCount(int count) { return SetParam(0, 10, count); }
    bool SetSubSampleSize(int size) { return SetParam(4, 11, size); }
    bool SetAverageSize(int size) { return SetParam(4, 12, size); }
    bool SetSendInitialReset(int channel, bool on) { return SetParam(channel, 13, on ? 1 : 0); }
    bool SetTriggerOutputEnable(bool on) { return SetParam(0, 14, on ? 1 : 0); }
    bool SetTriggerChannel(int channel) { return SetParam(channel, 15, 0); }
    bool SetADCClkPeriodPs(int period) { return SetParam(0, 16, period); }
    bool SetSampleOffset(int channel, double seconds);
    bool SetInhibitData(int channel, bool on) { return SetParam(channel, 18, on ? 1 : 0); }
    bool SetCalOffset(int channel, int offset) { return SetParam(channel, 19, offset); }
    bool SetOutputFrequency(int channel, int millihertz) { return SetParam(channel, 101, millihertz); }
    bool SetOutputAmplitude(int channel, int amplitude) { return SetParam(channel, 103, amplitude); }
    bool SetOutputWaveform(int channel, int waveform) { return SetParam(channel, 106, waveform); }
    bool SetOutputVoltage(int channel, int microvolts) { return SetParam(channel, 107, microvolts); }
    bool SetOutputVoltageOffset(int channel, int microvolts) { return SetParam(channel, 108, microvolts); }
    bool SetOutputEnable(int channel, bool on) { return SetParam(channel, 110, on ? 1 : 0); }
    bool SetOutputCurrentLimit(int channel, int limit) { return SetParam(channel, 111, limit); }
    bool SetOutputSweepType(int channel, int type) { return SetParam(channel, 112, type); }
    bool SetOutputSweepDuration(int channel, int duration) { return SetParam(channel, 113, duration); }
    bool SetOutputSweepInitialFrequency(int channel, int millihertz)
    {
        return SetParam(channel, 114, millihertz);
    }
    bool SetOutputSweepFinalFrequency(int channel, int millihertz)
    {
        return SetParam(channel, 115, millihertz);
    }
    bool SetOutputSweepStepFrequency(int channel, int step) { return SetParam(channel, 116, step); }
    bool GetOutputOvercurrent() { return GetParam(35, 117) != 0; }
    bool SetOutputPhase(int channel, int millidegrees);
    bool SetOutputAutoEnable(int channel, bool on) { return SetParam(channel, 119, on ? 1 : 0); }
    bool SetOutputDutyCycle(int channel, unsigned value)
    {
        return SetParam(channel, 120, static_cast<int>(value));
    }
    bool SetOutputRawDAC(int channel, int value) { return SetParam(channel, 121, value); }
    bool SetDigitalMode(int channel, int mode) { return SetParam(channel, 201, mode); }
    bool SetDigitalState(int channel, bool on) { return SetParam(channel, 202, on ? 1 : 0); }
    bool GetDigitalState(int channel) { return GetParam(channel, 202) != 0; }
    bool SetDigitalStates(int mask) { return SetParam(23, 203, mask); }
    int GetDigitalStates() { return GetParam(23, 203); }
    bool SetDigitalDebounce(int channel, int debounce) { return SetParam(channel, 205, debounce); }
    bool SetDigitalPulseBegin(int channel, int begin) { return SetParam(channel, 206, begin); }
    bool SetDigitalPulseEnd(int channel, int end) { return SetParam(channel, 207, end); }
    bool SetRMSResolution(int channel, int resolution) { return SetParam(channel, 208, resolution); }

    // ---- Sampling ----
    bool StartSampling(int mask);
    // Stops the device and waits up to 1 s for the stream to run dry.
    bool StopSampling();
    // Takes up to `size` queued bytes; true while bytes came or sampling is on.
    bool GetSampleData(void* buffer, int size, int* got);
    bool GetOneSample(int channel, void* buffer, int size, int* got);
    bool IsSampling() const { return mSampling; }
    bool HasOverflowed() const { return mOverflow; }
    bool HasReadError() const { return mReadError; }

    // ---- Sensors, calibration and versions ----
    bool ReadDataSheet(int channel, void* buffer, int size);
    bool WriteDataSheet(int channel, const void* data, int size);
    bool ReadSpiSensor(int channel, void* buffer, int size);
    bool WriteSpiSensor(int channel, const void* data, int size);
    int GetSensorID(int channel);
    bool CalibrateKVChannels(_AnalogCalData& block);
    bool ReadFlashCalData(QuenbyFlashCalData& block);
    bool ReadSerialFlash(int address, void* buffer, int size);
    bool GetFirmwareVersion(int& major, int& minor, int& build);
    int GetFirmwareGeneration();

private:
    UsbDriver* Transport() const;
    void SampleThread();
    void ClearQueue();

    std::atomic<UsbDriver*> mTransport { nullptr };
    QVector<quint32> mBatch;
    std::thread mThread;
    std::unique_ptr<CQueue> mQueue;
    std::mutex mQueueMutex;
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    int mSamplingWaitMs = 10;
    std::atomic<bool> mStop { false };
    bool mThreadDone = true; // guarded by mWakeMutex
    std::atomic<bool> mDraining { false };
    std::atomic<bool> mSampling { false };
    std::atomic<bool> mOverflow { false };
    std::atomic<bool> mReadError { false };
    std::function<void(int)> mSleep;
};
