#include "datarepository/calculations/ZCalculationThread.h"

#include "base/application/ExperimentUID.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/threads/ZCallbackWithOutput1.h"
#include "base/threads/ZThreadCompletionArgs.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "base/threads/ZThreadMessenger.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "calculator/api/ICalculationExpression.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/bundles/IDataBundlenD.h"
#include "datarepository/calculations/ICalculationThreadOwner.h"
#include "datarepository/calculations/ZCalculationWorkOrder.h"
#include "datarepository/calculations/ZExpressionEvaluationLock.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace ZCalculationThreadNs {

using Callback = ZThreadCompletionCallback<ZThreadCompletionArgs&>;
using Handler = ZCallbackWithOutput1<ZCalculationThread, ZCalculationThread, ZThreadCompletionArgs&>;
using ChangedDelegate
    = ZTwoArgDelegate<ZCalculationThread, ZCalculationThread, ZDataSet&, ZData::ZDataChangedEventArgs&>;
using DeletedDelegate
    = ZTwoArgDelegate<ZCalculationThread, ZCalculationThread, ZDataSet&, ZData::ZDataSetDeletedEventArgs&>;

constexpr unsigned int NoEnd = std::numeric_limits<unsigned int>::max();
// Edits remembered at most; beyond it they are folded into one.
constexpr std::size_t MaxEdits = 64;

// The largest result an order is expected to hold: the owner cuts ranges at
// 500,000 indices and merges stop at 500,000 more.
constexpr quint64 MaxReserve = 1000001;

} // namespace ZCalculationThreadNs

class ZCalculationThread::Private
{
public:
    // ---- Completion notice: replaced, invoked and deleted under its mutex.
    QMutex callbackMutex;
    std::unique_ptr<ZCalculationThreadNs::Callback> completionCallback;
    // The notice carries nothing; it outlives the callback.
    ZThreadCompletionArgs noticeArgs;

    // ---- Worker state.
    std::atomic<bool> calcInProgress { false };
    // Set by the worker as it ends; the owner's thread then clears the data
    // set's live-update flag.
    std::atomic<bool> workerEnded { false };
    bool processImmediately = false;

    QMutex inboxMutex;
    // Wakes a worker that waits for orders (new order or stop).
    QWaitCondition inboxChanged;
    QList<ZCalculationWorkOrder> inbox;
    QMutex outboxMutex;
    QList<ZCalculationWorkOrder> outbox;
    // Used by the worker only.
    ZCalculationWorkOrder currentWorkOrder;
    // Set under the inbox lock as the worker takes an order, cleared (under
    // the outbox lock) as it enters the outbox, or once it is dropped.
    std::atomic<bool> evaluating { false };

    // ---- Set on the owner's thread while no worker runs; read by the worker.
    ICalculationThreadOwner* threadOwner = nullptr;
    ZCalculationSupport::ICalculationExpression* evaluatedExpression = nullptr;
    std::shared_ptr<QMutex> expressionLock;
    ZData::IDataBundlenD* calculationBundle = nullptr;
    ZData::IDataBundle* inputBundle = nullptr;
    ZDataSet* targetDataSet = nullptr;
    ExperimentUID targetDataSetID;

    // Replaced by the owner at any time; each order copies them at its start.
    QMutex valuesMutex;
    QVector<ZDataValue> dependencyDataSetValues;

    // ---- Owner's thread only.
    bool applyingRealignmentOrder = false;
    // Set while this thread writes into the data set, so its own changes
    // are not taken for edits.
    bool writingResults = false;
    // StopWorkerThread was called and no StartWorkerThread since: orders wait.
    bool stopped = false;
    quint64 lastSequence = 0;
    struct Edit
    {
        // The last order made before the edit.
        quint64 sequence;
        unsigned int first;
        unsigned int last;
    };
    std::vector<Edit> edits;
    ZDataSet* watchedDataSet = nullptr;
    // A long finished order being written slice by slice.
    struct Landing
    {
        ZCalculationWorkOrder order;
        int written = 0;
    };
    std::unique_ptr<Landing> landing;
    // The creating thread runs a message queue: long orders land in slices.
    bool ownerHasQueue = false;
};

