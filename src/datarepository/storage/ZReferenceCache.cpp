#include "datarepository/storage/ZReferenceCache.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/interfaces/IDataRead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ZReferenceCacheNs {
constexpr unsigned int kRecordBytes = ZDataValue::kRecordLength;
// Rows resolved per read while counting kept rows.
constexpr unsigned int kNonPreviewBlock = 100000;
// Referenced rows a plain read spans beyond its own rows before it leaves
// the references to the range read.
constexpr unsigned int kPlainSpanSlack = 1024;

} // namespace ZReferenceCacheNs

ZReferenceCache::ZReferenceCache(ZData::IDataRead* reader)
    : ZStorageCacheBase(false)
    , mReader(reader)
{ }

ZReferenceCache::~ZReferenceCache()
{
    mReader = nullptr;
}

void ZReferenceCache::Save(QDomElement&) { }

void ZReferenceCache::Open(QDomElement&) { }

ZData::DataStorageType::Enum ZReferenceCache::GetStorageType() const
{
    return ZData::DataStorageType::ReferenceCache;
}

void ZReferenceCache::ConvertAllPreviewDataToKeptData(unsigned int&, unsigned int&) { }

void ZReferenceCache::DeleteAllPreviewData(unsigned int&, unsigned int&) { }

IDataStorage* ZReferenceCache::Clone()
{
    return nullptr;
}

unsigned int ZReferenceCache::GetNonPreviewDataSize()
{
    if (mReader == nullptr || mReader->GetDataInfo() == nullptr)
        return 0;
    // Rows count as kept up to the first preview value of each block.
    unsigned int kept = 0;
    for (unsigned int first = 0; first < mDataSize; first += ZReferenceCacheNs::kNonPreviewBlock) {
        unsigned int count = qMin(ZReferenceCacheNs::kNonPreviewBlock, mDataSize - first);
        QVector<ZDataValue> values;
        if (GetDataRangeAtIndex(first, count, values) != ZData::DataError::NoError)
            break;
        int k = 0;
        while (k < values.size() && (values.at(k).GetFlags() & ZDataValue::Preview) == 0)
            ++k;
        kept += static_cast<unsigned int>(k);
    }
    return kept;
}

ZDataValue ZReferenceCache::RecordAt(unsigned int index) const
{
    const unsigned char* at
        = mMappedStart + static_cast<std::size_t>(index) * ZReferenceCacheNs::kRecordBytes;
    ZDataValue record(ReadRecordNumber(at));
    record.SetFlags(ReadRecordFlags(at));
    return record;
}

bool ZReferenceCache::IsReference(const ZDataValue& record)
{
    return (record.GetFlags() & ZDataValue::Reference) != 0;
}

unsigned int ZReferenceCache::ReferencedIndex(const ZDataValue& record)
{
    if (record.IsImaginary())
        return 0;
    const double number = record.GetNumber();
    // Truncating NaN or an out-of-range number is undefined; such a record
    // refers to nothing.
    if (!(number >= 0.0) || number >= 4294967295.0)
        return NoIndex;
    return static_cast<unsigned int>(number);
}

ZData::DataError::Enum ZReferenceCache::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (index >= mDataSize)
        return ZData::DataError::InvalidIndex;
    const ZDataValue record = RecordAt(index);
    if (!IsReference(record)) {
        value = record;
        return ZData::DataError::NoError;
    }
    if (mReader == nullptr)
        return ZData::DataError::UnitializedStorage;
    return mReader->GetDataAtIndex(ReferencedIndex(record), value);
}

