#include "devicecomm/platform/LibUsbBus.h"

#include "devicecomm/ZDeviceCommLog.h"

#include <libusb.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace LibUsbBusNs {

// The result code of a finished transfer, as libusb's blocking calls give it.
int ResultOf(const libusb_transfer* transfer, bool cancelledHere)
{
    switch (transfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return 0;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return LIBUSB_ERROR_TIMEOUT;
    case LIBUSB_TRANSFER_STALL:
        return LIBUSB_ERROR_PIPE;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return LIBUSB_ERROR_NO_DEVICE;
    case LIBUSB_TRANSFER_OVERFLOW:
        return LIBUSB_ERROR_OVERFLOW;
    case LIBUSB_TRANSFER_CANCELLED:
        return cancelledHere ? LIBUSB_ERROR_INTERRUPTED : LIBUSB_ERROR_IO;
    default:
        return LIBUSB_ERROR_IO;
    }
}

void LIBUSB_CALL TransferDone(libusb_transfer* transfer)
{
    *static_cast<int*>(transfer->user_data) = 1;
}

// An opened libusb device; releases its claimed interface and closes on
// destruction. Transfers are submitted asynchronously and the calling thread
// handles the context's events until its own one completes, so another
// thread can cancel it; several threads may transfer at once.
class LibUsbHandle : public IUsbDeviceHandle
{
public:
    LibUsbHandle(libusb_context* context, libusb_device_handle* handle)
        : mContext(context)
        , mHandle(handle)
    { }
    ~LibUsbHandle() override
    {
        CancelTransfers(kAllEndpoints);
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mIdle.wait(lock, [this] { return mInFlight.empty(); });
        }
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
        if (length < 0 || length > 0xFFFF || (data == nullptr && length > 0))
            return LIBUSB_ERROR_INVALID_PARAM;
        // libusb wants the setup packet and the data in one buffer.
        std::vector<unsigned char> buffer(LIBUSB_CONTROL_SETUP_SIZE + size_t(length));
        libusb_fill_control_setup(buffer.data(), uint8_t(requestType), uint8_t(request), uint16_t(value),
            uint16_t(index), uint16_t(length));
        const bool in = (requestType & LIBUSB_ENDPOINT_IN) != 0;
        if (!in && length > 0)
            std::memcpy(buffer.data() + LIBUSB_CONTROL_SETUP_SIZE, data, size_t(length));
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (transfer == nullptr)
            return LIBUSB_ERROR_NO_MEM;
        int completed = 0;
        libusb_fill_control_transfer(transfer, mHandle, buffer.data(), TransferDone, &completed, timeoutMs);
        int moved = 0;
        const int result = Run(transfer, 0, completed, moved);
        libusb_free_transfer(transfer);
        if (result < 0)
            return result;
        moved = qBound(0, moved, length);
        if (in && moved > 0)
            std::memcpy(data, buffer.data() + LIBUSB_CONTROL_SETUP_SIZE, size_t(moved));
        return moved;
    }
    int BulkTransfer(
        int endpoint, unsigned char* data, int length, int* transferred, unsigned int timeoutMs) override
    {
        *transferred = 0;
        if (length < 0 || (data == nullptr && length > 0))
            return LIBUSB_ERROR_INVALID_PARAM;
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (transfer == nullptr)
            return LIBUSB_ERROR_NO_MEM;
        int completed = 0;
        libusb_fill_bulk_transfer(
            transfer, mHandle, uint8_t(endpoint), data, length, TransferDone, &completed, timeoutMs);
        int moved = 0;
        const int result = Run(transfer, endpoint & 0xFF, completed, moved);
        libusb_free_transfer(transfer);
        *transferred = qBound(0, moved, length);
        return result;
    }
    int ClearHalt(int endpoint) override { return libusb_clear_halt(mHandle, uint8_t(endpoint)); }

    bool CancelTransfers(int endpoint) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        bool any = false;
        for (InFlight* flight : mInFlight) {
            if (endpoint != kAllEndpoints && flight->endpoint != (endpoint & 0xFF))
                continue;
            flight->cancelled = true;
            if (libusb_cancel_transfer(flight->transfer) == 0)
                any = true;
        }
        return any;
    }

private:
    struct InFlight
    {
        libusb_transfer* transfer;
        int endpoint;
        bool cancelled;
    };

    // Submits the transfer and handles events until it completes; a failure
    // to handle events cancels it, and it is still waited for, since libusb
    // owns its buffer until then. `moved` gets the bytes it moved.
    int Run(libusb_transfer* transfer, int endpoint, int& completed, int& moved)
    {
        InFlight flight { transfer, endpoint, false };
        {
            std::lock_guard<std::mutex> lock(mMutex);
            const int submitted = libusb_submit_transfer(transfer);
            if (submitted < 0)
                return submitted;
            mInFlight.push_back(&flight);
        }
        while (completed == 0) {
            timeval wait { 1, 0 };
            const int handled = libusb_handle_events_timeout_completed(mContext, &wait, &completed);
            if (handled < 0 && handled != LIBUSB_ERROR_INTERRUPTED && completed == 0) {
                qCWarning(lcDeviceComm) << "USB event handling failed:" << libusb_error_name(handled);
                libusb_cancel_transfer(transfer);
            }
        }
        bool cancelledHere = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            cancelledHere = flight.cancelled;
            mInFlight.erase(std::find(mInFlight.begin(), mInFlight.end(), &flight));
        }
        mIdle.notify_all();
        moved = transfer->actual_length;
        return ResultOf(transfer, cancelledHere);
    }

    libusb_context* mContext;
    libusb_device_handle* mHandle;
    int mClaimed = -1;
    std::mutex mMutex;
    std::condition_variable mIdle;
    std::vector<InFlight*> mInFlight;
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
        return std::make_unique<LibUsbBusNs::LibUsbHandle>(mContext, handle);
    }
    return nullptr;
}