ZCalculationThread::ZCalculationThread(
    const QString&, bool processImmediately, ICalculationThreadOwner* owner)
    : d(std::make_unique<Private>())
{
    d->processImmediately = processImmediately;
    d->threadOwner = owner;
    d->ownerHasQueue = _ThreadWithMessageQueueQT::GetCurrentThread() != nullptr;
    // Notices are posted to the creating thread's queue; the worker never
    // waits for them.
    d->completionCallback = std::make_unique<ZCalculationThreadNs::Callback>(
        new ZCalculationThreadNs::Handler(this, &ZCalculationThread::OnCalculationCompletion),
        new ZThreadMessenger(), false);
}

ZCalculationThread::~ZCalculationThread()
{
    StopWorkerThread(false);
    {
        // Also cancels a notice still queued on the owner's thread.
        QMutexLocker locker(&d->callbackMutex);
        d->completionCallback.reset();
    }
    WatchTargetDataSet(nullptr);
}

bool ZCalculationThread::StartWorkerThread(ZCalculationSupport::ICalculationExpression* expression,
    ZData::IDataBundlenD* bundle, const QVector<ZDataValue>& values, ZDataSet* set)
{
    // The calculation bundle is also the inputs the worker watches.
    return StartWorkerThread(expression, bundle, bundle, values, set);
}

bool ZCalculationThread::StartWorkerThread(ZCalculationSupport::ICalculationExpression* expression,
    ZData::IDataBundlenD* bundle, ZData::IDataBundle* inputs, const QVector<ZDataValue>& values,
    ZDataSet* set)
{
    if (GetCalcInProgress())
        return false;
    // A worker that has just decided to end may still be leaving run().
    if (isRunning())
        wait();
    if (d->evaluatedExpression != expression || !d->expressionLock)
        d->expressionLock = ZExpressionEvaluationLock::ForExpression(expression);
    d->evaluatedExpression = expression;
    d->calculationBundle = bundle;
    d->inputBundle = inputs;
    {
        QMutexLocker locker(&d->valuesMutex);
        d->dependencyDataSetValues = values;
    }
    d->targetDataSet = set;
    d->targetDataSetID = set ? set->GetDataSetID() : ExperimentUID();
    WatchTargetDataSet(set);
    d->stopped = false;
    if (!d->processImmediately)
        StartWorker();
    return true;
}

void ZCalculationThread::StartWorker()
{
    if (isRunning())
        wait();
    // Set before the start so that a second StartWorkerThread refuses at once.
    d->calcInProgress = true;
    d->workerEnded = false;
    start(QThread::InheritPriority);
}

bool ZCalculationThread::StopWorkerThread(bool)
{
    SetCalcInProgress(false);
    {
        QMutexLocker locker(&d->inboxMutex);
        d->inboxChanged.wakeAll();
    }
    bool endedInTime = true;
    if (isRunning()) {
        endedInTime = wait(sStopWaitMs);
        if (!endedInTime) {
            // It checks the stop request after every evaluation: one
            // evaluation took longer than the wait. Freeing what it reads now
            // would pull it from under the worker.
            qCWarning(lcDataRepository) << "Calculation worker did not stop within" << sStopWaitMs
                                        << "ms; waiting for its current evaluation to end";
            wait();
        }
    }
    {
        QMutexLocker locker(&d->inboxMutex);
        d->inbox.clear();
    }
    {
        QMutexLocker locker(&d->outboxMutex);
        d->outbox.clear();
    }
    d->landing.reset();
    d->stopped = true;
    return endedInTime;
}

void ZCalculationThread::OnNewWorkOrder(ZData::DataValueChangeAction::Enum action, unsigned int start,
    unsigned int end, bool realigning, bool timerMode)
{
    ZCalculationWorkOrder order(action, start, end, realigning, timerMode);
    order.mSequence = ++d->lastSequence;
    if (d->processImmediately) {
        ImmediatelyProcessWorkOrder(order);
        return;
    }
    bool restart = false;
    {
        QMutexLocker locker(&d->inboxMutex);
        if (d->inbox.isEmpty() || !d->inbox.last().MergeWorkOrderIfPossible(order))
            d->inbox.append(order);
        d->inboxChanged.wakeAll();
        // The worker decides to end under this lock: a worker that ended
        // after the owner's StartWorkerThread would leave the order queued.
        restart = !d->calcInProgress && !d->stopped && d->evaluatedExpression;
    }
    if (restart)
        StartWorker();
}

void ZCalculationThread::RefreshDepenendencyDataSetValues(const QVector<ZDataValue>& values)
{
    QMutexLocker locker(&d->valuesMutex);
    d->dependencyDataSetValues = values;
}

