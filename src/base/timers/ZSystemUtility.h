#pragma once

#include <QtGlobal>

// Clocks and sleeping for device drivers, the experiment engine and the log.
class ZSystemUtility
{
public:
    using ClockFunction = quint64 (*)();

    // Milliseconds of a monotonic clock. Drivers and the engine measure
    // intervals and time-outs with it, so a change of the wall clock never
    // causes a false time-out.
    static quint64 GetTickCountMilliseconds();

    // Milliseconds since the epoch of the wall clock (time of day); the log
    // prefix and time stamps in diagnostic texts use it.
    static quint64 GetWallClockMilliseconds();

    // Microseconds since the epoch of the wall clock.
    static quint64 GetWallClockMicroseconds();

    // Replaces the wall clock (microseconds since the epoch) so that texts
    // built from it are reproducible; null restores the system clock.
    static void SetWallClockSource(ClockFunction microsecondsSinceEpoch);

    // Microseconds of a monotonic clock (arbitrary origin); elapsed-time
    // measurements use it so that they never jump with the wall clock.
    static quint64 GetMonotonicMicroseconds();

    // Replaces the monotonic clock read by GetMonotonicMicroseconds so that
    // measured intervals are reproducible; null restores the system clock.
    static void SetMonotonicClockSource(ClockFunction microseconds);

    static void SleepMilliseconds(unsigned int ms);
    static void SleepMicroSeconds(unsigned int us);

    static bool IsOdd(int value) { return (value % 2) != 0; }
    static bool IsEven(int value) { return (value % 2) == 0; }
};
