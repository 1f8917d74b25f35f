#include "datarepository/storage/ZBaseReferenceCache.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZStringValue.h"

#include <algorithm>
#include <cstring>

namespace ZBaseReferenceCacheNs {
constexpr unsigned int kEntryBytes = ZDataValue::kRecordLength;
constexpr unsigned int kNoIndex = 0xFFFFFFFFu;
} // namespace ZBaseReferenceCacheNs

ZBaseReferenceCache::ZBaseReferenceCache()
    : ZStorageCacheBase(false)
{
    SetDeleteFileOnDelete(false);
    // The minimum room; a failure here shows as 9 at the first write.
    Initialize(0);
    SetEpsilon(ZData::MaxMeasurementResolution / 10.0);
}

ZBaseReferenceCache::~ZBaseReferenceCache() = default;

ZData::DataStorageType::Enum ZBaseReferenceCache::GetStorageType() const
{
    return ZData::DataStorageType::ParameterReferenceCache;
}

void ZBaseReferenceCache::ConvertAllPreviewDataToKeptData(unsigned int&, unsigned int&) { }

void ZBaseReferenceCache::DeleteAllPreviewData(unsigned int&, unsigned int&) { }

IDataStorage* ZBaseReferenceCache::Clone()
{
    return nullptr;
}

// ---- entries ---------------------------------------------------------------

bool ZBaseReferenceCache::IsReferenceEntry(const ZDataValue& entry)
{
    return (entry.GetFlags() & ZDataValue::Reference) != 0;
}

bool ZBaseReferenceCache::IsPresetReferenceEntry(const ZDataValue& entry)
{
    return (entry.GetFlags() & ZDataValue::PresetReference) != 0;
}

unsigned int ZBaseReferenceCache::ReferencedNumber(const ZDataValue& entry)
{
    if (entry.IsImaginary())
        return 0;
    const double number = entry.GetNumber();
    // Truncating NaN or a number out of range is undefined behaviour; such
    // an entry names no run.
    if (!(number >= 0.0) || number >= 4294967296.0)
        return 0;
    return static_cast<unsigned int>(number);
}

ZDataValue ZBaseReferenceCache::EntryAt(unsigned int index) const
{
    const unsigned char* at
        = mMappedStart + static_cast<std::size_t>(index) * ZBaseReferenceCacheNs::kEntryBytes;
    ZDataValue entry(ReadRecordNumber(at));
    entry.SetFlags(ReadRecordFlags(at));
    return entry;
}

void ZBaseReferenceCache::WriteEntry(unsigned int index, const ZDataValue& value)
{
    WriteRecord(mMappedStart + static_cast<std::size_t>(index) * ZBaseReferenceCacheNs::kEntryBytes,
        value.GetFlags(), value.GetNumber());
}

bool ZBaseReferenceCache::MakeRoomFor(quint64 entries)
{
    if (entries == 0)
        return mMappedStart != nullptr || EnsureStorageForIndex(0);
    if (entries - 1 >= ZBaseReferenceCacheNs::kNoIndex)
        return false;
    return EnsureStorageForIndex(static_cast<unsigned int>(entries - 1));
}

void ZBaseReferenceCache::AppendEntry(const ZDataValue& value)
{
    WriteEntry(mDataSize, value);
    ++mDataSize;
    mWritePosition = GetDataEndPointer();
}

void ZBaseReferenceCache::MoveEntriesUp(unsigned int index, unsigned int shift)
{
    unsigned char* from = mMappedStart + static_cast<std::size_t>(index) * ZBaseReferenceCacheNs::kEntryBytes;
    const std::size_t bytes
        = static_cast<std::size_t>(mDataSize - index) * ZBaseReferenceCacheNs::kEntryBytes;
    std::memmove(from + static_cast<std::size_t>(shift) * ZBaseReferenceCacheNs::kEntryBytes, from, bytes);
}

