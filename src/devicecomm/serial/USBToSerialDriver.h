#pragma once

#include "devicecomm/serial/ISerialPort.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class CQueue;
class UsbDriver;

// A serial port carried over the maker's USB serial bridge: line settings by
// vendor requests, bytes out on bulk endpoint 2 and in on 0x82. Its receive
// thread reads the IN pipe into a 64 KiB queue that ReadData empties. It
// refers to its transport, which a USB manager owns.
class USBToSerialDriver : public ISerialPort
{
public:
    static constexpr int kQueueSize = 65536;
    static constexpr int kOverflowLimit = 0xFFF5;
    static constexpr int kReadBlock = 2048;

    explicit USBToSerialDriver(bool startThread);
    ~USBToSerialDriver() override;
    USBToSerialDriver(const USBToSerialDriver&) = delete;
    USBToSerialDriver& operator=(const USBToSerialDriver&) = delete;

    bool SetUsbDriver(UsbDriver* driver);
    // The transport, or null when none is set.
    UsbDriver* GetUsbDriver() const;
    bool StartThread();
    // Stops the receive thread, resets the bridge, cancels the thread's read
    // and waits for the thread.
    bool KillThread();
    void EnableRecv() { mReceiveEnabled = true; }
    void DisableRecv();
    bool ResetPort();
    bool FlushLocalReadQueue();
    bool ResetPipes();
    bool ReadRecvEndpoint(void* buffer, int size, int* got);

    // ---- Bridge requests ----
    bool ResetBridge();
    bool SetBaudRate(int baud);
    bool GetBaudRate(int* baud);
    bool SetBrgDiv(int divisor);
    bool GetBrgDiv(int* divisor);
    bool SetRTSState(bool on);
    bool GetRTSCTSState(bool* rts, bool* cts);
    bool SetBlockedReads(bool on);
    bool GetBlockedReads(bool* on);
    bool SetFlowControl(bool rts, bool cts);
    bool GetFlowControl(bool* rts, bool* cts);
    bool GetQueueStats(int* first, int* toSend);
    bool SetBits(bool first, bool second, int bits);
    bool GetBits(bool* first, bool* second, int* bits);
    bool FlushHardwareQueue(bool input, bool output);

    // ---- ISerialPort ----
    bool OpenPort(const QString&) override { return true; }
    bool OpenPort() override { return false; }
    bool IsPortOpen() const override { return true; }
    bool SetParams(int baud, ISerialPort::Parity parity, int dataBits, int stopBits) override;
    void FlushOutput() override;
    void PurgeInput() override;
    void PurgeOutput() override;
    // Waits up to `timeout` ms for `size` bytes when fewer are queued, then
    // takes what is there.
    bool ReadData(void* buffer, int size, int* got, int timeout) override;
    bool WriteData(const void* data, int length) override;

private:
    UsbDriver* Transport() const;
    bool RequestIn(int request, unsigned char* reply, int length);
    bool RequestOut(int request, int value);
    void ReceiveLoop();
    void WakeReader();

    std::atomic<UsbDriver*> mTransport { nullptr };
    std::atomic<UsbDriver*> mBulkReader { nullptr };
    std::unique_ptr<CQueue> mQueue;
    std::timed_mutex mQueueMutex;
    std::mutex mDataMutex;
    std::condition_variable mDataArrived;
    std::mutex mWakeMutex;
    std::condition_variable mReaderWake;
    std::atomic<bool> mStop { false };
    std::atomic<bool> mReaderDone { true };
    std::atomic<long> mAwaited { 0 };
    std::atomic<bool> mReceiveEnabled { false };
    std::atomic<bool> mOverflow { false };
    std::thread mThread;
};
