#pragma once

#include <QObject>
#include <QThread>

#include <atomic>

class ZCallback;

// A thread's message queue: callbacks posted to it run one at a time, in
// posting order, from the Qt event loop of the thread it is bound to. It is
// bound either by start() (it creates and owns a new thread) or by
// AdoptThread() (an existing thread, such as the GUI thread, that it never
// stops or deletes). Owners create, start and destroy it on one thread, in
// practice the main thread; PostWork may be called from any thread.
class _ThreadWithMessageQueueQT : public QObject
{
    Q_OBJECT

public:
    _ThreadWithMessageQueueQT();
    // An owned thread is asked to quit and waited for, without a time limit,
    // before it is deleted; callbacks still queued are discarded unrun.
    ~_ThreadWithMessageQueueQT() override;

    // Creates a thread, moves this object to it and starts it. Ignored when
    // the object is already bound.
    void start(QThread::Priority priority);

    // Binds an existing thread without owning it. Ignored for a null thread
    // or when the object is already bound. Call it on the thread this object
    // lives on (the main thread adopts itself at start-up).
    void AdoptThread(QThread* thread);

    // The message-queue object bound to the calling thread, or null.
    static _ThreadWithMessageQueueQT* GetCurrentThread();

    // The bound thread, or null.
    QThread* GetThread() const { return mThread.load(); }

    // Queues the call to run on the bound thread. Dropped with a debug line
    // when no thread is bound, silently after PostQuit.
    void PostWork(const ZCallback& callback);

    // Queues a last call after which the thread's event loop ends; later work
    // is dropped.
    void PostQuit(const ZCallback& callback);

    bool event(QEvent* event) override;

private:
    std::atomic<bool> mQuitting { false };
    // Owned (deleted by stop) unless adopted; atomic because other threads
    // read it, hence not a unique_ptr.
    std::atomic<QThread*> mThread { nullptr };
    bool mAdopted = false;
};
