// Filling the independent data sets: full fills and updates from a value
// onward, and incremental inserts through the work buffer.

#include "datarepository/sources/ZIndependentMeasurement.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/sources/DataSetCache.h"
#include "datarepository/sources/ZDataAssociation.h"

#include <QString>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace ZIndependentMeasurementFillNs {

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

QString ErrorText(ZData::DataError::Enum error)
{
    const int code = int(error);
    const QString name = code >= 0 && code < 18 ? ZData::DataError::names[code] : QString();
    return QStringLiteral("%1(%2)").arg(name).arg(code);
}

bool IsManualOrPrediction(ZDataSet& set)
{
    return set.GetRecordingMode() == ZData::RecordingMode::Manual
        || set.GetDataGroup() == ZData::DataParameter::DataGroup::Prediction;
}

// The number the merge orders by: NaN for empty and imaginary values, as
// DataSetCache::CompareValues counts them.
inline double MergeKey(const ZDataValue& value)
{
    return (value.IsEmpty() || value.IsImaginary()) ? std::numeric_limits<double>::quiet_NaN()
                                                    : value.GetNumber();
}

// Values a source read brings in at a time: small enough for the walk to
// take them while they are still in the cache. Writes keep BlockSize.
constexpr unsigned int ReadBlockSize = 16384;

// One source's read position in the merge, with its current block. A
// block of a source whose storage computes its values is not read: its
// values are made here, as the storage makes them.
struct MergeCursor
{
    ZDataSet* mSet = nullptr;
    unsigned int mSize = 0;
    unsigned int mPosition = 0;
    unsigned int mBlockBase = 0;
    QVector<ZDataValue> mBlock;
    // A computed block ends at mComputedEnd; the value at a position is
    // double(position - mStorageBase) * mInterval + mStart.
    bool mComputed = false;
    unsigned int mComputedEnd = 0;
    unsigned int mStorageBase = 0;
    double mStart = 0.0;
    double mInterval = 0.0;

    bool Exhausted() const { return mPosition >= mSize; }
    bool InBlock() const
    {
        if (mComputed)
            return mPosition >= mBlockBase && mPosition < mComputedEnd;
        return mPosition >= mBlockBase && mPosition - mBlockBase < unsigned(mBlock.size());
    }
    bool BlockEmpty() const { return mComputed ? mComputedEnd == mBlockBase : mBlock.isEmpty(); }
    ZDataValue Current() const
    {
        if (mComputed)
            return ZDataValue(static_cast<double>(mPosition - mStorageBase) * mInterval + mStart);
        return mBlock.at(int(mPosition - mBlockBase));
    }
    // Block offsets of a read block: the current one, and the end of what
    // the block holds of the source.
    unsigned int Offset() const { return mPosition - mBlockBase; }
    unsigned int BlockEnd() const { return std::min(unsigned(mBlock.size()), mSize - mBlockBase); }
    // Reads the block at the position, or takes it as computed when the
    // source's storage would make every value of it.
    ZData::DataError::Enum LoadBlock()
    {
        mBlockBase = mPosition;
        // Not emptied first: every read replaces the values, and a block
        // of the same size is then reused without a fill.
        unsigned int count = std::min(ReadBlockSize, mSize - mPosition);
        mComputed
            = mSet->GetComputedIndependentRangeFullAccess(mPosition, count, mStorageBase, mStart, mInterval);
        if (mComputed) {
            mComputedEnd = mPosition + count;
            return ZData::DataError::NoError;
        }
        return mSet->GetIndependentDataRangeAtIndexFullAccess(mPosition, count, mBlock);
    }
};

// A cursor's side of a walk over a read block.
class StoredRun
{
public:
    explicit StoredRun(const MergeCursor& cursor)
        : mValues(cursor.mBlock.constData())
        , mAt(mValues + cursor.Offset())
        , mEnd(mValues + cursor.BlockEnd())
        , mBase(cursor.mBlockBase)
    { }
    std::ptrdiff_t Left() const { return mEnd - mAt; }
    const ZDataValue& Value() const { return *mAt; }
    void Advance(std::ptrdiff_t n) { mAt += n; }
    unsigned int Position() const { return mBase + unsigned(mAt - mValues); }

private:
    const ZDataValue* mValues;
    const ZDataValue* mAt;
    const ZDataValue* mEnd;
    unsigned int mBase;
};

