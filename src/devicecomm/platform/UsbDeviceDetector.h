#pragma once

#include "devicecomm/api/IUsbDeviceDetector.h"

#include <QPair>
#include <QVector>

#include <atomic>
#include <memory>
#include <thread>

struct libusb_context;

// Watches the system for the maker's USB devices (and the spectrometers)
// arriving and leaving, through libusb's hot-plug events on a thread of its
// own, and raises the devices-changed flag that the hub turns into a short
// burst of bus scans. Where the system has no hot-plug events the thread
// raises the flag every few seconds instead. While it exists it is the
// registered IUsbDeviceDetector.
class UsbDeviceDetector : public IUsbDeviceDetector
{
public:
    UsbDeviceDetector();
    ~UsbDeviceDetector() override;
    UsbDeviceDetector(const UsbDeviceDetector&) = delete;
    UsbDeviceDetector& operator=(const UsbDeviceDetector&) = delete;

    // The vendor and product pairs whose arrival or removal triggers scans.
    static QVector<QPair<int, int>> WatchedDevices();

    void StartUsbDeviceDetector() override { }
    // Starts the watching thread unless it runs; registration leaves the
    // flag set so that the first connection poll scans.
    void RegisterForDeviceNotifications() override;
    void StopThread() override;
    void StopUsbDeviceDetector() override { StopThread(); }
    bool TakeDevicesChanged() override { return mDevicesChanged.exchange(false); }

    void SetDevicesChanged() { mDevicesChanged = true; }
    bool IsRunning() const { return mThread.joinable(); }

    static constexpr int kPollFallbackMs = 3000;

private:
    void Run();

    std::thread mThread;
    std::atomic<bool> mStop { false };
    std::atomic<bool> mDevicesChanged { false };
};
