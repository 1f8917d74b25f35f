// Edits of a data set outside live acquisition, and the undo records that let
// deletions, exclusions, inclusions and offsets be taken back or replayed onto
// freshly computed data.
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSet.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/dataset/ZDataSetPrivate.h"
#include "datarepository/interfaces/IDataSetContainer.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZStringCache.h"

#include <QDebug>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <algorithm>
#include <memory>

namespace ZDataSetEditNs {

using Error = ZData::DataError::Enum;

constexpr unsigned int kNoIndex = 0xFFFFFFFFu;
// Kept copies and recoveries move at most this many values at once.
constexpr unsigned int kKeepChunk = 1000000;
// Range clearing overwrites at most this many values at once.
constexpr unsigned int kClearChunk = 100000;

// The set's size: the dependent counts of all listed segments.
unsigned int FullSize(const QList<ZDataSegment*>& segments)
{
    quint64 size = 0;
    for (ZDataSegment* segment : segments) {
        if (segment && segment->GetDependentStorage())
            size += segment->GetDependentStorage()->GetDataSize();
    }
    return size >= kNoIndex ? kNoIndex - 1 : static_cast<unsigned int>(size);
}

// first + count - 1 without wrapping; kNoIndex for an empty range.
unsigned int LastOfRange(unsigned int first, quint64 count)
{
    if (count == 0 || first == kNoIndex)
        return kNoIndex;
    const quint64 last = quint64(first) + count - 1;
    return last >= kNoIndex ? kNoIndex - 1 : static_cast<unsigned int>(last);
}

bool IsOverflowError(Error error)
{
    return error == ZData::DataError::FileSystemError || error == ZData::DataError::StorageBufferOverflow;
}

QString ErrorName(Error error)
{
    const int code = static_cast<int>(error);
    return code >= 0 && code < 18 ? ZData::DataError::names[code] : QString();
}

bool IsIntervalStorage(const IDataStorage* storage)
{
    return storage && storage->GetStorageType() == ZData::DataStorageType::IntervalCache;
}

// Interval storages hold evenly spaced values; a point taken out of their
// middle breaks the spacing, so that side becomes a numeric storage first.
Error ConvertSideToNumeric(ZDataSegment* segment, bool dependentSide)
{
    // A shared storage is never an interval storage: it is only looked at.
    IDataStorage* storage
        = dependentSide ? segment->GetDependentStorage() : segment->GetIndependentStorageForReading();
    auto* interval = dynamic_cast<ZIntervalCache*>(storage);
    if (!interval)
        return ZData::DataError::NoError;
    ZDataCache* numeric = interval->ToDataCache();
    if (!numeric)
        return ZData::DataError::FileSystemError;
    if (dependentSide)
        segment->ReplaceDependentStorage(numeric);
    else
        segment->ReplaceIndependentStorage(numeric);
    return ZData::DataError::NoError;
}

// Converts the interval storages of a segment that a deletion of storage
// positions [p, q] would cut in the middle.
Error ConvertForMiddleDeletion(ZDataSegment* segment, unsigned int p, unsigned int q)
{
    for (bool dependentSide : { false, true }) {
        IDataStorage* storage
            = dependentSide ? segment->GetDependentStorage() : segment->GetIndependentStorageForReading();
        if (!IsIntervalStorage(storage) || p == 0 || storage->GetDataSize() == 0
            || q == storage->GetDataSize() - 1)
            continue;
        const Error error = ConvertSideToNumeric(segment, dependentSide);
        if (error != ZData::DataError::NoError)
            return error;
    }
    return ZData::DataError::NoError;
}

bool SameDependent(const ZStringValue& a, const ZStringValue& b)
{
    return a.IsEmpty() == b.IsEmpty() && (a.IsEmpty() || a.GetText() == b.GetText());
}

bool SameDependent(const ZDataValue& a, const ZDataValue& b)
{
    return a == b;
}

// The dependent value at index as the storage holds it: texts as texts, so
// that two texts that are not numbers still compare as different.
struct DependentSnapshot
{
    bool text = false;
    bool valid = false;
    ZStringValue textValue;
    ZDataValue numberValue;

    void Read(ZDataSegment* segment, unsigned int index)
    {
        text = segment->GetDependentStorage() && segment->GetDependentStorage()->IsStringStorage();
        valid = text ? segment->GetDataAtIndex(index, textValue) == ZData::DataError::NoError
                     : segment->GetDataAtIndex(index, numberValue) == ZData::DataError::NoError;
    }
    bool IsEmpty() const { return text ? textValue.IsEmpty() : numberValue.IsEmpty(); }
    bool Same(const DependentSnapshot& other) const
    {
        if (!valid || !other.valid || text != other.text)
            return false;
        return text ? SameDependent(textValue, other.textValue)
                    : SameDependent(numberValue, other.numberValue);
    }
};

// A deletion across segments: each deletes its share, nothing is kept.
Error DeleteRangeOfSegments(
    const QList<ZDataSegment*>& segments, unsigned int first, unsigned int last, unsigned int& reportedLast)
{
    reportedLast = first;
    for (ZDataSegment* segment : segments) {
        const unsigned int end = segment->GetEndIndex();
        if (end == kNoIndex)
            continue;
        const unsigned int start = segment->GetStartIndex();
        const unsigned int from = std::max(first, start);
        const unsigned int to = std::min(last, end);
        if (from > to)
            continue;
        Error error = ConvertForMiddleDeletion(segment, from - start, to - start);
        if (error == ZData::DataError::NoError)
            error = segment->DeleteDataRange(from, to);
        if (error != ZData::DataError::NoError)
            return error;
        reportedLast = std::max(reportedLast, to);
    }
    return ZData::DataError::NoError;
}

} // namespace ZDataSetEditNs

// ---------------------------------------------------------------------------
// Undo records

ZDataSet::TransactionStorage::TransactionStorage() = default;

ZDataSet::TransactionStorage::~TransactionStorage() = default;

ZDataSetTransactionRecord::~ZDataSetTransactionRecord()
{
    while (!mRecords.empty())
        mRecords.pop_back();
}

void ZDataSetTransactionRecord::SetTransactionRecord(ZDataSet::TransactionStack records)
{
    while (!mRecords.empty())
        mRecords.pop_back();
    mRecords = std::move(records);
    mRequiredDataCount = 0;
}

ZDataSet::TransactionStack ZDataSetTransactionRecord::TakeTransactionRecord()
{
    ZDataSet::TransactionStack records = std::move(mRecords);
    mRecords.clear();
    mRequiredDataCount = 0;
    return records;
}

unsigned int ZDataSetTransactionRecord::GetRequiredDataSizeToProcess()
{
    if (mRequiredDataCount == 0)
        DetermineRequiredDataCountToProcess();
    return mRequiredDataCount;
}