// A cursor's side of a walk over a computed block: the current number is
// made once per move, by the storage's own expression.
class ComputedRun
{
public:
    explicit ComputedRun(const MergeCursor& cursor)
        : mIndex(cursor.mPosition - cursor.mStorageBase)
        , mEnd(cursor.mComputedEnd - cursor.mStorageBase)
        , mBase(cursor.mStorageBase)
        , mStart(cursor.mStart)
        , mInterval(cursor.mInterval)
        , mNumber(NumberAt(mIndex))
    { }
    std::ptrdiff_t Left() const { return std::ptrdiff_t(mEnd) - std::ptrdiff_t(mIndex); }
    ZDataValue Value() const { return ZDataValue(mNumber); }
    void Advance(std::ptrdiff_t n)
    {
        mIndex += unsigned(n);
        mNumber = NumberAt(mIndex);
    }
    unsigned int Position() const { return mIndex + mBase; }

private:
    double NumberAt(unsigned int index) const { return static_cast<double>(index) * mInterval + mStart; }

    unsigned int mIndex;
    unsigned int mEnd;
    unsigned int mBase;
    double mStart;
    double mInterval;
    double mNumber;
};

// The merge's blocks, kept per thread from one update to the next: fresh
// blocks of a megabyte fault in every page again on each update, which
// took longer than the merge itself.
struct MergeBlocks
{
    QVector<ZDataValue> mOutput;
    std::vector<QVector<ZDataValue>> mReads;
};

MergeBlocks& ThreadMergeBlocks()
{
    thread_local MergeBlocks blocks;
    return blocks;
}

// The cursors and the output block of one update. It borrows the thread's
// blocks and gives them back when it ends; an update nested in it (through
// an event of its writes) finds none and makes its own.
class MergeWork
{
public:
    MergeWork()
        : mHome(ThreadMergeBlocks())
    {
        std::swap(mBlocks.mOutput, mHome.mOutput);
        std::swap(mBlocks.mReads, mHome.mReads);
    }
    ~MergeWork()
    {
        for (MergeCursor& cursor : mCursors)
            mBlocks.mReads.push_back(std::move(cursor.mBlock));
        if (mHome.mOutput.capacity() == 0)
            std::swap(mBlocks.mOutput, mHome.mOutput);
        if (mHome.mReads.empty())
            std::swap(mBlocks.mReads, mHome.mReads);
    }
    MergeWork(const MergeWork&) = delete;
    MergeWork& operator=(const MergeWork&) = delete;

    std::vector<MergeCursor>& Cursors() { return mCursors; }
    QVector<ZDataValue>& Output() { return mBlocks.mOutput; }
    // A cursor on the set with a kept read block, when there is one.
    MergeCursor NewCursor(ZDataSet& set)
    {
        MergeCursor cursor;
        cursor.mSet = &set;
        if (!mBlocks.mReads.empty()) {
            cursor.mBlock = std::move(mBlocks.mReads.back());
            mBlocks.mReads.pop_back();
        }
        // Exactly one block: a vector grown by the reads would keep more.
        cursor.mBlock.reserve(int(ReadBlockSize));
        return cursor;
    }
    // A cursor left out: its block is kept.
    void Drop(MergeCursor& cursor) { mBlocks.mReads.push_back(std::move(cursor.mBlock)); }

private:
    MergeBlocks& mHome;
    MergeBlocks mBlocks;
    std::vector<MergeCursor> mCursors;
};

// The preview attribute bit of a value. Counts sum the bit itself and
// divide by it once: a test per value costs more than the sum.
inline quint64 PreviewBit(const ZDataValue& value)
{
    return value.GetFlags() & ZDataValue::Preview;
}

// The preview bits of the values, summed. Four running sums over a
// pointer: one sum makes gcc pack the 12-byte values through the stack, and
// an index scaled by 12 at every value runs at half the speed.
quint64 SumPreviewBits(const ZDataValue* values, std::size_t n)
{
    quint64 sums[4] = { 0, 0, 0, 0 };
    const ZDataValue* const fourEnd = values + (n & ~std::size_t(3));
    for (; values != fourEnd; values += 4) {
        sums[0] += PreviewBit(values[0]);
        sums[1] += PreviewBit(values[1]);
        sums[2] += PreviewBit(values[2]);
        sums[3] += PreviewBit(values[3]);
    }
    for (std::size_t k = 0; k < (n & 3); ++k)
        sums[0] += PreviewBit(values[k]);
    return sums[0] + sums[1] + sums[2] + sums[3];
}

