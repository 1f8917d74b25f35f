// Reading a data set: single values, ranges across segments, look-ups by
// independent value, the read filter, the full-access forms that ignore a
// replay window, the interval and ordering queries, and copying a range of a
// segment into new storages.
#include "datarepository/dataset/ZDataSet.h"

#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/dataset/ZDataSetPrivate.h"
#include "datarepository/interfaces/IDataSetContainer.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZStorageCacheBase.h"

#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <cmath>

namespace ZDataSetReadNs {

using DataError = ZData::DataError;

// The answer of the full-access text read, a code without a name.
constexpr ZData::DataError::Enum kFullAccessTextReadError = static_cast<ZData::DataError::Enum>(17);

// Independent-variable type 2: the row index, which grows with every point.
constexpr int kRowIndexVariableType = 2;

bool IsEmptySegment(const ZDataSegment* segment)
{
    return segment->GetEndIndex() == ZDataSegment::NoIndex;
}

// Reads count values from first over the listed segments, one call per
// segment; empty segments hold nothing and are passed over. readPart reads
// from one segment like ZDataSegment's range reads (count in and out). On an
// error the output is emptied and count is 0.
//
// One segment reads straight into the caller's vector: the storage resizes
// it, and a vector that already has the size (a reader going through the data
// range by range) is then only copied into, never filled twice.
template<typename Value, typename ReadPart>
ZData::DataError::Enum ReadAcrossSegments(const QList<ZDataSegment*>& segments, unsigned int first,
    unsigned int wanted, unsigned int& count, QVector<Value>& values, ReadPart readPart)
{
    count = 0;
    if (segments.isEmpty()) {
        values.clear();
        return DataError::StorageBufferError;
    }
    if (segments.size() == 1) {
        unsigned int read = wanted;
        const ZData::DataError::Enum error = readPart(*segments.first(), first, read, values);
        if (error != DataError::NoError) {
            values.clear();
            return error;
        }
        count = read;
        return DataError::NoError;
    }
    values.clear();
    unsigned int index = first;
    unsigned int remaining = wanted;
    QVector<Value> part;
    for (ZDataSegment* segment : segments) {
        if (remaining == 0)
            break;
        if (IsEmptySegment(segment))
            continue;
        unsigned int read = remaining;
        const ZData::DataError::Enum error = readPart(*segment, index, read, part);
        if (error != DataError::NoError) {
            values.clear();
            count = 0;
            return error;
        }
        read = qMin(read, remaining);
        values += part;
        count += read;
        index += read;
        remaining -= read;
    }
    return DataError::NoError;
}

// Whether the storages of the segments, on one side, share one regular
// interval: the first must have one, and every further storage must report
// exactly the same interval.
bool SegmentsHaveRegularInterval(const QList<ZDataSegment*>& segments, bool dependentSide)
{
    if (segments.isEmpty())
        return false;
    auto storageOf = [dependentSide](const ZDataSegment* segment) {
        return dependentSide ? segment->GetDependentStorage() : segment->GetIndependentStorageForReading();
    };
    const IDataStorage* first = storageOf(segments.first());
    if (!first || !first->HasRegularInterval())
        return false;
    const double interval = first->GetInterval();
    for (int k = 1; k < segments.size(); ++k) {
        const IDataStorage* storage = storageOf(segments.at(k));
        if (!storage || storage->GetInterval() != interval)
            return false;
    }
    return true;
}

// The dependent value at index for a text read: a text storage answers the
// text itself; any other storage answers a number for the caller to format.
ZData::DataError::Enum ReadForText(
    ZDataSegment* segment, unsigned int index, ZStringValue& text, ZDataValue& number, bool& isText)
{
    isText = segment->GetDependentStorage()->IsStringStorage();
    return isText ? segment->GetDataAtIndex(index, text) : segment->GetDataAtIndex(index, number);
}

// Numbers are shown with the owner's number formatter; without an owner
// there is no formatter and the text stays empty.
void FormatNumber(IDataSetContainer* container, const ZDataValue& number, ZStringValue& text)
{
    if (container)
        text.FormatDataValue(number, container->_GetNumberFormatter());
}

// The nearest index of x over several segments whose independent values
// rise from one segment to the next. The segment whose values span x (the
// first one for x before all data, the last one for x after them) answers
// as a single-segment set would; x in the gap between two segments gives the
// end of the earlier one, or with next the start of the later one.
unsigned int NearestIndexAcrossSegments(
    const QList<ZDataSegment*>& segments, const ZDataValue& x, bool next, bool mustExist)
{
    constexpr unsigned int NoIndex = ZDataSegment::NoIndex;
    QList<ZDataSegment*> filled;
    for (ZDataSegment* segment : segments) {
        IDataStorage* independent = segment->GetIndependentStorageForReading();
        if (!independent || !independent->IsSortedAscending())
            return NoIndex;
        if (!IsEmptySegment(segment) && independent->GetDataSize() != 0)
            filled.append(segment);
    }
    if (filled.isEmpty())
        return segments.first()->GetIndependentStorageForReading()->GetNearestIndexOfAnyData(
            x, next, mustExist);

    const double target = x.ToDouble();
    for (int k = 0; k < filled.size(); ++k) {
        ZDataSegment* segment = filled.at(k);
        IDataStorage* independent = segment->GetIndependentStorageForReading();
        ZDataValue last;
        const bool lastSegment = k == filled.size() - 1;
        const bool readable
            = independent->GetDataAtIndex(independent->GetDataSize() - 1, last) == ZData::DataError::NoError;
        if (lastSegment || !readable || std::isnan(target)
            || ZDoubleHelper::Compare(target, last.ToDouble(), ZData::MaxMeasurementEpsilon) <= 0) {
            const unsigned int position = independent->GetNearestIndexOfAnyData(x, next, mustExist);
            if (position == NoIndex)
                return NoIndex;
            const quint64 index = quint64(segment->GetStartIndex()) + position;
            return index >= NoIndex ? NoIndex : static_cast<unsigned int>(index);
        }
        // x lies after this segment: in the gap before the next one, or further on.
        ZDataSegment* following = filled.at(k + 1);
        ZDataValue first;
        if (following->GetIndependentStorageForReading()->GetDataAtIndex(0, first)
            != ZData::DataError::NoError)
            return NoIndex;
        if (ZDoubleHelper::Compare(target, first.ToDouble(), ZData::MaxMeasurementEpsilon) < 0)
            return next ? following->GetStartIndex() : segment->GetEndIndex();
    }
    return NoIndex;
}

// Deletes a copy that is not handed out, with its staging file: nothing
// names that file.
void DiscardCopy(IDataStorage* copy)
{
    if (auto* buffered = dynamic_cast<ZStorageCacheBase*>(copy))
        buffered->SetDeleteFileOnDelete(true);
    delete copy;
}

// A new storage like model holding positions first .. first + count - 1 of
// it; null with the error when the kind cannot be copied or a step fails.
IDataStorage* CopyStorageRange(
    IDataStorage* model, unsigned int first, unsigned int count, ZData::DataError::Enum& error)
{
    error = DataError::NoError;
    const ZData::DataStorageType::Enum kind = model->GetStorageType();
    switch (kind) {
    case ZData::DataStorageType::DataCache:
    case ZData::DataStorageType::StringCache:
    case ZData::DataStorageType::IntervalCache:
    case ZData::DataStorageType::IndexCache:
        break;
    default:
        error = DataError::InvalidOperation;
        return nullptr;
    }
    IDataStorage* copy = ZDataStorageFactory::CreateDataStorageFromStorage(model);
    if (!copy) {
        error = DataError::InvalidOperation;
        return nullptr;
    }
    if (count != 0) {
        switch (kind) {
        case ZData::DataStorageType::DataCache: {
            QVector<ZDataValue> values;
            unsigned int read = count;
            error = model->GetDataRangeAtIndex(first, read, values);
            if (error == DataError::NoError)
                error = copy->AddDataRange(values);
            break;
        }
        case ZData::DataStorageType::StringCache: {
            QVector<ZStringValue> values;
            unsigned int read = count;
            error = model->GetDataRangeAtIndex(first, read, values);
            if (error == DataError::NoError)
                error = copy->AddDataRange(values);
            break;
        }
        case ZData::DataStorageType::IntervalCache: {
            // The first value fixes the start; the interval came with the copy.
            ZDataValue start;
            error = model->GetDataAtIndex(first, start);
            if (error == DataError::NoError)
                error = copy->AddData(start);
            if (error == DataError::NoError)
                copy->SetDataSize(count);
            break;
        }
        default: // index storage: nothing but the count
            copy->SetDataSize(count);
            break;
        }
    }
    if (error != DataError::NoError) {
        DiscardCopy(copy);
        return nullptr;
    }
    return copy;
}

} // namespace ZDataSetReadNs

