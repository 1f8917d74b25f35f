#include "datarepository/statistics/ZDataStatsCalculation.h"

#include "base/numeric/ZDoubleHelper.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "datacommon/enums/StatisticType.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>
#include <cmath>

namespace ZDataStatsCalculationNs {

using Stat = ZData::StatisticType;

constexpr quint32 kSelected = ZDataValue::Selected;
constexpr quint32 kExcluded = ZDataValue::Excluded;
constexpr quint32 kPreview = ZDataValue::Preview;
// Flag checks happen this often within a block; a request interrupts a pass
// within microseconds either way, and the values in between stay in a tight
// loop.
constexpr unsigned int kCheckInterval = 256;
constexpr unsigned long kLivePassIntervalMs = 200;
constexpr unsigned long kOwnerWaitMs = 500;

bool IsTimeOrIndex(ZData::DataSourceType::Enum type)
{
    return type == ZData::DataSourceType::Time || type == ZData::DataSourceType::Index;
}

bool IsLive(ZData::IDataInfo* info)
{
    return info && (info->IsCollectingData() || info->IsReplaying());
}

// Sum of the values' differences from shift (a value near them, so large
// values with a small spread keep their digits), with four partial sums so
// the additions do not wait on each other.
double SumOfDifferences(const double* values, std::size_t n, double shift)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += values[i] - shift;
        s1 += values[i + 1] - shift;
        s2 += values[i + 2] - shift;
        s3 += values[i + 3] - shift;
    }
    for (; i < n; ++i)
        s0 += values[i] - shift;
    return (s0 + s1) + (s2 + s3);
}

double SquaredDeviations(const double* values, std::size_t n, double mean)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const double d0 = values[i] - mean;
        const double d1 = values[i + 1] - mean;
        const double d2 = values[i + 2] - mean;
        const double d3 = values[i + 3] - mean;
        s0 += d0 * d0;
        s1 += d1 * d1;
        s2 += d2 * d2;
        s3 += d3 * d3;
    }
    for (; i < n; ++i) {
        const double d = values[i] - mean;
        s0 += d * d;
    }
    return (s0 + s1) + (s2 + s3);
}

void SetSlot(QList<ZPhysicalQuantity>& list, int slot, double value, bool computed)
{
    if (slot < 0 || slot >= list.size())
        return;
    ZPhysicalQuantity quantity(value, ZData::UnitType::Unitless);
    quantity.SetValid(computed);
    list[slot] = quantity;
}

} // namespace ZDataStatsCalculationNs

ZDataStatsCalculation::ZDataStatsCalculation(const QString& name)
    : mLock(std::make_unique<QReadWriteLock>())
    , mName(name)
{
    setObjectName(name);
}

ZDataStatsCalculation::~ZDataStatsCalculation()
{
    StopThread();
    ReleaseCompletionCallback();
}

// ---- Set by the owner ---------------------------------------------------------------------------------

void ZDataStatsCalculation::SetInputs(
    ZData::IDataRead* read, unsigned int inputIndex, ZData::IDataRead* independentRead)
{
    QWriteLocker locker(mLock.get());
    mDataRead = read;
    mInputIndex = inputIndex;
    mIndependentRead = independentRead;
}

void ZDataStatsCalculation::SetCalculationBundle(ZData::IDataBundle* bundle)
{
    QWriteLocker locker(mLock.get());
    mBundle = bundle;
}

void ZDataStatsCalculation::SetSelectionID(const ExperimentUID& selectionID)
{
    QWriteLocker locker(mLock.get());
    mSelectionID = selectionID;
}

void ZDataStatsCalculation::SetUsePreviewData(bool use)
{
    QWriteLocker locker(mLock.get());
    mUsePreviewData = use;
}

void ZDataStatsCalculation::SetSuspended(bool suspended)
{
    mSuspended = suspended;
}

void ZDataStatsCalculation::SetStop(bool stop)
{
    mStop = stop;
}

void ZDataStatsCalculation::SetCompletionCallback(CompletionCallback* callback)
{
    QMutexLocker locker(&mCallbackMutex);
    mCompletionCallback.reset(callback);
}

void ZDataStatsCalculation::BuildStats(const QList<ZPhysicalQuantity>& statistics)
{
    QWriteLocker locker(mLock.get());
    mStatistics = statistics;
}

// ---- Requests ---------------------------------------------------------------------------------------------

void ZDataStatsCalculation::StatsThreadAction(int action)
{
    {
        QWriteLocker locker(mLock.get());
        mAction = action;
    }
    RunStatFunction();
}

