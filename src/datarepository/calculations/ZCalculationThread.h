#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <QThread>
#include <QVector>

#include <memory>

class ICalculationThreadOwner;
class QString;
class ZCalculationWorkOrder;
class ZDataPoint2D;
class ZDataSet;
class ZThreadCompletionArgs;

namespace ZCalculationSupport {
class ICalculationExpression;
} // namespace ZCalculationSupport

namespace ZData {
class IDataBundle;
class IDataBundlenD;
class ZDataChangedEventArgs;
class ZDataSetDeletedEventArgs;
} // namespace ZData

// Computes one calculated data set. The owner (on its own thread, the main
// thread) describes what changed in the calculation's inputs as work orders;
// the thread queues and merges them, evaluates the expression index by index
// on a worker thread and hands each finished order back to the owner's
// thread, where the results are written into the data set in one operation
// and the owner is told. The worker never touches the data set. An immediate
// thread does the same evaluation and writing on the calling thread, without
// a queue.
//
// Every evaluation of an expression holds that expression's evaluation lock,
// so that threads of several data sets of one calculation never evaluate it
// at once. An edit of the data set by anyone but this thread (a user's edit,
// a clear) wins over the results of every order made before it: those results
// are dropped where they would touch the edited rows.
//
// Owned by the calculation measurement, which deletes it before its bundle,
// expression or data set; deleting it stops the worker and waits for it.
class ZCalculationThread : public QThread, public ZEventHandlerHost
{
public:
    // The longest the worker sleeps before looking for new orders again.
    static constexpr unsigned long sPollIntervalMs = 250;
    // How long StopWorkerThread waits before it reports a late worker.
    static constexpr unsigned long sStopWaitMs = 5000;
    // Indices evaluated under one hold of the expression's evaluation lock.
    static constexpr unsigned int sEvaluationBlock = 4096;
    // Points a finished order writes per turn of the owner's event loop, so
    // that a long order never holds the owner's thread for long.
    static constexpr int sLandingSlice = 100000;

    // The name is not kept.
    ZCalculationThread(const QString& name, bool processImmediately, ICalculationThreadOwner* owner);
    ~ZCalculationThread() override;

    ZCalculationThread(const ZCalculationThread&) = delete;
    ZCalculationThread& operator=(const ZCalculationThread&) = delete;

    // False, changing nothing, while the worker runs (new orders then join
    // its queue). Otherwise keeps the four arguments and starts the worker
    // (unless immediate). None of them is owned. The worker keeps polling
    // while a data set the bundle reads is still being filled.
    bool StartWorkerThread(ZCalculationSupport::ICalculationExpression* expression,
        ZData::IDataBundlenD* bundle, const QVector<ZDataValue>& values, ZDataSet* set);
    // The same, with the inputs to watch given apart (null: none is being filled).
    bool StartWorkerThread(ZCalculationSupport::ICalculationExpression* expression,
        ZData::IDataBundlenD* bundle, ZData::IDataBundle* inputs, const QVector<ZDataValue>& values,
        ZDataSet* set);
    // Stops the worker and drops every queued and every finished but
    // unwritten order. Waits sStopWaitMs and answers whether the worker ended
    // within it; a later worker is then waited for without a limit (it stops
    // within one evaluation), so that nothing it reads is freed under it.
    bool StopWorkerThread(bool abort);

    void OnNewWorkOrder(ZData::DataValueChangeAction::Enum action, unsigned int start, unsigned int end,
        bool realigning, bool timerMode);
    // Replaces the single-value dependency values; a running order keeps the
    // values it started with.
    void RefreshDepenendencyDataSetValues(const QVector<ZDataValue>& values);

    bool GetCalcInProgress() const;
    void SetCalcInProgress(bool inProgress);
    // True when no input data set is still collecting or being filled.
    bool IsCalculationComplete();
    // True only while a finished realignment order is being written.
    bool IsApplyingRealignmentOrder() const;
    // Owner's thread: an order is queued, being evaluated, or finished but
    // not yet written. False once everything asked for has landed (or was
    // dropped), so that the data set can be worked on without a later write
    // moving under it.
    bool HasPendingWorkOrders() const;
    // Owner's thread: the rows first to last of the data set were changed by
    // someone else; called by the thread itself for every change the data
    // set announces that it did not make.
    void NotifyTargetDataSetEdited(unsigned int first, unsigned int last);

protected:
    void run() override;

private:
    void CalculateValues();
    void ProcessCurrentWorkOrder();
    // False when a stop request ended the evaluation (checkStop only).
    bool EvaluateWorkOrder(ZCalculationWorkOrder& order, bool checkStop);
    static void UpdateSingleWorkOrderValue(ZCalculationWorkOrder& order, const ZDataPoint2D& point);
    void SendCurrentWorkOrderToOutbox();
    void InvokeCompletionCallback();
    void OnCalculationCompletion(ZThreadCompletionArgs& args);
    void NotifyOutboxHasWorkOrder();
    unsigned int HandleCompletedWorkOrder(ZCalculationWorkOrder& order, ZDataSet* set);
    unsigned int ImmediatelyProcessWorkOrder(ZCalculationWorkOrder& order);
    unsigned int WriteWorkOrder(ZCalculationWorkOrder& order, ZDataSet& set);
    void LandNextSlice();
    void ReportWrittenWorkOrder(const ZCalculationWorkOrder& order, ZDataSet* set);
    // Whether an edit made after the order was made touches the rows it would
    // write from row `from` on.
    bool IsStale(const ZCalculationWorkOrder& order, unsigned int from) const;
    void ForgetEditsBefore(quint64 sequence);
    void StartWorker();
    void WatchTargetDataSet(ZDataSet* set);
    void OnTargetValuesChanged(ZDataSet& set, ZData::ZDataChangedEventArgs& args);
    void OnTargetCleared(ZDataSet& set, ZData::ZDataChangedEventArgs& args);
    void OnTargetDeleted(ZDataSet& set, ZData::ZDataSetDeletedEventArgs& args);

    class Private;
    std::unique_ptr<Private> d;
};
