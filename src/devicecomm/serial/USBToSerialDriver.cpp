#include "devicecomm/serial/USBToSerialDriver.h"

#include "base/threads/CQueue.h"
#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/usb/UsbDriver.h"

#include <chrono>
#include <vector>

namespace USBToSerialDriverNs {

constexpr int kReset = 16;
constexpr int kBaudRate = 17;
constexpr int kDivisor = 18;
constexpr int kRts = 19;
constexpr int kBlockedReads = 20;
constexpr int kFlowControl = 22;
constexpr int kQueueStats = 23;
constexpr int kBits = 24;
constexpr int kFlush = 25;
constexpr int kInEndpoint = 0x82;
constexpr int kOutEndpoint = 2;
constexpr auto kQueueWait = std::chrono::milliseconds(1000);

// Stands in while no transport is set: every request fails.
UsbDriver& EmptyTransport()
{
    static UsbDriver empty;
    return empty;
}

} // namespace USBToSerialDriverNs

USBToSerialDriver::USBToSerialDriver(bool startThread)
    : mQueue(std::make_unique<CQueue>(kQueueSize))
{
    if (startThread)
        StartThread();
}

USBToSerialDriver::~USBToSerialDriver()
{
    KillThread();
}

UsbDriver* USBToSerialDriver::Transport() const
{
    UsbDriver* transport = mTransport.load();
    return transport != nullptr ? transport : &USBToSerialDriverNs::EmptyTransport();
}

bool USBToSerialDriver::SetUsbDriver(UsbDriver* driver)
{
    mTransport = driver;
    mBulkReader = driver != nullptr ? driver->GetBulkReadDriver() : nullptr;
    mReceiveEnabled = true;
    WakeReader();
    return true;
}

UsbDriver* USBToSerialDriver::GetUsbDriver() const
{
    return mTransport.load();
}

bool USBToSerialDriver::StartThread()
{
    if (!mThread.joinable()) {
        mStop = false;
        mReaderDone = false;
        mThread = std::thread([this] {
            ReceiveLoop();
            {
                std::lock_guard<std::mutex> lock(mWakeMutex);
                mReaderDone = true;
            }
            mReaderWake.notify_all();
        });
    }
    return true;
}

bool USBToSerialDriver::KillThread()
{
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mStop = true;
    }
    mReaderWake.notify_all();
    ResetBridge();
    // A bulk read in progress is cancelled, so a silent bridge does not hold
    // the caller; the thread is always waited for.
    if (mThread.joinable()) {
        UsbDriver::AbortUntilStopped(
            mBulkReader.load(), USBToSerialDriverNs::kInEndpoint, [this](int waitMs) {
                std::unique_lock<std::mutex> lock(mWakeMutex);
                return mReaderWake.wait_for(
                    lock, std::chrono::milliseconds(waitMs), [this] { return mReaderDone.load(); });
            });
        mThread.join();
    }
    return true;
}

void USBToSerialDriver::WakeReader()
{
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
    }
    mReaderWake.notify_all();
}

void USBToSerialDriver::DisableRecv()
{
    mReceiveEnabled = false;
    ResetBridge();
}

bool USBToSerialDriver::ResetPort()
{
    {
        std::lock_guard<std::timed_mutex> lock(mQueueMutex);
        mQueue->Clear();
    }
    return ResetBridge();
}

bool USBToSerialDriver::FlushLocalReadQueue()
{
    std::lock_guard<std::timed_mutex> lock(mQueueMutex);
    mQueue->Clear();
    mOverflow = false;
    return true;
}

bool USBToSerialDriver::ResetPipes()
{
    const bool in = Transport()->ClearEpStall(USBToSerialDriverNs::kInEndpoint);
    const bool out = Transport()->ClearEpStall(USBToSerialDriverNs::kOutEndpoint);
    return in && out;
}

bool USBToSerialDriver::ReadRecvEndpoint(void* buffer, int size, int* got)
{
    UsbDriver* reader = mBulkReader.load();
    return reader != nullptr && reader->BulkReadRequest(USBToSerialDriverNs::kInEndpoint, buffer, size, got);
}

// ---- Bridge requests ----

bool USBToSerialDriver::RequestIn(int request, unsigned char* reply, int length)
{
    int received = 0;
    return Transport()->VendorRequestIn(request, 0, 0, reply, length, &received) && received == length;
}

bool USBToSerialDriver::RequestOut(int request, int value)
{
    return Transport()->VendorRequestOut(request, value, 0, nullptr, 0);
}

