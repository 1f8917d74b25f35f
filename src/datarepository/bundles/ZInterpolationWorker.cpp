#include "datarepository/bundles/ZInterpolationWorker.h"

#include "base/log/ZAssert.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/bundles/ZInterpolationHelper.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>

namespace ZInterpolationWorkerNs {

using Error = ZData::DataError;

// One usable point of the scan.
struct ScanPoint
{
    ZDataValue x;
    ZDataValue y;
};

} // namespace ZInterpolationWorkerNs

ZInterpolationWorker::ZInterpolationWorker() = default;

ZInterpolationWorker::~ZInterpolationWorker()
{
    QMutexLocker locker(&mCallbackMutex);
    mCompletionCallback.reset();
}

void ZInterpolationWorker::StartProcessing(InterpolationParameters parameters)
{
    if (mInPass) {
        // Posted while the running pass lets this thread handle its events:
        // running it here would clear the flag that stops the older pass and
        // mix both passes' results.
        mDeferred.push_back(parameters);
        return;
    }
    mInPass = true;
    RunPassUnlessDiscarded(parameters);
    while (!mDeferred.empty()) {
        const InterpolationParameters next = mDeferred.front();
        mDeferred.pop_front();
        RunPassUnlessDiscarded(next);
    }
    mInPass = false;
}

void ZInterpolationWorker::RunPassUnlessDiscarded(const InterpolationParameters& parameters)
{
    {
        QMutexLocker locker(&mDataMutex);
        if (parameters.mPassNumber <= mDiscardThrough)
            return;
        mRunningPass = parameters.mPassNumber;
    }
    InterpolationThreadCompletionArgs answer;
    const bool answered = RunPass(parameters, answer);
    if (answered)
        Deliver(answer);
    {
        QMutexLocker locker(&mDataMutex);
        mRunningPass = 0;
    }
    mPassEnded.wakeAll();
}

void ZInterpolationWorker::Reset()
{
    QMutexLocker locker(&mDataMutex);
    mResultValues.clear();
    mCancel = false;
}

void ZInterpolationWorker::Cancel()
{
    QMutexLocker locker(&mDataMutex);
    mCancel = true;
}

void ZInterpolationWorker::CancelThrough(quint64 lastPass)
{
    QMutexLocker locker(&mDataMutex);
    mCancel = true;
    mDiscardThrough = std::max(mDiscardThrough, lastPass);
}

void ZInterpolationWorker::WaitForCancelledPasses()
{
    Z_ASSERT(ZAssert::IsMainThread());
    QMutexLocker locker(&mDataMutex);
    while (mRunningPass != 0 && mRunningPass <= mDiscardThrough)
        mPassEnded.wait(&mDataMutex);
}

bool ZInterpolationWorker::IsPassCancelled(quint64 pass)
{
    QMutexLocker locker(&mDataMutex);
    return mCancel || pass <= mDiscardThrough;
}

void ZInterpolationWorker::AppendResult(const ZDataValue& value)
{
    QMutexLocker locker(&mDataMutex);
    mResultValues.append(value);
}

void ZInterpolationWorker::SetCompletionCallback(CompletionCallback* callback)
{
    Z_ASSERT(ZAssert::IsMainThread());
    QMutexLocker locker(&mCallbackMutex);
    if (callback == mCompletionCallback.get())
        return;
    mCompletionCallback.reset(callback);
}

void ZInterpolationWorker::Deliver(const InterpolationThreadCompletionArgs& answer)
{
    QMutexLocker locker(&mCallbackMutex);
    if (mCompletionCallback)
        mCompletionCallback->Invoke(answer);
}

bool ZInterpolationWorker::RunPass(
    const InterpolationParameters& parameters, InterpolationThreadCompletionArgs& answer)
{
    using namespace ZInterpolationWorkerNs;
    Reset();
    const ZDataValue& v = parameters.mValue;
    ZDataInput* yInput = parameters.mYInput;
    ZDataInput* xInput = parameters.mXInput;
    answer.mRequestedValue = v;
    answer.mMethod = parameters.mMethod;

    if (!ZInterpolationHelper::IsValidRequestedValue(v)
        || !ZData::InterpolationMethod::IsValid(parameters.mMethod)) {
        answer.mError = Error::InvalidValue;
        return true;
    }
    if (!yInput || !xInput || !yInput->IsConnectedToData() || !xInput->IsConnectedToData()) {
        answer.mError = Error::NoDataConnection;
        return true;
    }
    if (yInput->GetDataSize() == 0 || xInput->GetDataSize() == 0) {
        answer.mError = Error::NoError;
        return true;
    }

    // Every usable point is compared with its usable predecessor, which is
    // carried across block boundaries: a point at v gives its own y, a pair
    // strictly on either side of v gives the interpolated value.
    ScanPoint previous;
    bool havePrevious = false;
    bool below = false;
    bool above = false;
    unsigned int nextEventCheck = sEventCheckInterval;
    unsigned int first = 0;
    Error::Enum error = Error::NoError;
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    for (;;) {
        // Sizes are read anew for every block: rows appended meanwhile count.
        const unsigned int ySize = yInput->GetDataSize();
        const unsigned int xSize = xInput->GetDataSize();
        const unsigned int remaining
            = std::min(ySize > first ? ySize - first : 0u, xSize > first ? xSize - first : 0u);
        if (remaining == 0)
            break;
        unsigned int xCount = std::min(remaining, sBlockSize);
        unsigned int yCount = xCount;
        error = xInput->GetDataRangeAtIndex(first, xCount, xs);
        if (error == Error::NoError)
            error = yInput->GetDataRangeAtIndex(first, yCount, ys);
        if (error != Error::NoError)
            break;
        const unsigned int count = std::min(
            { xCount, yCount, static_cast<unsigned int>(xs.size()), static_cast<unsigned int>(ys.size()) });
        if (count == 0)
            break; // the rows went away meanwhile

        for (unsigned int i = 0; i < count; ++i) {
            const unsigned int row = first + i;
            if (row >= nextEventCheck) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                nextEventCheck = row + sEventCheckInterval;
            }
            if (IsPassCancelled(parameters.mPassNumber))
                return false;

            const ZDataValue& x = xs.at(static_cast<int>(i));
            const ZDataValue& y = ys.at(static_cast<int>(i));
            if (!ZInterpolationHelper::IsUsablePoint(x) || !ZInterpolationHelper::IsUsablePoint(y))
                continue;
            const int side = ZInterpolationHelper::Compare(x, v);
            if (side < 0)
                below = true;
            else if (side > 0)
                above = true;

            if (side == 0) {
                AppendResult(y);
            } else if (havePrevious) {
                const bool previousFirst = previous.x < x;
                const ZDataValue& low = previousFirst ? previous.x : x;
                const ZDataValue& high = previousFirst ? x : previous.x;
                if (ZInterpolationHelper::Compare(low, v) < 0 && ZInterpolationHelper::Compare(v, high) < 0)
                    AppendResult(ZInterpolationHelper::Interpolate(
                        parameters.mMethod, v, previous.x, x, previous.y, y));
            }
            previous.x = x;
            previous.y = y;
            havePrevious = true;
        }
        first += count;
    }

    if (IsPassCancelled(parameters.mPassNumber))
        return false;
    {
        QMutexLocker locker(&mDataMutex);
        answer.mValues = mResultValues;
    }
    if (error == Error::NoError && answer.mValues.isEmpty())
        error = Error::ValueNotFound;
    answer.mError = error;
    answer.mHasPrevious = below;
    answer.mHasNext = above;
    return true;
}
