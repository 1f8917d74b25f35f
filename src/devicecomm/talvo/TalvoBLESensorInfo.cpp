#include "devicecomm/talvo/TalvoBLESensorInfo.h"

#include "devicecomm/ZDeviceCommLog.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace TalvoBLESensorInfoNs {

constexpr unsigned char kRetryFlag = 0x80;
constexpr int kAckEvery = 8;

} // namespace TalvoBLESensorInfoNs

TalvoBLESensorInfo::TalvoBLESensorInfo()
{
    Reset();
}

void TalvoBLESensorInfo::Reset()
{
    mTriggered = false;
    mBurstEnded = false;
    mPrevious = 0;
    mExtExpected = 0;
    mExtReceived = 0;
    mBurstExpected = -1;
    mLastProcessed = 31;
    mLastReceived = 31;
    mSinceAck = 0;
    mSeqModulus = 32;
    mSeqMask = 31;
    QMutexLocker lock(&mMutex);
    mSlots.fill(QByteArray());
    mSlots.resize(32);
    mSamples.clear();
}

void TalvoBLESensorInfo::StoreSlot(int sequence, const unsigned char* packet, int length)
{
    QMutexLocker lock(&mMutex);
    mSlots[sequence] = QByteArray(reinterpret_cast<const char*>(packet), length);
}

void TalvoBLESensorInfo::Consume(const unsigned char* packet, int length)
{
    QMutexLocker lock(&mMutex);
    ProcessData(packet + 1, length - 1);
}

TalvoBLESensorInfo::Ack TalvoBLESensorInfo::MakeAck()
{
    Ack ack;
    const int p = mLastProcessed;
    const int r = mLastReceived;
    if (p == r) {
        ack.mSequence = p;
    } else {
        ack.mSequence = r;
        QMutexLocker lock(&mMutex);
        for (int n = (p + 1) & mSeqMask; n != (r & mSeqMask); n = (n + 1) & mSeqMask) {
            if (mSlots.at(n).isEmpty())
                ack.mMissingMap |= (1u << n);
        }
    }
    mSinceAck = 0;
    return ack;
}

bool TalvoBLESensorInfo::ReceivePacket(const unsigned char* packet, int length, Ack& ack)
{
    if (!packet || length < 1)
        return false;
    if (length == 1) {
        ack = MakeAck();
        return true;
    }
    const int p = mLastProcessed;
    const int r = mLastReceived;
    const int g = packet[0] & mSeqMask;

    const bool fillsGap = (r >= p) ? (g > p && g < r) : (g > p || g < r);
    if (fillsGap) {
        StoreSlot(g, packet, length);
        const int stop = (mLastReceived + 1) & mSeqMask;
        QMutexLocker lock(&mMutex);
        for (int n = (mLastProcessed + 1) & mSeqMask; n != stop; n = (n + 1) & mSeqMask) {
            QByteArray& slot = mSlots[n];
            if (slot.isEmpty())
                break;
            const auto* bytes = reinterpret_cast<const unsigned char*>(slot.constData());
            ProcessData(bytes + 1, slot.size() - 1);
            mLastProcessed = bytes[0] & mSeqMask;
            slot.clear();
        }
        lock.unlock();
        ack = MakeAck();
        return true;
    }
    if (packet[0] & TalvoBLESensorInfoNs::kRetryFlag) {
        qCDebug(lcDeviceComm, "Ignoring unexpected retry packet %02x", g);
        return false;
    }
    int h = g - r;
    if (h < 0)
        h += mSeqModulus;
    if (p == r && h == 1) {
        ++mSinceAck;
        Consume(packet, length);
        mLastProcessed = g;
        mLastReceived = g;
        if (mSinceAck >= TalvoBLESensorInfoNs::kAckEvery) {
            ack = MakeAck();
            return true;
        }
        return false;
    }
    if (p == r && (h == 0 || h >= mSeqModulus - 3)) {
        qCDebug(lcDeviceComm, "Ignoring duplicate packet %02x", g);
        return false;
    }
    StoreSlot(g, packet, length);
    mLastReceived = g;
    ack = MakeAck();
    return true;
}

void TalvoBLESensorInfo::AppendSample(quint32 value)
{
    const char bytes[2] = { char(value & 0xFF), char((value >> 8) & 0xFF) };
    mSamples.append(bytes, 2);
}

void TalvoBLESensorInfo::ApplyDelta()
{
    if (mDelta & mSignMask)
        mDelta |= mSignMask;
    const quint32 value = mPrevious + (mDelta << (mShift & 31));
    AppendSample(value);
    mPrevious = value;
}

void TalvoBLESensorInfo::ProcessData(const unsigned char* data, int length)
{
    if (length <= 0)
        return;
    if (!mCompressed) {
        mSamples.append(reinterpret_cast<const char*>(data), length);
        return;
    }
    for (int i = 0; i < length; ++i) {
        const unsigned char byte = data[i];
        if (mExtReceived < mExtExpected) {
            mDelta |= quint32(byte) << ((8 * mExtReceived + 5) & 31);
            ++mExtReceived;
            if (mExtReceived == mExtExpected)
                ApplyDelta();
            continue;
        }
        const int form = byte >> 5;
        const quint32 low5 = byte & 0x1F;
        switch (form) {
        case 0: {
            mSignMask = 0;
            mDelta = 0;
            mExtExpected = 0;
            for (int n = byte & 0x0F; n > 0; --n)
                ApplyDelta();
            break;
        }
        case 1:
        case 2:
        case 3:
        case 4: {
            static const quint32 masks[] = { 0, 0, 0xF0000000u, 0xFFF00000u, 0xFFFFF000u };
            mDelta = low5;
            mExtExpected = 5 - form;
            mExtReceived = 0;
            mSignMask = masks[form];
            break;
        }
        case 5:
            mDelta = low5;
            mExtExpected = 0;
            mSignMask = 0xFFFFFFF0u;
            ApplyDelta();
            break;
        default:
            mExtExpected = 0;
            mSignMask = 0xFFFFFFFCu;
            mDelta = (byte >> 3) & 0x7;
            ApplyDelta();
            mDelta = byte & 0x7;
            ApplyDelta();
            break;
        }
    }
}

int TalvoBLESensorInfo::ReadSamples(void* destination, int capacity, int sampleSize)
{
    if (sampleSize <= 0 || capacity <= 0 || IsHeldForBurst())
        return 0;
    QMutexLocker lock(&mMutex);
    int n = std::min(mSamples.size(), capacity);
    if (n < sampleSize)
        return 0;
    n -= n % sampleSize;
    if (destination)
        std::memcpy(destination, mSamples.constData(), static_cast<size_t>(n));
    mSamples.remove(0, n);
    return n;
}

int TalvoBLESensorInfo::GetSampleCount() const
{
    QMutexLocker lock(&mMutex);
    return mSamples.size();
}

void TalvoBLESensorInfo::BeginBurst(unsigned int size)
{
    mBurstExpected = int(size);
    mSamples.clear();
}
