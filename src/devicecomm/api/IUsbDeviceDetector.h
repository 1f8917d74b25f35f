#pragma once

// Watches the system for USB devices arriving and leaving and keeps a
// devices-changed flag that the hub reads and clears on its connection poll.
// None while no USB layer is registered.
class IUsbDeviceDetector
{
public:
    virtual ~IUsbDeviceDetector() = default;

    virtual void StartUsbDeviceDetector() = 0;
    virtual void RegisterForDeviceNotifications() = 0;
    // Stops the notification thread and waits for it.
    virtual void StopThread() = 0;
    virtual void StopUsbDeviceDetector() = 0;
    // Whether devices arrived or left since the last call; clears the flag.
    virtual bool TakeDevicesChanged() = 0;

    static IUsbDeviceDetector* Instance() { return sInstance; }
    // Registers the detector (not owned); none unregisters it.
    static void SetInstance(IUsbDeviceDetector* detector) { sInstance = detector; }

private:
    static inline IUsbDeviceDetector* sInstance = nullptr;
};

// The USB manager that scans the bus itself: only the coming number of
// device checks given here rescan the device list.
class ILibUsbDriverMgr
{
public:
    virtual ~ILibUsbDriverMgr() = default;

    virtual void SetScanningChecks(int count) = 0;

    static ILibUsbDriverMgr* Instance() { return sInstance; }
    static void SetInstance(ILibUsbDriverMgr* manager) { sInstance = manager; }

private:
    static inline ILibUsbDriverMgr* sInstance = nullptr;
};