void ZDataSetTransactionRecord::DetermineRequiredDataCountToProcess()
{
    // Each index in a record was counted after the deletions below it, so
    // the deleted counts are added back to reach the original numbering.
    quint64 deleted = 0;
    quint64 highest = 0;
    for (const auto& record : mRecords) {
        if (!record)
            continue;
        if (record->mKind == ZDataSet::ModifiedDataTransactionRecord::Deletion && record->mDeletion) {
            if (record->mDeletion->mCount == 0)
                continue;
            // Its last deleted row must be there: deleting the last rows of
            // the data set needs no row beyond them.
            highest
                = std::max(highest, deleted + record->mDeletion->mFirstIndex + record->mDeletion->mCount - 1);
            deleted += record->mDeletion->mCount;
        } else if (record->mKind == ZDataSet::ModifiedDataTransactionRecord::IncludeExclude
            && record->mIncludeExclude) {
            for (const IncludeExcludeRecoveryRec& recovery : qAsConst(record->mIncludeExclude->mRecords))
                highest = std::max(highest, deleted + recovery.last);
        }
    }
    const quint64 count = highest + 1;
    mRequiredDataCount
        = count >= ZDataSetEditNs::kNoIndex ? ZDataSetEditNs::kNoIndex - 1 : static_cast<unsigned int>(count);
}

// ---------------------------------------------------------------------------
// Queries

bool ZDataSet::HasDeletedData()
{
    for (const auto& record : d->mTransactionRecords) {
        if (record && record->mKind == ModifiedDataTransactionRecord::Deletion)
            return true;
    }
    return false;
}

bool ZDataSet::HasTransaction()
{
    return !d->mTransactionRecords.empty();
}

bool ZDataSet::HasOffsetTransaction()
{
    for (const auto& record : d->mTransactionRecords) {
        if (record && record->mKind == ModifiedDataTransactionRecord::Offset)
            return true;
    }
    return false;
}

// These queries only read, so they take the read lock: a reader that holds
// the read lock may ask them without waiting on itself.
bool ZDataSet::HasExcludedData()
{
    QReadLocker locker(&d->mLock);
    for (ZDataSegment* segment : qAsConst(d->mSegments)) {
        if (segment->HasExcludedData())
            return true;
    }
    return false;
}

bool ZDataSet::HasExcludedDataInRange(unsigned int first, unsigned int last)
{
    QReadLocker locker(&d->mLock);
    QList<ZDataSegment*> range;
    GetSegmentRange(first, last, range);
    for (ZDataSegment* segment : qAsConst(range)) {
        if (segment->HasExcludedDataInRange(first, last))
            return true;
    }
    return false;
}

bool ZDataSet::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    QReadLocker locker(&d->mLock);
    QList<ZDataSegment*> range;
    GetSegmentRange(first, last, range);
    for (ZDataSegment* segment : qAsConst(range)) {
        if (segment->HasNonExcludedDataInRange(first, last))
            return true;
    }
    return false;
}

bool ZDataSet::CanOffsetIndependentValues()
{
    QReadLocker locker(&d->mLock);
    return CanOffsetSide(false);
}

bool ZDataSet::CanOffsetDependentValues()
{
    QReadLocker locker(&d->mLock);
    return CanOffsetSide(true);
}

double ZDataSet::GetCurrentIndependentValueOffset()
{
    QReadLocker locker(&d->mLock);
    return CurrentOffsetOfSide(false);
}

double ZDataSet::GetCurrentDependentValueOffset()
{
    QReadLocker locker(&d->mLock);
    return CurrentOffsetOfSide(true);
}

IDataStorage* ZDataSet::FirstStorageOfSide(bool dependentSide) const
{
    if (d->mSegments.isEmpty() || !d->mSegments.first())
        return nullptr;
    return dependentSide ? d->mSegments.first()->GetDependentStorage()
                         : d->mSegments.first()->GetIndependentStorageForReading();
}

bool ZDataSet::CanOffsetSide(bool dependentSide) const
{
    const IDataStorage* storage = FirstStorageOfSide(dependentSide);
    return storage && storage->CanOffsetValues();
}

double ZDataSet::CurrentOffsetOfSide(bool dependentSide) const
{
    const IDataStorage* storage = FirstStorageOfSide(dependentSide);
    return storage ? storage->GetCurrentValueOffset() : 0.0;
}

// ---------------------------------------------------------------------------
// Shared helpers

void ZDataSet::RaiseEditChange(
    unsigned int first, unsigned int last, ZData::DataValueChangeAction::Enum action, bool dependentOnly)
{
    ZData::ZDataChangedEventArgs args(
        first, last, action, false, IsSwitchingFromPreStart(), dependentOnly, false);
    RaiseDataChanged(args);
}

void ZDataSet::NotifyStorageOverflowIfNeeded(ZData::DataError::Enum error)
{
    if (ZDataSetEditNs::IsOverflowError(error) && d->mContainer)
        d->mContainer->_NotifyStorageOverflow();
}

void ZDataSet::RecomputeReplaySizeAfterEdit()
{
    if (d->mReplaying)
        ReevaluateReplayDataSize();
}

void ZDataSet::CheckSegmentList()
{
    const bool completedIsAppend = d->mCompletedFrameSegment == d->mAppendSegment;
    // Empty segments leave the list for good, with their storage files; the
    // last one stays so that the set always has a segment to append to.
    ZDataSegment::DeleteEmptySegments(d->mSegments);
    if (!d->mSegments.contains(d->mAppendSegment))
        d->mAppendSegment = d->mSegments.isEmpty() ? nullptr : d->mSegments.last();
    if (completedIsAppend)
        d->mCompletedFrameSegment = d->mAppendSegment;
    AdjustSegmentIndexes();
}

void ZDataSet::_DeleteTrailingEmptySegments()
{
    const bool completedIsAppend = d->mCompletedFrameSegment == d->mAppendSegment;
    bool removed = false;
    while (d->mSegments.size() > 1) {
        ZDataSegment* last = d->mSegments.last();
        if (last->GetDependentStorage() && last->GetDependentStorage()->GetDataSize() != 0)
            break;
        d->mSegments.removeLast();
        ZDataSegment::DeleteWithStorageFiles(last);
        removed = true;
    }
    if (!removed)
        return;
    d->mAppendSegment = d->mSegments.last();
    if (completedIsAppend)
        d->mCompletedFrameSegment = d->mAppendSegment;
}

void ZDataSet::DeleteTrailingEmptySegments()
{
    QWriteLocker locker(&d->mLock);
    _DeleteTrailingEmptySegments();
}

// ---------------------------------------------------------------------------
// Public edit forms: a read-only set refuses them

