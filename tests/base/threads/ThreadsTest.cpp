#include "base/threads/ZCallback.h"
#include "base/threads/ZCallback0.h"
#include "base/threads/ZCallback1V.h"
#include "base/threads/ZCallbackWithOutput1.h"
#include "base/threads/ZThreadCompletionArgs.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "base/threads/ZThreadMessenger.h"
#include "base/threads/ZThreadMessengerManager.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "base/timers/ZSystemUtility.h"
#include "doubles/TimersLogCapture.h"
#include "support/OwnProcess.h"
#include "support/SpinUntil.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace ThreadsTestNs {

// Calls made on some thread, recorded with the thread they ran on.
class CallRecorder
{
public:
    struct Call
    {
        int value;
        QThread* thread;
    };

    void Record(int value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back(Call { value, QThread::currentThread() });
    }
    std::vector<Call> Calls() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (const Call& call : Calls())
            values.push_back(call.value);
        return values;
    }
    size_t Count() const { return Calls().size(); }

private:
    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
};

// Posts value-carrying jobs; each job records its value on the thread that
// runs it.
class Job
{
public:
    explicit Job(CallRecorder& recorder)
        : mRecorder(&recorder)
    { }
    void Run(int value)
    {
        mRecorder->Record(value);
        mSeenQueue.store(_ThreadWithMessageQueueQT::GetCurrentThread());
    }
    ZCallback Make(int value) { return ZCallback(ZCallback1V<Job, Job, int>(this, &Job::Run, value)); }

    CallRecorder* mRecorder;
    std::atomic<_ThreadWithMessageQueueQT*> mSeenQueue { nullptr };
};

// Runs an arbitrary function on the thread it is posted to.
class Task
{
public:
    explicit Task(std::function<void()> body)
        : mBody(std::move(body))
    { }
    void Run() { mBody(); }
    ZCallback Make() { return ZCallback(ZCallback0<Task, Task>(this, &Task::Run)); }

private:
    std::function<void()> mBody;
};

// The owner of a worker: receives results on its own thread. Its handler
// records into a log that outlives it, so calls after its destruction show.
class ResultOwner
{
public:
    explicit ResultOwner(CallRecorder& log)
        : mLog(&log)
    { }
    void OnResult(int value) { mLog->Record(value); }
    ZThreadCompletionCallback<int>* MakeCompletion(bool wait = false)
    {
        return new ZThreadCompletionCallback<int>(
            new ZCallbackWithOutput1<ResultOwner, ResultOwner, int>(this, &ResultOwner::OnResult),
            new ZThreadMessenger(), wait);
    }

    CallRecorder* mLog;
};

class SquareArgs : public ZThreadCompletionArgs
{
public:
    int mValue = 0;
};

class ArgsOwner
{
public:
    void OnArgs(ZThreadCompletionArgs& args)
    {
        mValues.push_back(dynamic_cast<SquareArgs&>(args).mValue);
        mThread = QThread::currentThread();
    }
    std::vector<int> mValues;
    QThread* mThread = nullptr;
};

// The main thread adopted as a message-queue thread (as the application does
// at start-up), a started worker and a fast clean-up sweep.
class ThreadsWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZThreadMessengerManager::SetCleanupIntervalMs(20);
        mMainQueue.AdoptThread(QThread::currentThread());
        mWorker.start(QThread::InheritPriority);
        // Messengers cancelled by earlier tests in this process are swept
        // first: the tests count the ones they cancel.
        ASSERT_TRUE(LvTest::SpinUntil(
            [] { return ZThreadMessengerManager::GetInstance()->GetCleanupListSize() == 0; }));
    }
    // The program's interval again for the tests that follow in this process.
    void TearDown() override { ZThreadMessengerManager::SetCleanupIntervalMs(1000); }

    // Runs the function on the worker and returns once it has run there,
    // without running the main thread's event loop meanwhile.
    void RunOnWorker(std::function<void()> body)
    {
        std::promise<void> done;
        Task task([&] {
            body();
            done.set_value();
        });
        mWorker.PostWork(task.Make());
        done.get_future().wait();
    }

    _ThreadWithMessageQueueQT mMainQueue;
    _ThreadWithMessageQueueQT mWorker;
};

