#pragma once

#include <QVector>
#include <QtGlobal>

#include <memory>

// One device of the bus's device list: an identity that stays the same while
// the device is plugged in, and its descriptor's IDs.
struct UsbBusDevice
{
    quintptr id = 0;
    int vendorID = 0;
    int productID = 0;
};

// An opened USB device. Transfer results follow libusb: 0 or a byte count on
// success, a negative error code on failure. Transfers may run on several
// threads at once; CancelTransfers ends those in flight from any thread.
// Closing releases the claimed interface; the destructor cancels what is in
// flight, waits for it to end and closes.
class IUsbDeviceHandle
{
public:
    static constexpr int kErrorIo = -1;
    static constexpr int kErrorNoDevice = -4;
    static constexpr int kErrorTimeout = -7;
    static constexpr int kErrorInterrupted = -10;

    virtual ~IUsbDeviceHandle() = default;

    virtual bool ClaimInterface(int number) = 0;
    // Control transfer; returns the byte count or a negative error.
    virtual int ControlTransfer(int requestType, int request, int value, int index, unsigned char* data,
        int length, unsigned int timeoutMs)
        = 0;
    // Bulk transfer; `transferred` gets the count moved, also after a time-out.
    virtual int BulkTransfer(
        int endpoint, unsigned char* data, int length, int* transferred, unsigned int timeoutMs)
        = 0;
    virtual int ClearHalt(int endpoint) = 0;
    // Cancels the transfers in flight on the endpoint (every endpoint for
    // kAllEndpoints); each ends with kErrorInterrupted and what it moved so
    // far. True when one was in flight.
    virtual bool CancelTransfers(int endpoint) = 0;

    static constexpr int kAllEndpoints = -1;
};

// The USB bus as the libusb manager sees it. GetDeviceList holds the list
// (and the devices in it) until FreeDeviceList, so devices of the list can
// be opened in between. The real bus is libusb; tests script one.
class IUsbBus
{
public:
    virtual ~IUsbBus() = default;

    // False when the device list cannot be read.
    virtual bool GetDeviceList(QVector<UsbBusDevice>& devices) = 0;
    virtual void FreeDeviceList() = 0;
    // Opens a device of the current list; null on failure.
    virtual std::unique_ptr<IUsbDeviceHandle> Open(quintptr deviceID) = 0;
};
