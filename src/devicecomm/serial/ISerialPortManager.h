#pragma once

#include <vector>

class ISerialPort;
class ISerialPortEventHandler;

// A source of serial ports of one kind. It owns the ports it created and
// reports them to the handler as they come and go; a port handed to
// OnDeviceRemoved is deleted as soon as the call returns. Main thread.
class ISerialPortManager
{
public:
    virtual ~ISerialPortManager() = default;

    virtual bool CheckDevices(ISerialPortEventHandler* handler) = 0;
    // Withdraws and deletes the given port (every port with none).
    virtual bool Reset(ISerialPortEventHandler* handler, ISerialPort* port) = 0;
    virtual bool ResetDevice(ISerialPortEventHandler* handler, ISerialPort* port)
    {
        return Reset(handler, port);
    }
    virtual bool GetAllDevices(std::vector<ISerialPort*>& ports, int kind) = 0;
};
