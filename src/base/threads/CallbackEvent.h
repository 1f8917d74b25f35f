#pragma once

#include "base/threads/ZCallback.h"

#include <QEvent>

// The Qt events by which _ThreadWithMessageQueueQT runs posted work on its
// thread. Each holds its own clone of the posted call, so an event that Qt
// discards unrun (its receiver is destroyed first) frees the call with it.

// Work: the call runs on the receiver's thread.
class CallbackEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1001);

    explicit CallbackEvent(const ZCallback& callback)
        : QEvent(kType)
        , mCallback(callback)
    { }
    ZCallback& GetCallback() { return mCallback; }

private:
    ZCallback mCallback;
};

// The last work: the call runs, then the thread's event loop ends.
class QuitCallbackEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1002);

    explicit QuitCallbackEvent(const ZCallback& callback)
        : QEvent(kType)
        , mCallback(callback)
    { }
    ZCallback& GetCallback() { return mCallback; }

private:
    ZCallback mCallback;
};
