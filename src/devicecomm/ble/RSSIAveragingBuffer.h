#pragma once

#include <QMutex>
#include <QPair>
#include <QVector>

// Signal statistics of a Bluetooth LE device: number of readings, average,
// smallest and largest RSSI in dBm.
struct BLERSSIStats
{
    int mCount = 0;
    int mAverage = -64;
    int mMinimum = -64;
    int mMaximum = -64;
};

// The last five signal readings of a device {RSSI, TX power} in dBm. Readings
// arrive on the radio thread while the main thread reads averages, so the
// buffer has its own lock.
class RSSIAveragingBuffer
{
public:
    RSSIAveragingBuffer();

    // An RSSI of 127 means "not available" and is ignored.
    void PushValue(int rssi, int txPower);
    // -64 when empty; the mean truncated toward zero otherwise.
    int GetAverageRSSI() const;
    // -1 when empty.
    int GetAverageTXPower() const;
    BLERSSIStats GetBufferStats() const;
    // Empties the buffer but keeps its most recent reading.
    void Clear();

private:
    static constexpr int kCapacity = 5;
    void PushLocked(int rssi, int txPower);

    int mNextIndex = 0;
    mutable QMutex mMutex;
    QVector<QPair<int, int>> mSamples;
};
