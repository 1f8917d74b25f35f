#pragma once

#include "devicecomm/api/IUsbDriverMgrList.h"

#include <functional>
#include <memory>
#include <vector>

class IUsbBus;
class UsbDriverMgr;

// The process-wide registry of USB managers, in their fixed order, owned
// here. While it exists it is the registered IUsbDriverMgrList. Main thread.
class UsbDriverMgrList : public IUsbDriverMgrList
{
public:
    using BusFactory = std::function<std::unique_ptr<IUsbBus>()>;

    // The bus factory gives the libusb manager its bus; none uses libusb.
    explicit UsbDriverMgrList(BusFactory busFactory = BusFactory());
    ~UsbDriverMgrList() override;
    UsbDriverMgrList(const UsbDriverMgrList&) = delete;
    UsbDriverMgrList& operator=(const UsbDriverMgrList&) = delete;

    // Creates the managers unless they exist; the second argument leaves the
    // libusb manager out. The first is not consulted.
    void Init(bool first, bool skipLibUsb) override;
    // The libusb manager scans on a thread of its own (see LibUsbDriverMgr);
    // set before Init.
    void SetScanOnWorker(bool onWorker) { mScanOnWorker = onWorker; }
    void CheckDevices(UsbDriverEventHandler* handler) override;
    void Reset(UsbDriverEventHandler* handler, UsbDriver* device) override;
    void ResetAndDisconnect(UsbDriverEventHandler* handler, UsbDriver* device);
    bool ConnectDevice(UsbDriverEventHandler* handler, const QString& name) override;
    // The first manager's connected transport, or null.
    UsbDriver* ConnectDeviceDriver(UsbDriverEventHandler* handler, const QString& name);
    // Clears the list, then every manager appends its transports.
    void GetAllDevices(std::vector<UsbDriver*>& devices, int kind);

    int GetManagerCount() const { return int(mManagers.size()); }
    UsbDriverMgr* GetManager(int index) const;

private:
    BusFactory mBusFactory;
    bool mScanOnWorker = false;
    std::vector<std::unique_ptr<UsbDriverMgr>> mManagers;
};
