#include "devicecomm/serial/OhausBalanceManager.h"

#include "devicecomm/api/ISerialPortEventHandler.h"
#include "devicecomm/platform/SerialPort.h"
#include "devicecomm/serial/ISerialPortEnumerator.h"

const std::vector<OhausBalanceManager::Adapter>& OhausBalanceManager::Adapters()
{
    static const std::vector<Adapter> adapters = {
        { 0x0403, 0x6001, "FTDIBUS\\COMPORT&VID_0403&PID_6001" },
        { 0x0403, 0x6015, "FTDIBUS\\COMPORT&VID_0403&PID_6015" },
        { 0x1A86, 0x7523, "VID_1A86&PID_7523" },
    };
    return adapters;
}

OhausBalanceManager::OhausBalanceManager(std::unique_ptr<ISerialPortEnumerator> enumerator)
    : mEnumerator(std::move(enumerator))
{ }

OhausBalanceManager::~OhausBalanceManager() = default;

bool OhausBalanceManager::CheckDevices(ISerialPortEventHandler* handler)
{
    for (const Adapter& adapter : Adapters()) {
        CheckAdded(handler, adapter);
        CheckRemoved(handler, adapter);
    }
    return true;
}

void OhausBalanceManager::CheckAdded(ISerialPortEventHandler* handler, const Adapter& adapter)
{
    QStringList nodes;
    if (mEnumerator == nullptr || !mEnumerator->FindPorts(adapter.vendorID, adapter.productID, nodes))
        return;
    for (const QString& node : nodes) {
        if (node.isEmpty())
            continue;
        bool known = false;
        for (const auto& port : mPorts)
            known = known || port->GetPortName() == node;
        if (known)
            continue;
        auto port = std::make_unique<SerialPort>(QString::fromLatin1(adapter.deviceID), node);
        if (handler != nullptr)
            handler->OnDeviceAdded(port.get());
        mPorts.push_back(std::move(port));
    }
}

bool OhausBalanceManager::CheckRemoved(ISerialPortEventHandler* handler, const Adapter& adapter)
{
    const QString deviceID = QString::fromLatin1(adapter.deviceID);
    for (size_t index = mPorts.size(); index-- > 0;) {
        if (mPorts[index]->GetDeviceID() != deviceID)
            continue;
        QStringList nodes;
        if (mEnumerator == nullptr || !mEnumerator->FindPorts(adapter.vendorID, adapter.productID, nodes))
            return false;
        if (nodes.contains(mPorts[index]->GetPortName()))
            continue;
        std::unique_ptr<SerialPort> port = std::move(mPorts[index]);
        mPorts.erase(mPorts.begin() + std::ptrdiff_t(index));
        if (handler != nullptr)
            handler->OnDeviceRemoved(port.get());
    }
    return true;
}

bool OhausBalanceManager::Reset(ISerialPortEventHandler* handler, ISerialPort* port)
{
    for (size_t index = mPorts.size(); index-- > 0;) {
        if (port != nullptr && mPorts[index].get() != port)
            continue;
        std::unique_ptr<SerialPort> removed = std::move(mPorts[index]);
        mPorts.erase(mPorts.begin() + std::ptrdiff_t(index));
        if (handler != nullptr)
            handler->OnDeviceRemoved(removed.get());
    }
    return true;
}
