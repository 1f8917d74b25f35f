#pragma once

#include "datacommon/values/ZDataValue.h"

#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>
#include <QtGlobal>

#include <atomic>
#include <memory>

template<class Args> class ZThreadCompletionCallback;

namespace ZData {
class IDataBundle2D;
class IDataBundleHistogram;
} // namespace ZData

// One answer of a nearest-point search, handed from the worker to the
// thread that started the search.
struct NearestDataPointFoundArgs
{
    int mIndex = 0;
    double mX = 0.0;
    double mY = 0.0;
    double mExtra1 = 0.0;
    double mExtra2 = 0.0;
    bool mFound = false;
    bool mFlag = false;
    bool mHasSmallerX = false;
    bool mHasLargerX = false;
    // Histogram searches only: the match was the middle of a stacked bar.
    bool mMiddleOfStackedBar = false;
};

// The worker of a nearest-point search: sleeps until a request comes, then
// reads the bundle in slices of at most sSliceRows rows (pausing between
// slices so the main thread gets its reads), keeps the nearest point and
// reports it once through the completion callback. A request that arrives
// during a search is searched for once that search has reported.
//
// Owned by the search object. Its destructor stops the loop and waits for
// the thread without a time limit before anything is freed: a search checks
// the stop flag every sFlagCheckRows rows, so the wait lasts at most one
// slice read.
class ZNearestDataPointThread : public QThread
{
public:
    using CompletionCallback = ZThreadCompletionCallback<NearestDataPointFoundArgs>;

    static constexpr unsigned int sSliceRows = 10000;
    static constexpr unsigned int sFlagCheckRows = 64;
    static constexpr unsigned long sPauseMs = 10;

    // The point searched for and the factors that make x and y distances comparable.
    struct Request
    {
        double mX = 0.0;
        double mY = 0.0;
        double mScaleX = 1.0;
        double mScaleY = 1.0;
        bool mFlag = false;
    };
    // The best point of a search so far.
    struct Best
    {
        double mDistance = 0.0;
        int mIndex = 0;
        double mX = 0.0;
        double mY = 0.0;
        bool mFound = false;
        double mSmallestX = 0.0;
        double mLargestX = 0.0;
    };

    ZNearestDataPointThread();
    ~ZNearestDataPointThread() override;

    ZNearestDataPointThread(const ZNearestDataPointThread&) = delete;
    ZNearestDataPointThread& operator=(const ZNearestDataPointThread&) = delete;

    // Main thread. The bundle must outlive the worker (its owner deletes the
    // search object first).
    void SetBundle(ZData::IDataBundle2D* bundle);
    // Stores the request, clears interrupt and stop and wakes the worker.
    void DoFindNearestDataPoint(double x, double y, double scaleX, double scaleY, bool flag);
    // Ends the loop for good (the thread finishes).
    void Stop();
    bool IsStopped() const { return mStop.load(); }
    // The searched data changed: a running search reports what it has.
    void SetInterrupt() { mInterrupt.store(true); }
    // Replaces (deleting) the callback; null drops later answers.
    void SetCompletionCallback(CompletionCallback* callback);

    // The comparison of count rows (rows first, first + 1, ...) held in xs
    // and ys. Excluded rows are never chosen but their x counts for the
    // extremes (when trackExtremes); the first of equally near rows wins.
    static void ScanSlice(const ZDataValue* xs, const ZDataValue* ys, unsigned int first, unsigned int count,
        const Request& request, bool trackExtremes, Best& best);

protected:
    void run() override;
    // One whole search; the histogram worker has its own.
    virtual void CalculateNearestDataPoint();

    ZData::IDataBundle2D* GetBundle() const;
    Request GetRequest() const;
    // Stop, a failed read (retry) or interruption: the search must end now.
    bool MustEndWithoutReport() const { return mStop.load() || mRetry.load(); }
    bool IsInterrupted() const { return mInterrupt.load(); }
    void SetRetry() { mRetry.store(true); }
    // Pause between slices; interrupted early by a stop.
    void PauseBetweenSlices();
    void Report(const NearestDataPointFoundArgs& args);

    // The result of the last search, reported again by a search that finds
    // nothing (worker thread only).
    NearestDataPointFoundArgs mStored;

private:
    mutable QMutex mRequestMutex;
    ZData::IDataBundle2D* mBundle = nullptr;
    Request mRequest;
    quint64 mRequested = 0;
    quint64 mStarted = 0;
    QWaitCondition mWake;

    std::atomic<bool> mStop { false };
    std::atomic<bool> mRetry { false };
    std::atomic<bool> mInterrupt { false };

    QMutex mCallbackMutex;
    std::unique_ptr<CompletionCallback> mCallback;
};
