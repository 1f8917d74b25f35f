#pragma once

#include "devicecomm/api/ISerialportManagerList.h"
#include "devicecomm/serial/ISerialPortEnumerator.h"

#include <memory>
#include <vector>

class ISerialPortManager;

// The serial-port managers, owned here: the balance adapters' manager. While
// it exists it is the registered ISerialportManagerList. Main thread.
class SerialPortManagerList : public ISerialportManagerList
{
public:
    // The enumerator finds adapters' nodes; none uses the system's list.
    explicit SerialPortManagerList(std::unique_ptr<ISerialPortEnumerator> enumerator = nullptr);
    ~SerialPortManagerList() override;
    SerialPortManagerList(const SerialPortManagerList&) = delete;
    SerialPortManagerList& operator=(const SerialPortManagerList&) = delete;

    void CheckDevices(ISerialPortEventHandler* handler) override;
    void Reset(ISerialPortEventHandler* handler, ISerialPort* port) override;
    void ResetDevice(ISerialPortEventHandler* handler, ISerialPort* port);

    int GetManagerCount() const { return int(mManagers.size()); }

private:
    std::vector<std::unique_ptr<ISerialPortManager>> mManagers;
};
