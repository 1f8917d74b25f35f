#include "datarepository/selections/ZSelectionThread.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/threads/ZCallbackWithOutput1.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "base/threads/ZThreadMessenger.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/selections/ZSelectionManager.h"
#include "datarepository/selections/ZSelectionSet.h"

#include <QMutexLocker>

#include <algorithm>

namespace ZSelectionThreadNs {

using Args = ZSelectionThread::ZUpdateSelectionArgs;
using DoneHandler = ZCallbackWithOutput1<ZSelectionThread, ZSelectionThread, Args>;

constexpr quint32 kExcludedBit = 0x00020000u;
constexpr ZData::MatchCriteria::Enum kSelectionMatch
    = ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);

bool IsTimeOrIndexType(ZData::DataSourceType::Enum type)
{
    return type == ZData::DataSourceType::Time || type == ZData::DataSourceType::Index;
}

// The token of a data set; the time and index measurements' data sets are
// named by the repository's time or index source with the same data set.
ZDataToken TokenOfDataSet(const ZDataToken& token)
{
    const ZData::DataSourceType::Enum type = token.GetDataSourceType();
    ZData::IRepository* repository = ZData::Repository();
    if (!IsTimeOrIndexType(type) || !repository)
        return token;
    ZDataToken replaced = type == ZData::DataSourceType::Time ? repository->GetTimeDataToken()
                                                              : repository->GetIndexDataToken();
    replaced.SetDataSetID(token.GetDataSetID());
    return replaced;
}

} // namespace ZSelectionThreadNs

ZSelectionThread::ZSelectionThread(ZSelectionManager& manager)
    : mManager(manager)
    , mCompletionCallback(std::make_unique<ZThreadCompletionCallback<ZUpdateSelectionArgs>>(
          new ZSelectionThreadNs::DoneHandler(this, &ZSelectionThread::OnUpdateSelection),
          new ZThreadMessenger(), false))
{ }

ZSelectionThread::~ZSelectionThread()
{
    // A pass checks the stop flag before every point: the wait is short, and
    // nothing the pass touches is freed before it has ended.
    {
        QMutexLocker locker(&mMutex);
        mStop = true;
        mWake.wakeAll();
    }
    wait();
    QMutexLocker locker(&mCallbackMutex);
    mCompletionCallback.reset();
}

void ZSelectionThread::UpdateSelections(const ZSelection& source, const ZSelection& target,
    ZData::IDataRead* sourceRead, ZData::IDataRead* targetRead, unsigned int, unsigned int)
{
    QMutexLocker locker(&mMutex);
    mSource = source;
    mTarget = target;
    mSourceRead = sourceRead;
    mTargetRead = targetRead;
    mDerived.clear();
    mRestart = true;
    mStop = false;
    if (isRunning()) {
        mWake.wakeAll();
        return;
    }
    locker.unlock();
    // A thread that ended (stopped) is waited for before it starts again.
    wait();
    start(QThread::InheritPriority);
}

bool ZSelectionThread::StopWorkerThread()
{
    {
        QMutexLocker locker(&mMutex);
        mStop = true;
        mWake.wakeAll();
    }
    wait();
    QMutexLocker locker(&mMutex);
    mDerived.clear();
    return true;
}

ZSelectionList ZSelectionThread::GetDerivedSelections() const
{
    QMutexLocker locker(&mMutex);
    return mDerived;
}

void ZSelectionThread::run()
{
    for (;;) {
        {
            QMutexLocker locker(&mMutex);
            if (mStop)
                return;
            // This pass serves every request made so far.
            mRestart = false;
        }
        CheckForSelections();
        QMutexLocker locker(&mMutex);
        if (mRestart)
            continue;
        if (mStop)
            return;
        mWake.wait(&mMutex);
    }
}

bool ZSelectionThread::Interrupted() const
{
    QMutexLocker locker(&mMutex);
    return mStop || mRestart;
}

