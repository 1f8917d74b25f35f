#include "datarepository/storage/ZDataCache.h"

#include "base/log/ZAssert.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/StorageTextReads.h"

#include <QDomElement>

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ZDataCacheNs {

const QString kOffsetAttribute = QStringLiteral("DataOffsetValue");
constexpr quint32 kPreview = ZDataValue::Preview;
constexpr quint32 kExcluded = ZDataValue::Excluded;
constexpr quint64 kMaxIndex = std::numeric_limits<unsigned int>::max() - 1u;

static_assert(std::is_trivially_copyable<ZDataValue>::value, "records are copied as bytes");

// A value with exactly these flags and number.
inline ZDataValue MakeValue(quint32 flags, double number)
{
    ZDataValue value(number);
    value.SetFlags(flags);
    return value;
}

// How many of the values are not preview values. Two running counts: with
// one, gcc vectorises the loop by packing the 12-byte values through the
// stack, which stalls on every group and runs about four times slower.
inline unsigned int CountKept(const ZDataValue* values, unsigned int n)
{
    unsigned int even = 0;
    unsigned int odd = 0;
    unsigned int k = 0;
    for (; k + 2 <= n; k += 2) {
        even += (values[k].GetFlags() & kPreview) != 0 ? 1u : 0u;
        odd += (values[k + 1].GetFlags() & kPreview) != 0 ? 1u : 0u;
    }
    if (k < n)
        even += (values[k].GetFlags() & kPreview) != 0 ? 1u : 0u;
    return n - even - odd;
}

} // namespace ZDataCacheNs

ZDataCache::ZDataCache() = default;

ZDataCache::ZDataCache(bool keepTrailingEmptyValues)
    : ZStorageCacheBase(keepTrailingEmptyValues)
{ }

ZDataCache::~ZDataCache() = default;

ZStorageCacheBase* ZDataCache::CreateLikeCache()
{
    return new ZDataCache(mKeepTrailingEmptyValues);
}

double ZDataCache::ComparableNumber(const unsigned char* record)
{
    if ((ReadRecordFlags(record) & ZDataValue::KindMask) == ZDataValue::ImaginaryKind)
        return ZDoubleHelper::Nan;
    return ReadRecordNumber(record);
}

void ZDataCache::RecountNonPreview()
{
    unsigned int count = 0;
    for (unsigned int index = 0; index < mDataSize; ++index)
        count += IsPreview(ReadRecordFlags(Record(index))) ? 0 : 1;
    mNonPreviewCount = count;
}

void ZDataCache::AppendRecord(quint32 flags, double number)
{
    // Callers make room first; without it the record would land past the mapping.
    if (!Z_EXPECTS(mWritePosition != nullptr && mWritePosition + kRecord <= mMappedEnd))
        return;
    WriteRecord(mWritePosition, flags, number);
    mWritePosition += kRecord;
    ++mDataSize;
    if (!IsPreview(flags))
        ++mNonPreviewCount;
}

// ---- save, open, lifetime ------------------------------------------------

void ZDataCache::Save(QDomElement& element)
{
    ZStorageCacheBase::Save(element);
    element.setAttribute(ZDataCacheNs::kOffsetAttribute, mValueOffset);
}

void ZDataCache::Open(QDomElement& element)
{
    ZStorageCacheBase::Open(element);
    if (element.hasAttribute(ZDataCacheNs::kOffsetAttribute)) {
        bool ok = false;
        const double offset = element.attribute(ZDataCacheNs::kOffsetAttribute).toDouble(&ok);
        if (ok)
            mValueOffset = offset;
    }
    mSortState = SortUnknown;
    mNonPreviewCount = mDataSize;
}

IDataStorage* ZDataCache::Clone()
{
    // The copy starts with a fresh storage's offset and sort state; its
    // non-preview count follows its records.
    auto* copy = static_cast<ZDataCache*>(CloneBase());
    if (copy != nullptr)
        copy->RecountNonPreview();
    return copy;
}

void ZDataCache::ClearCache()
{
    ZStorageCacheBase::ClearCache();
    mSortState = SortUnknown;
    mNonPreviewCount = 0;
}

