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
#include <limits>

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

// One source's read position in the merge, with its current block.
struct MergeCursor
{
    ZDataSet* mSet = nullptr;
    unsigned int mSize = 0;
    unsigned int mPosition = 0;
    unsigned int mBlockBase = 0;
    QVector<ZDataValue> mBlock;

    bool Exhausted() const { return mPosition >= mSize; }
    bool InBlock() const
    {
        return mPosition >= mBlockBase && mPosition - mBlockBase < unsigned(mBlock.size());
    }
    const ZDataValue& Current() const { return mBlock.at(int(mPosition - mBlockBase)); }
    // Block offsets: the current one, and the end of what the block holds
    // of the source.
    unsigned int Offset() const { return mPosition - mBlockBase; }
    unsigned int BlockEnd() const { return std::min(unsigned(mBlock.size()), mSize - mBlockBase); }
};

// Merge steps while the output has room and every cursor with values left
// is inside its block: the smallest key is taken (the first of equals
// wins) and every source whose key lies within the epsilon of it moves on.
// Two sources take a two-pointer walk that copies runs of one source, one
// source left is copied, and more sources take the general step. Stops
// where the general loop has something else to do (a block load, a full
// output, a NaN key), leaving that to it.
void MergeWithinBlocks(
    QVector<MergeCursor>& cursors, ZDataValue* output, int& filled, int room, double epsilon)
{
    const int count = cursors.size();
    MergeCursor* cursor = cursors.data();
    // A zero epsilon would move no source on; the general loop decides.
    if (!(epsilon > 0.0))
        return;
    while (filled < room) {
        MergeCursor* active[2] = { nullptr, nullptr };
        int activeCount = 0;
        for (int i = 0; i < count; ++i) {
            if (cursor[i].Exhausted())
                continue;
            if (!cursor[i].InBlock())
                return;
            if (activeCount < 2)
                active[activeCount] = &cursor[i];
            ++activeCount;
        }
        if (activeCount == 0)
            return;
        const int before = filled;
        if (activeCount == 1) {
            // A key moves its own source on: a run of keys is a copy.
            MergeCursor& only = *active[0];
            const unsigned int from = only.Offset();
            const unsigned int end = std::min(only.BlockEnd(), from + unsigned(room - filled));
            const ZDataValue* values = only.mBlock.constData();
            unsigned int at = from;
            while (at < end && !std::isnan(MergeKey(values[at])))
                ++at;
            std::copy(only.mBlock.constData() + from, only.mBlock.constData() + at, output + filled);
            filled += int(at - from);
            only.mPosition += at - from;
        } else if (activeCount == 2) {
            MergeCursor& a = *active[0];
            MergeCursor& b = *active[1];
            const ZDataValue* aValues = a.mBlock.constData();
            const ZDataValue* bValues = b.mBlock.constData();
            unsigned int i = a.Offset();
            unsigned int j = b.Offset();
            const unsigned int aEnd = a.BlockEnd();
            const unsigned int bEnd = b.BlockEnd();
            int at = filled;
            while (at < room && i < aEnd && j < bEnd) {
                // A run of one source's values that are taken before the
                // other's current value and lie beyond the epsilon of it:
                // each one moves only its own source on, so the run is
                // copied as it is found.
                const double y = MergeKey(bValues[j]);
                const unsigned int aFrom = i;
                while (i < aEnd && at < room) {
                    const double key = MergeKey(aValues[i]);
                    if (std::isnan(key) || y < key || std::fabs(key - y) < epsilon)
                        break;
                    output[at++] = aValues[i++];
                }
                if (i != aFrom)
                    continue;
                const double x = MergeKey(aValues[i]);
                const unsigned int bFrom = j;
                while (j < bEnd && at < room) {
                    const double key = MergeKey(bValues[j]);
                    if (!(key < x) || std::fabs(key - x) < epsilon)
                        break;
                    output[at++] = bValues[j++];
                }
                if (j != bFrom)
                    continue;
                // Values within the epsilon of each other, or a NaN key.
                const bool takeB = y < x;
                const double key = takeB ? y : x;
                if (std::isnan(key))
                    break;
                output[at++] = takeB ? bValues[j] : aValues[i];
                i += std::fabs(key - x) < epsilon ? 1u : 0u;
                j += std::fabs(key - y) < epsilon ? 1u : 0u;
            }
            filled = at;
            a.mPosition = a.mBlockBase + i;
            b.mPosition = b.mBlockBase + j;
        } else {
            int smallest = -1;
            double smallestKey = 0.0;
            for (int i = 0; i < count; ++i) {
                if (cursor[i].Exhausted())
                    continue;
                const double key = MergeKey(cursor[i].Current());
                if (smallest < 0 || key < smallestKey) {
                    smallest = i;
                    smallestKey = key;
                }
            }
            if (std::isnan(smallestKey))
                return;
            output[filled++] = cursor[smallest].Current();
            for (int i = 0; i < count; ++i) {
                if (!cursor[i].Exhausted()
                    && std::fabs(smallestKey - MergeKey(cursor[i].Current())) < epsilon)
                    ++cursor[i].mPosition;
            }
        }
        if (filled == before)
            return;
    }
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
    QVector<MergeCursor> cursors;
    for (ZDataSet* source : sources) {
        MergeCursor cursor;
        cursor.mSet = source;
        cursor.mSize = source->GetDataSizeFullAccess();
        if (cursor.mSize == 0)
            continue;
        if (!start.IsEmpty()) {
            const unsigned int nearest
                = source->_GetIndexOfNearestIndependentValue(start, false, false, true);
            cursor.mPosition = nearest == NoIndex ? 0 : nearest;
        }
        if (cursor.Exhausted())
            continue;
        cursor.mBlockBase = cursor.mPosition;
        unsigned int count = std::min(BlockSize, cursor.mSize - cursor.mPosition);
        const ZData::DataError::Enum error
            = source->_GetIndependentDataRangeAtIndex(cursor.mPosition, count, cursor.mBlock, true);
        if (error != ZData::DataError::NoError || cursor.mBlock.isEmpty()) {
            LogDebugMessage(
                QStringLiteral("ZIndependentMeasurement::FillDataSet: Error loading first block of data "
                               "into work buffer, error = %1")
                    .arg(ErrorText(error)));
            continue;
        }
        cursors.append(cursor);
    }

    // The output block is sized once; filled counts the merged values in it.
    QVector<ZDataValue> output(static_cast<int>(BlockSize));
    int filled = 0;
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
            = target._ModifyDataRangeAtIndex(writeIndex, output, output, truncate, true);
        if (error != ZData::DataError::NoError)
            message
                = QStringLiteral("ZIndependentMeasurement::FillDataSet: Error modifying data in my data set, "
                                 "error = %1");
        return error;
    };

    for (;;) {
        // The smallest current value over every cursor with values left.
        int smallest = -1;
        for (int i = 0; i < cursors.size(); ++i) {
            MergeCursor& cursor = cursors[i];
            if (cursor.Exhausted())
                continue;
            if (!cursor.InBlock()) {
                cursor.mBlockBase = cursor.mPosition;
                // Not emptied first: every read replaces the values, and a
                // block of the same size is then reused without a fill.
                unsigned int count = std::min(BlockSize, cursor.mSize - cursor.mPosition);
                ZData::DataError::Enum error = cursor.mSet->_GetIndependentDataRangeAtIndex(
                    cursor.mPosition, count, cursor.mBlock, true);
                if (error == ZData::DataError::NoError && cursor.mBlock.isEmpty())
                    error = ZData::DataError::InvalidIndex;
                if (error != ZData::DataError::NoError) {
                    message = QStringLiteral(
                        "ZIndependentMeasurement::UpdateDataSet: Error loading subsequent block "
                        "of data into work buffer, error = %1");
                    return error;
                }
            }
            if (smallest < 0
                || DataSetCache::CompareValues(cursor.Current(), cursors[smallest].Current(), 0.0) < 0)
                smallest = i;
        }
        if (smallest < 0) {
            if (filled > 0)
                return write(true);
            return ZData::DataError::NoError;
        }
        if (filled >= int(BlockSize)) {
            const ZData::DataError::Enum error = write(false);
            if (error != ZData::DataError::NoError)
                return error;
            writeIndex += unsigned(filled);
            filled = 0;
            output.resize(int(BlockSize));
        }
        const ZDataValue next = cursors[smallest].Current();
        output.data()[filled++] = next;
        for (MergeCursor& cursor : cursors) {
            if (!cursor.Exhausted() && cursor.InBlock()
                && DataSetCache::CompareValues(cursor.Current(), next, mEpsilon) == 0)
                ++cursor.mPosition;
        }
        MergeWithinBlocks(cursors, output.data(), filled, int(BlockSize), mEpsilon);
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
