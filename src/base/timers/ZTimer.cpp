#include "base/timers/ZTimer.h"

#include "base/log/ZAssert.h"
#include "base/threads/ZCallback0.h"
#include "base/timers/_TimerQT.h"

#include <QThread>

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
        mTimer.release()->deleteLater();
}

void ZTimer::SetInterval(int milliseconds)
{
    mTimer->setInterval(milliseconds);
}

int ZTimer::GetInterval() const
{
    return mTimer->interval();
}

void ZTimer::Start()
{
    Z_ASSERT(mTimer->thread() == QThread::currentThread());
    mTimer->start();
}

void ZTimer::Restart()
{
    Z_ASSERT(mTimer->thread() == QThread::currentThread());
    if (!mTimer->isActive())
        return;
    mTimer->stop();
    mTimer->start();
}

void ZTimer::Stop()
{
    Z_ASSERT(mTimer->thread() == QThread::currentThread());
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
