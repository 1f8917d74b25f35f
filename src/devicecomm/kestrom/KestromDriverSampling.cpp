#include "devicecomm/kestrom/KestromDriver.h"

#include "base/threads/CQueue.h"
#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/usb/UsbDriver.h"

#include <QThread>

#include <chrono>
#include <vector>

namespace KestromDriverSamplingNs {

constexpr unsigned char kRecordSignature = 0xC3;
constexpr unsigned char kFifoOverflowChannel = 0xF0;

} // namespace KestromDriverSamplingNs

bool KestromDriver::CreateSampleQueues(int count)
{
    QVector<CQueue*> queues;
    for (int i = 0; i < count; ++i)
        queues.append(new CQueue(kQueueSize));
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mQueues.swap(queues);
    }
    qDeleteAll(queues);
    return true;
}

int KestromDriver::GetSampleQueueCount() const
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mQueues.size();
}

void KestromDriver::StartSampleThread()
{
    if (mThread != nullptr)
        return;
    mStopThread = false;
    mStopSamplingRequested = false;
    mThread = QThread::create([this] { SampleThread(); });
    mThread->start(QThread::HighPriority);
}

void KestromDriver::StopSampleThread()
{
    if (mThread == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mStopThread = true;
    }
    mWake.notify_all();
    // The thread's bulk read is cancelled, so a silent device does not hold
    // the caller; the thread is waited for before anything it uses goes.
    UsbDriver::AbortUntilStopped(mTransport.load(), kStreamEndpoint,
        [this](int waitMs) { return mThread->wait(static_cast<unsigned long>(waitMs)); });
    delete mThread;
    mThread = nullptr;
}

bool KestromDriver::StartSampling(const quint16* startFrames)
{
    if (startFrames == nullptr)
        return false;
    mParserState = ParserState::Signature;
    mBytesLeft = 0;
    mCurrentChannel = 0;

    int count = 0;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        count = mQueues.size();
        for (CQueue* queue : mQueues) {
            if (queue != nullptr)
                queue->Clear();
        }
    }
    if (count == 0)
        return true;
    bool anySampling = false;
    for (int i = 0; i < count; ++i)
        anySampling = anySampling || startFrames[i] != kNoSampling;
    if (!anySampling)
        return true;

    mLastSampleError = 0;
    ResetSamplePipe();
    bool sent = false;
    if (count == 1) {
        sent = VendorRequestOut(0x82, startFrames[0], 0, nullptr, 0);
    } else {
        QByteArray frames(count * 2, '\0');
        for (int i = 0; i < count; ++i) {
            frames[i * 2] = static_cast<char>(startFrames[i] & 0xFF);
            frames[i * 2 + 1] = static_cast<char>(startFrames[i] >> 8);
        }
        sent = VendorRequestOut(0x82, 0, 0, frames.constData(), frames.size());
    }
    if (!sent)
        return false;
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mStopSamplingRequested = false;
        mSampling = true;
        mNoWaitPasses = 5;
    }
    mWake.notify_all();
    return true;
}

bool KestromDriver::StopSampling(quint16 channel, quint32 stopFrame)
{
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mNoWaitPasses = 0;
        mStopSamplingRequested = true;
    }
    mWake.notify_all();
    const unsigned char zero = 0;
    const bool result = VendorRequestOut(
        0x83, int(stopFrame & 0x7FF), channel, mStopDataByte ? &zero : nullptr, mStopDataByte ? 1 : 0);
    UsbDriver* transport = mTransport.load();
    if (mDrainAfterStop && transport != nullptr) {
        unsigned char scratch[1000];
        int received = 0;
        for (int i = 0; i < 2; ++i)
            transport->BulkReadRequest(kStreamEndpoint, scratch, sizeof scratch, &received);
    }
    return result;
}

bool KestromDriver::GetSampleData(
    int channel, void* buffer, qint64 maxBytes, int sampleSize, qint64* received)
{
    if (received != nullptr)
        *received = 0;
    long taken = 0;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        if (channel < 0 || channel >= mQueues.size() || mQueues[channel] == nullptr)
            return false;
        if (buffer != nullptr && maxBytes > 0) {
            const long maximum = long(qMin<qint64>(maxBytes, kQueueSize));
            mQueues[channel]->Remove(buffer, maximum, &taken, qMax(1, sampleSize));
        }
    }
    if (received != nullptr)
        *received = taken;
    return taken > 0 || mSampling;
}

int KestromDriver::GetStartFrame()
{
    unsigned char frame[2] = {};
    int received = 0;
    if (!VendorRequestIn(0x91, 0, 0, frame, 2, &received) || received != 2)
        return -1;
    return frame[0] | (frame[1] << 8);
}

