#pragma once

#include "devicecomm/api/IUsbDeviceDetector.h"
#include "devicecomm/usb/UsbDriver.h"
#include "devicecomm/usb/UsbDriverMgr.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class IUsbBus;
class IUsbDeviceHandle;
class LibUsbDriver;

// One opened device of the libusb manager.
struct LibUsbDeviceEntry
{
    // The transport goes before the handle it refers to.
    ~LibUsbDeviceEntry() { transport.reset(); }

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
// thread while the main thread sends control requests; AbortEp ends a read
// that waits on a silent device.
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
    // Cancels the transfers in flight on the endpoint, which then fail; true
    // when one was in flight.
    bool AbortEp(int endpoint) override;

    static constexpr unsigned int kControlTimeoutMs = 5000;
    static constexpr unsigned int kBulkTimeoutMs = 15000;
    static constexpr unsigned int kSpectrometerBulkTimeoutMs = 1100;

private:
    LibUsbDeviceEntry* mEntry;
};

// The manager of the maker's devices on the USB bus. The bus is enumerated
// only on the checks that the pending-scan count allows (the hub sets it to
// 3 after a platform attach or detach), not on every connection poll.
//
// A scan lists the bus and opens, claims and identifies new devices, which
// means blocking control transfers. On the worker (SetScanOnWorker) a check
// starts the scan on a thread of the manager and a later check hands its
// result to the handler, so the calling (main) thread never waits on a
// device; otherwise a check scans and reports at once.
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

    // Scans run on a thread of the manager; set before the first check.
    void SetScanOnWorker(bool onWorker) { mScanOnWorker = onWorker; }
    // A worker scan has started and its result is not yet handed over.
    bool IsScanPending() const { return mScanThread.joinable(); }
    // A worker scan's result is ready for the next check.
    bool IsScanFinished() const { return mScanThread.joinable() && mScanFinished; }

private:
    // What one scan of the bus found: whether the list could be read, the
    // watched devices on the bus and the entries opened for new ones.
    struct ScanResult
    {
        bool listed = false;
        std::vector<quintptr> present;
        std::vector<std::unique_ptr<LibUsbDeviceEntry>> added;
    };

    // Lists the bus and opens the watched devices not in known. Touches no
    // member but the bus, so it may run on the worker.
    static void ScanBus(
        IUsbBus* bus, const std::vector<quintptr>& known, const QByteArray& tamsorImage, ScanResult& result);
    // Takes the scan's new entries, reports them and the devices gone.
    bool ApplyScan(UsbDriverEventHandler* handler, ScanResult& result);
    void StartWorkerScan();
    void JoinWorkerScan();
    void CloseEntry(size_t index);

    std::unique_ptr<IUsbBus> mBus;
    std::vector<std::unique_ptr<LibUsbDeviceEntry>> mEntries;
    int mPendingScans = 0;
    QByteArray mTamsorImage;
    bool mScanOnWorker = false;
    std::thread mScanThread;
    std::atomic<bool> mScanFinished { false };
    ScanResult mWorkerResult; // written by the worker until mScanFinished
};