void ZDataStatsCalculation::WakeThread()
{
    QMutexLocker locker(&mWakeMutex);
    mWakeCondition.wakeAll();
}

void ZDataStatsCalculation::StartOrWake()
{
    if (isRunning())
        WakeThread();
    else
        start(QThread::InheritPriority);
}

void ZDataStatsCalculation::RunStatFunction()
{
    int action = 0;
    {
        QReadLocker locker(mLock.get());
        action = mAction;
    }
    switch (action) {
    case 0:
    case FullCalculation:
        if (mResetRequested) {
            StartOrWake();
            return;
        }
        if (mSuspended)
            return;
        {
            QMutexLocker wake(&mWakeMutex);
            mResetRequested = true;
        }
        StartOrWake();
        if (mCalculating) {
            // Give the running pass a moment to notice the reset.
            QMutexLocker pass(&mPassMutex);
            WakeThread();
            mPassFinished.wait(&mPassMutex, ZDataStatsCalculationNs::kOwnerWaitMs);
        }
        break;
    case ContinueCalculation:
        if (mSuspended)
            return;
        {
            QMutexLocker wake(&mWakeMutex);
            mContinueRequested = true;
            mIdle = false;
        }
        StartOrWake();
        break;
    default:
        break;
    }
}

void ZDataStatsCalculation::SetStopRecordingStats(bool on)
{
    if (on && mCalculating) {
        QMutexLocker pass(&mPassMutex);
        mSuspended = true;
        WakeThread();
        mPassFinished.wait(&mPassMutex, ZDataStatsCalculationNs::kOwnerWaitMs);
        return;
    }
    mSuspended = on;
}

void ZDataStatsCalculation::StopThread()
{
    {
        QMutexLocker wake(&mWakeMutex);
        mStop = true;
        mWakeCondition.wakeAll();
    }
    // A pass checks the stop flag within every few hundred points: the wait
    // is short, and nothing the pass reads is freed before it has ended.
    wait();
}

// ---- The thread
// ------------------------------------------------------------------------------------------------

void ZDataStatsCalculation::run()
{
    using namespace ZDataStatsCalculationNs;
    while (!mStop) {
        bool hasRead = false;
        {
            QReadLocker locker(mLock.get());
            hasRead = mDataRead != nullptr;
        }
        if (hasRead)
            CalculateStats();
        {
            QMutexLocker pass(&mPassMutex);
            mPassFinished.wakeAll();
        }
        if (mResetRequested) {
            mResetRequested = false;
            ResetStats();
        } else if (mIdle) {
            QMutexLocker wake(&mWakeMutex);
            while (mIdle && !mStop && !mResetRequested)
                mWakeCondition.wait(&mWakeMutex);
        } else if (mContinueRequested) {
            mContinueRequested = false;
        } else if (ContinueCalculatingStats()) {
            // Live data: pass again soon. A request or a stop ends the pause.
            QMutexLocker wake(&mWakeMutex);
            if (!mStop && !mResetRequested && !mContinueRequested)
                mWakeCondition.wait(&mWakeMutex, kLivePassIntervalMs);
        } else {
            QMutexLocker wake(&mWakeMutex);
            if (!mContinueRequested) {
                mIdle = true;
            }
        }
    }
}

bool ZDataStatsCalculation::ContinueCalculatingStats()
{
    if (mSuspended)
        return false;
    if (!mDone)
        return true;
    QReadLocker locker(mLock.get());
    ZData::IDataInfo* info = mDataRead ? mDataRead->GetDataInfo() : nullptr;
    return ZDataStatsCalculationNs::IsLive(info);
}

void ZDataStatsCalculation::ResetStats()
{
    {
        QWriteLocker locker(mLock.get());
        QList<ZPhysicalQuantity> fresh;
        CreateIntermediateStats(fresh);
        for (int slot = 0; slot < mStatistics.size(); ++slot) {
            if (slot <= ZData::StatisticType::AreaUnderCurve && slot < fresh.size())
                mStatistics[slot] = fresh.at(slot);
            else
                mStatistics[slot].SetValid(false);
        }
        mMean = 0.0;
        mSquaredDeviations = 0.0;
        mArea = 0.0;
        mTotal = 0;
        mPosition = 0;
        mCount = 0;
        mPreviousX = ZDataValue();
        mPreviousY = ZDataValue();
        mPreviousIndex = -1;
    }
    mContinueRequested = false;
    mDone = false;
    mSuspended = false;
    mIdle = false;
}

unsigned int ZDataStatsCalculation::GetPosition() const
{
    QReadLocker locker(mLock.get());
    return mPosition;
}

