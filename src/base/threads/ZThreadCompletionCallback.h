#pragma once

#include "base/threads/ICallbackWithOutput.h"
#include "base/threads/ZCallback.h"
#include "base/threads/ZCallback1.h"
#include "base/threads/ZCallback1V.h"
#include "base/threads/ZThreadMessenger.h"

#include <QtGlobal>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <type_traits>

// Hands a worker's result to its owner's thread. The owner creates it on its
// own thread with its result handler (usually a ZCallbackWithOutput1 bound to
// one of its member functions) and a new ZThreadMessenger, and gives it to the
// worker, which calls Invoke with each result. The handler then runs on the
// owner's thread. Destroying the completion callback cancels its messenger,
// so results still queued are dropped and a destroyed owner is never called.
//
// Args is a value type (the result is copied into the posted call) or
// ZThreadCompletionArgs& (the posted call refers to the worker's result
// object, which the worker keeps alive until it has been handled).
//
// With wait on, Invoke blocks the worker until the owner has handled the
// result. That form must never be used on the owner's own thread, and the
// owner must keep its thread's event loop running and the completion callback
// alive until the result is handled.
template<class Args> class ZThreadCompletionCallback : public ICallbackWithOutput<Args>
{
public:
    // Takes ownership of the handler and the messenger.
    ZThreadCompletionCallback(ICallbackWithOutput<Args>* handler, ZThreadMessenger* messenger, bool wait)
        : mHandler(handler)
        , mMessenger(messenger)
        , mWait(wait)
    { }

    ~ZThreadCompletionCallback() override
    {
        // The cancelled messenger drops what is still queued; the clean-up
        // manager deletes it once nothing of it is left in the queue.
        if (mMessenger)
            mMessenger->CancelWork();
        mMessenger = nullptr;
        std::lock_guard<std::mutex> lock(mMutex);
        mHandler.reset();
    }

    ZThreadCompletionCallback(const ZThreadCompletionCallback&) = delete;
    ZThreadCompletionCallback& operator=(const ZThreadCompletionCallback&) = delete;

    // Called by the worker with a result.
    void Invoke(Args args) override
    {
        if (mMessenger && mMessenger->GetThread()) {
            if (!mWait) {
                mMessenger->PostWork(ZCallback(MakeReturnCall(args)));
                return;
            }
            // Posting under the mutex means the owner cannot handle the result
            // (and signal) before this thread waits for it.
            std::unique_lock<std::mutex> lock(mMutex);
            const quint64 ticket = ++mPostedCount;
            mMessenger->PostWork(ZCallback(MakeReturnCall(args)));
            mHandled.wait(lock, [&] { return mHandledCount >= ticket; });
            return;
        }
        // The owner's thread has no message queue: handle the result here.
        if (mHandler)
            mHandler->Invoke(args);
    }

    // A completion callback for the same handler, with a messenger of its
    // own bound to the same thread, so destroying one never cancels the other.
    ZThreadCompletionCallback* Clone() const override
    {
        return new ZThreadCompletionCallback(mHandler ? mHandler->Clone() : nullptr,
            new ZThreadMessenger(mMessenger ? mMessenger->GetThread() : nullptr), mWait);
    }

    // Runs on the owner's thread: hands the result to the handler and wakes a
    // waiting worker.
    void ReturnThreadCallback(Args args)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mHandler)
                mHandler->Invoke(args);
            ++mHandledCount;
        }
        mHandled.notify_all();
    }

private:
    using Self = ZThreadCompletionCallback<Args>;

    ICallback* MakeReturnCall(Args args)
    {
        if constexpr (std::is_reference_v<Args>)
            return new ZCallback1<Self, Self, std::remove_reference_t<Args>>(
                this, &Self::ReturnThreadCallback, args);
        else
            return new ZCallback1V<Self, Self, Args>(this, &Self::ReturnThreadCallback, args);
    }

    std::unique_ptr<ICallbackWithOutput<Args>> mHandler;
    // Cancelled, not deleted, here: the thread clean-up manager deletes a
    // cancelled messenger once nothing of it is left in the queue.
    ZThreadMessenger* mMessenger;
    bool mWait;
    std::mutex mMutex;
    std::condition_variable mHandled;
    // Results posted and handled; a waiting worker waits for its own one.
    quint64 mPostedCount = 0;
    quint64 mHandledCount = 0;
};
