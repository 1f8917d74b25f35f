#pragma once

#include <QString>

class UsbDriver;
class UsbDriverEventHandler;

// The process-wide list of USB driver managers. CheckDevices reports what
// arrived, became ready or left since the last check to the handler; the
// managers do their blocking bus work on their own threads, so a check only
// hands over what they found. None while no USB layer is registered.
class IUsbDriverMgrList
{
public:
    virtual ~IUsbDriverMgrList() = default;

    virtual void Init(bool first, bool second) = 0;
    virtual void CheckDevices(UsbDriverEventHandler* handler) = 0;
    // Each manager reports the device (every device with none) removed,
    // closes and forgets it; the next check finds it again.
    virtual void Reset(UsbDriverEventHandler* handler, UsbDriver* device) = 0;
    // Asks the managers to connect a Bluetooth serial device by name.
    virtual bool ConnectDevice(UsbDriverEventHandler* handler, const QString& name) = 0;

    static IUsbDriverMgrList* Instance() { return sInstance; }
    // Registers the list (not owned); none unregisters it.
    static void SetInstance(IUsbDriverMgrList* list) { sInstance = list; }

private:
    static inline IUsbDriverMgrList* sInstance = nullptr;
};
