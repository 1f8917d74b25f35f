#include "SimBLEDevice.h"

#include "SimTalvoDevice.h"

SimBLEDevice::SimBLEDevice(SimTalvoDevice& model)
    : mModel(model)
{
    mModel.Attach(this);
}

SimBLEDevice::~SimBLEDevice()
{
    mModel.Detach(this);
}

bool SimBLEDevice::Connect(int)
{
    if (!mModel.mAcceptConnection)
        return false;
    mReady.store(true);
    mConnected.store(true);
    DeliverConnected();
    return true;
}

bool SimBLEDevice::Disconnect()
{
    IBLEDevice::Disconnect();
    return true;
}

bool SimBLEDevice::EnableNotifications(int characteristicId, bool enable)
{
    return mConnected.load() && mModel.OnEnableNotifications(characteristicId, enable);
}

bool SimBLEDevice::SendData(int characteristicId, const void* data, int length, bool)
{
    if (!mConnected.load() || !data || length <= 0)
        return false;
    return mModel.OnHostWrite(characteristicId, QByteArray(static_cast<const char*>(data), length));
}

bool SimBLEDevice::RecvData(int characteristicId, int)
{
    return mConnected.load() && mModel.OnHostRead(characteristicId);
}