ZData::DataError::Enum ZReferenceCache::GetDataAtIndex(unsigned int, ZStringValue& value)
{
    value.SetEmpty();
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::ResolveRange(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values, int& stop, bool& hasReference)
{
    values.clear();
    stop = 0;
    hasReference = false;
    if (first >= mDataSize)
        return ZData::DataError::InvalidIndex;
    count = qMin(count, mDataSize - first);
    values.resize(static_cast<int>(count));
    for (unsigned int k = 0; k < count; ++k)
        values[static_cast<int>(k)] = RecordAt(first + k);
    stop = values.size();

    int firstReference = -1;
    int lastReference = -1;
    for (int k = 0; k < values.size(); ++k) {
        if (IsReference(values.at(k))) {
            if (firstReference < 0)
                firstReference = k;
            lastReference = k;
        }
    }
    if (firstReference < 0)
        return ZData::DataError::NoError;
    hasReference = true;
    const unsigned int begin = ReferencedIndex(values.at(firstReference));
    const unsigned int end = ReferencedIndex(values.at(lastReference));
    if (end < begin)
        return ZData::DataError::NoError; // out of order: nothing resolved
    if (mReader == nullptr)
        return ZData::DataError::UnitializedStorage;

    unsigned int readCount = end - begin + 1;
    QVector<ZDataValue> read;
    const ZData::DataError::Enum result = mReader->GetDataRangeAtIndex(begin, readCount, read);
    if (result != ZData::DataError::NoError)
        return result;

    for (int k = 0; k < values.size(); ++k) {
        if (!IsReference(values.at(k)))
            continue;
        const unsigned int index = ReferencedIndex(values.at(k));
        if (index < begin || index - begin >= static_cast<unsigned int>(read.size())) {
            stop = k;
            break;
        }
        values[k] = read.at(static_cast<int>(index - begin));
    }
    // Unresolvable references at the end are dropped; those before are blanked.
    while (!values.isEmpty() && IsReference(values.constLast()))
        values.removeLast();
    stop = qMin(stop, values.size());
    for (int k = stop; k < values.size(); ++k) {
        if (IsReference(values.at(k)))
            values[k].SetEmpty();
    }
    count = static_cast<unsigned int>(values.size());
    return result;
}

ZData::DataError::Enum ZReferenceCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    int stop = 0;
    bool hasReference = false;
    return ResolveRange(first, count, values, stop, hasReference);
}

