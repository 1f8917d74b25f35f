#include "devicecomm/platform/UsbDeviceDetector.h"

#include "devicecomm/ZDeviceCommLog.h"

#include <libusb.h>

#include <chrono>

namespace UsbDeviceDetectorNs {

int LIBUSB_CALL OnHotplug(libusb_context*, libusb_device*, libusb_hotplug_event, void* user)
{
    static_cast<UsbDeviceDetector*>(user)->SetDevicesChanged();
    return 0; // stay registered
}

} // namespace UsbDeviceDetectorNs

UsbDeviceDetector::UsbDeviceDetector()
{
    IUsbDeviceDetector::SetInstance(this);
}

UsbDeviceDetector::~UsbDeviceDetector()
{
    StopThread();
    if (IUsbDeviceDetector::Instance() == this)
        IUsbDeviceDetector::SetInstance(nullptr);
}

QVector<QPair<int, int>> UsbDeviceDetector::WatchedDevices()
{
    QVector<QPair<int, int>> devices;
    for (int product : { 1, 2, 8, 9, 15, 16, 17, 3, 6, 5, 257, 256 })
        devices.append({ 0x0945, product });
    devices.append({ 0x0547, 0x2131 });
    for (int product : { 0x1002, 0x1012, 0x1014, 0x1022, 0x101E, 0x1030 })
        devices.append({ 0x2457, product });
    devices.append({ 0x8866, 0x8866 });
    return devices;
}

void UsbDeviceDetector::RegisterForDeviceNotifications()
{
    mDevicesChanged = true;
    if (mThread.joinable())
        return;
    mStop = false;
    mThread = std::thread([this] { Run(); });
}

void UsbDeviceDetector::StopThread()
{
    if (!mThread.joinable())
        return;
    mStop = true;
    mThread.join();
}

void UsbDeviceDetector::Run()
{
    qCDebug(lcDeviceComm) << "USB device detector: enter thread";
    libusb_context* context = nullptr;
    const bool hotplug = libusb_init(&context) == 0 && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG);
    QVector<libusb_hotplug_callback_handle> handles;
    if (hotplug) {
        for (const auto& device : WatchedDevices()) {
            libusb_hotplug_callback_handle handle = 0;
            const int events = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT;
            if (libusb_hotplug_register_callback(context, events, LIBUSB_HOTPLUG_NO_FLAGS, device.first,
                    device.second, LIBUSB_HOTPLUG_MATCH_ANY, &UsbDeviceDetectorNs::OnHotplug, this, &handle)
                == LIBUSB_SUCCESS)
                handles.append(handle);
        }
    } else {
        qCDebug(lcDeviceComm) << "USB device detector: no hot-plug events, scanning periodically";
    }

    auto lastFallback = std::chrono::steady_clock::now();
    while (!mStop) {
        if (hotplug && !handles.isEmpty()) {
            timeval timeout { 0, 200 * 1000 };
            libusb_handle_events_timeout_completed(context, &timeout, nullptr);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto now = std::chrono::steady_clock::now();
            if (now - lastFallback >= std::chrono::milliseconds(kPollFallbackMs)) {
                lastFallback = now;
                mDevicesChanged = true;
            }
        }
    }
    for (libusb_hotplug_callback_handle handle : handles)
        libusb_hotplug_deregister_callback(context, handle);
    if (context != nullptr)
        libusb_exit(context);
    qCDebug(lcDeviceComm) << "USB device detector: exit thread";
}
