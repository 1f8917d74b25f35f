#pragma once

class UsbDriver;

// Receives USB device arrivals, readiness and removals from the USB driver
// managers, on the thread that asked them to check their devices.
class UsbDriverEventHandler
{
public:
    virtual ~UsbDriverEventHandler() = default;

    virtual bool OnDeviceAdded(UsbDriver* driver) = 0;
    virtual bool OnDeviceRemoved(UsbDriver* driver) = 0;
    virtual void OnDeviceReady(UsbDriver* driver) = 0;
};
