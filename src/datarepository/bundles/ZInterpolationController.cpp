#include "datarepository/bundles/ZInterpolationController.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/log/ZAssert.h"
#include "base/threads/ZCallback.h"
#include "base/threads/ZCallback1V.h"
#include "base/threads/ZCallbackWithOutput1.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "base/threads/ZThreadMessenger.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "base/timers/ZSystemUtility.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/bundles/ZInterpolationHelper.h"
#include "datarepository/bundles/ZInterpolationWorker.h"
#include "datarepository/interfaces/IDataInfo.h"

#include <QThread>
#include <QVector>

#include <algorithm>

namespace ZInterpolationControllerNs {

using Error = ZData::DataError;
using TimerDelegate
    = ZTwoArgDelegate<ZInterpolationController, ZInterpolationController, ZTimer&, ZTimerElapsedEventArgs&>;
using DoneHandler = ZCallbackWithOutput1<ZInterpolationController, ZInterpolationController,
    InterpolationThreadCompletionArgs>;
using StartCall = ZCallback1V<ZInterpolationWorker, ZInterpolationWorker, InterpolationParameters>;

constexpr unsigned int kNoRow = 0xFFFFFFFFu;
constexpr unsigned int kBlockSize = ZInterpolationWorker::sBlockSize;

// Reads rows first..first+count-1 of both inputs; the pairs read are as many
// as the shorter read returned. False when a read fails.
bool ReadPairs(ZDataInput* xInput, ZDataInput* yInput, unsigned int first, unsigned int count,
    QVector<ZDataValue>& xs, QVector<ZDataValue>& ys, unsigned int& pairs)
{
    unsigned int xCount = count;
    unsigned int yCount = count;
    if (xInput->GetDataRangeAtIndex(first, xCount, xs) != Error::NoError
        || yInput->GetDataRangeAtIndex(first, yCount, ys) != Error::NoError)
        return false;
    pairs = std::min(
        { xCount, yCount, static_cast<unsigned int>(xs.size()), static_cast<unsigned int>(ys.size()) });
    return true;
}

// The last row whose x value is at or below v, searched among the x input's
// own values (they need not be the data set's independent values); rows
// whose value is unusable are passed over. kNoRow when there is none or a
// read fails.
unsigned int LastRowAtOrBelow(ZDataInput* xInput, const ZDataValue& v)
{
    unsigned int low = 0;
    unsigned int high = xInput->GetDataSize();
    // Usable rows before low are at or below v, usable rows from high on are above it.
    while (low < high) {
        const unsigned int middle = low + (high - low) / 2;
        unsigned int probe = middle;
        ZDataValue x;
        bool found = false;
        for (; probe < high; ++probe) {
            if (xInput->GetDataAtIndex(probe, x) != Error::NoError)
                return kNoRow;
            if (ZInterpolationHelper::IsUsablePoint(x)) {
                found = true;
                break;
            }
        }
        if (found && ZInterpolationHelper::Compare(x, v) <= 0)
            low = probe + 1;
        else
            high = middle;
    }
    return low == 0 ? kNoRow : low - 1;
}

} // namespace ZInterpolationControllerNs

ZInterpolationController::ZInterpolationController(Clock clock, int idleTickMs)
    : mClock(clock ? std::move(clock) : Clock(&ZSystemUtility::GetTickCountMilliseconds))
    , mIdleTimer(TimerRepeat::Repeating)
{
    mIdleTimer.SetInterval(idleTickMs);
    mIdleTimer.Elapsed.AddDelegate(
        ZInterpolationControllerNs::TimerDelegate(this, &ZInterpolationController::OnTimerElapsed));
    mIdleTimer.Start();
}

ZInterpolationController::~ZInterpolationController()
{
    mPendingParameters.reset();
    mIdleTimer.Stop();
    mIdleTimer.Elapsed.RemoveDelegate(
        ZInterpolationControllerNs::TimerDelegate(this, &ZInterpolationController::OnTimerElapsed));
    if (mWorkerThread) {
        mWorker->CancelThrough(mLastPassNumber);
        // Deleting the callback cancels its messenger: an answer already
        // posted to this thread but not handled yet is dropped.
        mWorker->SetCompletionCallback(nullptr);
        // Asks the thread to quit and waits for it without a time limit; a
        // running pass stops at its next row.
        mWorkerThread.reset();
    }
    mWorker.reset();
}

void ZInterpolationController::RequestListOfInterpolatedValues(
    ZData::InterpolationMethod::Enum method, ZDataInput* yInput, ZDataInput* xInput, const ZDataValue& value)
{
    using ZInterpolationControllerNs::Error;
    Z_ASSERT(ZAssert::IsMainThread());
    StopTimeoutTimer();
    ZData::ZInterpolatedValuesResultArgs args(Error::NoError, {}, method, value, false, false, false);
    if (!ZInterpolationHelper::IsValidRequestedValue(value) || !ZData::InterpolationMethod::IsValid(method)) {
        args.mError = Error::InvalidValue;
    } else if (!yInput || !yInput->IsConnectedToData()) {
        args.mError = Error::NoDataConnection;
    } else if (xInput && xInput->IsConnectedToData() && !xInput->HasBufferedStorage() && xInput->GetDataInfo()
        && xInput->GetDataInfo()->IsDependentDataSortedAscending()) {
        AnswerFromSortedData(args, yInput, xInput);
    } else {
        HandToWorker(method, yInput, xInput, value);
        return;
    }
    RaiseCompleted(args);
    StartTimeoutTimer();
}