void ZDataStatsCalculation::CalculateStats()
{
    using namespace ZDataStatsCalculationNs;
    if (mCalculating.exchange(true))
        return;
    struct PassEnd
    {
        std::atomic<bool>& flag;
        ~PassEnd() { flag = false; }
    } passEnd { mCalculating };
    if (PassInterrupted()) {
        mDone = true;
        return;
    }

    ZData::IDataRead* read = nullptr;
    ZData::IDataRead* independentRead = nullptr;
    unsigned int inputIndex = 0;
    bool usePreview = false;
    ExperimentUID selectionID;
    ZData::IDataBundle* bundle = nullptr;
    {
        QReadLocker locker(mLock.get());
        read = mDataRead;
        independentRead = mIndependentRead;
        inputIndex = mInputIndex;
        usePreview = mUsePreviewData;
        selectionID = mSelectionID;
        bundle = mBundle;
    }
    if (!read)
        return;

    bool usingSelections = IsUsingSelections(inputIndex);
    ZData::IDataInfo* info = read->GetDataInfo();
    const bool live = IsLive(info);
    const unsigned int size = read->GetDataSize();
    const ZData::DataSourceType::Enum type
        = info ? info->GetDataToken().GetDataSourceType() : ZData::DataSourceType::Enum(0);

    unsigned int total = size;
    bool useIndependent = false;
    bool independentExcludes = false;
    bool readIndependent = false;
    if (independentRead && independentRead->GetDataInfo()) {
        readIndependent = true;
        if (type == ZData::DataSourceType::Time) {
            useIndependent = usingSelections = IsUsingSelections(1);
            independentExcludes = true;
        } else if (type == ZData::DataSourceType::Index) {
            useIndependent = IsUsingSelections(1);
            usingSelections = usingSelections || useIndependent;
            independentExcludes = true;
        } else {
            total = std::min(size, independentRead->GetDataSize());
            useIndependent = true;
            const unsigned int other = inputIndex != 0 ? 0u : 1u;
            if (!IsInputIndexOrTime(other))
                usingSelections = usingSelections || IsUsingSelections(other);
        }
    }
    if (total == 0xFFFFFFFFu) {
        mStop = true;
        return;
    }
    unsigned int position = GetPosition();
    if (position != 0 && position == total && !live) {
        mDone = true;
        return;
    }
    {
        QWriteLocker locker(mLock.get());
        mTotal = total;
    }
    unsigned int remaining = total > position ? total - position : 0;
    QList<ZPhysicalQuantity> local;
    CreateIntermediateStats(local);
    const ZDataToken inputToken = (usingSelections && useIndependent && bundle)
        ? bundle->GetDataTokenForInput(inputIndex)
        : ZDataToken();

    QVector<ZDataValue> ys;
    QVector<ZDataValue> xs;
    while (remaining > 0) {
        unsigned int length = std::min(remaining, sBlockSize);
        unsigned int start = 0;
        unsigned int count = 0;
        {
            QReadLocker locker(mLock.get());
            start = mPosition;
            count = mCount;
        }
        if (start >= total || PassInterrupted()) {
            mDone = true;
            return;
        }
        if (read->GetDataRangeAtIndex(start, length, ys) != ZData::DataError::NoError) {
            QWriteLocker locker(mLock.get());
            mPosition = 0;
            return;
        }
        unsigned int points = std::min(length, unsigned(ys.size()));
        if (readIndependent) {
            unsigned int independentLength = points;
            if (independentRead->GetDataRangeAtIndex(start, independentLength, xs)
                != ZData::DataError::NoError)
                return;
            points = std::min({ points, independentLength, unsigned(xs.size()) });
        }
        if (points == 0)
            break;

        mDone = false;
        CopyIntermediateStats(local);
        double mean = 0.0;
        double squaredDeviations = 0.0;
        double area = 0.0;
        ZDataValue previousX;
        ZDataValue previousY;
        int previousIndex = -1;
        {
            QReadLocker locker(mLock.get());
            mean = mMean;
            squaredDeviations = mSquaredDeviations;
            area = mArea;
            previousX = mPreviousX;
            previousY = mPreviousY;
            previousIndex = mPreviousIndex;
        }
        double minimum = local.at(Stat::Minimum).GetNumber();
        double maximum = local.at(Stat::Maximum).GetNumber();
        bool minimumComputed = local.at(Stat::Minimum).GetValidFlag();
        bool maximumComputed = local.at(Stat::Maximum).GetValidFlag();
        bool areaComputed = local.at(Stat::AreaUnderCurve).GetValidFlag();
        mTaken.resize(points);
        double* taken = mTaken.data();
        std::size_t takenCount = 0;
        // One mask rejects the excluded, the unused preview and the invalid
        // values; the kind and NaN tests complete the usable-number test.
        const quint32 reject = kExcluded | ZDataValue::InvalidMarks | (usePreview ? 0u : kPreview);

        const ZDataValue* y = ys.constData();
        const ZDataValue* x = readIndependent ? xs.constData() : nullptr;
        for (unsigned int i = 0; i < points; ++i) {
            if (i % kCheckInterval == 0) {
                if (PassInterrupted()) {
                    mDone = true;
                    return;
                }
                // A continue request on data that no longer grow: the next
                // pass redoes this block.
                if (mContinueRequested.load(std::memory_order_relaxed) && !live)
                    return;
            }
            const quint32 flags = y[i].GetFlags();
            const double value = y[i].GetNumber();
            const quint32 kind = flags & ZDataValue::KindMask;
            if ((flags & reject) != 0 || kind == ZDataValue::EmptyKind || kind == ZDataValue::ImaginaryKind
                || std::isnan(value))
                continue;
            if (independentExcludes && (x[i].GetFlags() & kExcluded) != 0)
                continue;
            if (usingSelections && (flags & kSelected) == 0
                && !(useIndependent && (x[i].GetFlags() & kSelected) != 0))
                continue;
            taken[takenCount++] = value;
            if (value < minimum) {
                minimum = value;
                minimumComputed = true;
            }
            if (value > maximum) {
                maximum = value;
                maximumComputed = true;
            }
            if (!useIndependent)
                continue;
            const unsigned int index = start + i;
            if (!usingSelections) {
                CalculateArea(area, y[i], previousY, x[i], previousX, previousIndex >= 0);
                areaComputed = true;
            } else if (((previousY.GetFlags() | previousX.GetFlags()) & kSelected) != 0) {
                if (bundle && previousIndex >= 0
                    && bundle->IsDataWithinSameSelectionSegment(
                        inputToken, selectionID, index, unsigned(previousIndex)))
                    CalculateArea(area, y[i], previousY, x[i], previousX, true);
                areaComputed = true;
            }
            previousY = y[i];
            previousX = x[i];
            previousIndex = int(index);
        }

        // Merge the block into the running state (Chan's combination of two
        // Welford states): exact to rounding however many points came before.
        if (takenCount > 0) {
            const double shift = count > 0 ? mean : taken[0];
            const double blockMean = shift
                + ZDataStatsCalculationNs::SumOfDifferences(taken, takenCount, shift) / double(takenCount);
            const double blockDeviations
                = ZDataStatsCalculationNs::SquaredDeviations(taken, takenCount, blockMean);
            const double before = double(count);
            const double after = before + double(takenCount);
            const double delta = blockMean - mean;
            mean += delta * (double(takenCount) / after);
            squaredDeviations += blockDeviations + delta * delta * (before * double(takenCount) / after);
            count += unsigned(takenCount);
            ZDataStatsCalculationNs::SetSlot(local, Stat::Mean, mean, true);
            if (count > 1)
                ZDataStatsCalculationNs::SetSlot(
                    local, Stat::StandardDeviation, std::sqrt(squaredDeviations / double(count - 1)), true);
            else
                ZDataStatsCalculationNs::SetSlot(local, Stat::StandardDeviation, 0.0, false);
        }
        if (minimumComputed)
            ZDataStatsCalculationNs::SetSlot(local, Stat::Minimum, minimum, true);
        if (maximumComputed)
            ZDataStatsCalculationNs::SetSlot(local, Stat::Maximum, maximum, true);
        if (areaComputed)
            ZDataStatsCalculationNs::SetSlot(local, Stat::AreaUnderCurve, area, true);
        ZDataStatsCalculationNs::SetSlot(local, Stat::Count, double(count), true);

        unsigned int position = 0;
        {
            QWriteLocker locker(mLock.get());
            mPosition = start + points;
            position = mPosition;
            mMean = mean;
            mSquaredDeviations = squaredDeviations;
            mArea = area;
            mPreviousX = previousX;
            mPreviousY = previousY;
            mPreviousIndex = previousIndex;
            mCount = count;
        }
        SetAllStatistics(local);
        SetStatValue(Stat::Count, double(count));
        if (live && !mStop)
            Post(false, int(quint64(position) * 100 / total));
        remaining = remaining > points ? remaining - points : 0;
    }

    unsigned int count = 0;
    {
        QReadLocker locker(mLock.get());
        position = mPosition;
        count = mCount;
    }
    if (position == total && !mDone) {
        if (usingSelections && count == 0) {
            QWriteLocker locker(mLock.get());
            for (ZPhysicalQuantity& quantity : mStatistics)
                quantity.SetValid(false);
        }
        SetStatValue(Stat::ExaminedCount, double(position));
        StatsComplete(true, 100);
    }
}

