#pragma once

#include <atomic>

class ZCallback;
class _ThreadWithMessageQueueQT;

// Posts calls back to the thread on which it was created (its message-queue
// object), for instance a worker's result to its owner's main thread.
// Cancelling it drops every call it posted that has not run yet; from then on
// ZThreadMessengerManager owns it and deletes it once nothing it posted is
// still queued.
class ZThreadMessenger
{
public:
    // Bound to the calling thread's message queue (none when it has none).
    ZThreadMessenger();
    // Bound to the given message queue (may be null).
    explicit ZThreadMessenger(_ThreadWithMessageQueueQT* thread);
    ~ZThreadMessenger();

    ZThreadMessenger(const ZThreadMessenger&) = delete;
    ZThreadMessenger& operator=(const ZThreadMessenger&) = delete;

    // A new messenger bound to the calling thread's message queue; the caller
    // owns it until it cancels it.
    static ZThreadMessenger* CreateForCurrentThread();

    _ThreadWithMessageQueueQT* GetThread() const { return mThread; }

    // Queues the call to run on the bound thread unless the messenger is
    // cancelled by then. Without a bound thread, or once cancelled, nothing
    // is queued.
    void PostWork(const ZCallback& callback);

    // Runs on the bound thread: makes the call unless cancelled or empty.
    void ReturnThreadCallback(ZCallback callback);

    // Cancels for good and hands the messenger to the clean-up manager
    // (unless clean-up is blocked). May be called from any thread.
    void CancelWork();

    bool IsCancelled() const { return mCancelled.load(); }

    // Calls posted through this messenger that have neither run nor been
    // discarded yet.
    int GetQueuedCount() const { return mQueued.load(); }

private:
    class QueuedCall;

    _ThreadWithMessageQueueQT* mThread;
    std::atomic<bool> mCancelled { false };
    std::atomic<int> mQueued { 0 };
};
