#pragma once

#include "devicecomm/talvo/TalvoBLESensorInfo.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class IBLEDevice;
class ITalvoBLEDriverEvents;
class TalvoBLEDriver;

// State of a TalvoBLEDriver, shared by its source files. Fields that the
// delivery thread and the caller's thread both touch are atomic or guarded by
// mResponseMutex.
class TalvoBLEDriverPrivate
{
public:
    // The answer to one command: its status (-1 = none in time) and data.
    struct Response
    {
        int mStatus = -1;
        QByteArray mData;
        bool Ok() const { return mStatus == 0; }
    };

    explicit TalvoBLEDriverPrivate(TalvoBLEDriver* owner);

    // Sends a command without waiting and then waits up to waitMs for its
    // response (the "send and wait" of the protocol). A failed write gives
    // status -1.
    Response SendAndWait(int channel, int command, const QByteArray& data, int waitMs);
    // Sends a command and waits inside SendGenericData (which logs a failed
    // answer); the answer as it stands afterwards.
    Response Exchange(int channel, int command, const QByteArray& data, int waitMs);
    // A CUSTOM_CMD exchange on wire channel 0; `lock` takes the driver lock.
    Response Custom(const QByteArray& data, bool lock, int waitMs = 1000);
    // One exchange of the probe serial tunnel (takes the driver lock).
    Response Probe(int sub, const QByteArray& data);
    // A dissolved-oxygen probe request: discard, write, pause, read up to
    // 32 bytes; the answer without a leading zero byte. False and the log
    // lines named after `what` on failure.
    bool OdoQuery(const QByteArray& request, int pauseMs, const char* what, QByteArray& answer);
    // Sends a command without waiting for an answer.
    bool FireAndForget(int channel, int command, const QByteArray& data = QByteArray());
    // Waits on the response condition until `done` holds or waitMs passed;
    // the caller holds mResponseMutex.
    bool WaitLocked(const std::function<bool()>& done, int waitMs);
    Response TakeResponse();

    void NegotiatePacketSize();
    void EnableAllNotifications();
    void ForgetLink(bool detach);

    // Delivery-thread handlers of device packets.
    void HandleResponse(const unsigned char* p, int length);
    void HandleEvent(int channel, const unsigned char* p, int length);
    void HandleBurstData(const unsigned char* p, int length);
    void HandleBurstDone(const unsigned char* p, int length);
    void HandleVendorIn(const unsigned char* p, int length);
    void HandleVendorStatus(const unsigned char* p, int length);
    void HandleSyncReport(const unsigned char* p, int length);
    // Ends a transfer: the delivery thread writes nowhere after this.
    void ClearTransferBuffer();

    static void Put8(QByteArray& out, int value) { out.append(char(value & 0xFF)); }
    static void Put16(QByteArray& out, int value)
    {
        Put8(out, value);
        Put8(out, value >> 8);
    }
    static void Put32(QByteArray& out, quint32 value)
    {
        Put16(out, int(value & 0xFFFF));
        Put16(out, int(value >> 16));
    }
    static int Get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
    static quint32 Get32(const unsigned char* p)
    {
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    static int Get16(const QByteArray& b, int at)
    {
        return Get16(reinterpret_cast<const unsigned char*>(b.constData()) + at);
    }
    static quint32 Get32(const QByteArray& b, int at)
    {
        return Get32(reinterpret_cast<const unsigned char*>(b.constData()) + at);
    }

    TalvoBLEDriver* q;
    std::atomic<IBLEDevice*> mDevice { nullptr };
    std::atomic<ITalvoBLEDriverEvents*> mEventHandler { nullptr };
    std::atomic<int> mSyncOffset { -1 };
    std::atomic<int> mSyncMax { 0 };
    std::unique_ptr<TalvoBLESensorInfo> mSensorInfo[4];
    std::atomic<int> mSendPacketSize { 20 };
    std::atomic<int> mRecvPacketSize { 20 };
    std::atomic<bool> mLargePackets { false };
    QString mPortName;

    // Transfer state, guarded by mResponseMutex.
    quint32 mBurstPending = 0;
    unsigned char* mBurstBuffer = nullptr;
    int mBurstSize = 0;
    int mVendorInLength = 0;
    int mBurstChunkSize = 0;
    bool mBurstDone = false;
    quint32 mBurstChecksum = 0;
    quint32 mVendorInMap[8] = {};
    bool mVendorDone = false;
    // A vendor request is waiting for its status; a stray status packet must
    // not complete another command.
    bool mVendorActive = false;

    std::atomic<int> mPendingCommand { 0 };
    // Guarded by mResponseMutex.
    int mResponseStatus = -1;
    int mResponseLength = 0;
    unsigned char mResponseData[144] = {};

    mutable QMutex mMutex;
    QMutex mResponseMutex;
    QWaitCondition mResponseCondition;

    std::thread mConnectThread;
    std::atomic<bool> mConnecting { false };
};
