#pragma once

#include "devicecomm/ble/IBLEDevice.h"

class SimTalvoDevice;

// The link to a simulated wireless device: what the driver writes goes to the
// device model, what the model sends arrives through the link's handler.
class SimBLEDevice : public IBLEDevice
{
public:
    explicit SimBLEDevice(SimTalvoDevice& model);
    ~SimBLEDevice() override;

    bool Connect(int timeoutMs) override;
    bool Disconnect() override;
    bool IsConnected() override { return mConnected.load(); }
    bool EnableNotifications(int characteristicId, bool enable) override;
    bool SendData(int characteristicId, const void* data, int length, bool withResponse) override;
    bool RecvData(int characteristicId, int value) override;

    SimTalvoDevice& Model() { return mModel; }

private:
    SimTalvoDevice& mModel;
};
