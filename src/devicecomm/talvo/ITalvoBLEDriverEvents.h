#pragma once

#include <QtGlobal>

// Receiver of a wireless sensor driver's asynchronous events. Called on the
// link's delivery thread; receivers record what they need and act on it on
// their own thread. Every operation does nothing by default.
class ITalvoBLEDriverEvents
{
public:
    // value and percent as the device sends them; low = low-battery warning.
    virtual void OnRecvBatteryInfo(int value, int percent, bool low, bool flag1, bool flag2)
    {
        Q_UNUSED(value);
        Q_UNUSED(percent);
        Q_UNUSED(low);
        Q_UNUSED(flag1);
        Q_UNUSED(flag2);
    }
    // One call per identifier a sensor-ID notification carries; the
    // identifier at position i belongs to API channel i.
    virtual void OnRecvSensorID(int channel, int sensorId)
    {
        Q_UNUSED(channel);
        Q_UNUSED(sensorId);
    }
    virtual void OnSyncDone() { }
    virtual void OnInterfaceConnected() { }
    virtual void OnInterfaceDisconnected(int reason) { Q_UNUSED(reason); }
    virtual void OnInterfaceRemoved() { }
    virtual void OnAccessoryDetected(bool attached) { Q_UNUSED(attached); }
    // A link operation failed, or the device reported an error (identifier 0).
    virtual void OnError(int characteristicId, int code)
    {
        Q_UNUSED(characteristicId);
        Q_UNUSED(code);
    }
    virtual void OnError(int code) { Q_UNUSED(code); }
    virtual void OnBurstBegin(int channel, int size)
    {
        Q_UNUSED(channel);
        Q_UNUSED(size);
    }
    virtual void OnBurstEnd(int channel) { Q_UNUSED(channel); }
    virtual void OnTalvocodeEvent(int value1, int value2)
    {
        Q_UNUSED(value1);
        Q_UNUSED(value2);
    }
    virtual void OnMeltTempEvent(int value) { Q_UNUSED(value); }
    virtual void OnGMEvent(int value) { Q_UNUSED(value); }
    virtual void OnOverload() { }

protected:
    // Receivers are not deleted through this interface.
    ~ITalvoBLEDriverEvents() = default;
};
