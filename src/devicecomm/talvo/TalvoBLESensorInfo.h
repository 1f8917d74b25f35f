#pragma once

#include <QByteArray>
#include <QMutex>
#include <QVector>

#include <atomic>

// The sample stream state of one sensor channel of a wireless device: packet
// sequencing with a 32-packet window, the acknowledgement map, early packets
// parked until their gap is filled, optional delta decompression, and the
// queue of sample bytes. Owned by the driver, one per API channel. Packets
// are handled on the link's delivery thread; the queue is read on the
// caller's thread, both under mMutex.
class TalvoBLESensorInfo
{
public:
    // An acknowledgement to write to characteristic 5 of the channel.
    struct Ack
    {
        quint32 mMissingMap = 0;
        int mSequence = 0;
    };

    TalvoBLESensorInfo();

    // Back to the state of a new run: the first packet expected is 0.
    void Reset();

    // Takes one sample packet (sequence byte, then payload). Returns true and
    // fills `ack` when an acknowledgement is due. Never reads past `length`.
    bool ReceivePacket(const unsigned char* packet, int length, Ack& ack);

    // Appends a payload to the queue, decompressing when switched on.
    // Delivery thread, under mMutex.
    void ProcessData(const unsigned char* data, int length);

    // Copies and removes whole samples; see TalvoBLEDriver::ReadSampleData.
    int ReadSamples(void* destination, int capacity, int sampleSize);
    int GetSampleCount() const;

    // Burst of a triggered channel.
    void BeginBurst(unsigned int size);
    void EndBurst() { mBurstEnded.store(true); }
    bool IsHeldForBurst() const { return mTriggered.load() && !mBurstEnded.load(); }

    // Written by the caller's commands, read by the delivery thread.
    std::atomic<bool> mCompressed { false };
    std::atomic<int> mShift { 0 };
    std::atomic<bool> mTriggered { false };
    std::atomic<bool> mBurstEnded { false };
    std::atomic<int> mBurstExpected { -1 };
    mutable QMutex mMutex;

private:
    void ApplyDelta();
    void AppendSample(quint32 value);
    void Consume(const unsigned char* packet, int length);
    void StoreSlot(int sequence, const unsigned char* packet, int length);
    Ack MakeAck();

    quint32 mPrevious = 0;
    quint32 mDelta = 0;
    int mExtExpected = 0;
    int mExtReceived = 0;
    quint32 mSignMask = 0;
    QByteArray mSamples;
    int mLastProcessed = 31;
    int mLastReceived = 31;
    int mSinceAck = 0;
    int mSeqModulus = 32;
    int mSeqMask = 31;
    QVector<QByteArray> mSlots;
};