ZData::DataError::Enum ZBaseReferenceCache::GetReferenceIndex(unsigned int index, ZDataValue& reference) const
{
    if (index >= mDataSize)
        return ZData::DataError::InvalidIndex;
    reference = EntryAt(index);
    if (IsReferenceEntry(reference))
        return ZData::DataError::NoError;
    reference.SetEmpty();
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZBaseReferenceCache::GetReferenceIndexRange(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& references) const
{
    if (first >= mDataSize)
        return ZData::DataError::InvalidIndex;
    const unsigned int end = static_cast<unsigned int>(std::min<quint64>(quint64(first) + count, mDataSize));
    count = end - first;
    references.resize(static_cast<int>(count));
    for (unsigned int k = 0; k < count; ++k)
        references[static_cast<int>(k)] = EntryAt(first + k);
    return ZData::DataError::NoError;
}

// ---- reads -------------------------------------------------------------------

ZData::DataError::Enum ZBaseReferenceCache::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    if (ReadsEntriesDirectly()) {
        if (index >= mDataSize)
            return ZData::DataError::InvalidIndex;
        value = EntryAt(index);
        return ZData::DataError::NoError;
    }
    ZDataValue reference;
    const ZData::DataError::Enum found = GetReferenceIndex(index, reference);
    value.SetEmpty();
    if (found != ZData::DataError::NoError)
        return found;
    const unsigned int number = ReferencedNumber(reference);
    const ZData::DataError::Enum result = IsPresetReferenceEntry(reference)
        ? GetDoublePresetValueForRunNumber(number, value)
        : GetDoubleValueForRunNumber(number, value);
    // A value that is no number reads as an empty value.
    if (result == ZData::DataError::InvalidValue) {
        value.SetEmpty();
        return ZData::DataError::NoError;
    }
    return result;
}

ZData::DataError::Enum ZBaseReferenceCache::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    ZDataValue reference;
    const ZData::DataError::Enum found = GetReferenceIndex(index, reference);
    value.SetEmpty();
    if (found != ZData::DataError::NoError)
        return found;
    const unsigned int number = ReferencedNumber(reference);
    return IsPresetReferenceEntry(reference) ? GetStringPresetValueForRunNumber(number, value)
                                             : GetStringValueForRunNumber(number, value);
}

ZData::DataError::Enum ZBaseReferenceCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    ZData::DataError::Enum result = GetReferenceIndexRange(first, count, values);
    if (result != ZData::DataError::NoError)
        return result;
    for (int k = 0; k < values.size(); ++k) {
        const ZDataValue reference = values.at(k);
        if (!IsReferenceEntry(reference))
            return ZData::DataError::ValueNotFound;
        const unsigned int number = ReferencedNumber(reference);
        if (IsPresetReferenceEntry(reference)) {
            // A trial's preset is shown when there is one; the walk goes on.
            result = GetDoublePresetValueForRunNumber(number, values[k]);
            continue;
        }
        result = GetDoubleValueForRunNumber(number, values[k]);
        if (result == ZData::DataError::InvalidValue) {
            values[k].SetEmpty();
            result = ZData::DataError::NoError;
        } else if (result != ZData::DataError::NoError) {
            return result;
        }
    }
    return result;
}

ZData::DataError::Enum ZBaseReferenceCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    QVector<ZDataValue> references;
    ZData::DataError::Enum result = GetReferenceIndexRange(first, count, references);
    if (result != ZData::DataError::NoError)
        return result;
    // The output always holds exactly the entries read: a caller's vector
    // of another size would leave stale texts behind or be written past.
    values.resize(references.size());
    for (int k = 0; k < references.size(); ++k) {
        const ZDataValue& reference = references.at(k);
        const unsigned int number = ReferencedNumber(reference);
        if (IsPresetReferenceEntry(reference)) {
            result = GetStringPresetValueForRunNumber(number, values[k]);
            continue;
        }
        if (!IsReferenceEntry(reference))
            return ZData::DataError::ValueNotFound;
        result = GetStringValueForRunNumber(number, values[k]);
        if (result != ZData::DataError::NoError)
            return result;
    }
    return result;
}

unsigned int ZBaseReferenceCache::GetIndexOfData(const ZDataValue&)
{
    return ZBaseReferenceCacheNs::kNoIndex;
}

unsigned int ZBaseReferenceCache::GetIndexOfData(const ZStringValue&)
{
    return ZBaseReferenceCacheNs::kNoIndex;
}

unsigned int ZBaseReferenceCache::GetIndexOfAnyData(const ZDataValue&)
{
    return ZBaseReferenceCacheNs::kNoIndex;
}

unsigned int ZBaseReferenceCache::GetIndexOfAnyData(const ZStringValue&)
{
    return ZBaseReferenceCacheNs::kNoIndex;
}

