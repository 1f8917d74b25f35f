#pragma once

#include "base/events/ZEvent.h"
#include "base/timers/TimerRepeat.h"
#include "base/timers/ZTimerElapsedEventArgs.h"

#include <memory>

class _TimerQT;

// A timer for objects that are not widgets: subscribe to Elapsed, set the
// interval, Start. It belongs to the thread that creates it; Elapsed fires
// from that thread's event loop and Start, Restart and Stop are called there.
class ZTimer
{
public:
    explicit ZTimer(TimerRepeat::Enum repeat);
    // Stops the timer and detaches every subscriber. A handler of Elapsed may
    // destroy the timer that is firing.
    ~ZTimer();

    ZTimer(const ZTimer&) = delete;
    ZTimer& operator=(const ZTimer&) = delete;

    void SetInterval(int milliseconds);
    int GetInterval() const;

    // Starts, or restarts when running, with the set interval.
    void Start();

    // When running, the interval counts anew; when stopped, nothing happens.
    void Restart();

    void Stop();

    bool IsRunning() const;

    // Called by the Qt timer on each timeout: fires Elapsed.
    void OnTimerEvent();

    ZEvent<ZTimer&, ZTimerElapsedEventArgs&> Elapsed;

private:
    std::unique_ptr<_TimerQT> mTimer;
};
