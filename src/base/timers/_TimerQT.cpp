#include "base/timers/_TimerQT.h"

#include <QTimerEvent>

_TimerQT::_TimerQT(const ZCallback& callback, bool singleShot)
    : QTimer(nullptr)
    , mCallback(callback)
{
    setSingleShot(singleShot);
}

_TimerQT::~_TimerQT() = default;

void _TimerQT::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId()) {
        QTimer::timerEvent(event);
        return;
    }
    if (isSingleShot())
        stop();
    // A handler that runs a nested event loop (a modal dialog, say) must not
    // be re-entered by this timer: the held call's lock is not recursive, so
    // the tick would deadlock. Ticks that arrive meanwhile are skipped.
    if (mInvoking)
        return;
    mInvoking = true;
    struct InvokingReset
    {
        bool& flag;
        ~InvokingReset() { flag = false; }
    } reset { mInvoking };
    mCallback.Invoke();
}