unsigned int ZBaseReferenceCache::GetNearestIndexOfAnyData(const ZDataValue&, bool, bool)
{
    return ZBaseReferenceCacheNs::kNoIndex;
}

unsigned int ZBaseReferenceCache::FindIndexForValue(const ZDataValue&, bool& found)
{
    found = false;
    return ZBaseReferenceCacheNs::kNoIndex;
}

// ---- writes --------------------------------------------------------------------

ZData::DataError::Enum ZBaseReferenceCache::AddData(const ZDataValue& value)
{
    if (!MakeRoomFor(quint64(mDataSize) + 1))
        return ZData::DataError::FileSystemError;
    AppendEntry(value);
    mDataSize = GetValueCountFromPointers();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZBaseReferenceCache::AddData(const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZBaseReferenceCache::AddDataRange(QVector<ZDataValue>& values)
{
    if (!MakeRoomFor(quint64(mDataSize) + quint64(values.size())))
        return ZData::DataError::FileSystemError;
    for (const ZDataValue& value : qAsConst(values))
        AppendEntry(value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZBaseReferenceCache::AddDataRange(QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZBaseReferenceCache::AddRawDataRange(double*, double*, int, int, unsigned int)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZBaseReferenceCache::InsertDataAtIndex(unsigned int index, const ZDataValue& value)
{
    if (!MakeRoomFor(quint64(std::max(mDataSize, index)) + 1))
        return ZData::DataError::FileSystemError;
    if (index < mDataSize) {
        MoveEntriesUp(index, 1);
        WriteEntry(index, value);
        ++mDataSize;
        mWritePosition = GetDataEndPointer();
        return ZData::DataError::NoError;
    }
    while (mDataSize < index) {
        const ZData::DataError::Enum result = AddData(ZDataValue());
        if (result != ZData::DataError::NoError)
            return result;
    }
    return AddData(value);
}

ZData::DataError::Enum ZBaseReferenceCache::InsertDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZBaseReferenceCache::InsertDataRangeAtIndex(
    unsigned int index, QVector<ZDataValue>& values)
{
    if (values.isEmpty())
        return ZData::DataError::NoError;
    if (index == 0 && mDataSize == 0)
        return AddDataRange(values);
    const unsigned int size = static_cast<unsigned int>(values.size());
    if (!MakeRoomFor(quint64(size) + std::max(mDataSize, index)))
        return ZData::DataError::FileSystemError;
    if (index < mDataSize) {
        MoveEntriesUp(index, size);
        for (unsigned int k = 0; k < size; ++k)
            WriteEntry(index + k, values.at(static_cast<int>(k)));
        mDataSize += size;
        mWritePosition = GetDataEndPointer();
        return ZData::DataError::NoError;
    }
    while (mDataSize < index)
        AppendEntry(ZDataValue());
    for (const ZDataValue& value : qAsConst(values))
        AppendEntry(value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZBaseReferenceCache::InsertDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZBaseReferenceCache::SetIntervalEndValue(const ZDataValue&, bool)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZBaseReferenceCache::ModifyDataAtIndex(unsigned int index, const ZDataValue& value)
{
    if (StoresValuesItself()) {
        if (index >= mDataSize)
            return ZData::DataError::InvalidIndex;
        ZDataValue old;
        const ZData::DataError::Enum result = GetDataAtIndex(index, old);
        if (result != ZData::DataError::NoError)
            return result;
        WriteEntry(index, value);
        if (!old.IsEmpty() && value.IsEmpty())
            DeleteTrailingEmptyValues();
        return ZData::DataError::NoError;
    }
    ZDataValue reference;
    const ZData::DataError::Enum found = GetReferenceIndex(index, reference);
    if (found != ZData::DataError::NoError)
        return found;
    const unsigned int number = ReferencedNumber(reference);
    return IsPresetReferenceEntry(reference) ? SetDoublePresetValueForGroupNumber(number, value)
                                             : SetDoubleValueForGroupNumber(number, value);
}

ZData::DataError::Enum ZBaseReferenceCache::ModifyDataAtIndex(unsigned int index, const ZStringValue& value)
{
    ZDataValue reference;
    const ZData::DataError::Enum found = GetReferenceIndex(index, reference);
    if (found != ZData::DataError::NoError)
        return found;
    const unsigned int number = ReferencedNumber(reference);
    return IsPresetReferenceEntry(reference) ? SetStringPresetValueForGroupNumber(number, value)
                                             : SetStringValueForGroupNumber(number, value);
}

ZData::DataError::Enum ZBaseReferenceCache::ModifyDataRangeAtIndex(
    unsigned int index, QVector<ZDataValue>& values)
{
    if (values.isEmpty())
        return ZData::DataError::NoError;
    const quint64 end = quint64(index) + quint64(values.size());
    if (end > mDataSize && !MakeRoomFor(end))
        return ZData::DataError::FileSystemError;
    ZDataValue lastOverwritten;
    int k = 0;
    for (unsigned int at = index; k < values.size() && at < mDataSize; ++at, ++k) {
        lastOverwritten = EntryAt(at);
        WriteEntry(at, values.at(k));
    }
    while (k < values.size() && mDataSize < index)
        AppendEntry(ZDataValue());
    for (; k < values.size(); ++k)
        AppendEntry(values.at(k));
    if (!lastOverwritten.IsEmpty() && values.constLast().IsEmpty())
        DeleteTrailingEmptyValues();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZBaseReferenceCache::ModifyDataRangeAtIndex(
    unsigned int index, QVector<ZStringValue>& values)
{
    if (values.isEmpty() || index >= mDataSize)
        return ZData::DataError::InvalidOperation;
    ZData::DataError::Enum result = ZData::DataError::NoError;
    int next = 0;
    for (unsigned int at = index; next < values.size() && at < mDataSize; ++at) {
        const ZDataValue entry = EntryAt(at);
        if (!IsReferenceEntry(entry))
            continue;
        // An empty value is written as an empty text.
        const ZStringValue text(values.at(next).GetText());
        const unsigned int number = ReferencedNumber(entry);
        result = IsPresetReferenceEntry(entry) ? SetStringPresetValueForGroupNumber(number, text)
                                               : SetStringValueForGroupNumber(number, text);
        ++next;
    }
    return result;
}

void ZBaseReferenceCache::OffsetValues(double) { }

bool ZBaseReferenceCache::CanOffsetValues() const
{
    return false;
}

double ZBaseReferenceCache::GetCurrentValueOffset() const
{
    return 0.0;
}

ZData::DataError::Enum ZBaseReferenceCache::DeleteDataAtIndex(unsigned int index)
{
    if (index >= mDataSize)
        return ZData::DataError::InvalidIndex;
    return DeleteDataRange(index, index);
}

ZData::DataError::Enum ZBaseReferenceCache::DeleteDataRange(unsigned int first, unsigned int last)
{
    if (last < first || first >= mDataSize)
        return ZData::DataError::InvalidIndex;
    last = std::min(last, mDataSize - 1);
    unsigned char* target
        = mMappedStart + static_cast<std::size_t>(first) * ZBaseReferenceCacheNs::kEntryBytes;
    const unsigned char* source
        = mMappedStart + static_cast<std::size_t>(last + 1) * ZBaseReferenceCacheNs::kEntryBytes;
    const std::size_t tail
        = static_cast<std::size_t>(mDataSize - 1 - last) * ZBaseReferenceCacheNs::kEntryBytes;
    std::memmove(target, source, tail);
    mDataSize -= last - first + 1;
    mWritePosition = GetDataEndPointer();
    DeleteTrailingEmptyValues();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZBaseReferenceCache::EvaluateAt(const ZDataValue&, ZDataValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZBaseReferenceCache::ExcludeDataRange(
    unsigned int, unsigned int, QVector<IncludeExcludeRecoveryRec>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZBaseReferenceCache::IncludeDataRange(
    unsigned int, unsigned int, QVector<IncludeExcludeRecoveryRec>&)
{
    return ZData::DataError::InvalidOperation;
}

bool ZBaseReferenceCache::HasExcludedData()
{
    return false;
}

bool ZBaseReferenceCache::HasExcludedDataInRange(unsigned int, unsigned int)
{
    return false;
}

bool ZBaseReferenceCache::HasNonExcludedDataInRange(unsigned int, unsigned int)
{
    return false;
}

void ZBaseReferenceCache::DeleteTrailingEmptyValues() { }
