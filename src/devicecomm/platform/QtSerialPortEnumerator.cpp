#include "devicecomm/platform/QtSerialPortEnumerator.h"

#include <QSerialPortInfo>

bool QtSerialPortEnumerator::FindPorts(int vendorID, int productID, QStringList& nodeNames)
{
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.hasVendorIdentifier() && info.hasProductIdentifier() && info.vendorIdentifier() == vendorID
            && info.productIdentifier() == productID)
            nodeNames.append(info.portName());
    }
    return true;
}