bool ZCalculationThread::GetCalcInProgress() const
{
    return d->calcInProgress.load();
}

void ZCalculationThread::SetCalcInProgress(bool inProgress)
{
    d->calcInProgress = inProgress;
}

bool ZCalculationThread::IsCalculationComplete()
{
    ZData::IDataBundle* inputs = d->inputBundle;
    if (!inputs)
        return true;
    const unsigned int count = inputs->GetNumberOfInputs();
    for (unsigned int input = 0; input < count; ++input) {
        ZData::IDataInfo* info = inputs->GetInputDataInfo(input);
        if (info && (info->IsCollectingData() || info->IsUpdatingData()))
            return false;
    }
    return true;
}

bool ZCalculationThread::IsApplyingRealignmentOrder() const
{
    return d->applyingRealignmentOrder;
}

bool ZCalculationThread::HasPendingWorkOrders() const
{
    if (d->landing)
        return true;
    {
        // Taking an order and marking it evaluated happen under this lock:
        // an order is always seen in one of the two places.
        QMutexLocker locker(&d->inboxMutex);
        if (!d->inbox.isEmpty() || d->evaluating)
            return true;
    }
    // A finished order reaches the outbox before its evaluation mark is cleared.
    QMutexLocker locker(&d->outboxMutex);
    return !d->outbox.isEmpty();
}

void ZCalculationThread::run()
{
    CalculateValues();
}

void ZCalculationThread::CalculateValues()
{
    // The in-progress flag was set by StartWorker, before the start, so that
    // a stop asked before this point is not undone here.
    for (;;) {
        bool haveOrder = false;
        {
            QMutexLocker locker(&d->inboxMutex);
            if (d->inbox.isEmpty() && d->calcInProgress) {
                d->inboxChanged.wait(&d->inboxMutex, sPollIntervalMs);
                if (d->inbox.isEmpty() && IsCalculationComplete()) {
                    d->calcInProgress = false;
                    break;
                }
            }
            if (!d->inbox.isEmpty() && d->calcInProgress) {
                d->currentWorkOrder = d->inbox.takeFirst();
                d->evaluating = true;
                haveOrder = true;
            }
        }
        if (haveOrder) {
            ProcessCurrentWorkOrder();
            d->evaluating = false;
        }
        if (!d->calcInProgress)
            break;
    }
    // The owner's thread clears the data set's live-update flag.
    d->workerEnded = true;
    InvokeCompletionCallback();
}

void ZCalculationThread::ProcessCurrentWorkOrder()
{
    ZCalculationWorkOrder& order = d->currentWorkOrder;
    switch (order.mAction) {
    case ZData::DataValueChangeAction::Deleted:
    case ZData::DataValueChangeAction::Attribute_Preview:
        SendCurrentWorkOrderToOutbox();
        return;
    case ZData::DataValueChangeAction::Appended:
    case ZData::DataValueChangeAction::Inserted:
    case ZData::DataValueChangeAction::Modified:
        if (order.mStartIndex > order.mEndIndex || EvaluateWorkOrder(order, true))
            SendCurrentWorkOrderToOutbox();
        return;
    default:
        // Changes no data: dropped without notice.
        return;
    }
}

bool ZCalculationThread::EvaluateWorkOrder(ZCalculationWorkOrder& order, bool checkStop)
{
    if (order.mStartIndex > order.mEndIndex || !d->evaluatedExpression)
        return true;
    QVector<ZDataValue> values;
    {
        QMutexLocker locker(&d->valuesMutex);
        values = d->dependencyDataSetValues;
    }
    const quint64 first = order.mStartIndex;
    const quint64 last = order.mEndIndex;
    const int reserve = int(qMin(last - first + 1, ZCalculationThreadNs::MaxReserve));
    order.mIndependentValues.reserve(reserve);
    order.mDependentValues.reserve(reserve);
    QMutex* lock = d->expressionLock.get();
    quint64 index = first;
    while (index <= last) {
        // One hold of the expression's lock per block, so that another data
        // set's thread gets its turn and a stop is seen at once.
        QMutexLocker locker(lock);
        const quint64 blockEnd = qMin(last, index + sEvaluationBlock - 1);
        for (; index <= blockEnd; ++index) {
            ZDataPoint2D point;
            const int32_t answer = d->evaluatedExpression->OnEvaluate(
                d->targetDataSetID, unsigned(index), d->calculationBundle, &values, order.mTimerMode, point);
            if (answer == 0) {
                order.mIndependentValues.append(point.x);
                order.mDependentValues.append(point.y);
            } else if (answer == 2) {
                UpdateSingleWorkOrderValue(order, point);
            } else if (answer >= 3) {
                // Nothing further for this order; what was computed is kept.
                return true;
            }
            if (checkStop && !d->calcInProgress.load(std::memory_order_relaxed))
                return false;
        }
    }
    return true;
}