void ZDataStatsCalculation::CalculateArea(double& area, const ZDataValue& y, const ZDataValue& previousY,
    const ZDataValue& x, const ZDataValue& previousX, bool hasPrevious)
{
    if (!hasPrevious || !y.IsUsableNumber() || !previousY.IsUsableNumber() || !x.IsUsableNumber()
        || !previousX.IsUsableNumber())
        return;
    const double y1 = y.GetNumber();
    const double y0 = previousY.GetNumber();
    const double dx = x.GetNumber() - previousX.GetNumber();
    if ((y1 >= 0.0 && y0 >= 0.0) || (y1 < 0.0 && y0 < 0.0)) {
        area += dx * (y1 + y0) * 0.5;
        return;
    }
    // The data cross zero between the points.
    if (dx == 0.0)
        return;
    const double slope = (y1 - y0) / dx;
    const double crossing = previousX.GetNumber() - y0 / slope;
    const double a = std::fabs((crossing - x.GetNumber()) * y1 * 0.5);
    const double b = std::fabs((crossing - previousX.GetNumber()) * y0 * 0.5);
    area += y0 < 0.0 ? a - b : b - a;
}

void ZDataStatsCalculation::StatsComplete(bool complete, int percent)
{
    mDone = complete;
    if (!mStop)
        Post(complete, percent);
}

