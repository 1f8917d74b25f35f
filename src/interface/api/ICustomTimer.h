#pragma once

#include "interface/api/HardwareCollections.h"

namespace Drovek {

struct DigitalTimer
{
    // What a digital input reported: it became blocked, unblocked, or a
    // count report. The numbers are those of the digital event records.
    enum EventType : int { Blocked = 1, Unblocked = 2, Count = 3 };
};

// A user-defined timer: a measurement whose values come from a sequence of
// events on digital channels (gate 1 blocked, then gate 2 blocked, ...).
// Owned by the measurement macro that implements it.
class ICustomTimer
{
public:
    virtual ~ICustomTimer() = default;

    virtual int GetEventCount() = 0;
    // Outputs written only when the index is valid.
    virtual bool GetEvent(int index, IInterfaceChannel*& channel, DigitalTimer::EventType& type) = 0;
    virtual bool AppendEvent(IInterfaceChannel* channel, DigitalTimer::EventType type) = 0;
    virtual bool ClearEvents() = 0;
    virtual IMeasurement* GetMeasurement() = 0;
    // Events on the channel of that number move to the channel given.
    virtual void UpdateInterfaceChannel(int channelNumber, IInterfaceChannel* channel) = 0;
    virtual bool IsConnected() const = 0;

protected:
    ICustomTimer() = default;
};

} // namespace Drovek
