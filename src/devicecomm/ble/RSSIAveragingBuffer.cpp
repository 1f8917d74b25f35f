#include "devicecomm/ble/RSSIAveragingBuffer.h"

#include <QMutexLocker>

#include <algorithm>

RSSIAveragingBuffer::RSSIAveragingBuffer()
{
    mSamples.reserve(kCapacity);
}

void RSSIAveragingBuffer::PushValue(int rssi, int txPower)
{
    if (rssi == 127)
        return;
    QMutexLocker lock(&mMutex);
    PushLocked(rssi, txPower);
}

void RSSIAveragingBuffer::PushLocked(int rssi, int txPower)
{
    if (mSamples.size() < kCapacity)
        mSamples.append(qMakePair(rssi, txPower));
    else
        mSamples[mNextIndex] = qMakePair(rssi, txPower);
    mNextIndex = (mNextIndex + 1) % kCapacity;
}

int RSSIAveragingBuffer::GetAverageRSSI() const
{
    QMutexLocker lock(&mMutex);
    if (mSamples.isEmpty())
        return -64;
    int sum = 0;
    for (const auto& s : mSamples)
        sum += s.first;
    return sum / mSamples.size();
}

int RSSIAveragingBuffer::GetAverageTXPower() const
{
    QMutexLocker lock(&mMutex);
    if (mSamples.isEmpty())
        return -1;
    int sum = 0;
    for (const auto& s : mSamples)
        sum += s.second;
    return sum / mSamples.size();
}

BLERSSIStats RSSIAveragingBuffer::GetBufferStats() const
{
    QMutexLocker lock(&mMutex);
    BLERSSIStats stats;
    if (mSamples.isEmpty())
        return stats;
    int sum = 0;
    int minimum = 127;
    int maximum = -128;
    for (const auto& s : mSamples) {
        sum += s.first;
        minimum = std::min(minimum, s.first);
        maximum = std::max(maximum, s.first);
    }
    stats.mCount = mSamples.size();
    stats.mAverage = sum / mSamples.size();
    stats.mMinimum = minimum;
    stats.mMaximum = maximum;
    return stats;
}

void RSSIAveragingBuffer::Clear()
{
    QMutexLocker lock(&mMutex);
    if (mSamples.isEmpty()) {
        mNextIndex = 0;
        return;
    }
    const int lastIndex = mNextIndex == 0 ? mSamples.size() - 1 : mNextIndex - 1;
    const QPair<int, int> last = mSamples.at(lastIndex);
    mSamples.clear();
    mSamples.reserve(kCapacity);
    mNextIndex = 0;
    PushLocked(last.first, last.second);
}