TEST(ThreadsTest, WorkPostedBeforeStartIsDroppedWithADebugLine)
{
    LvTest::TimersLogCapture capture;
    CallRecorder recorder;
    Job job(recorder);
    _ThreadWithMessageQueueQT queue;
    queue.PostWork(job.Make(1));
    queue.PostQuit(job.Make(2));
    LvTest::SpinFor(30);
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_EQ(capture.Messages().count(
                  QStringLiteral("WinThreadWithMessageQueue::PostWork: Error, thread not started")),
        2);
}

TEST(ThreadsTest, PostedWorkRunsInOrderOnTheWorkerThread)
{
    CallRecorder recorder;
    Job job(recorder);
    _ThreadWithMessageQueueQT queue;
    queue.start(QThread::InheritPriority);
    ASSERT_NE(queue.GetThread(), nullptr);
    EXPECT_EQ(_ThreadWithMessageQueueQT::GetCurrentThread(), nullptr);

    for (int value = 1; value <= 20; ++value)
        queue.PostWork(job.Make(value));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return recorder.Count() == 20; }));

    std::vector<int> expected;
    for (int value = 1; value <= 20; ++value)
        expected.push_back(value);
    EXPECT_EQ(recorder.Values(), expected);
    for (const auto& call : recorder.Calls())
        EXPECT_EQ(call.thread, queue.GetThread());
    EXPECT_EQ(job.mSeenQueue.load(), &queue);
}

TEST(ThreadsTest, QuitRunsItsCallbackEndsTheLoopAndDropsLaterWork)
{
    CallRecorder recorder;
    Job job(recorder);
    _ThreadWithMessageQueueQT queue;
    queue.start(QThread::InheritPriority);
    queue.PostWork(job.Make(1));
    queue.PostQuit(job.Make(2));
    queue.PostWork(job.Make(3));

    ASSERT_TRUE(LvTest::SpinUntil([&] { return queue.GetThread()->isFinished(); }));
    queue.PostWork(job.Make(4));
    LvTest::SpinFor(30);
    EXPECT_EQ(recorder.Values(), (std::vector<int> { 1, 2 }));
}

TEST(ThreadsTest, DestroyingAQueueWaitsForTheRunningCallback)
{
    std::atomic<bool> started { false }, finished { false };
    Task task([&] {
        started = true;
        ZSystemUtility::SleepMilliseconds(50);
        finished = true;
    });
    auto queue = std::make_unique<_ThreadWithMessageQueueQT>();
    queue->start(QThread::InheritPriority);
    queue->PostWork(task.Make());
    ASSERT_TRUE(LvTest::SpinUntil([&] { return started.load(); }));
    queue.reset();
    EXPECT_TRUE(finished.load());
}

TEST(ThreadsTest, AdoptedMainThreadRunsPostedWorkAndIsNeverStopped)
{
    CallRecorder recorder;
    Job job(recorder);
    QThread otherThread;
    {
        _ThreadWithMessageQueueQT queue;
        queue.AdoptThread(nullptr);
        EXPECT_EQ(queue.GetThread(), nullptr);
        queue.AdoptThread(QThread::currentThread());
        queue.AdoptThread(&otherThread);
        EXPECT_EQ(queue.GetThread(), QThread::currentThread());
        EXPECT_EQ(_ThreadWithMessageQueueQT::GetCurrentThread(), &queue);

        queue.PostWork(job.Make(1));
        ASSERT_TRUE(LvTest::SpinUntil([&] { return recorder.Count() == 1; }));
        EXPECT_EQ(recorder.Calls()[0].thread, QThread::currentThread());
    }
    EXPECT_EQ(_ThreadWithMessageQueueQT::GetCurrentThread(), nullptr);
    // The main thread's loop still runs after its queue object is gone.
    _ThreadWithMessageQueueQT again;
    again.AdoptThread(QThread::currentThread());
    again.PostWork(job.Make(2));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return recorder.Count() == 2; }));
}

