#pragma once

#include "base/application/ExperimentUID.h"
#include "base/threads/ZThreadCompletionArgs.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZPhysicalQuantity.h"

#include <QList>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <vector>

template<class Args> class ZThreadCompletionCallback;
namespace ZData {
class IDataBundle;
class IDataRead;
} // namespace ZData

// What the statistics thread hands back: the nine-slot list, whether the
// statistics are final, and how far the pass got.
class ZDataStatsCompleteArgs : public ZThreadCompletionArgs
{
public:
    QList<ZPhysicalQuantity> mStatistics;
    bool mComplete = false;
    int mPercent = 0;
};

// The worker thread of one input's statistics (ZDataStats owns it). Walks
// the input's data read, and the read of its independent values, in blocks
// of 10,000 points; keeps its position and running state between passes, so
// appended points cost only themselves; restarts from the first point on a
// full request; passes again every 200 ms while the data are collected or
// replayed, posting progress, and posts the final list when a pass has
// examined every point. The thread never touches its owner: results go back
// through the completion callback.
//
// Running state: the count, mean and sum of squared deviations from the mean
// (Welford's update, merged per block with Chan's formula), so the standard
// deviation of a long run does not lose precision the way a difference of
// running sums does.
//
// The destructor and StopThread stop the pass and wait for the thread to
// end: nothing the pass reads is freed while it runs.
class ZDataStatsCalculation : public QThread
{
public:
    using CompletionCallback = ZThreadCompletionCallback<ZDataStatsCompleteArgs>;

    static constexpr unsigned int sBlockSize = 10000;
    // Full calculation (0 and 1), continue over appended points (3).
    enum Action { FullCalculation = 1, ContinueCalculation = 3 };

    explicit ZDataStatsCalculation(const QString& name);
    ~ZDataStatsCalculation() override;

    ZDataStatsCalculation(const ZDataStatsCalculation&) = delete;
    ZDataStatsCalculation& operator=(const ZDataStatsCalculation&) = delete;

    // ---- Set by the owner -------------------------------------------------------
    void SetInputs(ZData::IDataRead* read, unsigned int inputIndex, ZData::IDataRead* independentRead);
    void SetCalculationInputs(
        ZData::IDataRead* read, unsigned int inputIndex, ZData::IDataRead* independentRead)
    {
        SetInputs(read, inputIndex, independentRead);
    }
    void SetCalculationBundle(ZData::IDataBundle* bundle);
    void SetSelectionID(const ExperimentUID& selectionID);
    void SetUsePreviewData(bool use);
    void SetSuspended(bool suspended);
    void SetStop(bool stop);
    // Takes ownership; null releases the current one (results are dropped).
    void SetCompletionCallback(CompletionCallback* callback);
    void ReleaseCompletionCallback() { SetCompletionCallback(nullptr); }

    // The working statistics become a copy of the list.
    void BuildStats(const QList<ZPhysicalQuantity>& statistics);
    // Stores the action and runs it.
    void StatsThreadAction(int action);
    void RunStatFunction();
    // Suspends a running pass (waiting up to 500 ms for it to notice), or
    // just stores the flag.
    void SetStopRecordingStats(bool on);
    // Ends the thread and waits until it has ended.
    void StopThread();

    // ---- One pass (on the thread; callable directly when the thread is not
    // running, e.g. to measure it) ------------------------------------------------
    void CalculateStats();
    void ResetStats();
    bool ContinueCalculatingStats();
    void StatsComplete(bool complete, int percent);

    // ---- The working list ----------------------------------------------------------
    void SetStatValue(int slot, double value);
    ZPhysicalQuantity GetStatValue(int slot) const;
    // Nine starting entries, none computed.
    static void CreateIntermediateStats(QList<ZPhysicalQuantity>& statistics);
    void CopyIntermediateStats(QList<ZPhysicalQuantity>& statistics) const;
    void SetAllStatistics(const QList<ZPhysicalQuantity>& statistics);

    bool IsUsingSelections(unsigned int input) const;
    bool IsInputIndexOrTime(unsigned int input) const;

    // Adds the trapezoid between the previous and this point to area; where
    // the values change sign between the points, the two triangles count
    // with their signs. No change without a previous point or with any value
    // that is not a usable number.
    static void CalculateArea(double& area, const ZDataValue& y, const ZDataValue& previousY,
        const ZDataValue& x, const ZDataValue& previousX, bool hasPrevious);

    bool IsDone() const { return mDone.load(); }
    unsigned int GetPosition() const;

protected:
    void run() override;

private:
    void StartOrWake();
    void WakeThread();
    bool PassInterrupted() const
    {
        return mStop.load(std::memory_order_relaxed) || mResetRequested.load(std::memory_order_relaxed)
            || mSuspended.load(std::memory_order_relaxed);
    }
    void Post(bool complete, int percent);

    QMutex mCallbackMutex;
    std::unique_ptr<CompletionCallback> mCompletionCallback;

    // Guards the working list, the reads, the running state and the
    // previous point.
    std::unique_ptr<QReadWriteLock> mLock;
    QList<ZPhysicalQuantity> mStatistics;
    ZData::IDataRead* mDataRead = nullptr;
    ZData::IDataRead* mIndependentRead = nullptr;
    ZData::IDataBundle* mBundle = nullptr;
    double mMean = 0.0;
    double mSquaredDeviations = 0.0;
    double mArea = 0.0;
    int mAction = 0;
    unsigned int mPosition = 0;
    unsigned int mCount = 0;
    unsigned int mTotal = 0;
    ZDataValue mPreviousX;
    ZDataValue mPreviousY;
    int mPreviousIndex = -1;
    unsigned int mInputIndex = 0xFFFFFFFFu;
    ExperimentUID mSelectionID;
    bool mUsePreviewData = false;

    // Flags read before every point: atomics.
    std::atomic<bool> mContinueRequested { false };
    std::atomic<bool> mCalculating { false };
    std::atomic<bool> mIdle { false };
    std::atomic<bool> mStop { false };
    std::atomic<bool> mResetRequested { false };
    std::atomic<bool> mDone { false };
    std::atomic<bool> mSuspended { false };

    QMutex mWakeMutex;
    QWaitCondition mWakeCondition;
    QMutex mPassMutex;
    QWaitCondition mPassFinished;
    const QString mName;
    // The taken values of the block being computed.
    std::vector<double> mTaken;
};
