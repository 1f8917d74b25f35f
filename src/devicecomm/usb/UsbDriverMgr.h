#pragma once

#include <QString>

#include <vector>

class UsbDriver;
class UsbDriverEventHandler;

// A source of USB transports (the libusb bus, a bridge, Bluetooth LE). It owns
// the transports it created and reports them to the handler as they come and
// go; after OnDeviceRemoved returns the transport is deleted. Main thread.
class UsbDriverMgr
{
public:
    virtual ~UsbDriverMgr() = default;

    virtual bool CheckDevices(UsbDriverEventHandler* handler) = 0;
    // Withdraws and closes the given transport of this manager (all of them
    // with none); transports of other managers are ignored.
    virtual bool Reset(UsbDriverEventHandler* handler, UsbDriver* driver) = 0;
    virtual bool ResetAndDisconnect(UsbDriverEventHandler* handler, UsbDriver* driver) = 0;
    // Appends the manager's transports to the list.
    virtual bool GetAllDevices(std::vector<UsbDriver*>& devices, int kind) = 0;
    // Connects the device that the named port carries; null when the manager
    // has no such device.
    virtual UsbDriver* ConnectDevice(UsbDriverEventHandler* handler, const QString& portName) = 0;
};