// ---------------------------------------------------------------------------
// Interval and ordering queries (ZData::IDataInfo)

bool ZDataSet::IndependentDataHasRegularInterval()
{
    QReadLocker locker(&d->mLock);
    return ZDataSetReadNs::SegmentsHaveRegularInterval(d->mSegments, false);
}

bool ZDataSet::IndependentDataIsEverIncreasing()
{
    const bool ordered = d->mIndependentVariableType == ZData::IndependentVariableType::Time
        || int(d->mIndependentVariableType) == ZDataSetReadNs::kRowIndexVariableType;
    return ordered && GetRecordingMode() != ZData::RecordingMode::Manual;
}

double ZDataSet::GetIndependentDataInterval()
{
    QReadLocker locker(&d->mLock);
    if (!ZDataSetReadNs::SegmentsHaveRegularInterval(d->mSegments, false))
        return 0.0;
    return d->mSegments.first()->GetIndependentStorageForReading()->GetInterval();
}

bool ZDataSet::IsDependentDataSortedAscending()
{
    QReadLocker locker(&d->mLock);
    // Each storage must be sorted, and each segment must start above the
    // last value of the segment before it. Empty segments hold nothing that
    // could break the order.
    bool havePrevious = false;
    double previousLast = 0.0;
    for (ZDataSegment* segment : qAsConst(d->mSegments)) {
        IDataStorage* storage = segment->GetDependentStorage();
        if (!storage)
            return false;
        const unsigned int size = storage->GetDataSize();
        if (size == 0 && segment != d->mSegments.first())
            continue;
        if (!storage->IsSortedAscending())
            return false;
        if (size == 0)
            continue;
        ZDataValue value;
        if (havePrevious) {
            if (storage->GetDataAtIndex(0, value) != ZData::DataError::NoError)
                return false;
            if (ZDoubleHelper::Compare(value.ToDouble(), previousLast, ZData::MaxMeasurementEpsilon) <= 0)
                return false;
        }
        if (storage->GetDataAtIndex(size - 1, value) != ZData::DataError::NoError)
            return false;
        previousLast = value.ToDouble();
        havePrevious = true;
    }
    return true;
}