TEST_F(ThreadsWorkerTest, ResultsReachTheOwnerOnItsThreadInOrder)
{
    CallRecorder log;
    ResultOwner owner(log);
    std::unique_ptr<ZThreadCompletionCallback<int>> completion(owner.MakeCompletion());

    RunOnWorker([&] {
        for (int value = 1; value <= 5; ++value)
            completion->Invoke(value);
    });
    ASSERT_TRUE(LvTest::SpinUntil([&] { return log.Count() == 5; }));
    EXPECT_EQ(log.Values(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    for (const auto& call : log.Calls())
        EXPECT_EQ(call.thread, QThread::currentThread());
}

TEST_F(ThreadsWorkerTest, ReferenceResultsAreHandedOverWithoutCopy)
{
    ArgsOwner owner;
    ZThreadCompletionCallback<ZThreadCompletionArgs&> completion(
        new ZCallbackWithOutput1<ArgsOwner, ArgsOwner, ZThreadCompletionArgs&>(&owner, &ArgsOwner::OnArgs),
        new ZThreadMessenger(), false);
    SquareArgs result;
    RunOnWorker([&] {
        result.mValue = 49;
        completion.Invoke(result);
    });
    ASSERT_TRUE(LvTest::SpinUntil([&] { return !owner.mValues.empty(); }));
    EXPECT_EQ(owner.mValues, (std::vector<int> { 49 }));
    EXPECT_EQ(owner.mThread, QThread::currentThread());
}

TEST_F(ThreadsWorkerTest, ResultQueuedForADestroyedOwnerIsDropped)
{
    CallRecorder log;
    auto owner = std::make_unique<ResultOwner>(log);
    std::unique_ptr<ZThreadCompletionCallback<int>> completion(owner->MakeCompletion());
    RunOnWorker([&] { completion->Invoke(1); });

    // The result waits in the main thread's queue while the owner goes away.
    completion.reset();
    owner.reset();
    EXPECT_EQ(ZThreadMessengerManager::GetInstance()->GetCleanupListSize(), 1);

    EXPECT_TRUE(
        LvTest::SpinUntil([] { return ZThreadMessengerManager::GetInstance()->GetCleanupListSize() == 0; }));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ThreadsWorkerTest, OwnerDestroyedWhileAWorkerKeepsPostingNeverHearsAfterwards)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        CallRecorder log;
        auto owner = std::make_unique<ResultOwner>(log);
        std::unique_ptr<ZThreadCompletionCallback<int>> completion(owner->MakeCompletion());
        std::atomic<bool> stop { false };
        std::promise<void> stopped;
        Task producer([&] {
            for (int value = 0; !stop.load(); ++value)
                completion->Invoke(value);
            stopped.set_value();
        });
        mWorker.PostWork(producer.Make());

        ASSERT_TRUE(LvTest::SpinUntil([&] { return log.Count() >= 3; }));
        // Cancel the worker, wait for it, then destroy the owner while its
        // results are still queued.
        stop = true;
        stopped.get_future().wait();
        completion.reset();
        owner.reset();
        const size_t heard = log.Count();

        ASSERT_TRUE(LvTest::SpinUntil(
            [] { return ZThreadMessengerManager::GetInstance()->GetCleanupListSize() == 0; }));
        EXPECT_EQ(log.Count(), heard);
    }
}

TEST_F(ThreadsWorkerTest, CancelledMessengerOutlivesItsQueuedCallbackAndIsSweptAfter)
{
    // Block the worker so that the messenger's callback stays queued there.
    std::promise<void> gate;
    std::shared_future<void> gateOpen = gate.get_future().share();
    Task blocker([gateOpen] { gateOpen.wait(); });
    mWorker.PostWork(blocker.Make());

    CallRecorder recorder;
    Job job(recorder);
    auto* messenger = new ZThreadMessenger(&mWorker);
    messenger->PostWork(job.Make(1));
    EXPECT_EQ(messenger->GetQueuedCount(), 1);
    messenger->CancelWork();

    ZThreadMessengerManager* manager = ZThreadMessengerManager::GetInstance();
    LvTest::SpinFor(150);
    EXPECT_EQ(manager->GetCleanupListSize(), 1);
    EXPECT_EQ(messenger->GetQueuedCount(), 1);

    gate.set_value();
    EXPECT_TRUE(LvTest::SpinUntil([&] { return manager->GetCleanupListSize() == 0; }));
    EXPECT_EQ(recorder.Count(), 0u);
}

