#pragma once

#include "devicecomm/usb/IUsbBus.h"

struct libusb_context;
struct libusb_device;

// The USB bus through libusb-1.0, with a context of its own.
class LibUsbBus : public IUsbBus
{
public:
    LibUsbBus();
    ~LibUsbBus() override;
    LibUsbBus(const LibUsbBus&) = delete;
    LibUsbBus& operator=(const LibUsbBus&) = delete;

    bool GetDeviceList(QVector<UsbBusDevice>& devices) override;
    void FreeDeviceList() override;
    std::unique_ptr<IUsbDeviceHandle> Open(quintptr deviceID) override;

private:
    libusb_context* mContext = nullptr;
    libusb_device** mList = nullptr;
    long mCount = 0;
};
