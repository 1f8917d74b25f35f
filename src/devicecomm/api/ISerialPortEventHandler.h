#pragma once

class ISerialPort;

// Receives serial-port arrivals and removals from the serial-port managers.
class ISerialPortEventHandler
{
public:
    virtual ~ISerialPortEventHandler() = default;

    virtual bool OnDeviceAdded(ISerialPort* port) = 0;
    virtual bool OnDeviceRemoved(ISerialPort* port) = 0;
};