// The two-source walk over the blocks of two sides, up to the end of
// either block or of the output. Each step writes one value and moves each
// side on by at most one, so a bounded number of steps needs no other end
// test. The tests and their order make the general step's choice: the
// first side's value when it lies at least the epsilon before the second's,
// else the second's when strictly that far before, else the tie step. The
// sides, the output position and the preview sum are worked on as locals:
// a value written through the output could, as far as the compiler knows,
// change them, and each step would read them again.
template<typename First, typename Second>
void WalkTwo(First& firstSide, Second& secondSide, ZDataValue*& outAt, ZDataValue* const outEnd,
    double epsilon, quint64& previewSum)
{
    First a = firstSide;
    Second b = secondSide;
    ZDataValue* out = outAt;
    quint64 previewBits = 0;
    while (out < outEnd && a.Left() > 0 && b.Left() > 0) {
        const std::ptrdiff_t steps = std::min({ a.Left(), b.Left(), outEnd - out });
        ZDataValue* const stop = out + steps;
        // The keys of the current values, kept up to date by every step
        // that moves a side while steps are left.
        double x = MergeKey(a.Value());
        double y = MergeKey(b.Value());
        while (out < stop) {
            // A run of the first side's values that lie at least the
            // epsilon before the second's current value: each is taken
            // alone, so the run is copied as it is found. The one test
            // fails for a NaN on either side.
            if (y - x >= epsilon) {
                do {
                    previewBits += PreviewBit(a.Value());
                    *out++ = a.Value();
                    a.Advance(1);
                } while (out < stop && y - (x = MergeKey(a.Value())) >= epsilon);
                if (out == stop)
                    break;
            }
            // The same for the second side, strictly before: a tie goes to
            // the first side. The first side's test is made again after
            // such a run.
            double gap = x - y;
            if (gap > 0.0 && gap >= epsilon) {
                do {
                    previewBits += PreviewBit(b.Value());
                    *out++ = b.Value();
                    b.Advance(1);
                } while (out < stop && (gap = x - (y = MergeKey(b.Value()))) > 0.0 && gap >= epsilon);
                continue;
            }
            // Values within the epsilon of each other, or a NaN key, which
            // is taken at once (the first side's first).
            const bool takeB = y < x || (std::isnan(y) && !std::isnan(x));
            const double key = takeB ? y : x;
            const ZDataValue taken = takeB ? ZDataValue(b.Value()) : ZDataValue(a.Value());
            previewBits += PreviewBit(taken);
            *out++ = taken;
            a.Advance(std::ptrdiff_t(!takeB || std::fabs(key - x) < epsilon));
            b.Advance(std::ptrdiff_t(takeB || std::fabs(key - y) < epsilon));
            if (out < stop) {
                x = MergeKey(a.Value());
                y = MergeKey(b.Value());
            }
        }
    }
    firstSide = a;
    secondSide = b;
    outAt = out;
    previewSum += previewBits;
}

template<typename First>
void WalkTwoWith(First& a, MergeCursor& second, ZDataValue*& out, ZDataValue* const outEnd, double epsilon,
    quint64& previewBits)
{
    if (second.mComputed) {
        ComputedRun b(second);
        WalkTwo(a, b, out, outEnd, epsilon, previewBits);
        second.mPosition = b.Position();
    } else {
        StoredRun b(second);
        WalkTwo(a, b, out, outEnd, epsilon, previewBits);
        second.mPosition = b.Position();
    }
}

