#pragma once

// Callbacks of one Bluetooth LE link, implemented by the protocol drivers. A
// link calls them on whatever thread its radio delivers on.
class IBLEDeviceEvents
{
public:
    virtual ~IBLEDeviceEvents() = default;

    // A notification or read result of a characteristic arrived.
    virtual void OnRecvData(int characteristicId, const void* data, int length) = 0;
    virtual void OnReserved() { }
    // An operation on one characteristic failed (characteristic 0 with the
    // radio's code when a connection attempt failed).
    virtual void OnError(int characteristicId, int code) = 0;
    // A link-level failure (a rejected write or read; -1 a lost transport).
    virtual void OnError(int code) = 0;
    virtual void OnConnected() = 0;
    // 0 a normal disconnect, -1 a lost transport, else the radio's reason.
    virtual void OnDisconnected(int reason) = 0;
};
