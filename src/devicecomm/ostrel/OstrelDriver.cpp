#include "devicecomm/ostrel/OstrelDriver.h"

#include "base/threads/CQueue.h"
#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/usb/StableSensorId.h"
#include "devicecomm/usb/UsbDriver.h"

#include <QThread>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace OstrelDriverNs {

constexpr int kStreamEndpoint = 0x82;
constexpr int kTunnelProductID = 14;
constexpr int kWirelessTransport = 2;

// Stands in while no transport is set: every request fails.
UsbDriver& EmptyTransport()
{
    static UsbDriver empty;
    return empty;
}

void PutU32(unsigned char* at, quint32 value)
{
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<unsigned char>((value >> (8 * b)) & 0xFF);
}

quint32 GetU32(const unsigned char* at)
{
    return quint32(at[0]) | (quint32(at[1]) << 8) | (quint32(at[2]) << 16) | (quint32(at[3]) << 24);
}

double GetDouble(const unsigned char* at)
{
    const quint64 bits = quint64(GetU32(at)) | (quint64(GetU32(at + 4)) << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace OstrelDriverNs

OstrelDriver::OstrelDriver()
    : mQueue(std::make_unique<CQueue>(kQueueSize))
    , mSleep([](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); })
{
    StartSampleThread();
}

OstrelDriver::~OstrelDriver()
{
    StopSampleThread();
}

UsbDriver* OstrelDriver::Transport() const
{
    UsbDriver* transport = mTransport.load();
    return transport != nullptr ? transport : &OstrelDriverNs::EmptyTransport();
}

void OstrelDriver::StartSampleThread()
{
    if (mThread.joinable())
        return;
    ClearQueue();
    mStop = false;
    mDraining = false;
    mThreadDone = false;
    mThread = std::thread([this] {
        SampleThread();
        {
            std::lock_guard<std::mutex> lock(mWakeMutex);
            mThreadDone = true;
        }
        mWake.notify_all();
    });
}

bool OstrelDriver::StopSampleThread()
{
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mStop = true;
    }
    mWake.notify_all();
    // A bulk read in progress is cancelled, so a silent device does not hold
    // the caller; the thread is always waited for.
    if (mThread.joinable()) {
        UsbDriver::AbortUntilStopped(mTransport.load(), OstrelDriverNs::kStreamEndpoint, [this](int waitMs) {
            std::unique_lock<std::mutex> lock(mWakeMutex);
            return mWake.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return mThreadDone; });
        });
        mThread.join();
    }
    return true;
}

bool OstrelDriver::SetUsbDriver(UsbDriver* driver)
{
    mTransport = driver;
    return true;
}

void OstrelDriver::SetSleepFunction(std::function<void(int)> sleep)
{
    if (sleep)
        mSleep = std::move(sleep);
}

void OstrelDriver::ClearQueue()
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue->Clear();
}

// ---- Parameters ----

bool OstrelDriver::ResetParams()
{
    return Transport()->VendorRequestOut(0x60, 0, 0, nullptr, 0);
}

bool OstrelDriver::SetParam(int channel, int id, int value)
{
    if (mBatching) {
        mBatch.append(quint32(channel & 0xFFFF) + (quint32(id) << 16));
        mBatch.append(static_cast<quint32>(value));
        return true;
    }
    FlushParams();
    unsigned char bytes[4];
    OstrelDriverNs::PutU32(bytes, static_cast<quint32>(value));
    return Transport()->VendorRequestOut(0x61, channel, id, bytes, 4);
}

int OstrelDriver::GetParam(int channel, int id)
{
    int value = 0;
    GetParam(channel, id, value);
    return value;
}

bool OstrelDriver::GetParam(int channel, int id, int& value)
{
    unsigned char bytes[4] = {};
    int received = 0;
    const bool ok = Transport()->VendorRequestIn(0x61, channel, id, bytes, 4, &received);
    // Only a whole value counts; a short reply reads as 0.
    value = ok && received == 4 ? static_cast<int>(OstrelDriverNs::GetU32(bytes)) : 0;
    return ok;
}