// Merge steps while the output has room and every cursor with values left
// is inside its block. A step takes the smallest key, the first cursor's
// on a tie; a value that is not a number (a NaN key) is taken as soon as
// its cursor reaches it, the first cursor's first, so it neither stops the
// merge nor holds its source back. The taken cursor moves on, and so does
// every other cursor whose key lies within the epsilon of the taken one.
// Two sources take a two-pointer walk that copies runs of one source, one
// source left is copied, and more sources take the general step. Returns
// when a cursor needs its next block or the output is full. previews
// counts the written values that carry the preview attribute, so the
// target need not look at them again.
void MergeWithinBlocks(std::vector<MergeCursor>& cursors, ZDataValue* output, int& filled, int room,
    double epsilon, unsigned int& previews)
{
    // Summed in a local: the writes through the output could otherwise
    // change the caller's count, which every step would read again.
    quint64 previewBits = 0;
    const int count = int(cursors.size());
    MergeCursor* cursor = cursors.data();
    while (filled < room) {
        MergeCursor* active[2] = { nullptr, nullptr };
        int activeCount = 0;
        for (int i = 0; i < count; ++i) {
            if (cursor[i].Exhausted())
                continue;
            if (!cursor[i].InBlock()) {
                previews += unsigned(previewBits / ZDataValue::Preview);
                return;
            }
            if (activeCount < 2)
                active[activeCount] = &cursor[i];
            ++activeCount;
        }
        if (activeCount == 0)
            break;
        if (activeCount == 1) {
            // Every value is taken in turn: the rest of the block is a copy.
            MergeCursor& only = *active[0];
            if (only.mComputed) {
                ComputedRun run(only);
                const std::ptrdiff_t n = std::min(run.Left(), std::ptrdiff_t(room - filled));
                // A local end: the writes could otherwise change filled.
                ZDataValue* out = output + filled;
                ZDataValue* const end = out + n;
                for (; out != end; ++out) {
                    previewBits += PreviewBit(run.Value());
                    *out = run.Value();
                    run.Advance(1);
                }
                filled += int(n);
                only.mPosition = run.Position();
            } else {
                const unsigned int from = only.Offset();
                const unsigned int end = std::min(only.BlockEnd(), from + unsigned(room - filled));
                const ZDataValue* const values = only.mBlock.constData();
                std::copy(values + from, values + end, output + filled);
                previewBits += SumPreviewBits(values + from, end - from);
                filled += int(end - from);
                only.mPosition += end - from;
            }
        } else if (activeCount == 2) {
            MergeCursor& first = *active[0];
            ZDataValue* out = output + filled;
            if (first.mComputed) {
                ComputedRun a(first);
                WalkTwoWith(a, *active[1], out, output + room, epsilon, previewBits);
                first.mPosition = a.Position();
            } else {
                StoredRun a(first);
                WalkTwoWith(a, *active[1], out, output + room, epsilon, previewBits);
                first.mPosition = a.Position();
            }
            filled = int(out - output);
        } else {
            int smallest = -1;
            double smallestKey = 0.0;
            for (int i = 0; i < count; ++i) {
                if (cursor[i].Exhausted())
                    continue;
                const double key = MergeKey(cursor[i].Current());
                if (smallest < 0 || key < smallestKey || std::isnan(key)) {
                    smallest = i;
                    smallestKey = key;
                }
                if (std::isnan(key))
                    break;
            }
            previewBits += PreviewBit(cursor[smallest].Current());
            output[filled++] = cursor[smallest].Current();
            for (int i = 0; i < count; ++i) {
                if (i == smallest
                    || (!cursor[i].Exhausted()
                        && std::fabs(smallestKey - MergeKey(cursor[i].Current())) < epsilon))
                    ++cursor[i].mPosition;
            }
        }
    }
    previews += unsigned(previewBits / ZDataValue::Preview);
}

} // namespace ZIndependentMeasurementFillNs

void ZIndependentMeasurement::FillDataSet(const ExperimentUID& id)
{
    ZDataSet* set = GetDataSet(id);
    if (!set)
        return;
    set->ClearAllData();
    ZDataValue start;
    UpdateDataSet(set, start);
}

