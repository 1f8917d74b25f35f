#pragma once

#include "devicecomm/ble/RSSIAveragingBuffer.h"

#include <QRecursiveMutex>
#include <QString>
#include <QtGlobal>

#include <atomic>

class IBLEDeviceEvents;

// One Bluetooth LE link, whichever radio carries it. Owned by the scanner
// that lists it (or by the driver that made it when there is no scanner).
// The radio thread and the main thread both touch the state flags, the last
// time seen and the handler, so those are atomic.
class IBLEDevice
{
public:
    IBLEDevice();
    virtual ~IBLEDevice();
    IBLEDevice(const IBLEDevice&) = delete;
    IBLEDevice& operator=(const IBLEDevice&) = delete;

    virtual bool Connect(int timeoutMs);
    // Stamps the last time seen and clears ready, connected and claimed.
    virtual bool Disconnect();
    virtual bool IsConnected();
    // Not connected and silent for longer than the expiry time.
    virtual bool IsExpired(quint64 nowMs);
    virtual bool EnableNotifications(int characteristicId, bool enable);
    virtual int GetRSSI();
    // A relative path-loss figure: 10^((TX power - RSSI) / 20).
    virtual double GetDistance();
    virtual void SetRSSI(int rssi, int txPower);
    virtual BLERSSIStats GetRSSIStats();
    virtual void ResetRSSIHistory();
    virtual bool SendData(int characteristicId, const void* data, int length, bool withResponse);
    // No link reads synchronously; kept for the slot order.
    virtual bool RecvData(int characteristicId, void* buffer, int length, int& received);
    // Asks the device to send the characteristic's value; it arrives through
    // OnRecvData.
    virtual bool RecvData(int characteristicId, int value);
    virtual void OnError(int code);
    virtual void ReservedOperation() { }

    // Null detaches the handler. Once it returns, no callback to the old
    // handler is running on another thread, so the old handler may be freed.
    void SetEventHandler(IBLEDeviceEvents* handler);
    IBLEDeviceEvents* GetEventHandler() const { return mEventHandler.load(); }

    // What a radio calls to hand the handler an event; each holds the
    // delivery lock that SetEventHandler waits for.
    void DeliverRecvData(int characteristicId, const void* data, int length);
    void DeliverError(int characteristicId, int code);
    void DeliverLinkError(int code);
    void DeliverConnected();
    void DeliverDisconnected(int reason);

    // Folds a UUID given in written order into a 32-bit identifier.
    static int ConvertUuid(const unsigned char* bytes, int length);
    // Decodes an advertised name into the display name, the interface type
    // and subtype and the two name flags; false when the name is not one of
    // ours (nothing is written then).
    static bool ProcessName(const QString& advertisedName, QString& displayName, int& interfaceType,
        int& interfaceSubType, bool& nameFlag0, bool& nameFlag1);

    // The clock of last-seen stamps and expiry: monotonic milliseconds.
    static quint64 NowMs();

    QString mName;
    QString mSecondaryText;
    int mReserved = 0;
    int mInterfaceType = 0;
    int mInterfaceSubType = 0;
    RSSIAveragingBuffer mRSSIBuffer;
    std::atomic<quint64> mLastSeen;
    quint64 mExpiryMs = 2000;
    std::atomic<bool> mReady { false };
    std::atomic<bool> mConnected { false };
    std::atomic<bool> mClaimed { false };
    std::atomic<bool> mNameFlag0 { false };
    std::atomic<bool> mNameFlag1 { false };

private:
    // Recursive: a handler may detach itself from inside a callback.
    QRecursiveMutex mDeliveryMutex;
    std::atomic<IBLEDeviceEvents*> mEventHandler { nullptr };
};