void ZInterpolationController::AnswerFromSortedData(
    ZData::ZInterpolatedValuesResultArgs& args, ZDataInput* yInput, ZDataInput* xInput)
{
    using namespace ZInterpolationControllerNs;
    const ZDataValue& v = args.mRequestedValue;
    args.mError = Error::ValueNotFound;
    const unsigned int nearest = LastRowAtOrBelow(xInput, v);
    if (nearest == kNoRow)
        return;

    // Backward from the nearest row to the last usable pair, last block first.
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    ZDataValue x0, y0;
    unsigned int previousRow = kNoRow;
    unsigned int end = nearest + 1; // one past the block's last row
    while (end > 0 && previousRow == kNoRow) {
        const unsigned int first = end > kBlockSize ? end - kBlockSize : 0;
        unsigned int pairs = 0;
        if (!ReadPairs(xInput, yInput, first, end - first, xs, ys, pairs))
            return;
        for (unsigned int i = pairs; i-- > 0;) {
            const int at = static_cast<int>(i);
            if (ZInterpolationHelper::IsUsablePoint(xs.at(at))
                && ZInterpolationHelper::IsUsablePoint(ys.at(at))) {
                x0 = xs.at(at);
                y0 = ys.at(at);
                previousRow = first + i;
                break;
            }
        }
        end = first;
    }
    if (previousRow == kNoRow)
        return;

    args.mHasPrevious = previousRow > 0;
    if (ZInterpolationHelper::Compare(x0, v) == 0) {
        args.mValues = { y0 };
        args.mHasNext = previousRow + 1 < xInput->GetDataSize();
        args.mError = Error::NoError;
        return;
    }

    // Forward from the row after the nearest one to the first usable pair.
    const unsigned int rows = std::min(xInput->GetDataSize(), yInput->GetDataSize());
    for (unsigned int first = nearest + 1; first < rows;) {
        unsigned int pairs = 0;
        if (!ReadPairs(xInput, yInput, first, std::min(rows - first, kBlockSize), xs, ys, pairs)
            || pairs == 0)
            return;
        for (unsigned int i = 0; i < pairs; ++i) {
            const int at = static_cast<int>(i);
            if (ZInterpolationHelper::IsUsablePoint(xs.at(at))
                && ZInterpolationHelper::IsUsablePoint(ys.at(at))) {
                args.mValues
                    = { ZInterpolationHelper::Interpolate(args.mMethod, v, x0, xs.at(at), y0, ys.at(at)) };
                args.mHasNext = true;
                args.mError = Error::NoError;
                return;
            }
        }
        first += pairs;
    }
}

void ZInterpolationController::HandToWorker(
    ZData::InterpolationMethod::Enum method, ZDataInput* yInput, ZDataInput* xInput, const ZDataValue& value)
{
    if (!mWorkerThread)
        StartThread();
    if (!mPendingParameters)
        mPendingParameters.emplace();
    mPendingParameters->mMethod = method;
    mPendingParameters->mYInput = yInput;
    mPendingParameters->mXInput = xInput;
    mPendingParameters->mValue = value;
    mPendingParameters->mPassNumber = ++mLastPassNumber;
    // A pass still running stops without an answer; this one then runs.
    mWorker->Cancel();
    mWorkerThread->PostWork(ZCallback(new ZInterpolationControllerNs::StartCall(
        mWorker.get(), &ZInterpolationWorker::StartProcessing, *mPendingParameters)));
}

void ZInterpolationController::StartThread()
{
    if (mWorkerThread)
        return;
    mWorkerThread = std::make_unique<_ThreadWithMessageQueueQT>();
    mWorkerThread->start(QThread::InheritPriority);
    mWorker = std::make_unique<ZInterpolationWorker>();
    // Answers come back through a messenger of this (the main) thread,
    // without making the worker wait for them.
    mWorker->SetCompletionCallback(new ZInterpolationWorker::CompletionCallback(
        new ZInterpolationControllerNs::DoneHandler(this, &ZInterpolationController::OnDoneProcessing),
        new ZThreadMessenger(), false));
}

void ZInterpolationController::CancelInterpolation()
{
    mPendingParameters.reset();
    if (mWorker)
        mWorker->CancelThrough(mLastPassNumber);
    StartTimeoutTimer();
}

void ZInterpolationController::WaitForCancellation()
{
    if (mWorker)
        mWorker->WaitForCancelledPasses();
}

void ZInterpolationController::GetInterpolationParameters(InterpolationParameters& parameters) const
{
    if (mPendingParameters)
        parameters = *mPendingParameters;
}

void ZInterpolationController::StartTimeoutTimer()
{
    mDeadline = mClock() + sIdleTimeoutMs;
    mHasDeadline = true;
    mIdleTimer.Start();
}

void ZInterpolationController::StopTimeoutTimer()
{
    mHasDeadline = false;
    mIdleTimer.Stop();
}

void ZInterpolationController::SelfTerminate()
{
    RequestDeletionEvent.Fire(*this);
}

void ZInterpolationController::OnTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&)
{
    if (!mHasDeadline || mClock() < mDeadline)
        return;
    mHasDeadline = false;
    mIdleTimer.Stop();
    // A handler may delete this controller: nothing is touched afterwards.
    RequestDeletionEvent.Fire(*this);
}

void ZInterpolationController::OnDoneProcessing(InterpolationThreadCompletionArgs args)
{
    ZData::ZInterpolatedValuesResultArgs result(args.mError, args.mValues, args.mMethod, args.mRequestedValue,
        true, args.mHasPrevious, args.mHasNext);
    RaiseCompleted(result);
    StartTimeoutTimer();
}

void ZInterpolationController::RaiseCompleted(ZData::ZInterpolatedValuesResultArgs& args)
{
    CompletedEvent.Fire(*this, args);
}