void ZIndependentMeasurement::UpdateDataSet(ZDataSet* target, ZDataValue& start)
{
    if (!target)
        return;
    const ExperimentUID id = target->GetDataSetID();
    DataSetCache* cache = GetDataSetCache(id);
    if (cache && &cache->GetDataSet() != target)
        cache = nullptr;
    if (cache)
        cache->FlushCache();

    const bool ownSet = mOwnDataSetID != ZData::NullSetID && id == mOwnDataSetID;
    // A master's own set belongs to the master alone.
    if (ownSet && !mMaster)
        return;

    const bool raiseUpdating = !mReplaying;
    const bool wasUpdating = target->IsUpdatingData();
    if (raiseUpdating)
        target->SetUpdatingData(true);

    QList<ZDataSet*> sources;
    for (ZDataAssociation* association : mAssociations) {
        ZDataSet* source = nullptr;
        if (ownSet) {
            source = association->GetSpecificDataSet();
            if (source && source->GetIndependentVariableType() != GetIndependentVariableType())
                source = nullptr;
        } else {
            source = association->GetDataSet(id);
        }
        if (source)
            sources.append(source);
    }

    QString message;
    ZData::DataError::Enum error = ZData::DataError::NoError;
    const bool copyPath = target->GetRecordingMode() == ZData::RecordingMode::Manual
        || (ownSet && sources.size() == 1
            && sources.first()->GetRecordingMode() == ZData::RecordingMode::Manual)
        || target->GetDataGroup() == ZData::DataParameter::DataGroup::Prediction;
    if (copyPath) {
        error = UpdateCopyPath(*target, ownSet);
    } else if (target->DependentDataHasRegularInterval()) {
        error = UpdateIntervalPath(*target, sources);
    } else {
        if (mSwitchingFromPreStart)
            target->ClearAllData();
        if (sources.size() == 1)
            error = UpdateSingleSourcePath(*target, *sources.first(), start, message);
        else
            error = UpdateMergePath(*target, sources, start, message);
    }

    if (raiseUpdating)
        target->SetUpdatingData(wasUpdating);
    if (cache)
        cache->Initialize();
    if (error != ZData::DataError::NoError && !message.isEmpty())
        LogDebugMessage(message.arg(ZIndependentMeasurementFillNs::ErrorText(error)));
}

ZData::DataError::Enum ZIndependentMeasurement::UpdateCopyPath(ZDataSet& target, bool ownSet)
{
    ZDataAssociation* driver = nullptr;
    for (ZDataAssociation* association : mAssociations) {
        if (association->mFollowCollectedData) {
            driver = association;
            break;
        }
    }
    if (!driver)
        return ZData::DataError::NoError;
    ZDataSet* source = ownSet ? driver->GetSpecificDataSet() : driver->GetDataSet(target.GetDataSetID());
    if (!source)
        return ZData::DataError::NoError;
    unsigned int count = source->GetDataSizeFullAccess();
    if (count == 0) {
        target.ClearAllData();
        return ZData::DataError::NoError;
    }
    QVector<ZDataValue> values;
    ZData::DataError::Enum error = source->_GetIndependentDataRangeAtIndex(0, count, values, true);
    if (error == ZData::DataError::NoError)
        error = target._ModifyDataRangeAtIndex(0, values, values, true, true);
    return error;
}

ZData::DataError::Enum ZIndependentMeasurement::UpdateIntervalPath(
    ZDataSet& target, const QList<ZDataSet*>& sources)
{
    ZDataValue smallestFirst(std::numeric_limits<double>::max());
    ZDataValue largestLast(-std::numeric_limits<double>::max());
    bool haveFirst = false;
    bool haveLast = false;
    for (ZDataSet* source : sources) {
        const unsigned int size = source->GetDataSizeFullAccess();
        if (size == 0)
            continue;
        ZDataValue first;
        if (source->_GetIndependentValueAtIndex(0, first, true) == ZData::DataError::NoError
            && !first.IsEmpty() && DataSetCache::CompareValues(first, smallestFirst, mEpsilon) < 0) {
            smallestFirst = first;
            haveFirst = true;
        }
        ZDataValue last;
        if (source->_GetIndependentValueAtIndex(size - 1, last, true) == ZData::DataError::NoError
            && !last.IsEmpty() && DataSetCache::CompareValues(last, largestLast, mEpsilon) > 0) {
            largestLast = last;
            haveLast = true;
        }
    }
    if (!haveFirst || !haveLast || DataSetCache::CompareValues(smallestFirst, largestLast, mEpsilon) > 0) {
        target.ClearAllData();
        return ZData::DataError::NoError;
    }
    const bool preview = (smallestFirst.GetAttributes() & ZDataValue::Preview) != 0;
    ZDataValue targetFirst;
    const bool firstUnchanged = target.GetDataSizeFullAccess() > 0
        && target._GetIndependentValueAtIndex(0, targetFirst, true) == ZData::DataError::NoError
        && !targetFirst.IsEmpty() && DataSetCache::CompareValues(targetFirst, smallestFirst, mEpsilon) == 0
        && !mSwitchingFromPreStart;
    if (firstUnchanged)
        return target._SetReceiverIntervalStorageEndValue(largestLast, preview, true);
    return target._SetReceiverIntervalStorageEndValue(smallestFirst, largestLast, preview, true);
}