ZData::DataError::Enum ZDataSet::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return _SetDataAtIndex(index, independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return _SetDataAtIndex(index, independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::SetDataByOrderedIndependentValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    return _SetDataByOrderedIndependentValue(independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::AppendDataValue(const ZDataValue& independent, const ZDataValue& dependent)
{
    return _AppendDataValue(independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::AppendDataValue(const ZDataValue& independent, const ZStringValue& dependent)
{
    return _AppendDataValue(independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::AppendDataRange(
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return _AppendDataRange(independents, dependents, false);
}

ZData::DataError::Enum ZDataSet::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return _InsertDataAtIndex(index, independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return _InsertDataAtIndex(index, independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::InsertDataRangeAtIndex(
    unsigned int index, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return _InsertDataRangeAtIndex(index, independents, dependents, false);
}

ZData::DataError::Enum ZDataSet::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return _ModifyDataAtIndex(index, independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return _ModifyDataAtIndex(index, independent, dependent, false);
}

ZData::DataError::Enum ZDataSet::ModifyDependentDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& dependents)
{
    return _ModifyDataRangeAtIndex(first, QVector<ZDataValue>(), dependents, false, false);
}

ZData::DataError::Enum ZDataSet::ModifyDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return _ModifyDataRangeAtIndex(first, independents, dependents, false, false);
}

ZData::DataError::Enum ZDataSet::ClearDataAtIndex(unsigned int index)
{
    return _ClearDataAtIndex(index, false);
}

ZData::DataError::Enum ZDataSet::ClearDataRangeAtIndex(unsigned int first, unsigned int last)
{
    return _ClearDataRangeAtIndex(first, last, false);
}

ZData::DataError::Enum ZDataSet::DeleteDataAtIndex(unsigned int index)
{
    return _DeleteDataAtIndex(index, false);
}

ZData::DataError::Enum ZDataSet::DeleteDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last, bool keepForRecovery)
{
    return _DeleteDataRange(id, first, last, keepForRecovery, true, false);
}

ZData::DataError::Enum ZDataSet::ExcludeDataRange(ExperimentUID& id, unsigned int first, unsigned int last)
{
    return _ExcludeDataRange(id, first, last, false);
}

ZData::DataError::Enum ZDataSet::IncludeDataRange(ExperimentUID& id, unsigned int first, unsigned int last)
{
    return _IncludeDataRange(id, first, last, false);
}

// ---------------------------------------------------------------------------
// Appending

template<typename DependentValue>
ZData::DataError::Enum ZDataSet::AppendOnePoint(
    const ZDataValue& independent, const DependentValue& dependent, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QWriteLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return ZData::DataError::StorageBufferError;
    const unsigned int before = ZDataSetEditNs::FullSize(d->mSegments);
    ZDataValue x = independent;
    if (d->mTimeZeroOffset != 0.0 && !x.IsEmpty())
        x += d->mTimeZeroOffset;
    ZDataSegment* last = d->mSegments.last();
    const ZData::DataError::Enum error = last->AppendDataValue(x, dependent);
    const unsigned int end = last->GetEndIndex();
    locker.unlock();
    return FinishAppend(error, before, end);
}

ZData::DataError::Enum ZDataSet::FinishAppend(
    ZData::DataError::Enum error, unsigned int before, unsigned int end)
{
    if (error != ZData::DataError::NoError) {
        NotifyStorageOverflowIfNeeded(error);
        return error;
    }
    if (end != ZDataSetEditNs::kNoIndex && end >= before)
        RaiseEditChange(before, end, ZData::DataValueChangeAction::Appended);
    return error;
}

ZData::DataError::Enum ZDataSet::_AppendDataValue(
    const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    return AppendOnePoint(independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_AppendDataValue(
    const ZDataValue& independent, const ZStringValue& dependent, bool internal)
{
    return AppendOnePoint(independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_AppendDataRange(
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QWriteLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return ZData::DataError::StorageBufferError;
    const unsigned int before = ZDataSetEditNs::FullSize(d->mSegments);
    QVector<ZDataValue> xs = independents;
    if (d->mTimeZeroOffset != 0.0) {
        for (ZDataValue& x : xs) {
            if (!x.IsEmpty())
                x += d->mTimeZeroOffset;
        }
    }
    QVector<ZDataValue> ys = dependents;
    ZDataSegment* last = d->mSegments.last();
    const ZData::DataError::Enum error = last->AppendDataRange(xs, ys);
    const unsigned int end = last->GetEndIndex();
    locker.unlock();
    return FinishAppend(error, before, end);
}

ZData::DataError::Enum ZDataSet::_AppendIndexedDataRange(
    int indexBase, const QVector<ZStringValue>& texts, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QWriteLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return ZData::DataError::StorageBufferError;
    const unsigned int before = ZDataSetEditNs::FullSize(d->mSegments);
    QVector<ZStringValue> values = texts;
    ZDataSegment* last = d->mSegments.last();
    const ZData::DataError::Enum error = last->AppendDataRange(indexBase, values);
    const unsigned int end = last->GetEndIndex();
    locker.unlock();
    return FinishAppend(error, before, end);
}

// ---------------------------------------------------------------------------
// Inserting

template<typename DependentValue>
ZData::DataError::Enum ZDataSet::InsertOnePoint(
    unsigned int index, const ZDataValue& independent, const DependentValue& dependent, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QWriteLocker locker(&d->mLock);
    ZDataSegment* segment = FindSegment(index);
    if (!segment)
        segment = d->mSegments.isEmpty() ? nullptr : d->mSegments.last();
    if (!segment)
        return ZData::DataError::StorageBufferError;
    const unsigned int before = ZDataSetEditNs::FullSize(d->mSegments);
    const ZData::DataError::Enum error = segment->InsertDataAtIndex(index, independent, dependent);
    AdjustSegmentIndexes();
    const unsigned int after = ZDataSetEditNs::FullSize(d->mSegments);
    locker.unlock();
    if (error != ZData::DataError::NoError) {
        NotifyStorageOverflowIfNeeded(error);
        return error;
    }
    RecomputeReplaySizeAfterEdit();
    if (after > before) {
        const auto action = quint64(after) == quint64(index) + 1 ? ZData::DataValueChangeAction::Appended
                                                                 : ZData::DataValueChangeAction::Inserted;
        RaiseEditChange(index, index, action);
    }
    return error;
}

ZData::DataError::Enum ZDataSet::_InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    return InsertOnePoint(index, independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal)
{
    return InsertOnePoint(index, independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_InsertDataRangeAtIndex(unsigned int index,
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    if (dependents.isEmpty())
        return ZData::DataError::NoError;
    QWriteLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return ZData::DataError::StorageBufferError;
    const unsigned int size = ZDataSetEditNs::FullSize(d->mSegments);
    const bool appending = size == 0 || index >= size;
    ZDataSegment* segment = d->mSegments.last();
    if (!appending) {
        for (int i = d->mSegments.size() - 1; i >= 0; --i) {
            if (d->mSegments.at(i)->GetStartIndex() <= index) {
                segment = d->mSegments.at(i);
                break;
            }
        }
    }
    QVector<ZDataValue> xs = independents;
    QVector<ZDataValue> ys = dependents;
    const ZData::DataError::Enum error = segment->InsertDataRangeAtIndex(index, xs, ys);
    CheckSegmentList();
    locker.unlock();
    if (error != ZData::DataError::NoError) {
        NotifyStorageOverflowIfNeeded(error);
        return error;
    }
    RecomputeReplaySizeAfterEdit();
    RaiseEditChange(index, ZDataSetEditNs::LastOfRange(index, quint64(dependents.size())),
        appending ? ZData::DataValueChangeAction::Appended : ZData::DataValueChangeAction::Modified);
    return error;
}

// ---------------------------------------------------------------------------
// Modifying and setting

template<typename DependentValue>
ZData::DataError::Enum ZDataSet::ModifyOnePoint(
    unsigned int index, const ZDataValue& independent, const DependentValue& dependent, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QWriteLocker locker(&d->mLock);
    ZDataSegment* segment = FindSegment(index);
    if (!segment)
        return ZData::DataError::InvalidIndex;
    // The values are compared as stored before and after, so that the
    // storage's own conversions cannot raise an event for an unchanged point.
    ZDataSetEditNs::DependentSnapshot oldDependent;
    oldDependent.Read(segment, index);
    ZDataValue oldIndependent;
    const bool oldIndependentRead
        = segment->GetIndependentVarAtIndex(index, oldIndependent) == ZData::DataError::NoError;
    const ZData::DataError::Enum error = segment->ModifyDataAtIndex(index, independent, dependent);
    ZDataSetEditNs::DependentSnapshot newDependent;
    newDependent.Read(segment, index);
    ZDataValue newIndependent;
    const bool newIndependentRead
        = segment->GetIndependentVarAtIndex(index, newIndependent) == ZData::DataError::NoError;
    AdjustSegmentIndexes();
    locker.unlock();
    if (error != ZData::DataError::NoError)
        return error;
    RecomputeReplaySizeAfterEdit();
    const bool sameIndependent = oldIndependentRead && newIndependentRead && oldIndependent == newIndependent;
    if (!oldDependent.Same(newDependent) || !sameIndependent)
        RaiseEditChange(index, index, ZData::DataValueChangeAction::Modified);
    return error;
}

ZData::DataError::Enum ZDataSet::_ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    return ModifyOnePoint(index, independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal)
{
    return ModifyOnePoint(index, independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_ModifyDataRangeAtIndex(unsigned int first,
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents, bool truncate,
    bool internal, unsigned int previewCount)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    if (dependents.isEmpty())
        return ZData::DataError::NoError;
    if (independents.isEmpty() && truncate)
        return ZData::DataError::InvalidOperation;

    QWriteLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return ZData::DataError::StorageBufferError;
    const unsigned int n = static_cast<unsigned int>(dependents.size());
    const unsigned int size = ZDataSetEditNs::FullSize(d->mSegments);
    const unsigned int rangeLast = ZDataSetEditNs::LastOfRange(first, n);
    const bool dependentOnly = independents.isEmpty();

    QList<ZDataSegment*> segments;
    auto action = ZData::DataValueChangeAction::Undefined;
    if (size > 0 && first <= size - 1) {
        GetSegmentRange(first, rangeLast, segments);
    } else {
        segments.append(d->mSegments.last());
        action = ZData::DataValueChangeAction::Appended;
    }

    ZData::DataError::Enum error = ZData::DataError::NoError;
    unsigned int offset = 0;
    unsigned int current = first;
    for (int i = 0; i < segments.size() && error == ZData::DataError::NoError; ++i) {
        ZDataSegment* segment = segments.at(i);
        if (action == ZData::DataValueChangeAction::Undefined)
            action = ZData::DataValueChangeAction::Modified;
        unsigned int count = n - offset;
        if (i + 1 < segments.size()) {
            const unsigned int end = segment->GetEndIndex();
            if (end == ZDataSetEditNs::kNoIndex || end < current)
                continue;
            count = std::min(count, end - current + 1);
        }
        if (count == 0)
            break;
        QVector<ZDataValue> ys = dependents.mid(static_cast<int>(offset), static_cast<int>(count));
        if (dependentOnly) {
            error = segment->ModifyDependentDataRangeAtIndex(current, ys);
        } else {
            QVector<ZDataValue> xs = independents.mid(static_cast<int>(offset), static_cast<int>(count));
            // The caller's count holds for the whole range only.
            const unsigned int counted = count == n ? previewCount : ZDataSetEditNs::kNoIndex;
            error = segment->ModifyDataRangeAtIndex(current, xs, ys, counted);
        }
        offset += count;
        current += count;
    }

    unsigned int eventLast = rangeLast;
    if (truncate && error == ZData::DataError::NoError && size > 0 && quint64(first) + n < size) {
        // Everything after the written range goes.
        const unsigned int cutFirst = first + n;
        QList<ZDataSegment*> cut;
        GetSegmentRange(cutFirst, size - 1, cut);
        for (ZDataSegment* segment : qAsConst(cut)) {
            const unsigned int end = segment->GetEndIndex();
            if (end == ZDataSetEditNs::kNoIndex)
                continue;
            const unsigned int from = std::max(cutFirst, segment->GetStartIndex());
            if (from > end)
                continue;
            error = segment->DeleteDataRange(from, end);
            if (error != ZData::DataError::NoError)
                break;
        }
        eventLast = size - 1;
        if (action == ZData::DataValueChangeAction::Undefined)
            action = ZData::DataValueChangeAction::Deleted;
    }
    CheckSegmentList();
    locker.unlock();

    if (error != ZData::DataError::NoError) {
        NotifyStorageOverflowIfNeeded(error);
        return error;
    }
    RecomputeReplaySizeAfterEdit();
    if (action != ZData::DataValueChangeAction::Undefined)
        RaiseEditChange(first, eventLast, action, dependentOnly);
    return error;
}

template<typename DependentValue>
ZData::DataError::Enum ZDataSet::SetOnePoint(
    unsigned int index, const ZDataValue& independent, const DependentValue& dependent, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QReadLocker locker(&d->mLock);
    const bool held = FindSegment(index) != nullptr;
    locker.unlock();
    return held ? ModifyOnePoint(index, independent, dependent, internal)
                : InsertOnePoint(index, independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    return SetOnePoint(index, independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent, bool internal)
{
    return SetOnePoint(index, independent, dependent, internal);
}

ZData::DataError::Enum ZDataSet::_SetDataByOrderedIndependentValue(
    const ZDataValue& independent, const ZDataValue& dependent, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QReadLocker locker(&d->mLock);
    IDataStorage* storage = FirstStorageOfSide(false);
    bool found = false;
    const unsigned int index
        = storage ? storage->FindIndexForValue(independent, found) : ZDataSetEditNs::kNoIndex;
    locker.unlock();
    if (index == ZDataSetEditNs::kNoIndex)
        return ZData::DataError::StorageBufferError;
    return found ? _ModifyDataAtIndex(index, independent, dependent, internal)
                 : _InsertDataAtIndex(index, independent, dependent, internal);
}

// ---------------------------------------------------------------------------
// Clearing

ZData::DataError::Enum ZDataSet::_ClearDataAtIndex(unsigned int index, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QWriteLocker locker(&d->mLock);
    ZDataSegment* segment = FindSegment(index);
    if (!segment)
        return ZData::DataError::InvalidIndex;
    ZDataSetEditNs::DependentSnapshot old;
    old.Read(segment, index);
    const unsigned int start = segment->GetStartIndex();
    const unsigned int oldCount = segment->GetDependentStorage()->GetDataSize();
    const ZData::DataError::Enum error = old.text
        ? segment->ModifyDataAtIndex(index, ZDataValue(), ZStringValue())
        : segment->ModifyDataAtIndex(index, ZDataValue(), ZDataValue());
    const unsigned int newCount = segment->GetDependentStorage()->GetDataSize();
    AdjustSegmentIndexes();
    locker.unlock();
    if (error != ZData::DataError::NoError)
        return error;
    if (old.valid && old.IsEmpty())
        return error;
    RecomputeReplaySizeAfterEdit();
    if (newCount < oldCount) {
        // The storage dropped the trailing empty values; they are reported
        // by their indexes in the set.
        RaiseEditChange(start + newCount, start + oldCount - 1, ZData::DataValueChangeAction::Deleted);
    } else {
        RaiseEditChange(index, index, ZData::DataValueChangeAction::Modified);
    }
    return error;
}

ZData::DataError::Enum ZDataSet::_ClearDataRangeAtIndex(unsigned int first, unsigned int last, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    if (last == ZDataSetEditNs::kNoIndex || last < first)
        return ZData::DataError::InvalidIndex;
    QWriteLocker locker(&d->mLock);
    const unsigned int size = ZDataSetEditNs::FullSize(d->mSegments);
    if (size == 0 || size - 1 < first)
        return ZData::DataError::InvalidIndex;
    QList<ZDataSegment*> segments;
    GetSegmentRange(first, last, segments);
    const bool text = !segments.isEmpty() && segments.first()->GetDependentStorage()
        && segments.first()->GetDependentStorage()->IsStringStorage();

    ZData::DataError::Enum error = ZData::DataError::NoError;
    for (ZDataSegment* segment : qAsConst(segments)) {
        const unsigned int end = segment->GetEndIndex();
        if (end == ZDataSetEditNs::kNoIndex)
            continue;
        const unsigned int stop = std::min(last, end);
        unsigned int current = std::max(first, segment->GetStartIndex());
        while (current <= stop && error == ZData::DataError::NoError) {
            const unsigned int chunk = std::min(ZDataSetEditNs::kClearChunk, stop - current + 1);
            QVector<ZDataValue> xs(static_cast<int>(chunk));
            if (text) {
                QVector<ZStringValue> ys(static_cast<int>(chunk));
                error = segment->ModifyDataRangeAtIndex(current, xs, ys);
            } else {
                QVector<ZDataValue> ys(static_cast<int>(chunk));
                error = segment->ModifyDataRangeAtIndex(current, xs, ys);
            }
            if (quint64(current) + chunk > stop)
                break;
            current += chunk;
        }
        if (error != ZData::DataError::NoError || stop == last)
            break;
    }
    CheckSegmentList();
    const unsigned int newSize = ZDataSetEditNs::FullSize(d->mSegments);
    locker.unlock();
    if (error != ZData::DataError::NoError)
        return error;
    RecomputeReplaySizeAfterEdit();
    ZData::ZDataChangedEventArgs args(first, last,
        newSize == size ? ZData::DataValueChangeAction::Modified : ZData::DataValueChangeAction::Deleted);
    RaiseDataChanged(args);
    return error;
}

// ---------------------------------------------------------------------------
// Deleting

ZData::DataError::Enum ZDataSet::_DeleteDataAtIndex(unsigned int index, bool internal)
{
    if (!internal && d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    QWriteLocker locker(&d->mLock);
    ZDataSegment* segment = FindSegment(index);
    if (!segment)
        return ZData::DataError::InvalidIndex;
    const unsigned int p = index - segment->GetStartIndex();
    ZData::DataError::Enum error = ZDataSetEditNs::ConvertForMiddleDeletion(segment, p, p);
    if (error == ZData::DataError::NoError)
        error = segment->DeleteDataAtIndex(index);
    AdjustSegmentIndexes();
    locker.unlock();
    if (error != ZData::DataError::NoError)
        return error;
    RecomputeReplaySizeAfterEdit();
    RaiseEditChange(index, index, ZData::DataValueChangeAction::Deleted);
    return error;
}

ZData::DataError::Enum ZDataSet::MakeKeptPart(
    IDataStorage* storage, unsigned int first, unsigned int count, std::unique_ptr<TransactionStorage>& part)
{
    part.reset();
    if (!storage)
        return ZData::DataError::UnitializedStorage;
    auto kept = std::make_unique<TransactionStorage>();
    const int kind = static_cast<int>(storage->GetStorageType());
    switch (kind) {
    case ZData::DataStorageType::DataCache:
    case ZData::DataStorageType::StringCache: {
        const bool text = kind == ZData::DataStorageType::StringCache;
        // Kept storages hold every value as it was, trailing empty ones too.
        std::unique_ptr<ZStorageCacheBase> copy;
        if (text)
            copy = std::make_unique<ZStringCache>(true);
        else
            copy = std::make_unique<ZDataCache>(true);
        const unsigned int room = count > ZDataSetEditNs::kNoIndex - 10 ? count : count + 10;
        if (!copy->Initialize(room))
            return ZData::DataError::FileSystemError;
        // The raw values are kept: the storage's offset is put back on them
        // by the storage they return to.
        const double offset = storage->GetCurrentValueOffset();
        const bool lift = storage->CanOffsetValues() && offset != 0.0;
        if (lift)
            storage->OffsetValues(0.0);
        ZData::DataError::Enum error = ZData::DataError::NoError;
        for (unsigned int done = 0; done < count && error == ZData::DataError::NoError;) {
            unsigned int n = std::min(ZDataSetEditNs::kKeepChunk, count - done);
            if (text) {
                QVector<ZStringValue> values;
                error = storage->GetDataRangeAtIndex(first + done, n, values);
                if (error == ZData::DataError::NoError && n > 0)
                    error = copy->AddDataRange(values);
            } else {
                QVector<ZDataValue> values;
                error = storage->GetDataRangeAtIndex(first + done, n, values);
                if (error == ZData::DataError::NoError && n > 0)
                    error = copy->AddDataRange(values);
            }
            if (error == ZData::DataError::NoError && n == 0)
                error = ZData::DataError::InvalidIndex;
            done += n;
        }
        if (lift)
            storage->OffsetValues(offset);
        if (error != ZData::DataError::NoError)
            return error;
        kept->mStorageType = kind;
        kept->mStorage = std::move(copy);
        break;
    }
    case ZData::DataStorageType::IntervalCache: {
        // The whole storage is kept: recovery puts it back in place.
        IDataStorage* clone = storage->Clone();
        if (!clone)
            return ZData::DataError::FileSystemError;
        kept->mStorageType = kind;
        kept->mStorage.reset(clone);
        break;
    }
    case ZData::DataStorageType::IndexCache:
        kept->mStorageType = kind;
        kept->mCount = storage->GetDataSize();
        break;
    case ZData::DataStorageType::EvaluationCache:
    case ZData::DataStorageType::ReferenceCache:
        return ZData::DataError::InvalidOperation;
    default:
        kept->mStorageType = -1;
        break;
    }
    part = std::move(kept);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::_DeleteDataRange(ExperimentUID& id, unsigned int first, unsigned int last,
    bool keepForRecovery, bool flag, bool noTransaction)
{
    Q_UNUSED(flag);
    id = ExperimentUID();
    const auto logFailure = [](ZData::DataError::Enum error) {
        qCDebug(lcDataRepository).noquote()
            << QStringLiteral("ZDataSet: ZData::DataError::Enum deleting data block, error = %1(%2).")
                   .arg(ZDataSetEditNs::ErrorName(error))
                   .arg(static_cast<int>(error));
    };

    QWriteLocker locker(&d->mLock);
    if (last < first || first == ZDataSetEditNs::kNoIndex || last == ZDataSetEditNs::kNoIndex)
        return ZData::DataError::InvalidIndex;
    QList<ZDataSegment*> segments;
    GetSegmentRange(first, last, segments);
    if (segments.isEmpty())
        return ZData::DataError::InvalidIndex;

    unsigned int reportedLast = last;
    std::unique_ptr<ModifiedDataTransactionRecord> record;
    ZData::DataError::Enum error = ZData::DataError::NoError;
    if (segments.size() > 1) {
        // A deletion across segments keeps nothing.
        error = ZDataSetEditNs::DeleteRangeOfSegments(segments, first, last, reportedLast);
    } else {
        ZDataSegment* segment = segments.first();
        IDataStorage* dependent = segment->GetDependentStorage();
        IDataStorage* independent = segment->GetIndependentStorage();
        const int dependentKind = dependent ? static_cast<int>(dependent->GetStorageType()) : -1;
        if (dependentKind == ZData::DataStorageType::ModelRangeCache
            || dependentKind == ZData::DataStorageType::EvaluationCache)
            return ZData::DataError::NoError;
        const unsigned int end = segment->GetEndIndex();
        reportedLast = std::min(last, end);
        const unsigned int start = segment->GetStartIndex();
        const unsigned int count = reportedLast - first + 1;
        const unsigned int p = first - start;
        const unsigned int q = reportedLast - start;

        if (keepForRecovery) {
            // Storages that cannot be kept refuse before anything changes.
            for (IDataStorage* storage : { independent, dependent }) {
                const int kind = storage ? static_cast<int>(storage->GetStorageType()) : -1;
                if (kind == ZData::DataStorageType::EvaluationCache
                    || kind == ZData::DataStorageType::ReferenceCache) {
                    logFailure(ZData::DataError::InvalidOperation);
                    return ZData::DataError::InvalidOperation;
                }
            }
        }
        if (keepForRecovery && !noTransaction) {
            record = std::make_unique<ModifiedDataTransactionRecord>();
            record->mKind = ModifiedDataTransactionRecord::Deletion;
            record->mID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
            record->mDeletion = std::make_unique<DeletedDataTransactionRecord>();
            record->mDeletion->mFirstIndex = first;
            record->mDeletion->mCount = count;
            error = MakeKeptPart(independent, p, count, record->mDeletion->mIndependent);
            if (error == ZData::DataError::NoError)
                error = MakeKeptPart(dependent, p, count, record->mDeletion->mDependent);
            if (error != ZData::DataError::NoError) {
                logFailure(error);
                return error;
            }
        }
        error = ZDataSetEditNs::ConvertForMiddleDeletion(segment, p, q);
        if (error != ZData::DataError::NoError) {
            logFailure(error);
            return error;
        }
        error = segment->DeleteDataRange(first, reportedLast);
    }

    if (error == ZData::DataError::NoError) {
        if (record) {
            id = record->mID;
            d->mTransactionRecords.push_back(std::move(record));
        }
        d->mDataHasBeenDeleted = true;
    }
    CheckSegmentList();
    locker.unlock();
    if (error != ZData::DataError::NoError)
        return error;
    RecomputeReplaySizeAfterEdit();
    RaiseEditChange(first, reportedLast, ZData::DataValueChangeAction::Deleted);
    return error;
}

void ZDataSet::RefreshKeptValues(DeletedDataTransactionRecord& deletion)
{
    const auto intact = [&deletion](const std::unique_ptr<TransactionStorage>& part) {
        if (!part)
            return false;
        if (part->mStorageType == ZData::DataStorageType::IndexCache)
            return part->mCount == deletion.mCount;
        return !part->mStorage || part->mStorage->GetDataSize() == deletion.mCount;
    };
    // A damaged record stays as it is: it is never used for a recovery.
    if (!intact(deletion.mIndependent) || !intact(deletion.mDependent))
        return;
    QWriteLocker locker(&d->mLock);
    ZDataSegment* segment = FindSegment(deletion.mFirstIndex);
    if (!segment || quint64(deletion.mFirstIndex) + deletion.mCount - 1 > quint64(segment->GetEndIndex()))
        return;
    const unsigned int position = deletion.mFirstIndex - segment->GetStartIndex();
    std::unique_ptr<TransactionStorage> independent;
    std::unique_ptr<TransactionStorage> dependent;
    if (MakeKeptPart(segment->GetIndependentStorage(), position, deletion.mCount, independent)
            != ZData::DataError::NoError
        || MakeKeptPart(segment->GetDependentStorage(), position, deletion.mCount, dependent)
            != ZData::DataError::NoError)
        return;
    deletion.mIndependent = std::move(independent);
    deletion.mDependent = std::move(dependent);
}

ZData::DataError::Enum ZDataSet::RecoverKeptPart(
    TransactionStorage* part, bool dependentSide, unsigned int first, unsigned int count)
{
    if (!part || part->mStorageType == -1)
        return ZData::DataError::NoError;
    ZDataSegment* segment = FindSegment(first);
    if (!segment)
        segment = d->mSegments.isEmpty() ? nullptr : d->mSegments.last();
    if (!segment)
        return ZData::DataError::StorageBufferError;
    // The part goes into one side only.
    if (!segment->SeparateStorages())
        return ZData::DataError::FileSystemError;
    IDataStorage* target = dependentSide ? segment->GetDependentStorage() : segment->GetIndependentStorage();
    if (!target)
        return ZData::DataError::UnitializedStorage;
    const unsigned int start = segment->GetStartIndex();
    if (first < start)
        return ZData::DataError::InvalidIndex;
    const unsigned int position = first - start;

    switch (part->mStorageType) {
    case ZData::DataStorageType::DataCache:
    case ZData::DataStorageType::StringCache: {
        if (!part->mStorage)
            return ZData::DataError::UnitializedStorage;
        const bool text = part->mStorageType == ZData::DataStorageType::StringCache;
        const unsigned int available = std::min(count, part->mStorage->GetDataSize());
        for (unsigned int done = 0; done < available;) {
            unsigned int n = std::min(ZDataSetEditNs::kKeepChunk, available - done);
            ZData::DataError::Enum error;
            if (text) {
                QVector<ZStringValue> values;
                error = part->mStorage->GetDataRangeAtIndex(done, n, values);
                if (error == ZData::DataError::NoError && n > 0)
                    error = target->InsertDataRangeAtIndex(position + done, values);
            } else {
                QVector<ZDataValue> values;
                error = part->mStorage->GetDataRangeAtIndex(done, n, values);
                if (error == ZData::DataError::NoError && n > 0)
                    error = target->InsertDataRangeAtIndex(position + done, values);
            }
            if (error == ZData::DataError::NoError && n == 0)
                error = ZData::DataError::InvalidIndex;
            if (error != ZData::DataError::NoError) {
                // What went in of this part comes out again.
                if (done > 0)
                    target->DeleteDataRange(position, position + done - 1);
                return error;
            }
            done += n;
        }
        return ZData::DataError::NoError;
    }
    case ZData::DataStorageType::IntervalCache:
        if (!part->mStorage)
            return ZData::DataError::UnitializedStorage;
        // The segment takes the kept storage.
        if (dependentSide)
            segment->ReplaceDependentStorage(part->mStorage.release());
        else
            segment->ReplaceIndependentStorage(part->mStorage.release());
        part->mStorageType = -1;
        return ZData::DataError::NoError;
    case ZData::DataStorageType::IndexCache:
        // An index storage counts 0 .. end, so the end is one below the count.
        if (part->mCount == 0)
            return ZData::DataError::NoError;
        return target->SetIntervalEndValue(ZDataValue(double(part->mCount - 1)), false);
    default:
        return ZData::DataError::NoError;
    }
}

ZData::DataError::Enum ZDataSet::RecoverDeletedDataBlock(const ExperimentUID& id)
{
    QWriteLocker locker(&d->mLock);
    if (d->mTransactionRecords.empty())
        return ZData::DataError::TransactionIDNotFound;
    ModifiedDataTransactionRecord* top = d->mTransactionRecords.back().get();
    if (!top || top->mKind != ModifiedDataTransactionRecord::Deletion || !top->mDeletion || top->mID != id)
        return ZData::DataError::TransactionIDNotFound;
    std::unique_ptr<ModifiedDataTransactionRecord> record = std::move(d->mTransactionRecords.back());
    d->mTransactionRecords.pop_back();
    DeletedDataTransactionRecord* deletion = record->mDeletion.get();
    const unsigned int first = deletion->mFirstIndex;
    const unsigned int count = deletion->mCount;
    const auto logRecoveryFailure = [](ZData::DataError::Enum error) {
        qCDebug(lcDataRepository).noquote() << QStringLiteral(
            "ZDataSet: ZData::DataError::Enum recovering deleted data block, error = %1(%2)")
                                                   .arg(ZDataSetEditNs::ErrorName(error))
                                                   .arg(static_cast<int>(error));
    };
    // A kept part with fewer values than were deleted would leave the two
    // sides of the segment with different lengths: such a record is dropped.
    for (TransactionStorage* part : { deletion->mIndependent.get(), deletion->mDependent.get() }) {
        const bool holdsValues = part
            && (part->mStorageType == ZData::DataStorageType::DataCache
                || part->mStorageType == ZData::DataStorageType::StringCache);
        if (holdsValues && (!part->mStorage || part->mStorage->GetDataSize() < count)) {
            locker.unlock();
            logRecoveryFailure(ZData::DataError::InvalidOperation);
            return ZData::DataError::InvalidOperation;
        }
    }

    // Parts that insert values go first and can be taken out again; a kept
    // interval storage only replaces a storage, which cannot fail, so it
    // comes last and a failure leaves the set as it was.
    const auto isReplacement = [](TransactionStorage* part) {
        return part && part->mStorageType == ZData::DataStorageType::IntervalCache;
    };
    struct Side
    {
        TransactionStorage* part;
        bool dependent;
    };
    const Side sides[] = { { deletion->mIndependent.get(), false }, { deletion->mDependent.get(), true } };
    ZDataSegment* segment = FindSegment(first);
    if (!segment && !d->mSegments.isEmpty())
        segment = d->mSegments.last();
    struct Inserted
    {
        IDataStorage* storage;
        unsigned int sizeBefore;
        unsigned int position;
    };
    QVector<Inserted> inserted;
    ZData::DataError::Enum error = ZData::DataError::NoError;
    for (const Side& side : sides) {
        if (isReplacement(side.part))
            continue;
        IDataStorage* target = segment
            ? (side.dependent ? segment->GetDependentStorage() : segment->GetIndependentStorage())
            : nullptr;
        const unsigned int sizeBefore = target ? target->GetDataSize() : 0;
        error = RecoverKeptPart(side.part, side.dependent, first, count);
        if (error != ZData::DataError::NoError) {
            // The side that went in already comes out again.
            for (const Inserted& done : qAsConst(inserted)) {
                const unsigned int size = done.storage->GetDataSize();
                if (size > done.sizeBefore)
                    done.storage->DeleteDataRange(
                        done.position, done.position + (size - done.sizeBefore) - 1);
            }
            break;
        }
        if (target && first >= segment->GetStartIndex())
            inserted.append({ target, sizeBefore, first - segment->GetStartIndex() });
    }
    if (error == ZData::DataError::NoError) {
        for (const Side& side : sides) {
            if (isReplacement(side.part))
                error = RecoverKeptPart(side.part, side.dependent, first, count);
        }
    }
    if (error != ZData::DataError::NoError) {
        // The kept values stay on the stack so that the block can still be
        // recovered; the set is as it was before this call.
        d->mTransactionRecords.push_back(std::move(record));
        AdjustSegmentIndexes();
        locker.unlock();
        logRecoveryFailure(error);
        return error;
    }
    AdjustSegmentIndexes();
    locker.unlock();
    RecomputeReplaySizeAfterEdit();
    RaiseEditChange(first, ZDataSetEditNs::LastOfRange(first, count), ZData::DataValueChangeAction::Inserted);
    return error;
}

// ---------------------------------------------------------------------------
// Exclusion and inclusion

ZData::DataError::Enum ZDataSet::ExcludeOrIncludeRange(
    bool exclude, ExperimentUID& id, unsigned int first, unsigned int last, bool noTransaction)
{
    id = ExperimentUID();
    QWriteLocker locker(&d->mLock);
    if (last < first || first == ZDataSetEditNs::kNoIndex || last == ZDataSetEditNs::kNoIndex)
        return ZData::DataError::InvalidIndex;
    QList<ZDataSegment*> segments;
    GetSegmentRange(first, last, segments);
    if (segments.isEmpty())
        return ZData::DataError::InvalidIndex;

    QVector<IncludeExcludeRecoveryRec> recovery;
    unsigned int reportedLast = first;
    ZData::DataError::Enum error = ZData::DataError::NoError;
    for (ZDataSegment* segment : qAsConst(segments)) {
        const unsigned int end = segment->GetEndIndex();
        if (end == ZDataSetEditNs::kNoIndex)
            continue;
        const unsigned int from = std::max(first, segment->GetStartIndex());
        const unsigned int to = std::min(last, end);
        if (from > to)
            continue;
        error = exclude ? segment->ExcludeDataRange(from, to - from + 1, recovery)
                        : segment->IncludeDataRange(from, to - from + 1, recovery);
        if (error != ZData::DataError::NoError)
            break;
        reportedLast = std::max(reportedLast, to);
    }
    if (error != ZData::DataError::NoError)
        return error;
    if (!noTransaction) {
        auto record = std::make_unique<ModifiedDataTransactionRecord>();
        record->mKind = ModifiedDataTransactionRecord::IncludeExclude;
        record->mID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
        record->mIncludeExclude = std::make_unique<IncludeExcludeTransactionRecord>();
        record->mIncludeExclude->mRecords = recovery;
        id = record->mID;
        d->mTransactionRecords.push_back(std::move(record));
    }
    locker.unlock();
    RaiseEditChange(first, reportedLast, ZData::DataValueChangeAction::Attribute_Exclusion);
    return error;
}

ZData::DataError::Enum ZDataSet::_ExcludeDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last, bool noTransaction)
{
    return ExcludeOrIncludeRange(true, id, first, last, noTransaction);
}

ZData::DataError::Enum ZDataSet::_IncludeDataRange(
    ExperimentUID& id, unsigned int first, unsigned int last, bool noTransaction)
{
    return ExcludeOrIncludeRange(false, id, first, last, noTransaction);
}

ZData::DataError::Enum ZDataSet::ReverseIncludeExcludeTransaction(const ExperimentUID& id)
{
    std::unique_ptr<ModifiedDataTransactionRecord> record;
    {
        QWriteLocker locker(&d->mLock);
        if (d->mTransactionRecords.empty())
            return ZData::DataError::TransactionIDNotFound;
        ModifiedDataTransactionRecord* top = d->mTransactionRecords.back().get();
        if (!top || top->mKind != ModifiedDataTransactionRecord::IncludeExclude || !top->mIncludeExclude
            || top->mID != id)
            return ZData::DataError::TransactionIDNotFound;
        record = std::move(d->mTransactionRecords.back());
        d->mTransactionRecords.pop_back();
    }
    ZData::DataError::Enum error = ZData::DataError::TransactionIDNotFound;
    for (const IncludeExcludeRecoveryRec& recovery : qAsConst(record->mIncludeExclude->mRecords)) {
        ExperimentUID unused;
        error = recovery.action == IncludeExcludeRecoveryRec::NewlyIncluded
            ? _ExcludeDataRange(unused, recovery.first, recovery.last, true)
            : _IncludeDataRange(unused, recovery.first, recovery.last, true);
    }
    return error;
}

// ---------------------------------------------------------------------------
// Offsets

ZData::DataError::Enum ZDataSet::OffsetSide(bool dependentSide, double offset, bool noTransaction)
{
    QWriteLocker locker(&d->mLock);
    IDataStorage* storage = FirstStorageOfSide(dependentSide);
    if (!storage || !storage->CanOffsetValues())
        return ZData::DataError::InvalidOperation;
    // Offsets are absolute: the same offset again changes nothing.
    if (storage->GetCurrentValueOffset() == offset)
        return ZData::DataError::NoError;
    for (ZDataSegment* segment : qAsConst(d->mSegments)) {
        if (dependentSide)
            segment->OffsetDependentValues(offset);
        else
            segment->OffsetIndependentValues(offset);
    }
    if (!noTransaction) {
        auto record = std::make_unique<ModifiedDataTransactionRecord>();
        record->mKind = ModifiedDataTransactionRecord::Offset;
        record->mID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
        record->mOffset = std::make_unique<OffsetDataTransactionRecord>();
        record->mOffset->mDependent = dependentSide;
        record->mOffset->mOffset = offset;
        d->mTransactionRecords.push_back(std::move(record));
    }
    const unsigned int size = ZDataSetEditNs::FullSize(d->mSegments);
    locker.unlock();
    if (size > 0) {
        ZData::ZDataChangedEventArgs args(0, size - 1, ZData::DataValueChangeAction::Modified,
            GetRecordingMode() != ZData::RecordingMode::None, false, dependentSide);
        RaiseDataChanged(args);
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::_OffsetIndependentValues(double offset, bool noTransaction)
{
    return OffsetSide(false, offset, noTransaction);
}

ZData::DataError::Enum ZDataSet::_OffsetDependentValues(double offset, bool noTransaction)
{
    return OffsetSide(true, offset, noTransaction);
}

// ---------------------------------------------------------------------------
// Rebuilding

ZData::DataError::Enum ZDataSet::ResetDataRange(
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    // The new values could not go into a read-only set: keep the old ones.
    if (d->mReadOnly)
        return ZData::DataError::DataIsReadOnly;
    ClearAllData();
    return _InsertDataRangeAtIndex(0, independents, dependents, false);
}

void ZDataSet::ReplaceStorage(IDataStorage* dependent, IDataStorage* independent)
{
    if (!dependent || !independent)
        return;
    QWriteLocker locker(&d->mLock);
    unsigned int oldStart = ZDataSetEditNs::kNoIndex;
    unsigned int oldEnd = ZDataSetEditNs::kNoIndex;
    const bool completedIsAppend = d->mCompletedFrameSegment == d->mAppendSegment;
    if (!d->mSegments.isEmpty()) {
        ZDataSegment* old = d->mSegments.takeLast();
        oldEnd = old->GetEndIndex();
        if (oldEnd != ZDataSetEditNs::kNoIndex)
            oldStart = old->GetStartIndex();
        if (d->mCompletedFrameSegment == old)
            d->mCompletedFrameSegment = nullptr;
        if (d->mAppendSegment == old)
            d->mAppendSegment = nullptr;
        ZDataSegment::DeleteWithStorageFiles(old);
    }
    ZDataSegment* segment = CreateSegment(dependent, independent);
    d->mSegments.append(segment);
    d->mAppendSegment = segment;
    if (completedIsAppend || !d->mCompletedFrameSegment)
        d->mCompletedFrameSegment = segment;
    AdjustSegmentIndexes();
    const unsigned int newEnd = segment->GetEndIndex();
    const unsigned int newStart
        = newEnd == ZDataSetEditNs::kNoIndex ? ZDataSetEditNs::kNoIndex : segment->GetStartIndex();
    locker.unlock();

    const bool oldHeld = oldEnd != ZDataSetEditNs::kNoIndex;
    const bool newHeld = newEnd != ZDataSetEditNs::kNoIndex;
    if (!oldHeld && !newHeld)
        return;
    const unsigned int first = std::min(oldStart, newStart);
    const unsigned int last = oldHeld && newHeld ? std::max(oldEnd, newEnd) : (oldHeld ? oldEnd : newEnd);
    ZData::DataValueChangeAction::Enum action;
    if (newHeld)
        action = oldHeld ? ZData::DataValueChangeAction::Modified : ZData::DataValueChangeAction::Appended;
    else
        action = ZData::DataValueChangeAction::Deleted;
    ZData::ZDataChangedEventArgs args(
        first, last, action, GetRecordingMode() != ZData::RecordingMode::None, IsSwitchingFromPreStart());
    RaiseDataChanged(args);
}

void ZDataSet::ConvertAllIntervalStorageToBufferedStorage()
{
    for (ZDataSegment* segment : qAsConst(d->mSegments)) {
        for (bool dependentSide : { false, true }) {
            const ZData::DataError::Enum error = ZDataSetEditNs::ConvertSideToNumeric(segment, dependentSide);
            if (error != ZData::DataError::NoError)
                qCDebug(lcDataRepository).noquote() << QStringLiteral(
                    "ZDataSet: ZData::DataError::Enum converting an interval storage, error = %1(%2)")
                                                           .arg(ZDataSetEditNs::ErrorName(error))
                                                           .arg(static_cast<int>(error));
        }
    }
}

// ---------------------------------------------------------------------------
// Handing the records over

bool ZDataSet::AcquireDataSetTransactionRecord(ZDataSetTransactionRecord& holder)
{
    holder.SetTransactionRecord(std::move(d->mTransactionRecords));
    d->mTransactionRecords.clear();
    return true;
}

bool ZDataSet::ApplyDataSetTransactionRecord(ZDataSetTransactionRecord& holder)
{
    // The set's own records give way to the holder's.
    while (!d->mTransactionRecords.empty())
        d->mTransactionRecords.pop_back();
    d->mTransactionRecords = holder.TakeTransactionRecord();
    QVector<ModifiedDataTransactionRecord*> records;
    for (const auto& record : d->mTransactionRecords)
        records.append(record.get());

    // Replayed oldest first, making no records of their own.
    for (ModifiedDataTransactionRecord* record : qAsConst(records)) {
        if (!record)
            continue;
        ExperimentUID unused;
        switch (record->mKind) {
        case ModifiedDataTransactionRecord::Deletion:
            if (!record->mDeletion || record->mDeletion->mCount == 0)
                break;
            // Undoing the deletion brings back the values it removes now.
            RefreshKeptValues(*record->mDeletion);
            _DeleteDataRange(unused, record->mDeletion->mFirstIndex,
                ZDataSetEditNs::LastOfRange(record->mDeletion->mFirstIndex, record->mDeletion->mCount), true,
                false, true);
            break;
        case ModifiedDataTransactionRecord::IncludeExclude:
            if (!record->mIncludeExclude)
                break;
            for (const IncludeExcludeRecoveryRec& recovery : qAsConst(record->mIncludeExclude->mRecords)) {
                if (recovery.action == IncludeExcludeRecoveryRec::NewlyExcluded)
                    _ExcludeDataRange(unused, recovery.first, recovery.last, true);
                else if (recovery.action == IncludeExcludeRecoveryRec::NewlyIncluded)
                    _IncludeDataRange(unused, recovery.first, recovery.last, true);
            }
            break;
        case ModifiedDataTransactionRecord::Offset:
            if (!record->mOffset)
                break;
            if (record->mOffset->mDependent)
                _OffsetDependentValues(record->mOffset->mOffset, true);
            else
                _OffsetIndependentValues(record->mOffset->mOffset, true);
            break;
        default:
            break;
        }
    }
    return true;
}