void ZDataCache::RemoveStorage(bool deleteFile)
{
    ZStorageCacheBase::RemoveStorage(deleteFile);
    mSortState = SortUnknown;
    mNonPreviewCount = 0;
}

void ZDataCache::OnValuesUnreachable()
{
    mSortState = SortUnknown;
    mNonPreviewCount = 0;
}

// ---- reads ---------------------------------------------------------------

ZData::DataError::Enum ZDataCache::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (index >= mDataSize)
        return ZData::DataError::InvalidIndex;
    const unsigned char* record = Record(index);
    value = ZDataCacheNs::MakeValue(ReadRecordFlags(record), ReadRecordNumber(record) + mValueOffset);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return StorageTextReads::ReadAsText(*this, index, value);
}

ZData::DataError::Enum ZDataCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    if (first >= mDataSize) {
        values.resize(0);
        return ZData::DataError::InvalidIndex;
    }
    count = std::min(count, mDataSize - first);
    values.resize(static_cast<int>(count));
    if (count == 0)
        return ZData::DataError::NoError;
    ZDataValue* out = values.data();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // A ZDataValue is its record: one copy for the whole range.
    std::memcpy(static_cast<void*>(out), Record(first), static_cast<std::size_t>(count) * kRecord);
    if (mValueOffset != 0.0) {
        const double offset = mValueOffset;
        for (unsigned int k = 0; k < count; ++k)
            out[k] = ZDataCacheNs::MakeValue(out[k].GetFlags(), out[k].GetNumber() + offset);
    }
#else
    const unsigned char* record = Record(first);
    for (unsigned int k = 0; k < count; ++k, record += kRecord)
        out[k] = ZDataCacheNs::MakeValue(ReadRecordFlags(record), ReadRecordNumber(record) + mValueOffset);
#endif
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    if (first >= mDataSize) {
        values.resize(0);
        return ZData::DataError::InvalidIndex;
    }
    count = std::min(count, mDataSize - first);
    values.resize(static_cast<int>(count));
    const unsigned char* record = Record(first);
    for (unsigned int k = 0; k < count; ++k, record += kRecord)
        values[static_cast<int>(k)]
            = ZDataCacheNs::MakeValue(ReadRecordFlags(record), ReadRecordNumber(record) + mValueOffset);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    plain = false;
    if (first >= mDataSize)
        return ZData::DataError::InvalidIndex;
    count = std::min(count, mDataSize - first);
    const unsigned char* record = Record(first);
    for (unsigned int k = 0; k < count; ++k, record += kRecord) {
        const quint32 kind = ReadRecordFlags(record) & ZDataValue::KindMask;
        if (kind != ZDataValue::RealKind && kind != ZDataValue::TextKind)
            return ZData::DataError::NoError;
        numbers[k] = ReadRecordNumber(record);
    }
    // Added only when set, as the range read adds it (so -0.0 stays -0.0).
    if (mValueOffset != 0.0) {
        for (unsigned int k = 0; k < count; ++k)
            numbers[k] += mValueOffset;
    }
    plain = true;
    return ZData::DataError::NoError;
}

