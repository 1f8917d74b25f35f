#pragma once

#include <QStringList>

// Finds the serial device nodes of the USB devices with a vendor and product
// ID. The system's serial-port list in production; tests script one.
class ISerialPortEnumerator
{
public:
    virtual ~ISerialPortEnumerator() = default;

    // Appends the node names (under "/dev") of every matching device, in
    // the system's order; false when the devices cannot be listed.
    virtual bool FindPorts(int vendorID, int productID, QStringList& nodeNames) = 0;
};
