#pragma once

#include "base/threads/ZCallback.h"

#include <QTimer>

// The Qt timer behind a ZTimer: on each timeout it makes a bound call instead
// of emitting a signal. It belongs to the thread that created it.
class _TimerQT : public QTimer
{
    Q_OBJECT

public:
    // Holds a clone of the callback.
    _TimerQT(const ZCallback& callback, bool singleShot);
    ~_TimerQT() override;

    // Whether the held call is running (a timer handler is on the stack).
    bool IsInvoking() const { return mInvoking; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    ZCallback mCallback;
    bool mInvoking = false;
};