void ZCalculationThread::UpdateSingleWorkOrderValue(ZCalculationWorkOrder& order, const ZDataPoint2D& point)
{
    if (order.mIndependentValues.isEmpty() || order.mDependentValues.isEmpty()) {
        order.mIndependentValues = { point.x };
        order.mDependentValues = { point.y };
    } else {
        order.mIndependentValues[0] = point.x;
        order.mDependentValues[0] = point.y;
        order.mIndependentValues.resize(1);
        order.mDependentValues.resize(1);
    }
    order.mSingleValue = true;
}

void ZCalculationThread::SendCurrentWorkOrderToOutbox()
{
    {
        // Cleared with the hand-over, before the owner hears of it: the
        // owner asked on landing sees no order in flight.
        QMutexLocker locker(&d->outboxMutex);
        d->outbox.append(d->currentWorkOrder);
        d->evaluating = false;
    }
    d->currentWorkOrder = ZCalculationWorkOrder();
    InvokeCompletionCallback();
}

void ZCalculationThread::InvokeCompletionCallback()
{
    QMutexLocker locker(&d->callbackMutex);
    if (d->completionCallback)
        d->completionCallback->Invoke(d->noticeArgs);
}

void ZCalculationThread::OnCalculationCompletion(ZThreadCompletionArgs&)
{
    NotifyOutboxHasWorkOrder();
    if (d->workerEnded.exchange(false) && !d->calcInProgress && d->targetDataSet)
        d->targetDataSet->SetUpdatingData(false);
}

void ZCalculationThread::NotifyOutboxHasWorkOrder()
{
    // A notice that arrives while a long order lands continues it; the
    // order's own continuation takes the next order in its place.
    if (d->landing) {
        LandNextSlice();
        return;
    }
    ZCalculationWorkOrder order;
    {
        QMutexLocker locker(&d->outboxMutex);
        if (d->outbox.isEmpty())
            return;
        order = d->outbox.takeFirst();
    }
    if (!d->targetDataSet)
        return;
    using Action = ZData::DataValueChangeAction;
    const bool sliced = d->ownerHasQueue && !order.mSingleValue
        && (order.mAction == Action::Appended || order.mAction == Action::Inserted
            || order.mAction == Action::Modified)
        && order.mDependentValues.size() > sLandingSlice
        && order.mIndependentValues.size() == order.mDependentValues.size();
    if (!sliced) {
        HandleCompletedWorkOrder(order, d->targetDataSet);
        return;
    }
    d->landing = std::make_unique<Private::Landing>();
    d->landing->order = std::move(order);
    LandNextSlice();
}

void ZCalculationThread::LandNextSlice()
{
    using Action = ZData::DataValueChangeAction;
    Private::Landing& landing = *d->landing;
    ZCalculationWorkOrder& order = landing.order;
    ZDataSet* set = d->targetDataSet;
    const unsigned int from = order.mStartIndex + unsigned(landing.written);
    if (!set || IsStale(order, from)) {
        qCDebug(lcDataRepository) << "Calculation results for rows" << from << "to" << order.mEndIndex
                                  << "dropped: the data set was edited after they were asked";
        d->landing.reset();
        return;
    }
    const int total = order.mDependentValues.size();
    const int count = qMin(sLandingSlice, total - landing.written);
    const bool last = landing.written + count >= total;
    // Only the last slice may remove the points after the order's range.
    bool truncate = false;
    if (last && order.mAction == Action::Appended)
        truncate = true;
    else if (last && order.mAction == Action::Modified)
        truncate
            = order.mRealigning && !(order.mDependentValues.last().GetAttributes() & ZDataValue::Preview);

    d->applyingRealignmentOrder = order.mRealigning;
    d->writingResults = true;
    const unsigned int error
        = set->_ModifyDataRangeAtIndex(from, order.mIndependentValues.mid(landing.written, count),
            order.mDependentValues.mid(landing.written, count), truncate, true);
    d->writingResults = false;
    d->applyingRealignmentOrder = false;
    if (error != ZData::DataError::NoError)
        qCWarning(lcDataRepository) << "Calculated rows" << from << "to" << from + unsigned(count) - 1
                                    << "could not be written, error" << error;

    if (!last) {
        landing.written += count;
        // The rest lands on a later turn of the owner's event loop; a deleted
        // thread drops the call.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (d->landing)
                    LandNextSlice();
            },
            Qt::QueuedConnection);
        return;
    }
    const ZCalculationWorkOrder written = std::move(order);
    d->landing.reset();
    ForgetEditsBefore(written.mSequence);
    ReportWrittenWorkOrder(written, set);
}