void ZDataStatsCalculation::Post(bool complete, int percent)
{
    QMutexLocker locker(&mCallbackMutex);
    if (!mCompletionCallback)
        return;
    ZDataStatsCompleteArgs args;
    CopyIntermediateStats(args.mStatistics);
    args.mComplete = complete;
    args.mPercent = percent;
    mCompletionCallback->Invoke(args);
}

// ---- The working list ------------------------------------------------------------------------------------

void ZDataStatsCalculation::SetStatValue(int slot, double value)
{
    QWriteLocker locker(mLock.get());
    if (mStatistics.isEmpty())
        return;
    ZDataStatsCalculationNs::SetSlot(mStatistics, slot, value, true);
}

ZPhysicalQuantity ZDataStatsCalculation::GetStatValue(int slot) const
{
    QReadLocker locker(mLock.get());
    if (slot < 0 || slot >= mStatistics.size())
        return ZPhysicalQuantity(0.0, ZData::UnitType::Unitless);
    return mStatistics.at(slot);
}

void ZDataStatsCalculation::CreateIntermediateStats(QList<ZPhysicalQuantity>& statistics)
{
    statistics.clear();
    for (int slot = 0; slot < ZData::StatisticType::NumberOfStatistics; ++slot) {
        double start = 0.0;
        if (slot == ZData::StatisticType::Minimum)
            start = ZDoubleHelper::Max;
        else if (slot == ZData::StatisticType::Maximum)
            start = -ZDoubleHelper::Max;
        ZPhysicalQuantity entry(start, ZData::UnitType::Unitless);
        entry.SetValid(false);
        statistics.append(entry);
    }
}

void ZDataStatsCalculation::CopyIntermediateStats(QList<ZPhysicalQuantity>& statistics) const
{
    QReadLocker locker(mLock.get());
    if (mStatistics.size() != ZData::StatisticType::NumberOfStatistics) {
        CreateIntermediateStats(statistics);
        return;
    }
    statistics = mStatistics;
}

void ZDataStatsCalculation::SetAllStatistics(const QList<ZPhysicalQuantity>& statistics)
{
    QWriteLocker locker(mLock.get());
    mStatistics = statistics;
}

bool ZDataStatsCalculation::IsUsingSelections(unsigned int input) const
{
    ZData::IDataBundle* bundle = nullptr;
    {
        QReadLocker locker(mLock.get());
        bundle = mBundle;
    }
    return bundle && bundle->IsInputUsingSelections(input);
}

bool ZDataStatsCalculation::IsInputIndexOrTime(unsigned int input) const
{
    ZData::IDataBundle* bundle = nullptr;
    {
        QReadLocker locker(mLock.get());
        bundle = mBundle;
    }
    ZData::IDataSource* source = bundle ? bundle->GetDataSourceAccess(input) : nullptr;
    return source && ZDataStatsCalculationNs::IsTimeOrIndex(source->GetDataSourceType());
}