bool KestromDriver::ReadSampleEndpoint(void* buffer, int length, int* received)
{
    UsbDriver* transport = mTransport.load();
    return transport != nullptr && transport->BulkReadRequest(kStreamEndpoint, buffer, length, received);
}

bool KestromDriver::ResetSamplePipe()
{
    UsbDriver* transport = mTransport.load();
    return transport != nullptr && transport->ClearEpStall(kStreamEndpoint);
}

bool KestromDriver::AppendToQueue(int channel, const unsigned char* bytes, int count)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    if (channel < 0 || channel >= mQueues.size() || mQueues[channel] == nullptr)
        return false;
    return mQueues[channel]->Add(bytes, count);
}

void KestromDriver::SampleThread()
{
    std::vector<unsigned char> buffer(kReadChunk);
    while (!mStopThread) {
        if (mNoWaitPasses > 0) {
            --mNoWaitPasses;
        } else {
            std::unique_lock<std::mutex> lock(mWakeMutex);
            const auto wait = std::chrono::milliseconds(mSampling ? 10 : 5000);
            mWake.wait_for(
                lock, wait, [this] { return mStopThread || mStopSamplingRequested || mNoWaitPasses > 0; });
        }
        if (mStopThread)
            break;
        if (mStopSamplingRequested.exchange(false))
            mSampling = false;
        UsbDriver* transport = mTransport.load();
        if (transport == nullptr || !mSampling)
            continue;

        int received = 0;
        if (!transport->BulkReadRequest(kStreamEndpoint, buffer.data(), kReadChunk, &received)) {
            if (mStopThread)
                break; // cancelled by StopSampleThread
            qCDebug(lcDeviceComm) << "Kestrom stream read error";
            unsigned char status[16] = {};
            int statusLength = 0;
            const bool overflow
                = VendorRequestIn(0xF1, 0, mCurrentChannel, status, sizeof status, &statusLength)
                && statusLength >= 1 && status[0] == 2;
            mLastSampleError = overflow ? 2 : 1;
            mSampling = false;
            transport->ClearEpStall(kStreamEndpoint);
            continue;
        }
        received = qBound(0, received, kReadChunk);
        if (GetSampleQueueCount() == 1) {
            if (!AppendToQueue(0, buffer.data(), received)) {
                qCDebug(lcDeviceComm) << "Kestrom stream fifo overflow";
                mLastSampleError = 3;
                mSampling = false;
            }
        } else {
            QueueMultichannelData(buffer.data(), received);
        }
    }
}

void KestromDriver::QueueMultichannelData(const unsigned char* bytes, int count)
{
    int at = 0;
    auto fail = [this](int error, const char* message) {
        qCDebug(lcDeviceComm) << message;
        mLastSampleError = error;
        mSampling = false;
    };
    while (mSampling && mLastSampleError == 0 && at < count) {
        switch (mParserState) {
        case ParserState::Signature:
            if (bytes[at++] != KestromDriverSamplingNs::kRecordSignature) {
                fail(4, "Bad Kestrom stream channel signature");
                return;
            }
            mParserState = ParserState::Channel;
            break;
        case ParserState::Channel: {
            mCurrentChannel = bytes[at++];
            if (mCurrentChannel == KestromDriverSamplingNs::kFifoOverflowChannel) {
                fail(2, "Kestrom Hardware FIFO overflow");
                return;
            }
            bool known = false;
            {
                std::lock_guard<std::mutex> lock(mQueueMutex);
                known = mCurrentChannel < mQueues.size() && mQueues[mCurrentChannel] != nullptr;
            }
            if (!known) {
                fail(4, "Bad Kestrom stream channel number");
                return;
            }
            mParserState = ParserState::LengthLow;
            break;
        }
        case ParserState::LengthLow:
            mBytesLeft = bytes[at++];
            mParserState = ParserState::LengthHigh;
            break;
        case ParserState::LengthHigh:
            mBytesLeft += qint64(bytes[at++]) * 256;
            mParserState = mBytesLeft == 0 ? ParserState::Signature : ParserState::Payload;
            break;
        case ParserState::Payload: {
            const int amount = int(qMin<qint64>(mBytesLeft, count - at));
            if (!AppendToQueue(mCurrentChannel, bytes + at, amount)) {
                fail(3, "Kestrom stream fifo overflow");
                return;
            }
            at += amount;
            mBytesLeft -= amount;
            if (mBytesLeft == 0)
                mParserState = ParserState::Signature;
            break;
        }
        }
    }
}
