#pragma once

#include "devicecomm/serial/ISerialPortEnumerator.h"

// The system's serial ports through Qt Serial Port, which reads each port's
// USB vendor and product ID from the device tree.
class QtSerialPortEnumerator : public ISerialPortEnumerator
{
public:
    bool FindPorts(int vendorID, int productID, QStringList& nodeNames) override;
};
