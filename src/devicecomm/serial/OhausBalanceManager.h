#pragma once

#include "devicecomm/serial/ISerialPortManager.h"

#include <QString>

#include <memory>
#include <vector>

class ISerialPortEnumerator;
class SerialPort;

// Finds the USB-serial adapters of laboratory balances by their vendor and
// product IDs and reports their ports as they come and go. Each port carries
// the adapter's device ID, which tells the balance driver which balance and
// line settings stand behind it. Ports are handed out unopened.
class OhausBalanceManager : public ISerialPortManager
{
public:
    struct Adapter
    {
        int vendorID;
        int productID;
        const char* deviceID;
    };
    static const std::vector<Adapter>& Adapters();

    explicit OhausBalanceManager(std::unique_ptr<ISerialPortEnumerator> enumerator);
    ~OhausBalanceManager() override;
    OhausBalanceManager(const OhausBalanceManager&) = delete;
    OhausBalanceManager& operator=(const OhausBalanceManager&) = delete;

    bool CheckDevices(ISerialPortEventHandler* handler) override;
    bool Reset(ISerialPortEventHandler* handler, ISerialPort* port) override;
    bool GetAllDevices(std::vector<ISerialPort*>&, int) override { return true; }

    int GetPortCount() const { return int(mPorts.size()); }

private:
    void CheckAdded(ISerialPortEventHandler* handler, const Adapter& adapter);
    // False when the system's devices could not be listed.
    bool CheckRemoved(ISerialPortEventHandler* handler, const Adapter& adapter);

    std::unique_ptr<ISerialPortEnumerator> mEnumerator;
    std::vector<std::unique_ptr<SerialPort>> mPorts;
};