ZData::DataError::Enum ZReferenceCache::ResolvePlainRange(
    unsigned int first, unsigned int& count, double* numbers, bool& plain, ZDataAdapter* upstream)
{
    plain = false;
    if (first >= mDataSize)
        return ZData::DataError::InvalidIndex;
    count = qMin(count, mDataSize - first);
    const unsigned char* records
        = mMappedStart + static_cast<std::size_t>(first) * ZReferenceCacheNs::kRecordBytes;
    // Own numbers are written now; references are checked and, when every
    // row refers to the next row upstream, read straight into place.
    bool anyReference = false;
    bool consecutive = true;
    unsigned int begin = 0;
    unsigned int end = 0;
    const unsigned char* record = records;
    for (unsigned int k = 0; k < count; ++k, record += ZReferenceCacheNs::kRecordBytes) {
        const quint32 flags = ReadRecordFlags(record);
        const quint32 kind = flags & ZDataValue::KindMask;
        const double number = ReadRecordNumber(record);
        if ((flags & ZDataValue::Reference) == 0) {
            if (kind != ZDataValue::RealKind && kind != ZDataValue::TextKind)
                return ZData::DataError::NoError;
            numbers[k] = number;
            consecutive = false;
            continue;
        }
        if (kind == ZDataValue::ImaginaryKind || !(number >= 0.0) || number >= 4294967295.0)
            return ZData::DataError::NoError;
        const unsigned int index = static_cast<unsigned int>(number);
        if (!anyReference) {
            anyReference = true;
            begin = index;
        }
        consecutive = consecutive && index - begin == k && index >= begin;
        end = index;
    }
    if (!anyReference) {
        plain = true;
        return ZData::DataError::NoError;
    }
    if (end < begin || upstream == nullptr || end - begin >= count + ZReferenceCacheNs::kPlainSpanSlack)
        return ZData::DataError::NoError;
    const unsigned int span = end - begin + 1;
    if (consecutive) {
        unsigned int read = span;
        bool readPlain = false;
        const ZData::DataError::Enum result
            = upstream->GetPlainDataRangeAtIndex(begin, read, numbers, readPlain);
        plain = result == ZData::DataError::NoError && readPlain && read == span;
        return result;
    }
    std::vector<double> referenced(span);
    unsigned int read = span;
    bool readPlain = false;
    const ZData::DataError::Enum result
        = upstream->GetPlainDataRangeAtIndex(begin, read, referenced.data(), readPlain);
    if (result != ZData::DataError::NoError || !readPlain || read != span)
        return result;
    record = records;
    for (unsigned int k = 0; k < count; ++k, record += ZReferenceCacheNs::kRecordBytes) {
        if ((ReadRecordFlags(record) & ZDataValue::Reference) == 0)
            continue;
        const unsigned int index = static_cast<unsigned int>(ReadRecordNumber(record));
        if (index < begin || index > end)
            return ZData::DataError::NoError;
        numbers[k] = referenced[index - begin];
    }
    plain = true;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZReferenceCache::GetDataRangeAtIndex(
    unsigned int, unsigned int&, QVector<ZStringValue>& values)
{
    values.clear();
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::GetDataRangeEmptyAtIndex(
    unsigned int first, unsigned int& count, bool& empty)
{
    empty = false;
    QVector<ZDataValue> values;
    int stop = 0;
    bool hasReference = false;
    const ZData::DataError::Enum result = ResolveRange(first, count, values, stop, hasReference);
    if (!hasReference) {
        for (const ZDataValue& value : qAsConst(values)) {
            if (value.IsEmpty()) {
                empty = true;
                break;
            }
        }
        return result;
    }
    empty = true;
    for (int k = 0; k < stop; ++k) {
        if (!values.at(k).IsEmpty()) {
            empty = false;
            break;
        }
    }
    return result;
}

unsigned int ZReferenceCache::GetIndexOfData(const ZDataValue&)
{
    return NoIndex;
}

unsigned int ZReferenceCache::GetIndexOfData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZReferenceCache::GetIndexOfAnyData(const ZDataValue&)
{
    return NoIndex;
}

unsigned int ZReferenceCache::GetIndexOfAnyData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZReferenceCache::GetNearestIndexOfAnyData(const ZDataValue&, bool, bool)
{
    return NoIndex;
}

unsigned int ZReferenceCache::FindIndexForValue(const ZDataValue&, bool& found)
{
    found = false;
    return NoIndex;
}

ZData::DataError::Enum ZReferenceCache::AddData(const ZDataValue& value)
{
    if (!EnsureStorageForIndex(mDataSize))
        return ZData::DataError::FileSystemError;
    WriteRecord(mWritePosition, value.GetFlags(), value.GetNumber());
    mWritePosition += ZReferenceCacheNs::kRecordBytes;
    mDataSize = GetValueCountFromPointers();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZReferenceCache::AddData(const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::AddDataRange(QVector<ZDataValue>& values)
{
    const quint64 needed = static_cast<quint64>(mDataSize) + static_cast<quint64>(values.size());
    if (needed >= NoIndex || !EnsureStorageForIndex(static_cast<unsigned int>(needed)))
        return ZData::DataError::FileSystemError;
    if (values.isEmpty())
        return ZData::DataError::NoError;
        // A data value is its little-endian record: the rows go in one copy.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const std::size_t bytes = static_cast<std::size_t>(values.size()) * ZReferenceCacheNs::kRecordBytes;
    CopyIntoMapping(mWritePosition, static_cast<const void*>(values.constData()), bytes);
    mWritePosition += bytes;
#else
    for (const ZDataValue& value : qAsConst(values)) {
        WriteRecord(mWritePosition, value.GetFlags(), value.GetNumber());
        mWritePosition += ZReferenceCacheNs::kRecordBytes;
    }
#endif
    mDataSize = GetValueCountFromPointers();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZReferenceCache::ReplaceAllData(QVector<ZDataValue>& values)
{
    const std::size_t held = static_cast<std::size_t>(mDataSize) * ZReferenceCacheNs::kRecordBytes;
    ClearCache();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const quint64 needed = static_cast<quint64>(values.size());
    if (needed >= NoIndex || !EnsureStorageForIndex(static_cast<unsigned int>(needed)))
        return ZData::DataError::FileSystemError;
    const std::size_t bytes = static_cast<std::size_t>(values.size()) * ZReferenceCacheNs::kRecordBytes;
    const std::size_t over = std::min(bytes, held);
    const unsigned char* from = reinterpret_cast<const unsigned char*>(values.constData());
    if (over > 0)
        std::memcpy(mWritePosition, from, over);
    if (bytes > over)
        CopyIntoMapping(mWritePosition + over, from + over, bytes - over);
    mWritePosition += bytes;
    mDataSize = GetValueCountFromPointers();
    return ZData::DataError::NoError;
#else
    Q_UNUSED(held);
    return AddDataRange(values);
#endif
}

void ZReferenceCache::WriteNumberRecords(
    unsigned char* at, const double* numbers, unsigned int count, double divisor)
{
    const quint32 flags = ZDataValue::RealKind;
    if (divisor == 1.0) {
        for (unsigned int k = 0; k < count; ++k, at += ZReferenceCacheNs::kRecordBytes)
            WriteRecord(at, flags, numbers[k]);
    } else {
        for (unsigned int k = 0; k < count; ++k, at += ZReferenceCacheNs::kRecordBytes)
            WriteRecord(at, flags, numbers[k] / divisor);
    }
}

ZData::DataError::Enum ZReferenceCache::ReplaceAllNumbers(
    const double* numbers, unsigned int count, double divisor)
{
    const unsigned int held = mDataSize;
    ClearCache();
    if (count >= NoIndex || !EnsureStorageForIndex(count))
        return ZData::DataError::FileSystemError;
    // Over the rows already stored the records are written in place; the
    // rest goes through the file as an append's rows do.
    const unsigned int over = std::min(count, held);
    unsigned char* at = mWritePosition;
    WriteNumberRecords(at, numbers, over, divisor);
    if (count > over) {
        std::vector<unsigned char> rest(
            static_cast<std::size_t>(count - over) * ZReferenceCacheNs::kRecordBytes);
        WriteNumberRecords(rest.data(), numbers + over, count - over, divisor);
        CopyIntoMapping(
            at + static_cast<std::size_t>(over) * ZReferenceCacheNs::kRecordBytes, rest.data(), rest.size());
    }
    mWritePosition += static_cast<std::size_t>(count) * ZReferenceCacheNs::kRecordBytes;
    mDataSize = GetValueCountFromPointers();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZReferenceCache::AddDataRange(QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::AddRawDataRange(double*, double*, int, int, unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::InsertDataAtIndex(unsigned int, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::InsertDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::InsertDataRangeAtIndex(unsigned int, QVector<ZDataValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::InsertDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::SetIntervalEndValue(const ZDataValue&, bool)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::ModifyDataAtIndex(unsigned int, const ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::ModifyDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::ModifyDataRangeAtIndex(unsigned int, QVector<ZDataValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::ModifyDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

void ZReferenceCache::OffsetValues(double) { }

bool ZReferenceCache::CanOffsetValues() const
{
    return false;
}

double ZReferenceCache::GetCurrentValueOffset() const
{
    return 0.0;
}

ZData::DataError::Enum ZReferenceCache::DeleteDataAtIndex(unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::DeleteDataRange(unsigned int first, unsigned int last)
{
    if (last < first || first >= mDataSize)
        return ZData::DataError::InvalidIndex;
    last = qMin(last, mDataSize - 1);
    unsigned char* target = mMappedStart + static_cast<std::size_t>(first) * ZReferenceCacheNs::kRecordBytes;
    const unsigned char* source
        = mMappedStart + static_cast<std::size_t>(last + 1) * ZReferenceCacheNs::kRecordBytes;
    const std::size_t tail = static_cast<std::size_t>(mDataSize - 1 - last) * ZReferenceCacheNs::kRecordBytes;
    std::memmove(target, source, tail);
    mDataSize -= last - first + 1;
    mWritePosition = GetDataEndPointer();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZReferenceCache::EvaluateAt(const ZDataValue&, ZDataValue& result)
{
    result.SetEmpty();
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::ExcludeDataRange(
    unsigned int, unsigned int, QVector<IncludeExcludeRecoveryRec>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZReferenceCache::IncludeDataRange(
    unsigned int, unsigned int, QVector<IncludeExcludeRecoveryRec>&)
{
    return ZData::DataError::InvalidOperation;
}

bool ZReferenceCache::HasExcludedData()
{
    return false;
}

bool ZReferenceCache::HasExcludedDataInRange(unsigned int, unsigned int)
{
    return false;
}

bool ZReferenceCache::HasNonExcludedDataInRange(unsigned int, unsigned int)
{
    return false;
}

ZStorageCacheBase* ZReferenceCache::CreateLikeCache()
{
    return new ZReferenceCache(mReader);
}

void ZReferenceCache::DeleteTrailingEmptyValues() { }

unsigned int ZReferenceCache::GetReferenceIndexAtIndex(unsigned int index, bool forward)
{
    if (mDataSize == 0)
        return NoIndex;
    if (index >= mDataSize) {
        if (forward)
            return NoIndex;
        index = mDataSize - 1;
    }
    if (forward) {
        for (unsigned int i = index; i < mDataSize; ++i) {
            const ZDataValue record = RecordAt(i);
            if (IsReference(record))
                return ReferencedIndex(record);
        }
        return NoIndex;
    }
    for (unsigned int i = index + 1; i-- > 0;) {
        const ZDataValue record = RecordAt(i);
        if (IsReference(record))
            return ReferencedIndex(record);
    }
    return NoIndex;
}

unsigned int ZReferenceCache::GetLastValidReferenceIndex(unsigned int index)
{
    if (mDataSize == 0)
        return NoIndex;
    return GetReferenceIndexAtIndex(qMin(index, mDataSize - 1), false);
}

unsigned int ZReferenceCache::GetLastValidReferenceIndex()
{
    if (mDataSize == 0)
        return NoIndex;
    return GetLastValidReferenceIndex(mDataSize - 1);
}

unsigned int ZReferenceCache::GetIndexOfValidReference(const ZDataValue& value)
{
    const double wanted = value.ToDouble();
    for (unsigned int i = mDataSize; i-- > 0;) {
        const ZDataValue record = RecordAt(i);
        if (IsReference(record) && ZDoubleHelper::Compare(record.GetNumber(), wanted, mEpsilon) == 0)
            return i;
    }
    return NoIndex;
}