bool ZDataSet::DependentDataHasRegularInterval()
{
    QReadLocker locker(&d->mLock);
    return ZDataSetReadNs::SegmentsHaveRegularInterval(d->mSegments, true);
}

double ZDataSet::GetDependentDataInterval()
{
    QReadLocker locker(&d->mLock);
    if (!ZDataSetReadNs::SegmentsHaveRegularInterval(d->mSegments, true))
        return 0.0;
    return d->mSegments.first()->GetDependentStorage()->GetInterval();
}

// ---------------------------------------------------------------------------
// ZData::IDataRead (ordinary access)

ZData::IDataInfo* ZDataSet::GetDataInfo()
{
    return this;
}

unsigned int ZDataSet::GetDataSize()
{
    QReadLocker locker(&d->mLock);
    return _GetDataSize(false);
}

unsigned int ZDataSet::GetNonPreviewDataSize()
{
    return _GetNonPreviewDataSize();
}

void ZDataSet::GetPreviewDataInfo(unsigned int& size, unsigned int& nonPreview)
{
    QReadLocker locker(&d->mLock);
    size = _GetDataSize(false);
    nonPreview = _GetNonPreviewDataSize();
}

ZData::DataError::Enum ZDataSet::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return _GetDataAtIndex(index, value, false);
}

ZData::DataError::Enum ZDataSet::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    value.SetEmpty();
    ZDataValue number;
    bool isText = false;
    {
        QReadLocker locker(&d->mLock);
        if (index >= _GetDataSize(false))
            return ZData::DataError::InvalidIndex;
        ZDataSegment* segment = FindSegment(index);
        if (!segment)
            return ZData::DataError::InvalidIndex;
        const ZData::DataError::Enum error
            = ZDataSetReadNs::ReadForText(segment, index, value, number, isText);
        if (error != ZData::DataError::NoError || isText)
            return error;
    }
    // Formatted after the lock is released: the container is never asked
    // anything while the set is locked.
    ZDataSetReadNs::FormatNumber(d->mContainer, number, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return _GetDataRangeAtIndex(first, count, values, false);
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return _GetDataRangeAtIndex(first, count, values, false);
}

