#include "datarepository/bundles/ZNearestDataPointThread.h"

#include "base/numeric/ZDoubleHelper.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/bundles/IDataBundle2D.h"

#include <QMutexLocker>

#include <cmath>
#include <limits>

namespace ZNearestDataPointThreadNs {

constexpr double Largest = std::numeric_limits<double>::max();

} // namespace ZNearestDataPointThreadNs

ZNearestDataPointThread::ZNearestDataPointThread() = default;

ZNearestDataPointThread::~ZNearestDataPointThread()
{
    Stop();
    // No time limit: the loop looks at the stop flag often, and nothing it
    // reads may go before it has finished.
    wait();
    SetCompletionCallback(nullptr);
}

void ZNearestDataPointThread::SetBundle(ZData::IDataBundle2D* bundle)
{
    QMutexLocker lock(&mRequestMutex);
    mBundle = bundle;
}

ZData::IDataBundle2D* ZNearestDataPointThread::GetBundle() const
{
    QMutexLocker lock(&mRequestMutex);
    return mBundle;
}

ZNearestDataPointThread::Request ZNearestDataPointThread::GetRequest() const
{
    QMutexLocker lock(&mRequestMutex);
    return mRequest;
}

void ZNearestDataPointThread::DoFindNearestDataPoint(
    double x, double y, double scaleX, double scaleY, bool flag)
{
    QMutexLocker lock(&mRequestMutex);
    mRequest = Request { x, y, scaleX, scaleY, flag };
    mInterrupt.store(false);
    mStop.store(false);
    ++mRequested;
    mWake.wakeAll();
}

void ZNearestDataPointThread::Stop()
{
    QMutexLocker lock(&mRequestMutex);
    mStop.store(true);
    mWake.wakeAll();
}

void ZNearestDataPointThread::SetCompletionCallback(CompletionCallback* callback)
{
    std::unique_ptr<CompletionCallback> old;
    {
        QMutexLocker lock(&mCallbackMutex);
        old = std::move(mCallback);
        mCallback.reset(callback);
    }
    // Deleted outside the lock; deleting it drops answers still queued.
}

void ZNearestDataPointThread::Report(const NearestDataPointFoundArgs& args)
{
    QMutexLocker lock(&mCallbackMutex);
    if (mCallback)
        mCallback->Invoke(args);
}

void ZNearestDataPointThread::PauseBetweenSlices()
{
    QMutexLocker lock(&mRequestMutex);
    if (!mStop.load())
        mWake.wait(&mRequestMutex, sPauseMs);
}

void ZNearestDataPointThread::run()
{
    for (;;) {
        {
            QMutexLocker lock(&mRequestMutex);
            while (!mStop.load() && mRequested == mStarted && !mRetry.load())
                mWake.wait(&mRequestMutex);
            if (mStop.load())
                return;
            mStarted = mRequested;
        }
        const bool retrying = mRetry.exchange(false);
        if (retrying)
            QThread::msleep(sPauseMs);
        if (mStop.load())
            return;
        if (GetBundle())
            CalculateNearestDataPoint();
    }
}

void ZNearestDataPointThread::ScanSlice(const ZDataValue* xv, const ZDataValue* yv, unsigned int first,
    unsigned int count, const Request& request, bool trackExtremes, Best& best)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Kept in locals so that the loop runs in registers.
    double bestDistance = best.mDistance;
    int bestIndex = -1;
    double smallest = best.mSmallestX;
    double largest = best.mLargestX;
    for (unsigned int i = 0; i < count; ++i) {
        const quint32 xFlags = xv[i].GetFlags();
        const quint32 yFlags = yv[i].GetFlags();
        // An imaginary value has no place on the graph: NaN, which no
        // comparison below lets through.
        const double px
            = (xFlags & ZDataValue::KindMask) == ZDataValue::ImaginaryKind ? nan : xv[i].GetNumber();
        const double py
            = (yFlags & ZDataValue::KindMask) == ZDataValue::ImaginaryKind ? nan : yv[i].GetNumber();
        // Excluded rows count for the extremes of x.
        smallest = px < smallest ? px : smallest;
        largest = px > largest ? px : largest;
        const double dx = (request.mX - px) * request.mScaleX;
        const double dy = (request.mY - py) * request.mScaleY;
        const double d = dx * dx + dy * dy;
        if (d < bestDistance && ((xFlags | yFlags) & ZDataValue::Excluded) == 0) {
            bestDistance = d;
            bestIndex = int(i);
        }
    }
    if (trackExtremes) {
        best.mSmallestX = smallest;
        best.mLargestX = largest;
    }
    if (bestIndex >= 0) {
        best.mDistance = bestDistance;
        best.mIndex = int(first) + bestIndex;
        best.mX = xv[bestIndex].GetNumber();
        best.mY = yv[bestIndex].GetNumber();
        best.mFound = true;
    }
}

void ZNearestDataPointThread::CalculateNearestDataPoint()
{
    using namespace ZNearestDataPointThreadNs;
    ZData::IDataBundle2D* bundle = GetBundle();
    Request request = GetRequest();
    NearestDataPointFoundArgs report = mStored;
    report.mFlag = request.mFlag;
    report.mFound = report.mHasSmallerX = report.mHasLargerX = false;
    if (!bundle) {
        Report(report);
        return;
    }
    unsigned int n = bundle->GetAlignedDataSize();
    if (n == std::numeric_limits<unsigned int>::max())
        return;
    if (request.mFlag || MustEndWithoutReport())
        return;

    Best best;
    best.mDistance = Largest;
    best.mSmallestX = Largest;
    best.mLargestX = -Largest;
    unsigned int first = 0;
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    while (n > 0) {
        if (MustEndWithoutReport())
            return;
        unsigned int count = std::min(n, sSliceRows);
        if (bundle->GetDataPointRangeAtIndex(first, count, xs, ys) != ZData::DataError::NoError) {
            SetRetry();
            return;
        }
        // A read that delivers nothing would read the same slice for ever.
        if (count == 0)
            break;
        request = GetRequest();
        for (unsigned int done = 0; done < count; done += sFlagCheckRows) {
            if (MustEndWithoutReport())
                return;
            if (IsInterrupted()) {
                Report(report);
                return;
            }
            // Rows beyond either vector are not compared.
            const unsigned int available = std::min<unsigned int>(xs.size(), ys.size());
            const unsigned int part = done < available ? std::min(sFlagCheckRows, available - done) : 0;
            if (part == 0)
                continue;
            const int before = best.mFound ? best.mIndex : -1;
            ScanSlice(xs.constData() + done, ys.constData() + done, first + done, part, request, true, best);
            if (best.mFound && best.mIndex != before) {
                // Kept at once: an interrupted search reports the best so far.
                mStored.mIndex = report.mIndex = best.mIndex;
                mStored.mX = report.mX = best.mX;
                mStored.mY = report.mY = best.mY;
            }
        }
        first += count;
        n -= count;
        PauseBetweenSlices();
    }
    report.mFound = best.mFound;
    // Only rows more than the measurement tolerance away count as beside the point.
    report.mHasSmallerX = best.mFound && best.mSmallestX != Largest
        && ZDoubleHelper::Compare(best.mSmallestX, best.mX, ZData::MaxMeasurementEpsilon) < 0;
    report.mHasLargerX = best.mFound && best.mLargestX != -Largest
        && ZDoubleHelper::Compare(best.mLargestX, best.mX, ZData::MaxMeasurementEpsilon) > 0;
    Report(report);
}
