#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/ZInterpolationParameters.h"
#include "datarepository/bundles/ZInterpolationResultArgs.h"

#include <QMutex>
#include <QVector>
#include <QWaitCondition>
#include <QtGlobal>

#include <deque>
#include <memory>

template<class Args> class ZThreadCompletionCallback;

// Finds, on the interpolation controller's worker thread, the values a y
// input takes wherever an x input reaches a requested value, scanning every
// row in blocks (the x data need not be sorted). Owned by the controller,
// which posts StartProcessing to the thread and receives each answer through
// the completion callback.
//
// Cancellation: a running pass checks for it at every row and then ends
// without an answer. CancelThrough also stops passes that are still queued,
// and WaitForCancelledPasses lets the caller wait until no cancelled pass is
// reading its inputs any more, so the inputs can be disconnected or deleted.
class ZInterpolationWorker
{
public:
    using CompletionCallback = ZThreadCompletionCallback<InterpolationThreadCompletionArgs>;

    // Rows read from each input at once.
    static constexpr unsigned int sBlockSize = 100000;
    // Rows between two points at which the thread's pending events run.
    static constexpr unsigned int sEventCheckInterval = 5000;

    ZInterpolationWorker();
    // The owner deletes the worker only after its thread has ended.
    ~ZInterpolationWorker();

    ZInterpolationWorker(const ZInterpolationWorker&) = delete;
    ZInterpolationWorker& operator=(const ZInterpolationWorker&) = delete;

    // Worker thread: one pass over the inputs, answered through the
    // completion callback unless cancelled. A request that arrives while a
    // pass lets its thread handle events runs after that pass.
    void StartProcessing(InterpolationParameters parameters);

    // Empties the result values and clears the cancel flag.
    void Reset();

    // Any thread: stops the pass now running at its next row (a pass that
    // starts later clears the flag and runs).
    void Cancel();
    // Any thread: stops the running pass as Cancel does, and every pass
    // numbered up to lastPass that has not started yet never runs.
    void CancelThrough(quint64 lastPass);
    // Main thread: blocks, without a time limit, until no pass numbered up to
    // the last CancelThrough is running. A pass checks at every row, so the
    // wait lasts at most one block read.
    void WaitForCancelledPasses();

    // Main thread: replaces the completion callback (deleting the current
    // one); the worker owns the callback it is given. Null removes it, and
    // answers are then dropped.
    void SetCompletionCallback(CompletionCallback* callback);

private:
    void RunPassUnlessDiscarded(const InterpolationParameters& parameters);
    // False when the pass was cancelled before it could answer.
    bool RunPass(const InterpolationParameters& parameters, InterpolationThreadCompletionArgs& answer);
    bool IsPassCancelled(quint64 pass);
    void AppendResult(const ZDataValue& value);
    void Deliver(const InterpolationThreadCompletionArgs& answer);

    // Guards the completion callback; held while an answer is handed over.
    QMutex mCallbackMutex;
    std::unique_ptr<CompletionCallback> mCompletionCallback;

    // Guards the fields below it.
    QMutex mDataMutex;
    QWaitCondition mPassEnded;
    bool mCancel = false;
    // Passes numbered up to this were cancelled for good.
    quint64 mDiscardThrough = 0;
    // The pass now running, 0 when none.
    quint64 mRunningPass = 0;
    QVector<ZDataValue> mResultValues;

    // Worker thread only: a pass is running, and the requests that arrived
    // while it let the thread handle its events.
    bool mInPass = false;
    std::deque<InterpolationParameters> mDeferred;
};
