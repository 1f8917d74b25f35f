#include "devicecomm/usb/LibUsbDriverMgr.h"

#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/api/UsbDriverEventHandler.h"
#include "devicecomm/usb/IUsbBus.h"

#include <algorithm>

// ---- LibUsbDriver ----

int LibUsbDriver::GetVendorID()
{
    return mEntry != nullptr ? mEntry->vendorID : 0;
}

int LibUsbDriver::GetProductID()
{
    return mEntry != nullptr ? mEntry->productID : 0;
}

bool LibUsbDriver::VendorRequestIn(int request, int value, int index, void* buffer, int length, int* received)
{
    if (mEntry == nullptr || mEntry->handle == nullptr || length < 0 || (buffer == nullptr && length > 0))
        return false;
    const int result = mEntry->handle->ControlTransfer(
        0xC0, request, value, index, static_cast<unsigned char*>(buffer), length, kControlTimeoutMs);
    if (received != nullptr)
        *received = result < 0 ? 0 : result;
    return result >= 0;
}

bool LibUsbDriver::VendorRequestOut(int request, int value, int index, const void* data, int length)
{
    if (mEntry == nullptr || mEntry->handle == nullptr || length < 0 || (data == nullptr && length > 0))
        return false;
    // libusb takes a writable buffer for both directions; an OUT transfer
    // only reads it.
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
    const int result
        = mEntry->handle->ControlTransfer(0x40, request, value, index, bytes, length, kControlTimeoutMs);
    return result == length;
}

bool LibUsbDriver::BulkReadRequest(int endpoint, void* buffer, int length, int* received)
{
    if (received != nullptr)
        *received = 0;
    if (mEntry == nullptr || mEntry->handle == nullptr || buffer == nullptr || length < 0)
        return false;
    const unsigned int timeout = mEntry->vendorID == LibUsbDriverMgr::kBrolightVendorID
        ? kSpectrometerBulkTimeoutMs
        : kBulkTimeoutMs;
    int transferred = 0;
    const int result = mEntry->handle->BulkTransfer(
        endpoint, static_cast<unsigned char*>(buffer), length, &transferred, timeout);
    if (received != nullptr)
        *received = qBound(0, transferred, length);
    return result == 0;
}

bool LibUsbDriver::BulkWriteRequest(int endpoint, const void* data, int length, int* written)
{
    if (written != nullptr)
        *written = 0;
    if (mEntry == nullptr || mEntry->handle == nullptr || length < 0 || (data == nullptr && length > 0))
        return false;
    int transferred = 0;
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
    const int result = mEntry->handle->BulkTransfer(endpoint, bytes, length, &transferred, kBulkTimeoutMs);
    if (written != nullptr)
        *written = qBound(0, transferred, length);
    return result == 0;
}

bool LibUsbDriver::ClearEpStall(int endpoint)
{
    if (mEntry == nullptr || mEntry->handle == nullptr)
        return false;
    return mEntry->handle->ClearHalt(endpoint & 0xFF) >= 0;
}

bool LibUsbDriver::AbortEp(int endpoint)
{
    if (mEntry == nullptr || mEntry->handle == nullptr)
        return false;
    return mEntry->handle->CancelTransfers(endpoint & 0xFF);
}

// ---- LibUsbDriverMgr ----

LibUsbDriverMgr::LibUsbDriverMgr(std::unique_ptr<IUsbBus> bus)
    : mBus(std::move(bus))
{
    ILibUsbDriverMgr::SetInstance(this);
}

LibUsbDriverMgr::~LibUsbDriverMgr()
{
    // A scan in progress ends within its transfers' time-outs; what it
    // opened closes with its result.
    JoinWorkerScan();
    if (ILibUsbDriverMgr::Instance() == this)
        ILibUsbDriverMgr::SetInstance(nullptr);
    Reset(nullptr, nullptr);
}

bool LibUsbDriverMgr::IsWatchedVendor(int vendorID)
{
    return vendorID == kEzUsbVendorID || vendorID == kMakerVendorID || vendorID == kOceanOpticsVendorID
        || vendorID == kBrolightVendorID;
}

bool LibUsbDriverMgr::CheckDevices(UsbDriverEventHandler* handler)
{
    if (mScanOnWorker) {
        bool reported = false;
        if (IsScanFinished()) {
            JoinWorkerScan();
            ScanResult result = std::move(mWorkerResult);
            mWorkerResult = ScanResult();
            reported = ApplyScan(handler, result);
        }
        if (!IsScanPending() && mPendingScans > 0 && mBus != nullptr) {
            --mPendingScans;
            StartWorkerScan();
        }
        return reported;
    }
    if (mPendingScans <= 0 || mBus == nullptr)
        return false;
    --mPendingScans;
    std::vector<quintptr> known;
    for (const auto& entry : mEntries)
        known.push_back(entry->device);
    ScanResult result;
    ScanBus(mBus.get(), known, mTamsorImage, result);
    return ApplyScan(handler, result);
}

