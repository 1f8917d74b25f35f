#pragma once

#include "devicecomm/api/IUsbDeviceDetector.h"
#include "devicecomm/usb/UsbDriver.h"
#include "devicecomm/usb/UsbDriverMgr.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <vector>

class IUsbBus;
class IUsbDeviceHandle;
class LibUsbDriver;

// One opened device of the libusb manager.
struct LibUsbDeviceEntry
{
    std::unique_ptr<LibUsbDriver> transport;
    quintptr device = 0;
    std::unique_ptr<IUsbDeviceHandle> handle;
    int vendorID = 0;
    int productID = 0;
    bool highSpeed = false;
    bool present = false;
};

// The transport of one device opened through libusb. Every operation checks
// that its entry still has an open handle. Bulk reads may run on a reader
// thread while the main thread sends control requests.
class LibUsbDriver : public UsbDriver
{
public:
    explicit LibUsbDriver(LibUsbDeviceEntry* entry)
        : mEntry(entry)
    { }

    int GetVendorID() override;
    int GetProductID() override;
    int GetTransportKind() override { return 1; }
    // libusb gives no frame counter; callers that need the device's frame
    // ask the device itself.
    int GetCurrentFrame() override { return -1; }
    bool VendorRequestIn(int request, int value, int index, void* buffer, int length, int* received) override;
    bool VendorRequestOut(int request, int value, int index, const void* data, int length) override;
    bool BulkReadRequest(int endpoint, void* buffer, int length, int* received) override;
    bool BulkWriteRequest(int endpoint, const void* data, int length, int* written) override;
    bool ClearEpStall(int endpoint) override;

    static constexpr unsigned int kControlTimeoutMs = 5000;
    static constexpr unsigned int kBulkTimeoutMs = 15000;
    static constexpr unsigned int kSpectrometerBulkTimeoutMs = 1100;

private:
    LibUsbDeviceEntry* mEntry;
};

// The manager of the maker's devices on the USB bus. The bus is enumerated
// only on the checks that the pending-scan count allows (the hub sets it to
// 3 after a platform attach or detach), not on every connection poll.
class LibUsbDriverMgr : public UsbDriverMgr, public ILibUsbDriverMgr
{
public:
    // Uses the given bus (libusb in production, a scripted bus in tests).
    explicit LibUsbDriverMgr(std::unique_ptr<IUsbBus> bus);
    ~LibUsbDriverMgr() override;
    LibUsbDriverMgr(const LibUsbDriverMgr&) = delete;
    LibUsbDriverMgr& operator=(const LibUsbDriverMgr&) = delete;

    static constexpr int kMakerVendorID = 0x0945;
    static constexpr int kEzUsbVendorID = 0x0547;
    static constexpr int kOceanOpticsVendorID = 0x2457;
    static constexpr int kBrolightVendorID = 0x8866;
    static constexpr int kTamsorUnloadedProductID = 1;
    static constexpr int kGenericProductID = 2;

    static bool IsWatchedVendor(int vendorID);

    bool CheckDevices(UsbDriverEventHandler* handler) override;
    bool Reset(UsbDriverEventHandler* handler, UsbDriver* driver) override;
    bool ResetAndDisconnect(UsbDriverEventHandler* handler, UsbDriver* driver) override;
    bool GetAllDevices(std::vector<UsbDriver*>& devices, int kind) override;
    UsbDriver* ConnectDevice(UsbDriverEventHandler* handler, const QString& portName) override;

    void SetScanningChecks(int count) override { mPendingScans = qMax(0, count); }
    int GetPendingScans() const { return mPendingScans; }

    // The single-port adapter's controller image; without one an adapter
    // that waits for its firmware is skipped.
    void SetTamsorFirmwareImage(const QByteArray& image) { mTamsorImage = image; }

    int GetDeviceCount() const { return int(mEntries.size()); }

private:
    void CloseEntry(size_t index);

    std::unique_ptr<IUsbBus> mBus;
    std::vector<std::unique_ptr<LibUsbDeviceEntry>> mEntries;
    int mPendingScans = 0;
    QByteArray mTamsorImage;
};
