#pragma once

#include "base/events/ZEventArgs.h"

// Argument of ZTimer::Elapsed: the Qt timer identifier at the moment of
// firing, -1 when the timer is no longer running (always so for a timer that
// fires once).
class ZTimerElapsedEventArgs : public ZEventArgs
{
public:
    explicit ZTimerElapsedEventArgs(int timerId)
        : mTimerId(timerId)
    { }

    int GetTimerId() const { return mTimerId; }

private:
    int mTimerId;
};