ZData::DataError::Enum ZDataSet::GetDataRangeEmptyAtIndex(
    unsigned int first, unsigned int& count, bool& empty)
{
    return _GetDataRangeEmptyAtIndex(first, count, empty, false);
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return _GetDataByIndependentVar(independent, index, value, false);
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    value.SetEmpty();
    index = NoIndex;
    unsigned int found = NoIndex;
    ZDataValue number;
    bool isText = false;
    {
        // One locked step, so the value read is the one found.
        QReadLocker locker(&d->mLock);
        ZData::DataError::Enum error = _GetDataByIndependentVar(independent, found, number, false);
        if (error != ZData::DataError::NoError)
            return error;
        ZDataSegment* segment = FindSegment(found);
        if (!segment)
            return ZData::DataError::InvalidIndex;
        error = ZDataSetReadNs::ReadForText(segment, found, value, number, isText);
        if (error != ZData::DataError::NoError)
            return error;
    }
    if (!isText)
        ZDataSetReadNs::FormatNumber(d->mContainer, number, value);
    index = found;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::GetCurrentDataValue(ZDataValue& value)
{
    return _GetCurrentDataValue(value, false);
}

ZData::DataError::Enum ZDataSet::GetCurrentDataValue(ZStringValue& value)
{
    value.SetEmpty();
    ZDataValue number;
    bool isText = false;
    {
        QReadLocker locker(&d->mLock);
        const unsigned int size = _GetDataSize(false);
        if (size == 0)
            return ZData::DataError::InvalidIndex;
        ZDataSegment* segment = FindSegment(size - 1);
        if (!segment)
            return ZData::DataError::InvalidIndex;
        const ZData::DataError::Enum error
            = ZDataSetReadNs::ReadForText(segment, size - 1, value, number, isText);
        if (error != ZData::DataError::NoError || isText)
            return error;
    }
    ZDataSetReadNs::FormatNumber(d->mContainer, number, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::GetDefaultDataValue(ZDataValue& value)
{
    QReadLocker locker(&d->mLock);
    value = d->mDefaultDataValue;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    result.SetEmpty();
    QReadLocker locker(&d->mLock);
    IDataStorage* dependent = d->mSegments.isEmpty() ? nullptr : d->mSegments.first()->GetDependentStorage();
    // Only a calculated model's evaluation storage answers between its
    // points; stored values are never interpolated here.
    if (!dependent || dependent->GetStorageType() != ZData::DataStorageType::EvaluationCache)
        return ZData::DataError::InvalidOperation;
    return dependent->EvaluateAt(at, result);
}

ZData::DataError::Enum ZDataSet::GetIndependentValueAtIndex(unsigned int index, ZDataValue& value)
{
    return _GetIndependentValueAtIndex(index, value, false);
}

ZData::DataError::Enum ZDataSet::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return _GetIndependentDataRangeAtIndex(first, count, values, false);
}

unsigned int ZDataSet::GetIndexOfNearestIndependentValue(const ZDataValue& value, bool next, bool mustExist)
{
    return _GetIndexOfNearestIndependentValue(value, next, mustExist, false);
}

unsigned int ZDataSet::GetIndexOfIndependentData(const ZDataValue& value)
{
    return _GetIndexOfIndependentData(value, false);
}

void ZDataSet::TransformAttributeValueOut(ZDataValue& value)
{
    Q_UNUSED(value);
}

ZData::DataError::Enum ZDataSet::GetAbsoluteDataTime(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (d->mIndependentVariableType != ZData::IndependentVariableType::Time)
        return ZData::DataError::InvalidOperation;
    const ZData::DataError::Enum error = _GetIndependentValueAtIndex(index, value, false);
    if (error != ZData::DataError::NoError)
        return error;
    // The offset was added on the way in; taking it off gives the time the
    // hardware reported.
    value -= d->mTimeZeroOffset;
    return ZData::DataError::NoError;
}

// ---------------------------------------------------------------------------
// ZData::IDataReadFilter. The set only keeps the filter; the readers apply it.

bool ZDataSet::HasDataFilter()
{
    QReadLocker locker(&d->mLock);
    return d->mDataFilterMode != 0;
}

unsigned int ZDataSet::GetDataFilterMode()
{
    QReadLocker locker(&d->mLock);
    return d->mDataFilterMode;
}

void ZDataSet::SetDataFilter(unsigned int mode, const QList<unsigned int>& numbers)
{
    {
        QWriteLocker locker(&d->mLock);
        d->mDataFilterMode = mode;
        d->mDataFilter = numbers;
    }
    if (d->mContainer)
        d->mContainer->_NotifyDataReadFilterChanged(d->mID);
}

void ZDataSet::SetTrialDataFilter(unsigned int mode, const QVector<unsigned int>& numbers)
{
    SetDataFilter(mode, QList<unsigned int>(numbers.cbegin(), numbers.cend()));
}

unsigned int ZDataSet::GetTrialDataFilter(QVector<unsigned int>& numbers)
{
    QReadLocker locker(&d->mLock);
    numbers = QVector<unsigned int>(d->mDataFilter.cbegin(), d->mDataFilter.cend());
    return d->mDataFilterMode;
}

void ZDataSet::ClearDataFilter()
{
    {
        QWriteLocker locker(&d->mLock);
        d->mDataFilterMode = 0;
        d->mDataFilter.clear();
    }
    if (d->mContainer)
        d->mContainer->_NotifyDataReadFilterChanged(d->mID);
}

// ---------------------------------------------------------------------------
// ZData::IFullReplayDataReadAccess: every point, also while replaying

unsigned int ZDataSet::GetDataSizeFullAccess()
{
    QReadLocker locker(&d->mLock);
    return _GetDataSize(true);
}

ZData::DataError::Enum ZDataSet::GetDataAtIndexFullAccess(unsigned int index, ZDataValue& value)
{
    return _GetDataAtIndex(index, value, true);
}

ZData::DataError::Enum ZDataSet::GetDataAtIndexFullAccess(unsigned int index, ZStringValue& value)
{
    // There is no full-access text read; callers read numbers and format them.
    Q_UNUSED(index);
    value.SetEmpty();
    return ZDataSetReadNs::kFullAccessTextReadError;
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndexFullAccess(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return _GetDataRangeAtIndex(first, count, values, true);
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndexFullAccess(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return _GetDataRangeAtIndex(first, count, values, true);
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVarFullAccess(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    return _GetDataByIndependentVar(independent, index, value, true);
}

ZData::DataError::Enum ZDataSet::GetIndependentValueAtIndexFullAccess(unsigned int index, ZDataValue& value)
{
    return _GetIndependentValueAtIndex(index, value, true);
}

ZData::DataError::Enum ZDataSet::GetIndependentDataRangeAtIndexFullAccess(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return _GetIndependentDataRangeAtIndex(first, count, values, true);
}

// Only where the read would take the whole range from a single segment.
bool ZDataSet::GetComputedIndependentRangeFullAccess(
    unsigned int first, unsigned int count, unsigned int& base, double& start, double& interval)
{
    QReadLocker locker(&d->mLock);
    if (count == 0 || d->mSegments.size() != 1)
        return false;
    const unsigned int size = _GetDataSize(true);
    if (first >= size || count > size - first)
        return false;
    const ZDataSegment* segment = d->mSegments.first();
    base = segment->GetStartIndex();
    return segment->GetComputedIndependentRange(first, count, start, interval);
}

// ---------------------------------------------------------------------------
// Copying and time look-up

ZData::DataError::Enum ZDataSet::_CopyDataStorageRangeAtIndex(unsigned int first, unsigned int count,
    IDataStorage** independent, IDataStorage** dependent, bool fromCompletedFrame)
{
    if (!independent || !dependent)
        return ZData::DataError::InvalidOperation;
    *independent = nullptr;
    *dependent = nullptr;

    QReadLocker locker(&d->mLock);
    ZDataSegment* segment = fromCompletedFrame ? d->mCompletedFrameSegment : d->mAppendSegment;
    if (!segment || !segment->GetDependentStorage() || !segment->GetIndependentStorageForReading())
        return ZData::DataError::StorageBufferError;
    // first and count are positions in the segment's storages.
    const unsigned int size = segment->GetDependentStorage()->GetDataSize();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    // Never more positions than the segment holds, so the two copies keep
    // the same length.
    const unsigned int copied = qMin(count, size - first);

    ZData::DataError::Enum error = ZData::DataError::NoError;
    IDataStorage* independentCopy
        = ZDataSetReadNs::CopyStorageRange(segment->GetIndependentStorageForReading(), first, copied, error);
    if (!independentCopy)
        return error;
    IDataStorage* dependentCopy
        = ZDataSetReadNs::CopyStorageRange(segment->GetDependentStorage(), first, copied, error);
    if (!dependentCopy) {
        ZDataSetReadNs::DiscardCopy(independentCopy);
        return error;
    }
    *independent = independentCopy;
    *dependent = dependentCopy;
    return ZData::DataError::NoError;
}

unsigned int ZDataSet::GetMaxIndexOfAnyTime(const ZDataValue& time)
{
    if (d->mIndependentVariableType != ZData::IndependentVariableType::Time)
        return NoIndex;
    // Held for the whole look-up so that no edit changes the values between
    // the probes of the search.
    QReadLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return NoIndex;
    const IDataStorage* firstIndependent = d->mSegments.first()->GetIndependentStorageForReading();
    const double interval = firstIndependent ? firstIndependent->GetInterval() : 0.0;

    if (std::isfinite(interval) && interval > 0.0) {
        ZDataValue start;
        if (_GetIndependentValueAtIndex(0, start, false) != ZData::DataError::NoError)
            return NoIndex;
        if (!(time >= start))
            return NoIndex;
        const double difference = time.ToDouble() - start.ToDouble();
        const double steps = difference / interval + (difference < 0.0 ? -0.5 : 0.5);
        if (!(steps >= 0.0)) // within the tolerance below the start, or NaN
            return steps > -1.0 ? 0u : NoIndex;
        // The largest index a set can hold; no index is ever past it.
        return steps >= 4294967294.0 ? NoIndex - 1 : static_cast<unsigned int>(steps);
    }

    // No regular interval: binary search for the last value at or before t.
    const unsigned int size = _GetDataSize(false);
    if (size == 0)
        return NoIndex;
    qint64 low = 0;
    qint64 high = qint64(size) - 1;
    qint64 below = -1;
    while (low <= high) {
        const qint64 middle = low + (high - low) / 2;
        ZDataValue value;
        if (_GetIndependentValueAtIndex(static_cast<unsigned int>(middle), value, false)
            != ZData::DataError::NoError)
            return NoIndex;
        if (value == time)
            return static_cast<unsigned int>(middle);
        if (value < time) {
            below = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return below < 0 ? NoIndex : static_cast<unsigned int>(below);
}

// ---------------------------------------------------------------------------
// Internal forms: full true sees every point, false only the replay window

unsigned int ZDataSet::_GetDataSize(bool full)
{
    quint64 total = 0;
    for (const ZDataSegment* segment : qAsConst(d->mSegments)) {
        if (const IDataStorage* dependent = segment->GetDependentStorage())
            total += dependent->GetDataSize();
    }
    const unsigned int size = total >= NoIndex ? NoIndex - 1 : static_cast<unsigned int>(total);
    // The window never reaches past the points there are.
    if (!full && d->mReplaying)
        return qMin(d->mReplayDataSize, size);
    return size;
}

unsigned int ZDataSet::_GetNonPreviewDataSize()
{
    QReadLocker locker(&d->mLock);
    if (d->mReplaying)
        return _GetDataSize(false);
    // Preview points come last, so the count stops at the first segment
    // that has no kept points.
    quint64 total = 0;
    for (ZDataSegment* segment : qAsConst(d->mSegments)) {
        IDataStorage* dependent = segment->GetDependentStorage();
        const unsigned int kept = dependent ? dependent->GetNonPreviewDataSize() : 0u;
        total += kept;
        if (kept == 0)
            break;
    }
    return total >= NoIndex ? NoIndex - 1 : static_cast<unsigned int>(total);
}

template<typename Value, typename SegmentRead>
ZData::DataError::Enum ZDataSet::ReadRange(
    unsigned int first, unsigned int& count, QVector<Value>& values, bool full, SegmentRead read)
{
    if (count == 0) {
        values.clear();
        return ZData::DataError::NoError;
    }
    const unsigned int requested = count;
    count = 0;
    QReadLocker locker(&d->mLock);
    const unsigned int size = _GetDataSize(full);
    if (first >= size) {
        values.clear();
        return ZData::DataError::InvalidIndex;
    }
    // Clipped to the points the access level sees, in 32 bits without wrap.
    const unsigned int wanted = qMin(requested, size - first);
    QList<ZDataSegment*> range;
    if (d->mSegments.size() != 1)
        GetSegmentRange(first, first + wanted - 1, range);
    return ZDataSetReadNs::ReadAcrossSegments(
        d->mSegments.size() == 1 ? d->mSegments : range, first, wanted, count, values, read);
}

ZData::DataError::Enum ZDataSet::_GetDataAtIndex(unsigned int index, ZDataValue& value, bool full)
{
    value.SetEmpty();
    QReadLocker locker(&d->mLock);
    if (index >= _GetDataSize(full))
        return ZData::DataError::InvalidIndex;
    ZDataSegment* segment = FindSegment(index);
    if (!segment)
        return ZData::DataError::InvalidIndex;
    return segment->GetDataAtIndex(index, value);
}

ZData::DataError::Enum ZDataSet::_GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values, bool full)
{
    return ReadRange(first, count, values, full,
        [](ZDataSegment& segment, unsigned int index, unsigned int& n, QVector<ZDataValue>& part) {
            return segment.GetDataRangeAtIndex(index, n, part);
        });
}

ZData::DataError::Enum ZDataSet::_GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values, bool full)
{
    return ReadRange(first, count, values, full,
        [](ZDataSegment& segment, unsigned int index, unsigned int& n, QVector<ZStringValue>& part) {
            return segment.GetDataRangeAtIndex(index, n, part);
        });
}

// Clipped and split over the segments as ReadRange does for the ordinary view.
ZData::DataError::Enum ZDataSet::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    plain = false;
    if (count == 0) {
        plain = true;
        return ZData::DataError::NoError;
    }
    const unsigned int requested = count;
    count = 0;
    QReadLocker locker(&d->mLock);
    const unsigned int size = _GetDataSize(false);
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    const unsigned int wanted = qMin(requested, size - first);
    QList<ZDataSegment*> range;
    if (d->mSegments.size() != 1)
        GetSegmentRange(first, first + wanted - 1, range);
    const QList<ZDataSegment*>& segments = d->mSegments.size() == 1 ? d->mSegments : range;
    if (segments.isEmpty())
        return ZData::DataError::StorageBufferError;
    if (segments.size() == 1) {
        unsigned int read = wanted;
        const ZData::DataError::Enum error
            = segments.first()->GetPlainDataRangeAtIndex(first, read, numbers, plain);
        if (error != ZData::DataError::NoError) {
            plain = false;
            return error;
        }
        count = read;
        return ZData::DataError::NoError;
    }
    unsigned int index = first;
    unsigned int remaining = wanted;
    for (ZDataSegment* segment : segments) {
        if (remaining == 0)
            break;
        if (ZDataSetReadNs::IsEmptySegment(segment))
            continue;
        unsigned int read = remaining;
        bool partPlain = false;
        const ZData::DataError::Enum error
            = segment->GetPlainDataRangeAtIndex(index, read, numbers + (index - first), partPlain);
        if (error != ZData::DataError::NoError) {
            count = 0;
            return error;
        }
        if (!partPlain)
            return ZData::DataError::NoError;
        read = qMin(read, remaining);
        count += read;
        index += read;
        remaining -= read;
    }
    plain = true;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::_GetDataRangeEmptyAtIndex(
    unsigned int first, unsigned int& count, bool& empty, bool full)
{
    empty = true;
    if (count == 0)
        return ZData::DataError::NoError;
    const unsigned int requested = count;
    count = 0;
    QReadLocker locker(&d->mLock);
    const unsigned int size = _GetDataSize(full);
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    const unsigned int wanted = qMin(requested, size - first);
    QList<ZDataSegment*> segments;
    GetSegmentRange(first, first + wanted - 1, segments);
    if (segments.isEmpty())
        return ZData::DataError::StorageBufferError;

    // Stops at the first segment that holds a value that is not empty.
    unsigned int index = first;
    unsigned int remaining = wanted;
    for (ZDataSegment* segment : qAsConst(segments)) {
        if (remaining == 0)
            break;
        if (ZDataSetReadNs::IsEmptySegment(segment))
            continue;
        unsigned int read = remaining;
        bool partEmpty = true;
        const ZData::DataError::Enum error = segment->GetDataRangeEmptyAtIndex(index, read, partEmpty);
        if (error != ZData::DataError::NoError) {
            count = 0;
            empty = true;
            return error;
        }
        read = qMin(read, remaining);
        count += read;
        index += read;
        remaining -= read;
        if (!partEmpty) {
            empty = false;
            break;
        }
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::_GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value, bool full)
{
    index = NoIndex;
    value.SetEmpty();
    QReadLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return ZData::DataError::InvalidIndex;
    const unsigned int size = _GetDataSize(full);
    unsigned int found = NoIndex;

    IDataStorage* firstIndependent = d->mSegments.first()->GetIndependentStorageForReading();
    if (firstIndependent && firstIndependent->IsComputedStorage() && firstIndependent->HasRegularInterval()) {
        // The index follows from the value; nothing is searched.
        found = firstIndependent->GetIndexOfAnyData(independent);
        if (found == NoIndex || found >= size)
            return ZData::DataError::ValueNotFound;
    } else {
        for (ZDataSegment* segment : qAsConst(d->mSegments)) {
            IDataStorage* storage = segment->GetIndependentStorageForReading();
            if (!storage || segment->GetStartIndex() == NoIndex)
                continue;
            const unsigned int position = storage->GetIndexOfData(independent);
            if (position == NoIndex)
                continue;
            // Positions are counted in the segment; the set counts from its start.
            const quint64 setIndex = quint64(segment->GetStartIndex()) + position;
            if (setIndex < size) {
                found = static_cast<unsigned int>(setIndex);
                break;
            }
        }
        if (found == NoIndex)
            return ZData::DataError::ValueNotFound;
    }

    ZDataSegment* holder = FindSegment(found);
    if (!holder)
        return ZData::DataError::InvalidIndex;
    const ZData::DataError::Enum error = holder->GetDataAtIndex(found, value);
    if (error != ZData::DataError::NoError) {
        value.SetEmpty();
        return error;
    }
    index = found;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::_GetIndependentValueAtIndex(unsigned int index, ZDataValue& value, bool full)
{
    value.SetEmpty();
    QReadLocker locker(&d->mLock);
    if (index >= _GetDataSize(full))
        return ZData::DataError::InvalidIndex;
    ZDataSegment* segment = FindSegment(index);
    if (!segment)
        return ZData::DataError::InvalidIndex;
    return segment->GetIndependentVarAtIndex(index, value);
}

ZData::DataError::Enum ZDataSet::_GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values, bool full)
{
    return ReadRange(first, count, values, full,
        [](ZDataSegment& segment, unsigned int index, unsigned int& n, QVector<ZDataValue>& part) {
            return segment.GetIndependentDataRangeAtIndex(index, n, part);
        });
}

ZData::DataError::Enum ZDataSet::_GetCurrentDataValue(ZDataValue& value, bool full)
{
    value.SetEmpty();
    QReadLocker locker(&d->mLock);
    const unsigned int size = _GetDataSize(full);
    if (size == 0)
        return ZData::DataError::InvalidIndex;
    return _GetDataAtIndex(size - 1, value, full);
}

unsigned int ZDataSet::_GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist, bool full)
{
    QReadLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return NoIndex;
    unsigned int index = NoIndex;
    if (d->mSegments.size() == 1) {
        IDataStorage* independent = d->mSegments.first()->GetIndependentStorageForReading();
        if (!independent || !independent->IsSortedAscending())
            return NoIndex;
        index = independent->GetNearestIndexOfAnyData(value, next, mustExist);
    } else {
        index = ZDataSetReadNs::NearestIndexAcrossSegments(d->mSegments, value, next, mustExist);
    }
    if (!full && d->mReplaying && index != NoIndex && index >= d->mReplayDataSize) {
        // Nothing past the replay window: the next point is not there yet,
        // the nearest earlier one is the window's last.
        if (next || d->mReplayDataSize == 0)
            return NoIndex;
        return d->mReplayDataSize - 1;
    }
    return index;
}

unsigned int ZDataSet::_GetIndexOfIndependentData(const ZDataValue& value, bool full)
{
    QReadLocker locker(&d->mLock);
    const unsigned int size = _GetDataSize(full);
    for (ZDataSegment* segment : qAsConst(d->mSegments)) {
        IDataStorage* storage = segment->GetIndependentStorageForReading();
        if (!storage || segment->GetStartIndex() == NoIndex)
            continue;
        const unsigned int position = storage->GetIndexOfData(value);
        if (position == NoIndex)
            continue;
        const quint64 setIndex = quint64(segment->GetStartIndex()) + position;
        if (setIndex < size)
            return static_cast<unsigned int>(setIndex);
    }
    return NoIndex;
}