bool ZSelectionThread::CheckForSelections()
{
    using namespace ZSelectionThreadNs;
    ZSelection source;
    ZSelection target;
    ZData::IDataRead* sourceRead = nullptr;
    ZData::IDataRead* targetRead = nullptr;
    {
        QMutexLocker locker(&mMutex);
        source = mSource;
        target = mTarget;
        sourceRead = mSourceRead;
        targetRead = mTargetRead;
    }
    if (source.GetSelectionType() != ZSelection::DataRange || !source.IsActive() || !target.IsActive())
        return false;
    if (!mManager.FindSelectionSet(source.GetID()) || !mManager.FindSelectionSet(target.GetID())
        || !sourceRead || !targetRead)
        return false;

    ZDataToken derivedToken;
    if (ZData::IDataInfo* info = targetRead->GetDataInfo())
        derivedToken = TokenOfDataSet(info->GetDataToken());

    unsigned int remaining = std::min(sourceRead->GetDataSize(), targetRead->GetDataSize());
    unsigned int blockStart = 0;
    unsigned int lowest = ZSelection::kNoIndex;
    unsigned int highest = 0;
    unsigned int count = 0;
    unsigned int firstIndex = 0;
    unsigned int lastIndex = 0;
    ZDataValue firstX, firstY, lastX, lastY;
    // The last point of the previous block was in: a run that goes on in
    // this block extends the previous derived selection.
    bool runOpen = false;
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    while (remaining > 0) {
        if (Interrupted())
            return false;
        unsigned int xCount = std::min(remaining, sBlockSize);
        unsigned int yCount = xCount;
        if (sourceRead->GetDataRangeAtIndex(blockStart, xCount, xs) != ZData::DataError::NoError
            || targetRead->GetDataRangeAtIndex(blockStart, yCount, ys) != ZData::DataError::NoError)
            return false;
        const unsigned int m = std::min({ xCount, yCount, unsigned(xs.size()), unsigned(ys.size()) });
        if (m == 0)
            break;
        const auto inside = [&](unsigned int i) {
            return source.IsDataWithinSelectedDataRange(xs.at(int(i)))
                && target.IsDataWithinSelectedDataRange(ys.at(int(i)));
        };
        const auto excluded = [&](unsigned int i) {
            return ((xs.at(int(i)).GetFlags() | ys.at(int(i)).GetFlags()) & kExcludedBit) != 0;
        };
        for (unsigned int i = 0; i < m; ++i) {
            if (Interrupted())
                return false;
            if (!inside(i)) {
                runOpen = false;
                continue;
            }
            const unsigned int start = blockStart + i;
            if (count == 0) {
                firstX = xs.at(int(i));
                firstY = ys.at(int(i));
                firstIndex = start;
            }
            lowest = std::min(lowest, start);
            bool runExcluded = excluded(i);
            while (i + 1 < m) {
                if (Interrupted())
                    return false;
                if (!inside(i + 1))
                    break;
                ++i;
                runExcluded = runExcluded || excluded(i);
            }
            const unsigned int end = blockStart + i;
            highest = std::max(highest, end);
            lastX = xs.at(int(i));
            lastY = ys.at(int(i));
            lastIndex = end;
            count += end - start + 1;
            QMutexLocker locker(&mMutex);
            if (runOpen && start == blockStart && !mDerived.isEmpty()) {
                ZSelection& previous = mDerived.last();
                unsigned int previousBegin = 0;
                unsigned int previousEnd = 0;
                previous.GetOrderedIndexRange(previousBegin, previousEnd);
                previous.SetIndexRange(previousBegin, end);
                previous.SetIndexesConverted(true);
                previous.SetExcluded(previous.IsExcluded() || runExcluded);
            } else {
                ZSelection derived(
                    ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), derivedToken);
                derived.SetIndexRange(start, end);
                derived.SetIndexesConverted(true);
                derived.SetInternal(true);
                derived.SetParentSelectionID(target.GetID());
                derived.SetActive(target.IsActive());
                derived.SetExcluded(runExcluded);
                mDerived.append(derived);
            }
            runOpen = end == blockStart + m - 1;
        }
        {
            QMutexLocker locker(&mMutex);
            mSource.SetOrderedIndexRange(lowest, highest);
            mTarget.SetOrderedIndexRange(lowest, highest);
            if (mRestart || mStop)
                return false;
        }
        blockStart += m;
        remaining -= m;
    }

    QMutexLocker callbackLocker(&mCallbackMutex);
    if (!mCompletionCallback)
        return false;
    ZDataValue midX = lastX;
    ZDataValue midY = lastY;
    unsigned int midIndex = lastIndex;
    FindSelectionMidpoint(count, midIndex, midX, midY, sourceRead, targetRead);
    ZUpdateSelectionArgs args;
    {
        QMutexLocker locker(&mMutex);
        args.mSource = mSource;
        args.mTarget = mTarget;
    }
    args.mResult.mCount = std::int32_t(count);
    args.mResult.mFirstIndex = std::int32_t(firstIndex);
    args.mResult.mLastIndex = std::int32_t(lastIndex);
    args.mResult.mMidpointIndex = std::int32_t(midIndex);
    args.mResult.mFirstX = firstX;
    args.mResult.mFirstY = firstY;
    args.mResult.mLastX = lastX;
    args.mResult.mLastY = lastY;
    args.mResult.mMidpointX = midX;
    args.mResult.mMidpointY = midY;
    mCompletionCallback->Invoke(args);
    return true;
}

