#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZNullTypelist.h"
#include "base/timers/ZTimer.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/ZInterpolationMethod.h"
#include "datarepository/bundles/ZInterpolationParameters.h"
#include "datarepository/bundles/ZInterpolationResultArgs.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class ZDataInput;
class ZInterpolationWorker;
class _ThreadWithMessageQueueQT;

// Answers a data bundle's requests for the values a y input takes where an
// x input takes a given value. With x data sorted ascending it answers at
// once from the rows around the requested value; otherwise a worker on a
// thread of its own scans every row and the answer follows on the main
// thread. Either way the answer comes as CompletedEvent. A controller idle
// for 15 seconds after its last answer or cancellation raises
// RequestDeletionEvent; its owner (the bundle) then deletes it. Idle time is
// read from a clock given at construction (the system's monotonic tick count
// unless a test gives its own).
//
// Everything here runs on the main thread. The worker reads the request's
// inputs while a pass runs: before such an input is disconnected or deleted,
// the owner calls CancelInterpolation and then WaitForCancellation.
class ZInterpolationController : public ZEventHandlerHost
{
public:
    // Delay from falling idle to the deletion request, and the idle timer's tick.
    static constexpr quint64 sIdleTimeoutMs = 15000;
    static constexpr int sIdleTimerIntervalMs = 1000;

    // Milliseconds of a monotonic clock.
    using Clock = std::function<quint64()>;

    // A null clock reads the system's tick count; the idle timer looks at
    // the clock every idleTickMs.
    explicit ZInterpolationController(Clock clock = Clock(), int idleTickMs = sIdleTimerIntervalMs);
    // Cancels the worker's work, drops an answer not yet handled, and waits
    // for the worker thread to end without a time limit before freeing it.
    ~ZInterpolationController() override;

    ZInterpolationController(const ZInterpolationController&) = delete;
    ZInterpolationController& operator=(const ZInterpolationController&) = delete;

    // Raised with every answer.
    ZEvent<ZInterpolationController&, ZData::ZInterpolatedValuesResultArgs&> CompletedEvent;
    // Raised when the controller has been idle long enough to be deleted.
    ZEvent<ZInterpolationController&, ZNullTypelist> RequestDeletionEvent;

    // Answers at once, or hands the request to the worker. The x input must
    // be given; the y input may be null or unconnected (answered with
    // NoDataConnection).
    void RequestListOfInterpolatedValues(ZData::InterpolationMethod::Enum method, ZDataInput* yInput,
        ZDataInput* xInput, const ZDataValue& value);
    // Forgets the pending request and cancels every pass handed to the
    // worker so far (running or still queued). Does not wait.
    void CancelInterpolation();
    // Blocks until no cancelled pass reads its inputs any more (at most one
    // block read of the running pass). Call after CancelInterpolation and
    // before the request's inputs are disconnected or deleted.
    void WaitForCancellation();
    // Copies the pending request into parameters; unchanged when none.
    void GetInterpolationParameters(InterpolationParameters& parameters) const;

    void StartTimeoutTimer();
    void StopTimeoutTimer();
    // Raises RequestDeletionEvent at once.
    void SelfTerminate();

    // Handlers: the idle timer's tick, and the worker's answer arriving on
    // the main thread.
    void OnTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);
    void OnDoneProcessing(InterpolationThreadCompletionArgs args);

private:
    void StartThread();
    void HandToWorker(ZData::InterpolationMethod::Enum method, ZDataInput* yInput, ZDataInput* xInput,
        const ZDataValue& value);
    void AnswerFromSortedData(
        ZData::ZInterpolatedValuesResultArgs& args, ZDataInput* yInput, ZDataInput* xInput);
    void RaiseCompleted(ZData::ZInterpolatedValuesResultArgs& args);

    Clock mClock;
    // Started with the first request handed to the worker; the destructor
    // frees the thread first, then the worker it ran.
    std::unique_ptr<_ThreadWithMessageQueueQT> mWorkerThread;
    std::unique_ptr<ZInterpolationWorker> mWorker;
    // The request handed to the worker last, until answered or cancelled.
    std::optional<InterpolationParameters> mPendingParameters;
    // The number of the last pass handed to the worker.
    quint64 mLastPassNumber = 0;
    ZTimer mIdleTimer;
    // When to ask for deletion (on mClock); none while a request is
    // with the worker.
    bool mHasDeadline = false;
    quint64 mDeadline = 0;
};
