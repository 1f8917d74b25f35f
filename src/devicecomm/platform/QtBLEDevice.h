#pragma once

#include "devicecomm/ble/IBLEDevice.h"

#include <memory>

class QBluetoothDeviceInfo;
class QObject;
class QtBLELink;

// One Bluetooth LE link through Qt Bluetooth. Its Qt objects (a QtBLELink)
// live on the scanner's BLE thread; the operations post to that thread and
// wait there for the answer with a time-out, so they must not be called on
// the BLE thread itself.
class QtBLEDevice : public IBLEDevice
{
public:
    // `context` is an object living on the BLE thread.
    QtBLEDevice(const QBluetoothDeviceInfo& info, QObject* context);
    ~QtBLEDevice() override;

    bool Connect(int timeoutMs) override;
    bool Disconnect() override;
    bool IsConnected() override;
    bool EnableNotifications(int characteristicId, bool enable) override;
    bool SendData(int characteristicId, const void* data, int length, bool withResponse) override;
    bool RecvData(int characteristicId, int value) override;

    void UpdateInfo(const QBluetoothDeviceInfo& info);

private:
    QtBLELink* mLink = nullptr; // lives on the BLE thread; deleted there
};