bool OstrelDriver::FlushParams()
{
    if (mBatch.isEmpty())
        return true;
    std::vector<unsigned char> bytes(size_t(mBatch.size()) * 4);
    for (int i = 0; i < mBatch.size(); ++i)
        OstrelDriverNs::PutU32(bytes.data() + i * 4, mBatch.at(i));
    mBatch.clear();
    return Transport()->VendorRequestOut(0x62, 0, 0, bytes.data(), int(bytes.size()));
}

bool OstrelDriver::SetAnalogSampleSources(const char* list, int length)
{
    return Transport()->VendorRequestOut(0x65, 0, 0, list, length);
}

bool OstrelDriver::SetSamplePeriod(int channel, double seconds)
{
    if (seconds >= 1.0)
        return SetParam(channel, 3, static_cast<int>(seconds * 1000.0 + 0.5));
    return SetParam(channel, 4, static_cast<int>(seconds * 1000000000.0 + 0.5));
}

bool OstrelDriver::SetSampleOffset(int channel, double seconds)
{
    return SetParam(channel, 17, static_cast<int>(seconds * 1000000.0 + 0.5));
}

bool OstrelDriver::SetOutputPhase(int channel, int millidegrees)
{
    const int r = millidegrees % 360000;
    const qint64 turned = r > 0 ? 360000 - r : -qint64(r);
    const auto value = static_cast<qint64>(double(turned) * 11930.46471);
    return SetParam(channel, 118, static_cast<int>(static_cast<quint32>(value & 0xFFFFFFFF)));
}

// ---- Sampling ----

bool OstrelDriver::StartSampling(int mask)
{
    Transport()->ClearEpStall(OstrelDriverNs::kStreamEndpoint);
    ClearQueue();
    Transport()->VendorRequestOut(0x82, mask, 0, nullptr, 0);
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mSampling = true;
        mOverflow = false;
        mReadError = false;
    }
    mWake.notify_all();
    return mSampling;
}

bool OstrelDriver::StopSampling()
{
    Transport()->VendorRequestOut(0x83, 0, 0, nullptr, 0);
    if (mSampling) {
        std::unique_lock<std::mutex> lock(mWakeMutex);
        mDraining = true;
        mWake.notify_all();
        mWake.wait_for(lock, std::chrono::milliseconds(1000), [this] { return !mDraining; });
        mDraining = false;
    }
    ClearQueue();
    return true;
}

bool OstrelDriver::GetSampleData(void* buffer, int size, int* got)
{
    long taken = 0;
    if (buffer != nullptr && size > 0) {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mQueue->Remove(buffer, size, &taken);
    }
    if (got != nullptr)
        *got = int(taken);
    return taken > 0 || mSampling;
}

bool OstrelDriver::GetOneSample(int channel, void* buffer, int size, int* got)
{
    return Transport()->VendorRequestIn(0x21, channel, 0, buffer, size, got);
}

void OstrelDriver::SampleThread()
{
    std::vector<unsigned char> buffer(kReadBlock);
    while (!mStop) {
        {
            std::unique_lock<std::mutex> lock(mWakeMutex);
            if (mSampling)
                mWake.wait_for(
                    lock, std::chrono::milliseconds(mSamplingWaitMs), [this] { return mStop.load(); });
            else
                mWake.wait_for(lock, std::chrono::milliseconds(5000), [this] { return mStop || mSampling; });
        }
        if (mStop)
            break;
        if (!mSampling)
            continue;

        UsbDriver* transport = Transport();
        int received = 0;
        bool ok = false;
        // An interface reached through the wireless tunnel has no bulk pipe.
        if (transport->GetProductID() == OstrelDriverNs::kTunnelProductID
            && transport->GetTransportKind() == OstrelDriverNs::kWirelessTransport) {
            ok = transport->VendorRequestIn(0x08, 0, 0, buffer.data(), kTunnelReadBlock, &received);
            received = qBound(0, received, kTunnelReadBlock);
            if (ok && received == 0)
                mSleep(100);
        } else {
            ok = transport->BulkReadRequest(
                OstrelDriverNs::kStreamEndpoint, buffer.data(), kReadBlock, &received);
            received = qBound(0, received, kReadBlock);
        }
        if (!ok && mStop)
            break; // a read cancelled by StopSampleThread is no read error

        if (mDraining && received == 0) {
            {
                std::lock_guard<std::mutex> lock(mWakeMutex);
                mDraining = false;
                mSampling = false;
            }
            mWake.notify_all();
        }
        if (ok && received > 0 && !mOverflow) {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            if (mQueue->GetCount() + received > kOverflowLimit) {
                mDraining = true;
                mOverflow = true;
            } else {
                mQueue->Add(buffer.data(), received);
            }
        } else if (!ok) {
            qCDebug(lcDeviceComm) << "Sample thread bulk read error";
            mSampling = false;
            mReadError = true;
        }
    }
}