bool USBToSerialDriver::ResetBridge()
{
    return RequestOut(USBToSerialDriverNs::kReset, 0);
}

bool USBToSerialDriver::SetBaudRate(int baud)
{
    qCDebug(lcDeviceComm) << "Set Baud Rate:" << baud;
    return RequestOut(USBToSerialDriverNs::kBaudRate, baud);
}

bool USBToSerialDriver::GetBaudRate(int* baud)
{
    unsigned char reply[2];
    if (!RequestIn(USBToSerialDriverNs::kBaudRate, reply, 2))
        return false;
    if (baud != nullptr)
        *baud = reply[0] | (reply[1] << 8);
    return true;
}

bool USBToSerialDriver::SetBrgDiv(int divisor)
{
    qCDebug(lcDeviceComm) << "Set BRG Divisor:" << divisor;
    return RequestOut(USBToSerialDriverNs::kDivisor, divisor);
}

bool USBToSerialDriver::GetBrgDiv(int* divisor)
{
    unsigned char reply[2];
    if (!RequestIn(USBToSerialDriverNs::kDivisor, reply, 2))
        return false;
    if (divisor != nullptr)
        *divisor = reply[0] | (reply[1] << 8);
    return true;
}

bool USBToSerialDriver::SetRTSState(bool on)
{
    return RequestOut(USBToSerialDriverNs::kRts, on ? 1 : 0);
}

bool USBToSerialDriver::GetRTSCTSState(bool* rts, bool* cts)
{
    unsigned char reply[1];
    if (!RequestIn(USBToSerialDriverNs::kRts, reply, 1))
        return false;
    if (rts != nullptr)
        *rts = (reply[0] & 1) != 0;
    if (cts != nullptr)
        *cts = (reply[0] & 2) != 0;
    return true;
}

bool USBToSerialDriver::SetBlockedReads(bool on)
{
    return RequestOut(USBToSerialDriverNs::kBlockedReads, on ? 1 : 0);
}

bool USBToSerialDriver::GetBlockedReads(bool* on)
{
    unsigned char reply[1];
    if (!RequestIn(USBToSerialDriverNs::kBlockedReads, reply, 1))
        return false;
    if (on != nullptr)
        *on = reply[0] != 0;
    return true;
}

bool USBToSerialDriver::SetFlowControl(bool rts, bool cts)
{
    qCDebug(lcDeviceComm) << "Set Flow Control: RTS=" << int(rts) << ", CTS=" << int(cts);
    return RequestOut(USBToSerialDriverNs::kFlowControl, (rts ? 1 : 0) + (cts ? 2 : 0));
}

bool USBToSerialDriver::GetFlowControl(bool* rts, bool* cts)
{
    unsigned char reply[1];
    if (!RequestIn(USBToSerialDriverNs::kFlowControl, reply, 1))
        return false;
    if (rts != nullptr)
        *rts = (reply[0] & 1) != 0;
    if (cts != nullptr)
        *cts = (reply[0] & 2) != 0;
    return true;
}

bool USBToSerialDriver::GetQueueStats(int* first, int* toSend)
{
    unsigned char reply[4];
    if (!RequestIn(USBToSerialDriverNs::kQueueStats, reply, 4))
        return false;
    if (first != nullptr)
        *first = reply[0] | (reply[1] << 8);
    if (toSend != nullptr)
        *toSend = reply[2] | (reply[3] << 8);
    return true;
}

bool USBToSerialDriver::SetBits(bool first, bool second, int bits)
{
    return RequestOut(USBToSerialDriverNs::kBits, (first ? 1 : 0) + (second ? 2 : 0) + (bits == 8 ? 4 : 0));
}

bool USBToSerialDriver::GetBits(bool* first, bool* second, int* bits)
{
    unsigned char reply[1];
    if (!RequestIn(USBToSerialDriverNs::kBits, reply, 1))
        return false;
    if (first != nullptr)
        *first = (reply[0] & 1) != 0;
    if (second != nullptr)
        *second = (reply[0] & 2) != 0;
    if (bits != nullptr)
        *bits = (reply[0] & 4) != 0 ? 8 : 7;
    return true;
}

bool USBToSerialDriver::FlushHardwareQueue(bool input, bool output)
{
    return RequestOut(USBToSerialDriverNs::kFlush, (input ? 1 : 0) + (output ? 2 : 0));
}

// ---- ISerialPort ----

