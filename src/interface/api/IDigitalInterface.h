#pragma once

#include "interface/api/HardwareCollections.h"

#include <QString>

namespace Drovek {

// The hub's one digital-timer interface: the user's custom timers and the
// questions about digital channels and photogates across all interfaces.
class IDigitalInterface
{
public:
    // Digital counters and photogate timers of the hub, each once.
    virtual SensorCollection GetUserTimers() = 0;
    virtual CustomTimerCollection GetCustomTimers() = 0;
    virtual ICustomTimer* CreateCustomTimer(const QString& name) = 0;
    // With keep the timer is held for a later restore.
    virtual bool RemoveCustomTimer(ICustomTimer* timer, bool keep) = 0;
    virtual bool RestoreCustomTimer(ICustomTimer* timer) = 0;
    virtual bool DeleteRemovedCustomTimer(ICustomTimer* timer) = 0;
    // The digital channels of every interface, in hub and channel order.
    virtual InterfaceChannelCollection GetAllDigitalChannels() = 0;
    virtual bool AllProbesBelongToDevice(IInterface* device, ISensor* sensor) = 0;
    virtual bool HasPhotogates() = 0;
    virtual int NumPhotogates() = 0;
    virtual int NumInterfacePhotogates(IInterface* hardwareInterface, bool includeAdapterInputs) = 0;

    virtual ~IDigitalInterface() = default;

protected:
    IDigitalInterface() = default;
};

} // namespace Drovek