// ---- Sensors, calibration and versions ----

bool OstrelDriver::ReadDataSheet(int channel, void* buffer, int size)
{
    int received = 0;
    return Transport()->VendorRequestIn(0x01, channel, 0, buffer, size, &received);
}

bool OstrelDriver::WriteDataSheet(int channel, const void* data, int size)
{
    return Transport()->VendorRequestOut(0x02, channel, 0, data, size);
}

bool OstrelDriver::ReadSpiSensor(int channel, void* buffer, int size)
{
    int received = 0;
    return Transport()->VendorRequestIn(0xC6, channel, 0, buffer, size, &received);
}

bool OstrelDriver::WriteSpiSensor(int channel, const void* data, int size)
{
    return Transport()->VendorRequestOut(0xC6, channel, 0, data, size);
}

int OstrelDriver::GetSensorID(int channel)
{
    auto readId = [this, channel](int& id) {
        unsigned char bytes[2] = {};
        int received = 0;
        if (!Transport()->VendorRequestIn(0x01, channel, 0, bytes, 2, &received) || received != 2)
            return false;
        id = bytes[0] | (bytes[1] << 8);
        return true;
    };
    return ReadStableSensorId(readId, mSleep);
}

bool OstrelDriver::CalibrateKVChannels(_AnalogCalData& block)
{
    int received = 0;
    return Transport()->VendorRequestIn(0x66, 0, 0, block.bytes, sizeof block.bytes, &received);
}

bool OstrelDriver::ReadFlashCalData(QuenbyFlashCalData& block)
{
    block = QuenbyFlashCalData();
    unsigned char bytes[48] = {};
    int received = 0;
    if (!Transport()->VendorRequestIn(0xA1, 0xF000, 0xD41F, bytes, sizeof bytes, &received)
        || received != int(sizeof bytes))
        return false;
    block.marker = OstrelDriverNs::GetU32(bytes);
    block.length = OstrelDriverNs::GetU32(bytes + 4);
    block.mux0Reference = OstrelDriverNs::GetDouble(bytes + 16);
    block.mux1Reference = OstrelDriverNs::GetDouble(bytes + 24);
    block.voutReference = OstrelDriverNs::GetDouble(bytes + 32);
    block.ioutReference = OstrelDriverNs::GetDouble(bytes + 40);
    return block.marker == 0xC0EDBABE && block.length == 48;
}

bool OstrelDriver::ReadSerialFlash(int address, void* buffer, int size)
{
    int received = 0;
    return Transport()->VendorRequestIn(
        0xA1, address & 0xFFFF, (address >> 16) & 0xFFFF, buffer, size, &received);
}

bool OstrelDriver::GetFirmwareVersion(int& major, int& minor, int& build)
{
    unsigned char bytes[3] = {};
    int received = 0;
    const bool ok = Transport()->VendorRequestIn(0xF2, 0, 0, bytes, 3, &received);
    if (!ok || received < 3)
        std::memset(bytes, 0, sizeof bytes);
    major = static_cast<qint8>(bytes[0]);
    minor = static_cast<qint8>(bytes[1]);
    build = static_cast<qint8>(bytes[2]);
    return ok;
}

int OstrelDriver::GetFirmwareGeneration()
{
    unsigned char byte = 0;
    int received = 0;
    if (Transport()->VendorRequestIn(0xA2, 0, 0, &byte, 1, &received) && received >= 1)
        return byte;
    return 1;
}