bool USBToSerialDriver::SetParams(int baud, ISerialPort::Parity, int, int)
{
    const bool lines = SetFlowControl(true, false) && SetRTSState(true);
    if (!lines || baud <= 0)
        return false;
    const bool rate
        = baud == 9600 || baud == 19200 || baud == 38400 ? SetBaudRate(baud) : SetBrgDiv(750000 / baud);
    if (!rate)
        return false;
    {
        std::lock_guard<std::timed_mutex> lock(mQueueMutex);
        mQueue->Clear();
    }
    return ResetBridge();
}

void USBToSerialDriver::FlushOutput()
{
    for (int i = 0; i < 10; ++i) {
        int toSend = 0;
        if (!GetQueueStats(nullptr, &toSend) || toSend == 0)
            return;
    }
}

void USBToSerialDriver::PurgeInput()
{
    FlushHardwareQueue(true, false);
    std::lock_guard<std::timed_mutex> lock(mQueueMutex);
    mQueue->Clear();
    mOverflow = false;
}

void USBToSerialDriver::PurgeOutput()
{
    FlushHardwareQueue(false, true);
}

bool USBToSerialDriver::ReadData(void* buffer, int size, int* got, int timeout)
{
    if (buffer == nullptr || size < 0)
        return false;
    qint64 queued = 0;
    {
        std::lock_guard<std::timed_mutex> lock(mQueueMutex);
        queued = mQueue->GetCount();
    }
    if (mOverflow && queued == 0) {
        qCDebug(lcDeviceComm) << "ReadData failed due to overflow";
        mOverflow = false;
        return false;
    }
    if (timeout != 0 && queued < size) {
        std::unique_lock<std::mutex> lock(mDataMutex);
        mAwaited = size;
        mDataArrived.wait_for(lock, std::chrono::milliseconds(timeout), [this, size] {
            std::lock_guard<std::timed_mutex> queueLock(mQueueMutex);
            return mQueue->GetCount() >= size;
        });
        mAwaited = 0;
    }
    std::unique_lock<std::timed_mutex> lock(mQueueMutex, USBToSerialDriverNs::kQueueWait);
    if (lock.owns_lock()) {
        long taken = 0;
        mQueue->Remove(buffer, size, &taken);
        if (got != nullptr)
            *got = int(taken);
    }
    return true;
}

bool USBToSerialDriver::WriteData(const void* data, int length)
{
    WakeReader();
    int written = 0;
    return Transport()->BulkWriteRequest(USBToSerialDriverNs::kOutEndpoint, data, length, &written);
}

void USBToSerialDriver::ReceiveLoop()
{
    std::vector<unsigned char> buffer(kReadBlock);
    int idle = 0;
    while (!mStop) {
        if (!mReceiveEnabled || idle > 10) {
            std::unique_lock<std::mutex> lock(mWakeMutex);
            mReaderWake.wait_for(lock, std::chrono::milliseconds(100));
            if (!mReceiveEnabled || mStop)
                continue;
        }
        UsbDriver* reader = mBulkReader.load();
        int received = 0;
        const bool ok = reader != nullptr
            && reader->BulkReadRequest(
                USBToSerialDriverNs::kInEndpoint, buffer.data(), kReadBlock, &received);
        if (mOverflow || (!ok && mStop))
            continue; // a read cancelled by KillThread needs no stall cleared
        ++idle;
        if (ok) {
            received = qBound(0, received, kReadBlock);
            if (received != 0)
                idle = 0;
            std::unique_lock<std::timed_mutex> lock(mQueueMutex, USBToSerialDriverNs::kQueueWait);
            if (lock.owns_lock()) {
                if (mQueue->GetCount() + received > kOverflowLimit) {
                    qCDebug(lcDeviceComm) << "UsbToSerial Data thread overflow";
                    mOverflow = true;
                } else {
                    mQueue->Add(buffer.data(), received);
                }
            }
        } else if (reader != nullptr) {
            reader->ClearEpStall(USBToSerialDriverNs::kInEndpoint);
        }
        const long awaited = mAwaited.load();
        if (awaited > 0) {
            bool enough = false;
            {
                std::lock_guard<std::timed_mutex> lock(mQueueMutex);
                enough = mQueue->GetCount() >= awaited;
            }
            if (enough) {
                std::lock_guard<std::mutex> lock(mDataMutex);
                mAwaited = 0;
                mDataArrived.notify_all();
            }
        }
    }
}