TEST_F(ThreadsWorkerTest, CallbackDiscardedUnrunReleasesItsCancelledMessenger)
{
    // A queue bound to a thread whose loop never runs: what is posted there
    // is discarded when the queue object goes away.
    QThread idleThread;
    auto idleQueue = std::make_unique<_ThreadWithMessageQueueQT>();
    idleQueue->AdoptThread(&idleThread);

    CallRecorder recorder;
    Job job(recorder);
    auto* messenger = new ZThreadMessenger(idleQueue.get());
    messenger->PostWork(job.Make(1));
    messenger->CancelWork();

    ZThreadMessengerManager* manager = ZThreadMessengerManager::GetInstance();
    LvTest::SpinFor(100);
    EXPECT_EQ(manager->GetCleanupListSize(), 1);

    idleQueue.reset();
    EXPECT_TRUE(LvTest::SpinUntil([&] { return manager->GetCleanupListSize() == 0; }));
    EXPECT_EQ(recorder.Count(), 0u);
}

TEST_F(ThreadsWorkerTest, ClonedCompletionCallbackHasItsOwnMessenger)
{
    CallRecorder log;
    ResultOwner owner(log);
    std::unique_ptr<ZThreadCompletionCallback<int>> completion(owner.MakeCompletion());
    std::unique_ptr<ZThreadCompletionCallback<int>> clone(completion->Clone());

    RunOnWorker([&] { clone->Invoke(1); });
    ASSERT_TRUE(LvTest::SpinUntil([&] { return log.Count() == 1; }));
    EXPECT_EQ(log.Calls()[0].thread, QThread::currentThread());

    clone.reset();
    RunOnWorker([&] { completion->Invoke(2); });
    ASSERT_TRUE(LvTest::SpinUntil([&] { return log.Count() == 2; }));
    EXPECT_EQ(log.Values(), (std::vector<int> { 1, 2 }));
}

TEST_F(ThreadsWorkerTest, WaitingWorkerResumesOnlyAfterTheOwnerHandledTheResult)
{
    CallRecorder log;
    ResultOwner owner(log);
    std::unique_ptr<ZThreadCompletionCallback<int>> completion(owner.MakeCompletion(true));
    std::atomic<int> handledWhenResumed { -1 };
    Task worker([&] {
        completion->Invoke(8);
        handledWhenResumed = static_cast<int>(log.Count());
    });
    mWorker.PostWork(worker.Make());

    ASSERT_TRUE(LvTest::SpinUntil([&] { return handledWhenResumed.load() != -1; }));
    EXPECT_EQ(handledWhenResumed.load(), 1);
    EXPECT_EQ(log.Values(), (std::vector<int> { 8 }));
}

TEST(ThreadsTest, OwnerThreadWithoutQueueHandlesResultsOnTheWorker)
{
    CallRecorder log;
    ResultOwner owner(log);
    // No message-queue object on the main thread here.
    std::unique_ptr<ZThreadCompletionCallback<int>> completion(owner.MakeCompletion());

    _ThreadWithMessageQueueQT worker;
    worker.start(QThread::InheritPriority);
    std::promise<void> done;
    Task task([&] {
        completion->Invoke(3);
        done.set_value();
    });
    worker.PostWork(task.Make());
    done.get_future().wait();

    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Calls()[0].thread, worker.GetThread());
}

// Blocking is for the rest of the run, so the test runs in a process of its own.
TEST(ThreadsTest, BlockedCleanupKeepsCancelledMessengersOutOfTheList)
{
    if (LvTest::RunInOwnProcess())
        return;
    ZThreadMessengerManager::HandleCleanup();
    auto* messenger = new ZThreadMessenger();
    messenger->CancelWork();
    EXPECT_TRUE(messenger->IsCancelled());
    EXPECT_EQ(ZThreadMessengerManager::GetInstance()->GetCleanupListSize(), 0);
    // Nobody reclaims it now.
    delete messenger;
}

} // namespace ThreadsTestNs
