#include "base/threads/_ThreadWithMessageQueueQT.h"

#include "base/log/ZBaseLog.h"
#include "base/threads/CallbackEvent.h"
#include "base/threads/ZCallback.h"

#include <QCoreApplication>
#include <QtDebug>

#include <map>
#include <mutex>

namespace ThreadWithMessageQueueNs {

// Every bound thread and its message-queue object. Written while objects are
// started, adopted or destroyed, read by GetCurrentThread from any thread.
struct ThreadRegistry
{
    std::mutex mutex;
    std::map<QThread*, _ThreadWithMessageQueueQT*> threads;
};

ThreadRegistry& Registry()
{
    static ThreadRegistry registry;
    return registry;
}

void Register(QThread* thread, _ThreadWithMessageQueueQT* queue)
{
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.threads[thread] = queue;
}

void Unregister(QThread* thread, _ThreadWithMessageQueueQT* queue)
{
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto entry = registry.threads.find(thread);
    if (entry != registry.threads.end() && entry->second == queue)
        registry.threads.erase(entry);
}

void LogNotStarted()
{
    qCDebug(lcBase, "%s", "WinThreadWithMessageQueue::PostWork: Error, thread not started");
}

} // namespace ThreadWithMessageQueueNs

_ThreadWithMessageQueueQT::_ThreadWithMessageQueueQT()
    : QObject(nullptr)
{ }

_ThreadWithMessageQueueQT::~_ThreadWithMessageQueueQT()
{
    QThread* thread = mThread.load();
    if (!thread)
        return;
    ThreadWithMessageQueueNs::Unregister(thread, this);
    if (mAdopted)
        return;
    if (thread->isRunning())
        thread->quit();
    thread->wait();
    delete thread;
    mThread.store(nullptr);
}

void _ThreadWithMessageQueueQT::start(QThread::Priority priority)
{
    if (mThread.load())
        return;
    mQuitting.store(false);
    auto* thread = new QThread;
    moveToThread(thread);
    mAdopted = false;
    // Recorded before the thread runs so that work it does at once already
    // finds its message queue.
    ThreadWithMessageQueueNs::Register(thread, this);
    mThread.store(thread);
    thread->start(priority);
}

void _ThreadWithMessageQueueQT::AdoptThread(QThread* thread)
{
    if (!thread || mThread.load())
        return;
    mAdopted = true;
    moveToThread(thread);
    ThreadWithMessageQueueNs::Register(thread, this);
    mThread.store(thread);
}

_ThreadWithMessageQueueQT* _ThreadWithMessageQueueQT::GetCurrentThread()
{
    ThreadWithMessageQueueNs::ThreadRegistry& registry = ThreadWithMessageQueueNs::Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto entry = registry.threads.find(QThread::currentThread());
    return entry != registry.threads.end() ? entry->second : nullptr;
}

void _ThreadWithMessageQueueQT::PostWork(const ZCallback& callback)
{
    if (!mThread.load()) {
        ThreadWithMessageQueueNs::LogNotStarted();
        return;
    }
    if (mQuitting.load())
        return;
    QCoreApplication::postEvent(this, new CallbackEvent(callback), Qt::NormalEventPriority);
}

void _ThreadWithMessageQueueQT::PostQuit(const ZCallback& callback)
{
    if (!mThread.load()) {
        ThreadWithMessageQueueNs::LogNotStarted();
        return;
    }
    QCoreApplication::postEvent(this, new QuitCallbackEvent(callback), Qt::NormalEventPriority);
    mQuitting.store(true);
}

bool _ThreadWithMessageQueueQT::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case QuitCallbackEvent::kType:
        static_cast<QuitCallbackEvent*>(event)->GetCallback().Invoke();
        if (QThread* thread = mThread.load())
            thread->exit(0);
        return true;
    case CallbackEvent::kType:
        static_cast<CallbackEvent*>(event)->GetCallback().Invoke();
        return true;
    default:
        return QObject::event(event);
    }
}
