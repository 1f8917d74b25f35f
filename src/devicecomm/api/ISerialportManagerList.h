#pragma once

class ISerialPort;
class ISerialPortEventHandler;

// The serial-port managers: CheckDevices reports port arrivals and removals
// to the handler. None while no serial layer is registered.
class ISerialportManagerList
{
public:
    virtual ~ISerialportManagerList() = default;

    virtual void CheckDevices(ISerialPortEventHandler* handler) = 0;
    // Resets the managers' ports (every port with none).
    virtual void Reset(ISerialPortEventHandler* handler, ISerialPort* port) = 0;

    static ISerialportManagerList* Instance() { return sInstance; }
    static void SetInstance(ISerialportManagerList* list) { sInstance = list; }

private:
    static inline ISerialportManagerList* sInstance = nullptr;
};