unsigned int ZDataCache::GetIndexOfData(const ZDataValue& value)
{
    const double wanted = value.ToDouble();
    CheckSort();
    if (mSortState == SortedAscending && mDataSize > 0) {
        // "Below the wanted value by the tolerance or more" holds for a
        // leading run of a rising column, and only the first record past
        // that run can lie within the tolerance of it: the scan below would
        // stop there or find nothing.
        unsigned int low = 0;
        unsigned int high = mDataSize;
        while (low < high) {
            const unsigned int middle = low + (high - low) / 2;
            if (ZDoubleHelper::Compare(ComparableNumber(Record(middle)) + mValueOffset, wanted, mEpsilon) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < mDataSize
            && ZDoubleHelper::Compare(ComparableNumber(Record(low)) + mValueOffset, wanted, mEpsilon) == 0)
            return low;
        return NoIndex;
    }
    const unsigned char* record = mMappedStart;
    for (unsigned int index = 0; index < mDataSize; ++index, record += kRecord) {
        if (ZDoubleHelper::Compare(ComparableNumber(record) + mValueOffset, wanted, mEpsilon) == 0)
            return index;
    }
    return NoIndex;
}

// ---- order and searches --------------------------------------------------

void ZDataCache::CheckSort()
{
    if (mSortState != SortUnknown)
        return;
    if (mDataSize == 0)
        return;
    if (mDataSize == 1) {
        mSortState = SortedAscending;
        return;
    }
    const unsigned char* record = Record(0);
    if ((ReadRecordFlags(record) & ZDataValue::KindMask) == ZDataValue::EmptyKind) {
        mSortState = NotSorted;
        return;
    }
    double previous = ComparableNumber(record);
    SortState state = SortUnknown;
    for (unsigned int index = 1; index < mDataSize && state != NotSorted; ++index) {
        record += kRecord;
        if ((ReadRecordFlags(record) & ZDataValue::KindMask) == ZDataValue::EmptyKind) {
            state = NotSorted;
            break;
        }
        const double current = ComparableNumber(record);
        const int c = ZDoubleHelper::Compare(previous, current, mEpsilon);
        if (c == 0)
            state = NotSorted;
        else if (state == SortUnknown)
            state = c < 0 ? SortedAscending : SortedDescending;
        else if ((state == SortedAscending && c > 0) || (state == SortedDescending && c < 0))
            state = NotSorted;
        previous = current;
    }
    mSortState = state;
}

void ZDataCache::UpdateSortStateAfterAppend(unsigned int previousSize)
{
    const SortState state = mSortState.load(std::memory_order_relaxed);
    if (state != SortedAscending && state != SortedDescending) {
        mSortState = SortUnknown;
        return;
    }
    if (previousSize == 0 || previousSize >= mDataSize) {
        mSortState = SortUnknown;
        return;
    }
    const int wanted = state == SortedAscending ? -1 : 1;
    const unsigned char* record = Record(previousSize - 1);
    double previous = ComparableNumber(record);
    for (unsigned int index = previousSize; index < mDataSize; ++index) {
        record += kRecord;
        if ((ReadRecordFlags(record) & ZDataValue::KindMask) == ZDataValue::EmptyKind) {
            mSortState = SortUnknown;
            return;
        }
        const double current = ComparableNumber(record);
        if (ZDoubleHelper::Compare(previous, current, mEpsilon) != wanted) {
            mSortState = SortUnknown;
            return;
        }
        previous = current;
    }
}

bool ZDataCache::CheckSortedAscending()
{
    if (mSortState == NotSorted || mSortState == SortedDescending)
        return false;
    // The state is reset by every change, so a known ascending state still
    // holds: one scan serves every later search on an unchanged column.
    if (mSortState == SortedAscending)
        return true;
    if (mDataSize == 0)
        return false;
    const unsigned char* record = Record(0);
    // Empty values count as 0 here.
    double previous = ComparableNumber(record);
    for (unsigned int index = 1; index < mDataSize; ++index) {
        record += kRecord;
        const double current = ComparableNumber(record);
        if (ZDoubleHelper::Compare(previous, current, mEpsilon) >= 0)
            return false;
        previous = current;
    }
    mSortState = SortedAscending;
    return true;
}

bool ZDataCache::BinarySearch(const ZDataValue& value, unsigned int& index)
{
    if (mDataSize == 0) {
        index = 0;
        return false;
    }
    const double wanted = value.ToDouble();
    qint64 low = 0;
    qint64 high = qint64(mDataSize) - 1;
    while (low <= high) {
        const qint64 middle = low + (high - low) / 2;
        const int c = ZDoubleHelper::Compare(
            ComparableNumber(Record(static_cast<unsigned int>(middle))) + mValueOffset, wanted, mEpsilon);
        if (c == 0) {
            index = static_cast<unsigned int>(middle);
            return true;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    index = static_cast<unsigned int>(low);
    return false;
}

unsigned int ZDataCache::FindIndexForValue(const ZDataValue& value, bool& found)
{
    CheckSort();
    if (mSortState == SortUnknown) {
        found = false;
        return 0;
    }
    if (mSortState != SortedAscending)
        return NoIndex;
    unsigned int index = 0;
    found = BinarySearch(value, index);
    return index;
}

unsigned int ZDataCache::GetNearestIndexOfAnyData(const ZDataValue& value, bool next, bool mustExist)
{
    CheckSort();
    unsigned int result = NoIndex;
    if (mDataSize > 0 && mSortState == SortedAscending) {
        unsigned int index = 0;
        if (BinarySearch(value, index))
            result = index;
        else
            result = next ? index : index - 1;
    }
    if (mustExist && result != NoIndex && result >= mDataSize)
        result = NoIndex;
    return result;
}

// ---- appends -------------------------------------------------------------

ZData::DataError::Enum ZDataCache::AddData(const ZDataValue& value)
{
    if (!EnsureStorageForIndex(mDataSize))
        return ZData::DataError::FileSystemError;
    const unsigned int previousSize = mDataSize;
    AppendRecord(value.GetFlags(), value.GetNumber());
    UpdateSortStateAfterAppend(previousSize);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::AddData(const ZStringValue& value)
{
    return AddData(ZDataValue(value));
}

ZData::DataError::Enum ZDataCache::AddDataRange(QVector<ZDataValue>& values)
{
    const unsigned int n = static_cast<unsigned int>(values.size());
    if (n == 0)
        return ZData::DataError::NoError;
    if (quint64(mDataSize) + n > ZDataCacheNs::kMaxIndex || !EnsureStorageForIndex(mDataSize + n))
        return ZData::DataError::FileSystemError;
    const ZDataValue* in = values.constData();
    const unsigned int kept = ZDataCacheNs::CountKept(in, n);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    CopyIntoMapping(mWritePosition, static_cast<const void*>(in), static_cast<std::size_t>(n) * kRecord);
#else
    for (unsigned int k = 0; k < n; ++k)
        WriteRecord(
            mWritePosition + static_cast<std::size_t>(k) * kRecord, in[k].GetFlags(), in[k].GetNumber());
#endif
    mWritePosition += static_cast<std::size_t>(n) * kRecord;
    const unsigned int previousSize = mDataSize;
    mDataSize += n;
    mNonPreviewCount += kept;
    UpdateSortStateAfterAppend(previousSize);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::AddRawDataRange(
    double* first, double* end, int count, int step, unsigned int attributes)
{
    if (first == nullptr || end <= first)
        return ZData::DataError::NoError;
    if (step <= 0)
        return ZData::DataError::InvalidValue;
    // Room follows the positions actually read, so a wrong count can never
    // write past the mapping.
    const quint64 positions = (quint64(end - first) + quint64(step) - 1) / quint64(step);
    const quint64 reserve = std::max<quint64>(positions, count > 0 ? quint64(count) : 0);
    if (quint64(mDataSize) + reserve > ZDataCacheNs::kMaxIndex
        || !EnsureStorageForIndex(mDataSize + static_cast<unsigned int>(reserve)))
        return ZData::DataError::FileSystemError;
    const quint32 flags = (attributes & ZDataValue::AttributeMask) | ZDataValue::RealKind;
    unsigned char* out = mWritePosition;
    for (const double* p = first; p < end; p += step, out += kRecord)
        WriteRecord(out, flags, *p);
    const unsigned int n = static_cast<unsigned int>(positions);
    mWritePosition = out;
    const unsigned int previousSize = mDataSize;
    mDataSize += n;
    if (!IsPreview(flags))
        mNonPreviewCount += n;
    UpdateSortStateAfterAppend(previousSize);
    return ZData::DataError::NoError;
}

// ---- inserts and modifications ------------------------------------------

ZData::DataError::Enum ZDataCache::InsertDataAtIndex(unsigned int index, const ZDataValue& value)
{
    if (!EnsureStorageForIndex(std::max(index, mDataSize)))
        return ZData::DataError::FileSystemError;
    mSortState = SortUnknown;
    if (index < mDataSize) {
        unsigned char* at = Record(index);
        std::memmove(at + kRecord, at, static_cast<std::size_t>(mWritePosition - at));
        WriteRecord(at, value.GetFlags(), value.GetNumber());
        mWritePosition += kRecord;
        mDataSize = GetValueCountFromPointers();
        if (!IsPreview(value.GetFlags()))
            ++mNonPreviewCount;
        return ZData::DataError::NoError;
    }
    while (mDataSize < index) {
        const ZData::DataError::Enum error = AddData(ZDataValue());
        if (error != ZData::DataError::NoError)
            return error;
    }
    return AddData(value);
}

ZData::DataError::Enum ZDataCache::InsertDataAtIndex(unsigned int index, const ZStringValue& value)
{
    return InsertDataAtIndex(index, ZDataValue(value));
}

ZData::DataError::Enum ZDataCache::InsertDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
{
    const unsigned int n = static_cast<unsigned int>(values.size());
    if (n == 0)
        return ZData::DataError::NoError;
    const quint64 lastNeeded = quint64(n) + std::max(index, mDataSize) - 1;
    if (lastNeeded > ZDataCacheNs::kMaxIndex || !EnsureStorageForIndex(static_cast<unsigned int>(lastNeeded)))
        return ZData::DataError::FileSystemError;
    mSortState = SortUnknown;
    unsigned int kept = 0;
    if (index < mDataSize) {
        unsigned char* at = Record(index);
        std::memmove(
            at + static_cast<std::size_t>(n) * kRecord, at, static_cast<std::size_t>(mWritePosition - at));
        mWritePosition += static_cast<std::size_t>(n) * kRecord;
    } else {
        // Empty records (all bytes zero) fill the gap up to the index.
        unsigned char* at = Record(index);
        kept += index - mDataSize;
        std::memset(mWritePosition, 0, static_cast<std::size_t>(at - mWritePosition));
        mWritePosition = at + static_cast<std::size_t>(n) * kRecord;
    }
    unsigned char* out = Record(index);
    for (const ZDataValue& value : values) {
        WriteRecord(out, value.GetFlags(), value.GetNumber());
        out += kRecord;
        kept += IsPreview(value.GetFlags()) ? 0 : 1;
    }
    mDataSize = GetValueCountFromPointers();
    mNonPreviewCount += kept;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::ModifyDataAtIndex(unsigned int index, const ZDataValue& value)
{
    if (index >= mDataSize)
        return ZData::DataError::InvalidIndex;
    ZDataValue old;
    const ZData::DataError::Enum error = GetDataAtIndex(index, old);
    if (error != ZData::DataError::NoError)
        return error;
    WriteRecord(Record(index), value.GetFlags(), value.GetNumber());
    mSortState = SortUnknown;
    const bool wasPreview = IsPreview(old.GetFlags());
    const bool isPreview = IsPreview(value.GetFlags());
    if (wasPreview && !isPreview)
        ++mNonPreviewCount;
    else if (!wasPreview && isPreview)
        --mNonPreviewCount;
    if (!old.IsEmpty() && value.IsEmpty())
        DeleteTrailingEmptyValues();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::ModifyDataAtIndex(unsigned int index, const ZStringValue& value)
{
    return ModifyDataAtIndex(index, ZDataValue(value));
}

ZData::DataError::Enum ZDataCache::ModifyDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
{
    return ModifyRange(index, values, NoIndex);
}

ZData::DataError::Enum ZDataCache::ModifyCountedDataRangeAtIndex(
    unsigned int index, QVector<ZDataValue>& values, unsigned int previewCount)
{
    if (!Z_EXPECTS(previewCount <= static_cast<unsigned int>(values.size())))
        previewCount = NoIndex;
    return ModifyRange(index, values, previewCount);
}

ZData::DataError::Enum ZDataCache::ModifyRange(
    unsigned int index, QVector<ZDataValue>& values, unsigned int previewCount)
{
    const unsigned int n = static_cast<unsigned int>(values.size());
    if (n == 0)
        return ZData::DataError::NoError;
    const quint64 end = quint64(index) + n;
    if (mDataSize < end
        && (end > ZDataCacheNs::kMaxIndex || !EnsureStorageForIndex(static_cast<unsigned int>(end))))
        return ZData::DataError::FileSystemError;
    mSortState = SortUnknown;
    unsigned int k = 0;
    bool lastOldWasValue = false;
    bool lastNewIsEmpty = false;
    for (; k < n && quint64(index) + k < mDataSize; ++k) {
        const ZDataValue& value = values[static_cast<int>(k)];
        unsigned char* record = Record(index + k);
        const quint32 oldFlags = ReadRecordFlags(record);
        const bool wasPreview = IsPreview(oldFlags);
        const bool isPreview = IsPreview(value.GetFlags());
        if (wasPreview && !isPreview)
            ++mNonPreviewCount;
        else if (!wasPreview && isPreview)
            --mNonPreviewCount;
        lastOldWasValue = (oldFlags & ZDataValue::KindMask) != ZDataValue::EmptyKind;
        lastNewIsEmpty = value.IsEmpty();
        WriteRecord(record, value.GetFlags(), value.GetNumber());
    }
    if (k < n) {
        while (mDataSize < index)
            AppendRecord(ZDataValue::EmptyKind, 0.0);
        // The rest is appended in one copy: a data value is its record.
        const ZDataValue* in = values.constData() + k;
        const unsigned int rest = n - k;
        // The caller's count holds for the whole range, so only when all
        // of it is appended.
        const unsigned int kept
            = previewCount != NoIndex && k == 0 ? rest - previewCount : ZDataCacheNs::CountKept(in, rest);
        const std::size_t bytes = static_cast<std::size_t>(rest) * kRecord;
        if (!Z_EXPECTS(
                mWritePosition != nullptr && bytes <= static_cast<std::size_t>(mMappedEnd - mWritePosition)))
            return ZData::DataError::FileSystemError;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        CopyIntoMapping(mWritePosition, static_cast<const void*>(in), bytes);
#else
        for (unsigned int j = 0; j < rest; ++j)
            WriteRecord(
                mWritePosition + static_cast<std::size_t>(j) * kRecord, in[j].GetFlags(), in[j].GetNumber());
#endif
        mWritePosition += bytes;
        mDataSize += rest;
        mNonPreviewCount += kept;
    } else if (lastOldWasValue && lastNewIsEmpty) {
        DeleteTrailingEmptyValues();
    }
    return ZData::DataError::NoError;
}

// ---- deletions -----------------------------------------------------------

ZData::DataError::Enum ZDataCache::DeleteDataAtIndex(unsigned int index)
{
    if (index >= mDataSize)
        return ZData::DataError::InvalidIndex;
    unsigned char* at = Record(index);
    const bool wasPreview = IsPreview(ReadRecordFlags(at));
    std::memmove(at, at + kRecord, static_cast<std::size_t>(mWritePosition - at) - kRecord);
    --mDataSize;
    mWritePosition = GetDataEndPointer();
    if (!wasPreview)
        --mNonPreviewCount;
    mSortState = SortUnknown;
    DeleteTrailingEmptyValues();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::DeleteDataRange(unsigned int first, unsigned int last)
{
    if (last < first || first >= mDataSize)
        return ZData::DataError::InvalidIndex;
    last = std::min(last, mDataSize - 1);
    unsigned char* to = Record(first);
    unsigned char* from = Record(last) + kRecord;
    std::memmove(to, from, static_cast<std::size_t>(mWritePosition - from));
    mDataSize -= last - first + 1;
    mWritePosition = GetDataEndPointer();
    mSortState = SortUnknown;
    DeleteTrailingEmptyValues();
    RecountNonPreview();
    return ZData::DataError::NoError;
}

void ZDataCache::DeleteTrailingEmptyValues()
{
    if (mKeepTrailingEmptyValues || mTrimming)
        return;
    mTrimming = true;
    while (mDataSize > 0
        && (ReadRecordFlags(Record(mDataSize - 1)) & ZDataValue::KindMask) == ZDataValue::EmptyKind)
        DeleteDataAtIndex(mDataSize - 1);
    mTrimming = false;
}

// ---- preview -------------------------------------------------------------

void ZDataCache::ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
    mSortState = SortUnknown;
    if (mDataSize == 0)
        return;
    unsigned char* record = mMappedStart;
    for (unsigned int index = 0; index < mDataSize; ++index, record += kRecord) {
        const quint32 flags = ReadRecordFlags(record);
        if (!IsPreview(flags))
            continue;
        WriteRecord(record, flags & ~ZDataCacheNs::kPreview, ReadRecordNumber(record));
        if (first == NoIndex)
            first = index;
        last = index;
    }
    mNonPreviewCount = mDataSize;
}

void ZDataCache::DeleteAllPreviewData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
    mSortState = SortUnknown;
    unsigned int index = 0;
    while (index < mDataSize && !IsPreview(ReadRecordFlags(Record(index))))
        ++index;
    if (index >= mDataSize)
        return;
    first = index;
    while (index + 1 < mDataSize && IsPreview(ReadRecordFlags(Record(index + 1))))
        ++index;
    last = index;
    unsigned char* to = Record(first);
    unsigned char* from = Record(last) + kRecord;
    std::memmove(to, from, static_cast<std::size_t>(mWritePosition - from));
    mDataSize -= last - first + 1;
    mWritePosition = GetDataEndPointer();
    DeleteTrailingEmptyValues();
}

// ---- exclusion -----------------------------------------------------------

ZData::DataError::Enum ZDataCache::SetExclusion(
    unsigned int first, unsigned int count, bool exclude, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (first >= mDataSize)
        return ZData::DataError::InvalidIndex;
    const unsigned int end = static_cast<unsigned int>(std::min<quint64>(quint64(first) + count, mDataSize));
    const int action
        = exclude ? IncludeExcludeRecoveryRec::NewlyExcluded : IncludeExcludeRecoveryRec::NewlyIncluded;
    bool runOpen = false;
    unsigned int runFirst = 0;
    unsigned char* record = Record(first);
    for (unsigned int index = first; index < end; ++index, record += kRecord) {
        const quint32 flags = ReadRecordFlags(record);
        const bool isExcluded = (flags & ZDataCacheNs::kExcluded) != 0;
        const bool changes = exclude ? !isExcluded : isExcluded;
        if (changes && !runOpen) {
            runOpen = true;
            runFirst = index;
        } else if (!changes && runOpen) {
            records.append(IncludeExcludeRecoveryRec { action, runFirst, index - 1 });
            runOpen = false;
        }
        const quint32 newFlags
            = exclude ? (flags | ZDataCacheNs::kExcluded) : (flags & ~ZDataCacheNs::kExcluded);
        if (newFlags != flags)
            WriteRecord(record, newFlags, ReadRecordNumber(record));
    }
    if (runOpen)
        records.append(IncludeExcludeRecoveryRec { action, runFirst, end - 1 });
    mSortState = SortUnknown;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataCache::ExcludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    return SetExclusion(first, count, true, records);
}

ZData::DataError::Enum ZDataCache::IncludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    return SetExclusion(first, count, false, records);
}

bool ZDataCache::HasExcludedDataInRange(unsigned int first, unsigned int last)
{
    if (last < first || last == NoIndex || mDataSize == 0)
        return false;
    last = std::min(last, mDataSize - 1);
    for (unsigned int index = first; index <= last; ++index) {
        if (ReadRecordFlags(Record(index)) & ZDataCacheNs::kExcluded)
            return true;
    }
    return false;
}

bool ZDataCache::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    if (last < first || last == NoIndex || mDataSize == 0)
        return false;
    last = std::min(last, mDataSize - 1);
    for (unsigned int index = first; index <= last; ++index) {
        if ((ReadRecordFlags(Record(index)) & ZDataCacheNs::kExcluded) == 0)
            return true;
    }
    return false;
}

// ---- direct record access -----------------------------------------------

unsigned char* ZDataCache::GetDataPtr(unsigned int index) const
{
    if (mMappedStart == nullptr || quint64(index) * kRecord > quint64(mMappedEnd - mMappedStart))
        return nullptr;
    return Record(index);
}

void ZDataCache::ReviewExistingRawDataBytesAfterWrite(unsigned int count)
{
    const unsigned int capacity
        = mMappedStart != nullptr ? static_cast<unsigned int>(mMappedEnd - mMappedStart) / kRecord : 0;
    mDataSize = std::min(count, capacity);
    mWritePosition = GetDataEndPointer();
    RecountNonPreview();
    mSortState = SortUnknown;
}

void ZDataCache::ReviewNewRawDataBytesAfterWrite(unsigned char* from, unsigned char* to)
{
    if (mMappedStart == nullptr || from < mMappedStart)
        return;
    const unsigned char* limit = std::min<const unsigned char*>(to, mMappedEnd);
    unsigned char* record = from;
    for (; record < limit && record + kRecord <= mMappedEnd; record += kRecord) {
        ++mDataSize;
        if (!IsPreview(ReadRecordFlags(record)))
            ++mNonPreviewCount;
        mWritePosition = record + kRecord;
    }
    mSortState = SortUnknown;
}