void ZSelectionThread::FindSelectionMidpoint(unsigned int count, unsigned int& index, ZDataValue& x,
    ZDataValue& y, ZData::IDataRead* sourceRead, ZData::IDataRead* targetRead)
{
    if (count < 3)
        return;
    const unsigned int half = count / 2;
    const ZSelectionList derived = GetDerivedSelections();
    unsigned int before = 0;
    for (const ZSelection& selection : derived) {
        if (selection.GetSelectionType() != ZSelection::IndexRange)
            continue;
        unsigned int begin = 0;
        unsigned int end = 0;
        selection.GetOrderedIndexRange(begin, end);
        const unsigned int length = end - begin + 1;
        if (half < before + length) {
            index = begin + (half - before);
            sourceRead->GetDataAtIndex(index, x);
            targetRead->GetDataAtIndex(index, y);
            return;
        }
        before += length;
    }
}

void ZSelectionThread::OnUpdateSelection(ZUpdateSelectionArgs args)
{
    DoUpdateSelection(args.mSource, args.mTarget, args.mResult);
}

void ZSelectionThread::StoreDerivedSelections(ZSelection& selection, ZSelectionSet& set, ZDataInput& input)
{
    using namespace ZSelectionThreadNs;
    const bool hasCache = input.HasBufferedStorage();
    const auto convert
        = [&input](unsigned int index, bool begin) { return input.GetReferenceIndex(index, begin); };
    if (hasCache)
        selection.ConvertIndexes(convert);
    set.AddSelection(selection, false);
    ZDataToken token;
    if (ZData::IDataInfo* info = input.GetDataInfo())
        token = TokenOfDataSet(info->GetDataToken());
    for (const ZSelection& derived : qAsConst(mDerived)) {
        if (!hasCache) {
            set.AddSelection(derived, false);
            continue;
        }
        ZSelection internal(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID(), token);
        internal.SetInternal(true);
        internal.SetParentSelectionID(selection.GetID());
        internal.SetActive(selection.IsActive());
        unsigned int begin = 0;
        unsigned int end = 0;
        derived.GetIndexRange(begin, end);
        internal.SetIndexRange(begin, end);
        internal.ConvertIndexes(convert);
        set.AddSelection(internal, false);
    }
}

void ZSelectionThread::DoUpdateSelection(ZSelection source, ZSelection target, ZSelectionResult result)
{
    using namespace ZSelectionThreadNs;
    {
        QMutexLocker locker(&mMutex);
        if (source != mSource || target != mTarget) {
            // The selections changed while the pass ran: its result is stale.
            mRestart = true;
            mWake.wakeAll();
            return;
        }
        if (!isRunning() || mStop)
            return;
    }
    if (ZDataBundle* bundle = target.GetOwnerBundle()) {
        ZDataInput* input = bundle->FindMatchingInput(target.GetDataToken(), kSelectionMatch);
        ZSelectionSet* set = mManager.FindSelectionSet(target.GetID());
        if (input && set) {
            set->DeleteAllSelectionsInSet();
            QMutexLocker locker(&mMutex);
            StoreDerivedSelections(target, *set, *input);
        }
        ZDataInput* sourceInput = bundle->FindMatchingInput(source.GetDataToken(), kSelectionMatch);
        ZSelectionSet* sourceSet = mManager.FindSelectionSet(source.GetID());
        const bool timeOrIndex = sourceInput && sourceInput->GetDataSource()
            && IsTimeOrIndexType(sourceInput->GetDataSource()->GetDataSourceType());
        if (sourceInput && !timeOrIndex && sourceSet) {
            sourceSet->DeleteAllSelectionsInSet();
            QMutexLocker locker(&mMutex);
            StoreDerivedSelections(source, *sourceSet, *sourceInput);
        }
    }
    mManager.UpdateSelection(target, !target.IsInternal(), true, result);
    mManager.UpdateSelection(source, !source.IsInternal(), true, result);
}
