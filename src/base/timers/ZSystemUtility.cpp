#include "base/timers/ZSystemUtility.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<ZSystemUtility::ClockFunction> gWallClockSource { nullptr };
std::atomic<ZSystemUtility::ClockFunction> gMonotonicClockSource { nullptr };
} // namespace

quint64 ZSystemUtility::GetTickCountMilliseconds()
{
    using namespace std::chrono;
    return static_cast<quint64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

quint64 ZSystemUtility::GetWallClockMicroseconds()
{
    if (ClockFunction source = gWallClockSource.load())
        return source();
    using namespace std::chrono;
    return static_cast<quint64>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

quint64 ZSystemUtility::GetWallClockMilliseconds()
{
    return GetWallClockMicroseconds() / 1000;
}

void ZSystemUtility::SetWallClockSource(ClockFunction microsecondsSinceEpoch)
{
    gWallClockSource.store(microsecondsSinceEpoch);
}

quint64 ZSystemUtility::GetMonotonicMicroseconds()
{
    if (ClockFunction source = gMonotonicClockSource.load())
        return source();
    using namespace std::chrono;
    return static_cast<quint64>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void ZSystemUtility::SetMonotonicClockSource(ClockFunction microseconds)
{
    gMonotonicClockSource.store(microseconds);
}

void ZSystemUtility::SleepMilliseconds(unsigned int ms)
{
    if (ms == 0)
        return;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<quint64>(ms) * 1000));
}

void ZSystemUtility::SleepMicroSeconds(unsigned int us)
{
    if (us == 0)
        return;
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}
