#include "devicecomm/usb/LibUsbDriverMgr.h"

#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/api/UsbDriverEventHandler.h"
#include "devicecomm/usb/IUsbBus.h"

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

// ---- LibUsbDriverMgr ----

LibUsbDriverMgr::LibUsbDriverMgr(std::unique_ptr<IUsbBus> bus)
    : mBus(std::move(bus))
{
    ILibUsbDriverMgr::SetInstance(this);
}

LibUsbDriverMgr::~LibUsbDriverMgr()
{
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
    if (mPendingScans <= 0 || mBus == nullptr)
        return false;
    --mPendingScans;

    QVector<UsbBusDevice> devices;
    if (!mBus->GetDeviceList(devices)) {
        mBus->FreeDeviceList();
        return false;
    }
    for (auto& entry : mEntries)
        entry->present = false;

    for (const UsbBusDevice& device : devices) {
        if (!IsWatchedVendor(device.vendorID))
            continue;
        bool known = false;
        for (auto& entry : mEntries) {
            if (entry->device == device.id) {
                entry->present = true;
                known = true;
                break;
            }
        }
        if (known)
            continue;

        auto entry = std::make_unique<LibUsbDeviceEntry>();
        entry->handle = mBus->Open(device.id);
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
            if (mTamsorImage.isEmpty())
                qCDebug(lcDeviceComm) << "USB adapter waits for firmware, no image available";
            else if (!entry->transport->LoadTamsorFirmware(mTamsorImage))
                qCDebug(lcDeviceComm) << "USB adapter firmware download failed";
            continue;
        }
        if (device.vendorID == kMakerVendorID && device.productID == kGenericProductID) {
            const int faux = entry->transport->GetFauxUsbProductID();
            if (faux > 0)
                entry->productID = faux;
        }
        UsbDriver* transport = entry->transport.get();
        mEntries.push_back(std::move(entry));
        if (handler != nullptr)
            handler->OnDeviceAdded(transport);
    }
    mBus->FreeDeviceList();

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
    // The transport goes before the handle it refers to.
    std::unique_ptr<LibUsbDeviceEntry> entry = std::move(mEntries[index]);
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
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