unsigned int ZCalculationThread::ImmediatelyProcessWorkOrder(ZCalculationWorkOrder& order)
{
    switch (order.mAction) {
    case ZData::DataValueChangeAction::Appended:
    case ZData::DataValueChangeAction::Inserted:
    case ZData::DataValueChangeAction::Modified:
        EvaluateWorkOrder(order, false);
        break;
    default:
        break;
    }
    return d->targetDataSet ? HandleCompletedWorkOrder(order, d->targetDataSet) : 0;
}

unsigned int ZCalculationThread::HandleCompletedWorkOrder(ZCalculationWorkOrder& order, ZDataSet* set)
{
    if (!set)
        return ZData::DataError::NoError;
    // Edits made after the order was made win; their rows keep the edit.
    if (IsStale(order, order.mSingleValue ? 0u : order.mStartIndex)) {
        qCDebug(lcDataRepository) << "Calculation results for rows" << order.mStartIndex << "to"
                                  << order.mEndIndex
                                  << "dropped: the data set was edited after they were asked";
        return ZData::DataError::NoError;
    }
    ForgetEditsBefore(order.mSequence);

    d->applyingRealignmentOrder = order.mRealigning;
    d->writingResults = true;
    const unsigned int error = WriteWorkOrder(order, *set);
    d->writingResults = false;
    d->applyingRealignmentOrder = false;
    ReportWrittenWorkOrder(order, set);
    return error;
}

void ZCalculationThread::ReportWrittenWorkOrder(const ZCalculationWorkOrder& order, ZDataSet* set)
{
    if (d->threadOwner
        && d->threadOwner->OnWorkOrderCompleted(
            d->calculationBundle, set, order.mStartIndex, order.mEndIndex))
        d->threadOwner = nullptr;
}

void ZCalculationThread::ForgetEditsBefore(quint64 sequence)
{
    // Orders are written in the order they were made: no order still to come
    // is older than an edit made before this one.
    auto& edits = d->edits;
    edits.erase(std::remove_if(edits.begin(), edits.end(),
                    [sequence](const Private::Edit& edit) { return edit.sequence < sequence; }),
        edits.end());
}

unsigned int ZCalculationThread::WriteWorkOrder(ZCalculationWorkOrder& order, ZDataSet& set)
{
    using Action = ZData::DataValueChangeAction;
    if (order.mSingleValue && order.mAction != Action::Deleted)
        return set._ModifyDataRangeAtIndex(0, order.mIndependentValues, order.mDependentValues, true, true);
    switch (order.mAction) {
    case Action::Appended:
        return set._ModifyDataRangeAtIndex(
            order.mStartIndex, order.mIndependentValues, order.mDependentValues, true, true);
    case Action::Inserted:
        return set._ModifyDataRangeAtIndex(
            order.mStartIndex, order.mIndependentValues, order.mDependentValues, false, true);
    case Action::Modified: {
        // A realignment that ends on kept (not preview) data replaces
        // everything after it.
        const bool truncate = order.mRealigning
            && (order.mDependentValues.isEmpty()
                || !(order.mDependentValues.last().GetAttributes() & ZDataValue::Preview));
        return set._ModifyDataRangeAtIndex(
            order.mStartIndex, order.mIndependentValues, order.mDependentValues, truncate, true);
    }
    case Action::Deleted: {
        ExperimentUID noTransaction;
        return set._DeleteDataRange(noTransaction, order.mStartIndex, order.mEndIndex, false, true, false);
    }
    case Action::Attribute_Preview:
        set.ClearAllPreviewAttributes();
        return ZData::DataError::NoError;
    default:
        return ZData::DataError::NoError;
    }
}

