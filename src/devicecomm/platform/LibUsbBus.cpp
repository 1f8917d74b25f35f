#include "devicecomm/platform/LibUsbBus.h"

#include "devicecomm/ZDeviceCommLog.h"

#include <libusb.h>

namespace LibUsbBusNs {

// An opened libusb device; releases its claimed interface and closes on
// destruction. libusb accepts transfers from several threads on one handle.
class LibUsbHandle : public IUsbDeviceHandle
{
public:
    explicit LibUsbHandle(libusb_device_handle* handle)
        : mHandle(handle)
    { }
    ~LibUsbHandle() override
    {
        if (mClaimed >= 0)
            libusb_release_interface(mHandle, mClaimed);
        libusb_close(mHandle);
    }
    LibUsbHandle(const LibUsbHandle&) = delete;
    LibUsbHandle& operator=(const LibUsbHandle&) = delete;

    bool ClaimInterface(int number) override
    {
        if (libusb_claim_interface(mHandle, number) != 0)
            return false;
        mClaimed = number;
        return true;
    }
    int ControlTransfer(int requestType, int request, int value, int index, unsigned char* data, int length,
        unsigned int timeoutMs) override
    {
        if (length < 0 || length > 0xFFFF)
            return LIBUSB_ERROR_INVALID_PARAM;
        return libusb_control_transfer(mHandle, uint8_t(requestType), uint8_t(request), uint16_t(value),
            uint16_t(index), data, uint16_t(length), timeoutMs);
    }
    int BulkTransfer(
        int endpoint, unsigned char* data, int length, int* transferred, unsigned int timeoutMs) override
    {
        return libusb_bulk_transfer(mHandle, uint8_t(endpoint), data, length, transferred, timeoutMs);
    }
    int ClearHalt(int endpoint) override { return libusb_clear_halt(mHandle, uint8_t(endpoint)); }

private:
    libusb_device_handle* mHandle;
    int mClaimed = -1;
};

} // namespace LibUsbBusNs

LibUsbBus::LibUsbBus()
{
    if (libusb_init(&mContext) != 0) {
        qCWarning(lcDeviceComm) << "libusb could not be initialised; USB devices are not found";
        mContext = nullptr;
    }
}

LibUsbBus::~LibUsbBus()
{
    FreeDeviceList();
    if (mContext != nullptr)
        libusb_exit(mContext);
}

bool LibUsbBus::GetDeviceList(QVector<UsbBusDevice>& devices)
{
    devices.clear();
    FreeDeviceList();
    if (mContext == nullptr)
        return false;
    const ssize_t count = libusb_get_device_list(mContext, &mList);
    if (count < 0) {
        mList = nullptr;
        return false;
    }
    mCount = long(count);
    for (long index = 0; index < mCount; ++index) {
        libusb_device_descriptor descriptor {};
        if (libusb_get_device_descriptor(mList[index], &descriptor) != 0)
            continue;
        UsbBusDevice device;
        device.id = reinterpret_cast<quintptr>(mList[index]);
        device.vendorID = descriptor.idVendor;
        device.productID = descriptor.idProduct;
        devices.append(device);
    }
    return true;
}

void LibUsbBus::FreeDeviceList()
{
    if (mList != nullptr)
        libusb_free_device_list(mList, 1);
    mList = nullptr;
    mCount = 0;
}

std::unique_ptr<IUsbDeviceHandle> LibUsbBus::Open(quintptr deviceID)
{
    // Only devices of the current list are opened, so the pointer is alive.
    for (long index = 0; index < mCount; ++index) {
        if (reinterpret_cast<quintptr>(mList[index]) != deviceID)
            continue;
        libusb_device_handle* handle = nullptr;
        if (libusb_open(mList[index], &handle) != 0 || handle == nullptr)
            return nullptr;
        return std::make_unique<LibUsbBusNs::LibUsbHandle>(handle);
    }
    return nullptr;
}
