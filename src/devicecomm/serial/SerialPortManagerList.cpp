#include "devicecomm/serial/SerialPortManagerList.h"

#include "devicecomm/platform/QtSerialPortEnumerator.h"
#include "devicecomm/serial/OhausBalanceManager.h"

SerialPortManagerList::SerialPortManagerList(std::unique_ptr<ISerialPortEnumerator> enumerator)
{
    if (enumerator == nullptr)
        enumerator = std::make_unique<QtSerialPortEnumerator>();
    mManagers.push_back(std::make_unique<OhausBalanceManager>(std::move(enumerator)));
    ISerialportManagerList::SetInstance(this);
}

SerialPortManagerList::~SerialPortManagerList()
{
    if (ISerialportManagerList::Instance() == this)
        ISerialportManagerList::SetInstance(nullptr);
    for (auto& manager : mManagers)
        manager.reset(); // in order
}

void SerialPortManagerList::CheckDevices(ISerialPortEventHandler* handler)
{
    for (auto& manager : mManagers)
        manager->CheckDevices(handler);
}

void SerialPortManagerList::Reset(ISerialPortEventHandler* handler, ISerialPort* port)
{
    for (auto& manager : mManagers)
        manager->Reset(handler, port);
}

void SerialPortManagerList::ResetDevice(ISerialPortEventHandler* handler, ISerialPort* port)
{
    for (auto& manager : mManagers)
        manager->ResetDevice(handler, port);
}
