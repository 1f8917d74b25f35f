#include "devicecomm/usb/UsbDriverMgrList.h"

#include "devicecomm/platform/LibUsbBus.h"
#include "devicecomm/usb/LibUsbDriverMgr.h"
#include "devicecomm/usb/UsbDriverMgr.h"

UsbDriverMgrList::UsbDriverMgrList(BusFactory busFactory)
    : mBusFactory(std::move(busFactory))
{
    if (!mBusFactory)
        mBusFactory = [] { return std::unique_ptr<IUsbBus>(std::make_unique<LibUsbBus>()); };
    IUsbDriverMgrList::SetInstance(this);
}

UsbDriverMgrList::~UsbDriverMgrList()
{
    if (IUsbDriverMgrList::Instance() == this)
        IUsbDriverMgrList::SetInstance(nullptr);
    for (auto& manager : mManagers)
        manager.reset(); // in order
}

void UsbDriverMgrList::Init(bool, bool skipLibUsb)
{
    if (!mManagers.empty())
        return;
    if (!skipLibUsb) {
        auto libUsb = std::make_unique<LibUsbDriverMgr>(mBusFactory());
        libUsb->SetScanOnWorker(mScanOnWorker);
        mManagers.push_back(std::move(libUsb));
    }
}

void UsbDriverMgrList::CheckDevices(UsbDriverEventHandler* handler)
{
    for (auto& manager : mManagers)
        manager->CheckDevices(handler);
}

void UsbDriverMgrList::Reset(UsbDriverEventHandler* handler, UsbDriver* device)
{
    for (auto& manager : mManagers)
        manager->Reset(handler, device);
}

void UsbDriverMgrList::ResetAndDisconnect(UsbDriverEventHandler* handler, UsbDriver* device)
{
    for (auto& manager : mManagers)
        manager->ResetAndDisconnect(handler, device);
}

bool UsbDriverMgrList::ConnectDevice(UsbDriverEventHandler* handler, const QString& name)
{
    return ConnectDeviceDriver(handler, name) != nullptr;
}

UsbDriver* UsbDriverMgrList::ConnectDeviceDriver(UsbDriverEventHandler* handler, const QString& name)
{
    for (auto& manager : mManagers) {
        if (UsbDriver* driver = manager->ConnectDevice(handler, name))
            return driver;
    }
    return nullptr;
}

void UsbDriverMgrList::GetAllDevices(std::vector<UsbDriver*>& devices, int kind)
{
    devices.clear();
    for (auto& manager : mManagers)
        manager->GetAllDevices(devices, kind);
}

UsbDriverMgr* UsbDriverMgrList::GetManager(int index) const
{
    if (index < 0 || index >= int(mManagers.size()))
        return nullptr;
    return mManagers[size_t(index)].get();
}
