#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>

class IBLEDevice;

// An in-process wireless sensor that speaks the device side of the wireless
// sensor protocol behind an IBLEDevice (SimBLEDevice): command responses,
// sensor IDs, battery, log status, records, bursts, sample packets with
// sequence numbers and resends, and faults on demand (lost, reordered and
// duplicated packets, a silent device, a refused connection).
//
// Step mode (the default) hands every notification over at once on the
// calling thread, so tests see exact sequences. Threaded mode hands them
// over on the device's own delivery thread, as a radio does.
class SimTalvoDevice
{
public:
    struct HostWrite
    {
        int mCharacteristicId = 0;
        QByteArray mBytes;
    };

    explicit SimTalvoDevice(const QString& advertisedName);
    ~SimTalvoDevice();

    // ---- Configuration ----
    QString mAdvertisedName;
    // Sensor IDs of the four channels, reported by REQUEST_SENSOR_ID.
    QVector<int> mSensorIds { 2001, 0, 0, 0 };
    // Size of the response packet that answers the packet-size probe: -1 the
    // probed size, 0 no answer.
    int mProbeAnswerSize = -1;
    // Answer to GET_USB_BLE_INFO: 10 bytes with these sizes (0 = no answer).
    int mInfoTxSize = 0;
    int mInfoRxSize = 0;
    int mDeviceId = 123456;
    int mBatteryValue = 3900;
    int mBatteryPercent = 87;
    int mBatteryFlags = 0x02;
    int mFirmwareMajor = 1;
    int mFirmwareMinor = 42;
    QString mFirmwareText = QStringLiteral("sim");
    QString mNames[2] = { QStringLiteral("Sim"), QStringLiteral("000-001>1") };
    bool mLogging = false;
    int mLogCount = 0;
    int mLogCapacityKb = 256;
    bool mAcceptConnection = true;
    bool mAcceptNotifications = true;
    // Bytes of payload per sample packet (whole 16-bit samples).
    int mSamplesPerPacket = 8;
    // Flash areas readable through XFER_BURST_RAM and bursts.
    QHash<int, QByteArray> mFlashAreas;

    // Answers (status 0 and these data) that replace the built-in handling of
    // a command code.
    QHash<int, QByteArray> mScriptedAnswers;
    // What the probe serial tunnel's reads (command 53, sub-command 1) return,
    // one entry a read; empty when none is left.
    QVector<QByteArray> mProbeReads;

    // Vendor requests tunnelled to the device: IN data per request code, and
    // the bytes of the last OUT request.
    QHash<int, QByteArray> mVendorInData;
    QByteArray mVendorOutData;
    // Data bytes per vendor IN chunk (the host's receive size less 2).
    int mVendorChunk = 18;
    // Vendor IN chunk indices lost on their first transmission.
    QSet<int> mLostVendorChunks;

    // ---- Faults ----
    // No response to any command.
    std::atomic<bool> mSilent { false };
    // Absolute packet numbers (counted from START_SAMPLING) whose first
    // transmission is lost.
    QSet<int> mLostPackets;
    // Packet numbers sent after their successor (pairs swapped).
    QSet<int> mReorderedPackets;
    // Packet numbers sent twice.
    QSet<int> mDuplicatedPackets;

    // ---- Link (called by SimBLEDevice) ----
    void Attach(IBLEDevice* link);
    void Detach(IBLEDevice* link);
    bool OnHostWrite(int characteristicId, const QByteArray& bytes);
    bool OnHostRead(int characteristicId);
    bool OnEnableNotifications(int characteristicId, bool enable);

    // ---- Device side actions ----
    // Sends `count` sample packets of an API channel (0 to 3).
    void EmitSamples(int channel, int count);
    // Sends raw bytes as a notification of a characteristic identifier.
    void Notify(int characteristicId, const QByteArray& bytes);
    // The device drops the link with a reason.
    void DropConnection(int reason);
    // Switches to the threaded delivery mode.
    void StartDeliveryThread();
    // Waits until the delivery thread handed over everything queued.
    void WaitUntilDelivered();

    // ---- What the host did ----
    QVector<HostWrite> Writes() const;
    QVector<HostWrite> WritesTo(int characteristicId) const;
    // Generic commands received, in order (command codes).
    QVector<int> Commands() const;
    QSet<int> Subscriptions() const;
    int SampleValue(int channel) const;
    bool IsSampling() const { return mSampling.load(); }
    QByteArray NvrRecord(int record) const;
    void SetNvrRecord(int record, const QByteArray& bytes);

    static int Id(int channel, int characteristic)
    {
        return int(0x4A000000u + 256u * channel + characteristic);
    }
    static QByteArray Response(int status, int command, const QByteArray& data = QByteArray());

private:
    void HandleCommand(int channel, const QByteArray& packet);
    void HandleAck(int channel, const QByteArray& ack);
    void HandleVendor(const QByteArray& packet);
    void SendVendorChunk(int index);
    void SendVendorStatus();
    void Respond(int channel, int status, int command, const QByteArray& data = QByteArray());
    void SendSamplePacket(int channel, int sequence, bool retry);
    void SendReadBurst(bool all);
    void Deliver(int characteristicId, const QByteArray& bytes);
    void DeliveryLoop();

    // Recursive: in step mode a notification handed over can come straight
    // back as a host write (an acknowledgement) on the same thread.
    mutable QRecursiveMutex mMutex;
    IBLEDevice* mLink = nullptr;
    QVector<HostWrite> mWrites;
    QVector<int> mCommands;
    QSet<int> mSubscriptions;
    QMap<int, QByteArray> mNvr;
    std::atomic<bool> mSampling { false };

    struct Channel
    {
        int mNextPacket = 0; // absolute packet number
        int mValue = 0; // next ramp value
        QByteArray mSent[32]; // last packet sent per sequence number
        int mHeldBack = -1; // packet number waiting behind its successor
    };
    Channel mChannels[4];

    // Vendor tunnel.
    QByteArray mVendorIn;
    int mVendorOutExpected = 0;

    // Bursts.
    QByteArray mRam;
    int mBurstSize = 0;
    int mBurstChunk = 0;
    bool mBurstRead = false;
    QMap<int, QByteArray> mWrittenChunks;

    // Threaded delivery.
    struct Item
    {
        int mId = 0;
        QByteArray mBytes;
        int mDisconnectReason = 0;
        bool mIsDisconnect = false;
    };
    std::thread mThread;
    QMutex mQueueMutex;
    QWaitCondition mQueueCondition;
    QWaitCondition mIdleCondition;
    std::deque<Item> mQueue;
    bool mBusy = false;
    bool mStop = false;
    bool mThreaded = false;
};
