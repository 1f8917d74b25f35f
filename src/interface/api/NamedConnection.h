#pragma once

#include <QString>
#include <QtGlobal>

namespace Drovek {

// One connection the hardware set-up offers for an interface: a USB device
// no interface holds, a Bluetooth serial device or a Bluetooth LE device.
struct NamedConnection
{
    // The connected-via-USB text, the serial port's name or the device name.
    QString mName;
    qint64 mReserved = 0;
    int mInterfaceType = 0;
    // The value a Bluetooth LE scanner reports with the type.
    int mAdvertisedValue = 0;
    int mSignalStrength = 0;
    double mDistance = 0.0;
    bool mFirstFlag = false;
    bool mInUse = false;
    bool mAdvertisedFlag = false;
};

} // namespace Drovek
