#pragma once

#include "devicecomm/api/UsbDriverEventHandler.h"
#include "devicecomm/usb/UsbDriver.h"

#include <QString>
#include <QStringList>

namespace LvTest {

// Records the USB managers' device events as "added 945:12" / "removed
// 945:12", reading the transport's identity while it is still alive.
class RecordingUsbHandler : public UsbDriverEventHandler
{
public:
    bool OnDeviceAdded(UsbDriver* driver) override
    {
        events.append(QStringLiteral("added ") + Identity(driver));
        lastAdded = driver;
        return true;
    }
    bool OnDeviceRemoved(UsbDriver* driver) override
    {
        events.append(QStringLiteral("removed ") + Identity(driver));
        if (lastAdded == driver)
            lastAdded = nullptr;
        return true;
    }
    void OnDeviceReady(UsbDriver* driver) override
    {
        events.append(QStringLiteral("ready ") + Identity(driver));
    }

    static QString Identity(UsbDriver* driver)
    {
        return QString::number(driver->GetVendorID(), 16) + QLatin1Char(':')
            + QString::number(driver->GetProductID());
    }

    QStringList events;
    UsbDriver* lastAdded = nullptr;
};

} // namespace LvTest