bool ZCalculationThread::IsStale(const ZCalculationWorkOrder& order, unsigned int from) const
{
    using Action = ZData::DataValueChangeAction;
    if (d->edits.empty() || order.mAction == Action::Attribute_Preview)
        return false;
    // The rows the write would change: appends, deletions, single values
    // and truncating writes reach to the end of the data set.
    unsigned int writeEnd = ZCalculationThreadNs::NoEnd;
    if (!order.mSingleValue && (order.mAction == Action::Inserted || order.mAction == Action::Modified)) {
        const quint64 written = quint64(order.mStartIndex) + quint64(order.mDependentValues.size());
        writeEnd
            = unsigned(qMin<quint64>(qMax<quint64>(order.mEndIndex, written), ZCalculationThreadNs::NoEnd));
        if (order.mAction == Action::Modified && order.mRealigning)
            writeEnd = ZCalculationThreadNs::NoEnd;
    }
    const unsigned int writeStart = from;
    for (const Private::Edit& edit : d->edits) {
        if (order.mSequence <= edit.sequence && edit.first <= writeEnd && edit.last >= writeStart)
            return true;
    }
    return false;
}

void ZCalculationThread::NotifyTargetDataSetEdited(unsigned int first, unsigned int last)
{
    auto& edits = d->edits;
    edits.push_back({ d->lastSequence, qMin(first, last), qMax(first, last) });
    if (edits.size() > ZCalculationThreadNs::MaxEdits) {
        // Fold into one edit over every row any of them touched.
        Private::Edit folded = edits.front();
        for (const Private::Edit& edit : edits) {
            folded.sequence = qMax(folded.sequence, edit.sequence);
            folded.first = qMin(folded.first, edit.first);
            folded.last = qMax(folded.last, edit.last);
        }
        edits.assign(1, folded);
    }
}

void ZCalculationThread::WatchTargetDataSet(ZDataSet* set)
{
    using ZCalculationThreadNs::ChangedDelegate;
    if (set == d->watchedDataSet)
        return;
    if (d->watchedDataSet) {
        d->watchedDataSet->DataSetValuesChanged.RemoveDelegate(
            ChangedDelegate(this, &ZCalculationThread::OnTargetValuesChanged));
        d->watchedDataSet->DataSetCleared.RemoveDelegate(
            ChangedDelegate(this, &ZCalculationThread::OnTargetCleared));
        d->watchedDataSet->DataSetDeleted.RemoveDelegate(
            ZCalculationThreadNs::DeletedDelegate(this, &ZCalculationThread::OnTargetDeleted));
    }
    d->watchedDataSet = set;
    d->edits.clear();
    if (set) {
        set->DataSetValuesChanged.AddDelegate(
            ChangedDelegate(this, &ZCalculationThread::OnTargetValuesChanged));
        set->DataSetCleared.AddDelegate(ChangedDelegate(this, &ZCalculationThread::OnTargetCleared));
        set->DataSetDeleted.AddDelegate(
            ZCalculationThreadNs::DeletedDelegate(this, &ZCalculationThread::OnTargetDeleted));
    }
}

void ZCalculationThread::OnTargetValuesChanged(ZDataSet&, ZData::ZDataChangedEventArgs& args)
{
    using Action = ZData::DataValueChangeAction;
    if (d->writingResults)
        return;
    switch (args.mAction) {
    case Action::Appended:
    case Action::Inserted:
    case Action::Modified:
        NotifyTargetDataSetEdited(args.mFirstIndex, args.mLastIndex);
        break;
    case Action::Deleted:
        // Later rows moved up: every row from the first deleted one on.
        NotifyTargetDataSetEdited(args.mFirstIndex, ZCalculationThreadNs::NoEnd);
        break;
    default:
        break;
    }
}

void ZCalculationThread::OnTargetCleared(ZDataSet&, ZData::ZDataChangedEventArgs&)
{
    if (!d->writingResults)
        NotifyTargetDataSetEdited(0, ZCalculationThreadNs::NoEnd);
}

void ZCalculationThread::OnTargetDeleted(ZDataSet& set, ZData::ZDataSetDeletedEventArgs&)
{
    // The set is being destroyed: results still to land have nowhere to go.
    // The worker never reads the set, so it may finish its order.
    if (&set == d->targetDataSet) {
        d->landing.reset();
        d->targetDataSet = nullptr;
    }
    if (&set == d->watchedDataSet) {
        d->watchedDataSet = nullptr;
        d->edits.clear();
    }
}
