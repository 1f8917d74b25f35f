#include "base/timers/ZTimer.h"

#include "base/threads/ZCallback0.h"
#include "base/timers/_TimerQT.h"

ZTimer::ZTimer(TimerRepeat::Enum repeat)
    : mTimer(new _TimerQT(
        ZCallback(ZCallback0<ZTimer, ZTimer>(this, &ZTimer::OnTimerEvent)), repeat == TimerRepeat::Once))
{ }

ZTimer::~ZTimer()
{
    mTimer->stop();
    // Destroyed by one of its own handlers: the Qt timer is still inside its
    // timeout (holding its call's lock), so it is deleted once that returns.
    if (mTimer->IsInvoking())
        mTimer->deleteLater();
    else
        delete mTimer;
    mTimer = nullptr;
}

void ZTimer::SetInterval(int milliseconds)
{
    mTimer->setInterval(milliseconds);
}

void ZTimer::Start()
{
    mTimer->start();
}

void ZTimer::Restart()
{
    if (!mTimer->isActive())
        return;
    mTimer->stop();
    mTimer->start();
}

void ZTimer::Stop()
{
    if (mTimer->isActive())
        mTimer->stop();
}

bool ZTimer::IsRunning() const
{
    return mTimer->isActive();
}

void ZTimer::OnTimerEvent()
{
    ZTimerElapsedEventArgs args(mTimer->timerId());
    // Nothing of this timer may be touched after firing: a handler may have
    // destroyed it.
    Elapsed.Fire(*this, args);
}