void LibUsbDriverMgr::StartWorkerScan()
{
    std::vector<quintptr> known;
    for (const auto& entry : mEntries)
        known.push_back(entry->device);
    mScanFinished = false;
    IUsbBus* bus = mBus.get();
    const QByteArray image = mTamsorImage;
    mScanThread = std::thread([this, bus, known, image] {
        ScanBus(bus, known, image, mWorkerResult);
        mScanFinished = true;
    });
}

void LibUsbDriverMgr::JoinWorkerScan()
{
    if (mScanThread.joinable())
        mScanThread.join();
}

void LibUsbDriverMgr::ScanBus(
    IUsbBus* bus, const std::vector<quintptr>& known, const QByteArray& tamsorImage, ScanResult& result)
{
    QVector<UsbBusDevice> devices;
    result.listed = bus->GetDeviceList(devices);
    if (!result.listed) {
        bus->FreeDeviceList();
        return;
    }
    for (const UsbBusDevice& device : devices) {
        if (!IsWatchedVendor(device.vendorID))
            continue;
        result.present.push_back(device.id);
        if (std::find(known.begin(), known.end(), device.id) != known.end())
            continue;

        auto entry = std::make_unique<LibUsbDeviceEntry>();
        entry->handle = bus->Open(device.id);
        if (entry->handle == nullptr)
            continue;
        const int interfaceNumber = device.vendorID == kBrolightVendorID ? 1 : 0;
        if (!entry->handle->ClaimInterface(interfaceNumber))
            continue; // the handle closes with the entry
        entry->device = device.id;
        entry->vendorID = device.vendorID;
        entry->productID = device.productID;
        entry->highSpeed = false;
        entry->present = true;
        entry->transport = std::make_unique<LibUsbDriver>(entry.get());

        if (device.vendorID == kMakerVendorID && device.productID == kTamsorUnloadedProductID) {
            // The adapter leaves the bus once its firmware runs and comes back
            // with its real identity, to be found by a later scan.
            if (tamsorImage.isEmpty())
                qCDebug(lcDeviceComm) << "USB adapter waits for firmware, no image available";
            else if (!entry->transport->LoadTamsorFirmware(tamsorImage))
                qCDebug(lcDeviceComm) << "USB adapter firmware download failed";
            continue;
        }
        if (device.vendorID == kMakerVendorID && device.productID == kGenericProductID) {
            const int faux = entry->transport->GetFauxUsbProductID();
            if (faux > 0)
                entry->productID = faux;
        }
        result.added.push_back(std::move(entry));
    }
    bus->FreeDeviceList();
}

bool LibUsbDriverMgr::ApplyScan(UsbDriverEventHandler* handler, ScanResult& result)
{
    if (!result.listed)
        return false;
    for (auto& entry : mEntries)
        entry->present
            = std::find(result.present.begin(), result.present.end(), entry->device) != result.present.end();
    for (auto& entry : result.added) {
        // A device the main thread learnt of meanwhile keeps its first entry.
        const bool known = std::any_of(
            mEntries.begin(), mEntries.end(), [&entry](const std::unique_ptr<LibUsbDeviceEntry>& held) {
                return held->device == entry->device;
            });
        if (known)
            continue;
        UsbDriver* transport = entry->transport.get();
        mEntries.push_back(std::move(entry));
        if (handler != nullptr)
            handler->OnDeviceAdded(transport);
    }
    for (size_t index = 0; index < mEntries.size();) {
        if (mEntries[index]->present) {
            ++index;
            continue;
        }
        if (handler != nullptr)
            handler->OnDeviceRemoved(mEntries[index]->transport.get());
        CloseEntry(index);
    }
    return true;
}

void LibUsbDriverMgr::CloseEntry(size_t index)
{
    // Transfers still in flight (a reader its driver did not stop) fail at
    // once; the transport goes before the handle it refers to.
    std::unique_ptr<LibUsbDeviceEntry> entry = std::move(mEntries[index]);
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
    if (entry->handle != nullptr)
        entry->handle->CancelTransfers(IUsbDeviceHandle::kAllEndpoints);
    entry->transport.reset();
    entry->handle.reset();
}

bool LibUsbDriverMgr::Reset(UsbDriverEventHandler* handler, UsbDriver* driver)
{
    for (size_t index = 0; index < mEntries.size();) {
        UsbDriver* transport = mEntries[index]->transport.get();
        if (driver != nullptr && transport != driver) {
            ++index;
            continue;
        }
        if (handler != nullptr)
            handler->OnDeviceRemoved(transport);
        CloseEntry(index);
    }
    return true;
}

bool LibUsbDriverMgr::ResetAndDisconnect(UsbDriverEventHandler* handler, UsbDriver* driver)
{
    return Reset(handler, driver);
}

bool LibUsbDriverMgr::GetAllDevices(std::vector<UsbDriver*>&, int)
{
    return true;
}

UsbDriver* LibUsbDriverMgr::ConnectDevice(UsbDriverEventHandler*, const QString&)
{
    return nullptr;
}