ZData::DataError::Enum ZIndependentMeasurement::UpdateSingleSourcePath(
    ZDataSet& target, ZDataSet& source, const ZDataValue& start, QString& message)
{
    using namespace ZIndependentMeasurementFillNs;
    const unsigned int size = source.GetDataSizeFullAccess();
    if (size == 0) {
        target.ClearAllData();
        return ZData::DataError::NoError;
    }
    unsigned int index = 0;
    if (!start.IsEmpty()) {
        index = source._GetIndexOfIndependentData(start, true);
        if (index == NoIndex)
            index = 0;
        if (index >= size)
            return ZData::DataError::NoError;
    }
    while (index < size) {
        unsigned int count = std::min(BlockSize, size - index);
        QVector<ZDataValue> values;
        ZData::DataError::Enum error = source._GetIndependentDataRangeAtIndex(index, count, values, true);
        if (error == ZData::DataError::NoError && values.isEmpty())
            error = ZData::DataError::InvalidIndex;
        if (error == ZData::DataError::NoError)
            error = target._ModifyDataRangeAtIndex(index, values, values, true, true);
        if (error != ZData::DataError::NoError) {
            message = QStringLiteral(
                "ZIndependentMeasurement::UpdateDataSet: Error reading data set from one and "
                "only association's set, error = %1");
            return error;
        }
        index += unsigned(values.size());
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndependentMeasurement::UpdateMergePath(
    ZDataSet& target, const QList<ZDataSet*>& sources, ZDataValue start, QString& message)
{
    using namespace ZIndependentMeasurementFillNs;
    const unsigned int targetSize = target.GetDataSizeFullAccess();
    if (targetSize > 0) {
        ZDataValue myLast;
        ZData::DataError::Enum error = target._GetIndependentValueAtIndex(targetSize - 1, myLast, true);
        if (error != ZData::DataError::NoError) {
            message = QStringLiteral(
                "ZIndependentMeasurement::UpdateDataSet: Error getting my last independent value.");
            LogDebugMessage(message);
            message.clear();
            return error;
        }
        if (!start.IsEmpty()) {
            if (DataSetCache::CompareValues(myLast, start, 0.0) < 0)
                start = myLast;
        } else {
            start = myLast;
            for (ZDataSet* source : sources) {
                const unsigned int size = source->GetDataSizeFullAccess();
                if (size == 0)
                    continue;
                ZDataValue last;
                error = source->_GetIndependentValueAtIndex(size - 1, last, true);
                if (error != ZData::DataError::NoError) {
                    LogDebugMessage(QStringLiteral("ZIndependentMeasurement::UpdateDataSet: Error getting "
                                                   "work set last independent value."));
                    return error;
                }
                if (DataSetCache::CompareValues(last, start, 0.0) < 0)
                    start = last;
            }
        }
    }

    // Nothing left to merge: the set is emptied rather than left holding
    // the values of sources that were cleared.
    bool anyData = false;
    for (ZDataSet* source : sources)
        anyData = anyData || source->GetDataSizeFullAccess() > 0;
    if (!anyData) {
        if (targetSize > 0)
            target.ClearAllData();
        return ZData::DataError::NoError;
    }

    // A cursor on every non-empty source, with its first block.
    MergeWork work;
    std::vector<MergeCursor>& cursors = work.Cursors();
    cursors.reserve(std::size_t(sources.size()));
    for (ZDataSet* source : sources) {
        const unsigned int size = source->GetDataSizeFullAccess();
        if (size == 0)
            continue;
        unsigned int position = 0;
        if (!start.IsEmpty()) {
            const unsigned int nearest
                = source->_GetIndexOfNearestIndependentValue(start, false, false, true);
            position = nearest == NoIndex ? 0 : nearest;
        }
        if (position >= size)
            continue;
        MergeCursor cursor = work.NewCursor(*source);
        cursor.mSize = size;
        cursor.mPosition = position;
        const ZData::DataError::Enum error = cursor.LoadBlock();
        if (error != ZData::DataError::NoError || cursor.BlockEmpty()) {
            LogDebugMessage(
                QStringLiteral("ZIndependentMeasurement::FillDataSet: Error loading first block of data "
                               "into work buffer, error = %1")
                    .arg(ErrorText(error)));
            work.Drop(cursor);
            continue;
        }
        cursors.push_back(std::move(cursor));
    }

    // The output block is sized once; filled counts the merged values in it.
    QVector<ZDataValue>& output = work.Output();
    output.reserve(int(BlockSize));
    output.resize(int(BlockSize));
    int filled = 0;
    unsigned int previews = 0;
    unsigned int writeIndex = NoIndex;
    const auto settleWriteIndex = [&]() {
        if (writeIndex != NoIndex)
            return;
        writeIndex = 0;
        if (targetSize > 0 && filled > 0) {
            const unsigned int nearest
                = target._GetIndexOfNearestIndependentValue(output.first(), true, false, true);
            writeIndex = nearest == NoIndex ? 0 : nearest;
        }
    };
    const auto write = [&](bool truncate) {
        output.resize(filled);
        settleWriteIndex();
        const ZData::DataError::Enum error
            = target._ModifyDataRangeAtIndex(writeIndex, output, output, truncate, true, previews);
        if (error != ZData::DataError::NoError)
            message
                = QStringLiteral("ZIndependentMeasurement::FillDataSet: Error modifying data in my data set, "
                                 "error = %1");
        return error;
    };

    for (;;) {
        // Every cursor with values left gets a block that holds its position.
        bool anyLeft = false;
        for (MergeCursor& cursor : cursors) {
            if (cursor.Exhausted())
                continue;
            anyLeft = true;
            if (cursor.InBlock())
                continue;
            ZData::DataError::Enum error = cursor.LoadBlock();
            if (error == ZData::DataError::NoError && cursor.BlockEmpty())
                error = ZData::DataError::InvalidIndex;
            if (error != ZData::DataError::NoError) {
                message
                    = QStringLiteral("ZIndependentMeasurement::UpdateDataSet: Error loading subsequent block "
                                     "of data into work buffer, error = %1");
                return error;
            }
        }
        if (!anyLeft)
            return filled > 0 ? write(true) : ZData::DataError::NoError;
        if (filled >= int(BlockSize)) {
            const ZData::DataError::Enum error = write(false);
            if (error != ZData::DataError::NoError)
                return error;
            writeIndex += unsigned(filled);
            filled = 0;
            previews = 0;
            output.resize(int(BlockSize));
        }
        MergeWithinBlocks(cursors, output.data(), filled, int(BlockSize), mEpsilon, previews);
    }
}

void ZIndependentMeasurement::InsertDataIntoDataSet(
    ZDataSet& target, ZDataSet& source, unsigned int first, unsigned int last)
{
    using namespace ZIndependentMeasurementFillNs;
    if (first == NoIndex || last == NoIndex || last < first)
        return;

    const auto readBlock = [&](unsigned int index, QVector<ZDataValue>& values) {
        unsigned int count = std::min(last - index + 1, BlockSize);
        values.clear();
        const ZData::DataError::Enum error
            = source._GetIndependentDataRangeAtIndex(index, count, values, true);
        return error == ZData::DataError::NoError && !values.isEmpty();
    };

    if (IsManualOrPrediction(target) || !target.DependentDataHasRegularInterval()) {
        DataSetCache* cache = FindOrCreateDataSetCache(target);
        const bool appendOnly = IsManualOrPrediction(target) || cache->GetSize() == 0;
        for (unsigned int index = first; index <= last;) {
            QVector<ZDataValue> block;
            // A read error ends the reading; what was appended stays pending
            // in the buffer until its next flush.
            if (!readBlock(index, block))
                return;
            index += unsigned(block.size());
            if (appendOnly) {
                cache->AppendDataRange(block, block);
            } else {
                cache->SetLastSearchOffset(-1);
                unsigned int hint = 0;
                for (int i = 0; i < block.size(); ++i) {
                    ZDataValue value = block.at(i);
                    bool exists = false;
                    bool append = false;
                    const unsigned int at = FindInsertPoint(cache, value, hint, exists, append);
                    if (append) {
                        const QVector<ZDataValue> rest = block.mid(i);
                        cache->AppendDataRange(rest, rest);
                        break;
                    }
                    if (!exists && at != NoIndex
                        && cache->InsertDataAtIndex(at, value, value) != ZData::DataError::NoError)
                        break;
                    if (at != NoIndex)
                        hint = at + 1;
                }
            }
            if (index == 0)
                break;
        }
        cache->FlushCache();
        return;
    }

    // Interval storage: only the ends move.
    ZDataValue sourceStart;
    ZDataValue sourceEnd;
    if (source._GetIndependentValueAtIndex(first, sourceStart, true) != ZData::DataError::NoError
        || source._GetIndependentValueAtIndex(last, sourceEnd, true) != ZData::DataError::NoError)
        return;
    const auto previewOf
        = [](const ZDataValue& value) { return (value.GetAttributes() & ZDataValue::Preview) != 0; };
    if (target.GetDataSizeFullAccess() == 0) {
        target._SetReceiverIntervalStorageEndValue(sourceStart, sourceEnd, previewOf(sourceEnd), true);
        return;
    }
    ZDataValue targetFirst;
    ZDataValue targetCurrent;
    if (target._GetIndependentValueAtIndex(0, targetFirst, true) != ZData::DataError::NoError
        || target._GetCurrentDataValue(targetCurrent, true) != ZData::DataError::NoError)
        return;
    const bool newStart
        = DataSetCache::CompareValues(sourceStart, targetFirst, ZData::MaxMeasurementEpsilon) < 0;
    const bool newEnd
        = DataSetCache::CompareValues(sourceEnd, targetCurrent, ZData::MaxMeasurementEpsilon) > 0;
    if (!newStart) {
        if (newEnd)
            target._SetReceiverIntervalStorageEndValue(sourceEnd, previewOf(sourceEnd), true);
        return;
    }
    const ZDataValue end = newEnd ? sourceEnd : targetCurrent;
    target._SetReceiverIntervalStorageEndValue(sourceStart, end, previewOf(end), true);
}

unsigned int ZIndependentMeasurement::FindInsertPoint(
    DataSetCache* cache, ZDataValue& value, unsigned int hint, bool& exists, bool& append)
{
    using namespace ZIndependentMeasurementFillNs;
    exists = false;
    append = false;
    if (!cache || cache->GetSize() == 0)
        return NoIndex;
    const double tolerance = ZData::MaxMeasurementEpsilon;
    const unsigned int size = cache->GetSize();
    ZDataValue current;
    cache->GetCurrentDataValue(current);
    unsigned int index = NoIndex;
    ZDataValue stored;
    const int againstLast = DataSetCache::CompareValues(value, current, tolerance);
    if (againstLast > 0) {
        append = true;
        index = size;
    } else if (againstLast == 0) {
        exists = true;
        index = size - 1;
        stored = current;
    } else {
        bool found = false;
        // A short forward scan first: consecutive inserts usually land close together.
        if (unsigned(cache->GetLastSearchOffset()) <= 99u && hint <= NoIndex - 100u) {
            for (unsigned int i = hint; i < hint + 100u && i < size; ++i) {
                if (cache->GetDataAtIndex(i, stored) != ZData::DataError::NoError)
                    return NoIndex;
                const int c = DataSetCache::CompareValues(value, stored, tolerance);
                if (c == 0) {
                    exists = true;
                    index = i;
                    found = true;
                    break;
                }
                if (c < 0) {
                    index = i;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            unsigned int s = NoIndex;
            unsigned int e = NoIndex;
            cache->CacheDataAroundDataValue(value, s, e);
            if (s == NoIndex || e == NoIndex)
                return NoIndex;
            while (e > s) {
                const unsigned int mid = s + (e - s) / 2;
                if (cache->GetDataAtIndex(mid, stored) != ZData::DataError::NoError)
                    return NoIndex;
                const int c = DataSetCache::CompareValues(value, stored, tolerance);
                if (c == 0) {
                    exists = true;
                    s = mid;
                    break;
                }
                if (c < 0)
                    e = mid;
                else
                    s = mid + 1;
            }
            index = s;
        }
    }
    // A preview point replaces a kept one at the same place.
    if (exists && (value.GetAttributes() & ZDataValue::Preview)
        && !(stored.GetAttributes() & ZDataValue::Preview))
        cache->ModifyDataAtIndex(index, value, value);
    cache->SetLastSearchOffset(int(index - hint));
    return index;
}
