#include "datarepository/storage/ZStringCache.h"

#include "base/text/QStringHelper.h"
#include "datarepository/ZDataRepositoryLog.h"

#include <QDebug>
#include <QDomElement>

#include <limits>

namespace ZStringCacheNs {

constexpr unsigned int kEmptyRecordBytes = 8;
constexpr quint64 kMaxFileBytes = std::numeric_limits<quint32>::max();

QVector<ZStringValue> ToTexts(const QVector<ZDataValue>& values)
{
    QVector<ZStringValue> texts;
    texts.reserve(values.size());
    for (const ZDataValue& value : values)
        texts.append(ZStringValue(value));
    return texts;
}

} // namespace ZStringCacheNs

ZStringCache::ZStringCache()
    : ZStorageCacheBase()
{
    mRecordWidth = 12;
}

ZStringCache::ZStringCache(bool keepTrailingEmpty)
    : ZStorageCacheBase(keepTrailingEmpty)
{
    // The size of an empty text's record: the base maps room in these units.
    mRecordWidth = ZStringCacheNs::kEmptyRecordBytes;
}

ZStringCache::~ZStringCache() = default;

void ZStringCache::Open(QDomElement& element)
{
    mValues.clear();
    ZStorageCacheBase::Open(element);
    ExtractMixedStorageFromFixedStorage();
}

ZData::DataStorageType::Enum ZStringCache::GetStorageType() const
{
    return ZData::DataStorageType::StringCache;
}

bool ZStringCache::IsStringStorage() const
{
    return true;
}

void ZStringCache::ConvertAllPreviewDataToKeptData(unsigned int&, unsigned int&) { }

void ZStringCache::DeleteAllPreviewData(unsigned int&, unsigned int&) { }

IDataStorage* ZStringCache::Clone()
{
    auto* copy = new ZStringCache(mKeepTrailingEmptyValues);
    copy->Initialize(static_cast<unsigned int>(mDataSize * 1.1 + 0.5));
    if (!mValues.isEmpty()) {
        copy->mValues = mValues;
        if (!copy->MirrorMixedStorageToFixedStorage()) {
            delete copy;
            return nullptr;
        }
    }
    copy->mDataSize = static_cast<unsigned int>(copy->mValues.size());
    return copy;
}

void ZStringCache::ClearCache()
{
    mValues.clear();
    ZStorageCacheBase::ClearCache();
}

ZData::DataError::Enum ZStringCache::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (index >= static_cast<unsigned int>(mValues.size()))
        return ZData::DataError::InvalidIndex;
    value = mValues.at(static_cast<int>(index));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZStringCache::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    value.SetEmpty();
    if (index >= static_cast<unsigned int>(mValues.size()))
        return ZData::DataError::InvalidIndex;
    value = mValues.at(static_cast<int>(index));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZStringCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    values.clear();
    const unsigned int size = static_cast<unsigned int>(mValues.size());
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = qMin(count, size - first);
    values.resize(static_cast<int>(count));
    for (unsigned int k = 0; k < count; ++k)
        values[static_cast<int>(k)] = mValues.at(static_cast<int>(first + k));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZStringCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    values.clear();
    const unsigned int size = static_cast<unsigned int>(mValues.size());
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = qMin(count, size - first);
    values = mValues.mid(static_cast<int>(first), static_cast<int>(count));
    return ZData::DataError::NoError;
}

unsigned int ZStringCache::GetIndexOfData(const ZDataValue&)
{
    return NoIndex;
}

unsigned int ZStringCache::GetIndexOfData(const ZStringValue& value)
{
    for (int i = 0; i < mValues.size(); ++i) {
        if (mValues.at(i).GetText() == value.GetText())
            return static_cast<unsigned int>(i);
    }
    return NoIndex;
}

unsigned int ZStringCache::GetIndexOfAnyData(const ZDataValue& value)
{
    return GetIndexOfData(value);
}

unsigned int ZStringCache::GetIndexOfAnyData(const ZStringValue& value)
{
    return GetIndexOfData(value);
}

unsigned int ZStringCache::GetNearestIndexOfAnyData(const ZDataValue&, bool, bool)
{
    return NoIndex;
}

unsigned int ZStringCache::FindIndexForValue(const ZDataValue&, bool& found)
{
    found = false;
    return NoIndex;
}

ZData::DataError::Enum ZStringCache::AddData(const ZDataValue& value)
{
    return AddData(ZStringValue(value));
}

ZData::DataError::Enum ZStringCache::AddData(const ZStringValue& value)
{
    const QVector<ZStringValue> before = mValues;
    mValues.append(value);
    return CommitChange(before);
}

ZData::DataError::Enum ZStringCache::AddDataRange(QVector<ZDataValue>& values)
{
    QVector<ZStringValue> texts = ZStringCacheNs::ToTexts(values);
    return AddDataRange(texts);
}

ZData::DataError::Enum ZStringCache::AddDataRange(QVector<ZStringValue>& values)
{
    const QVector<ZStringValue> before = mValues;
    mValues.append(values);
    return CommitChange(before);
}

ZData::DataError::Enum ZStringCache::AddRawDataRange(
    double* first, double* end, int, int step, unsigned int attributes)
{
    if (first == nullptr || first >= end)
        return ZData::DataError::NoError;
    // A step that does not advance would never reach the end.
    if (step <= 0)
        return ZData::DataError::InvalidValue;
    const QVector<ZStringValue> before = mValues;
    for (double* p = first; p < end; p += step) {
        ZStringValue text { ZDataValue(*p) };
        text.SetFlags(text.GetFlags() | (attributes & ZDataValue::AttributeMask));
        mValues.append(text);
        if (end - p <= step)
            break;
    }
    return CommitChange(before);
}

ZData::DataError::Enum ZStringCache::InsertDataAtIndex(unsigned int index, const ZDataValue& value)
{
    return InsertTexts(index, { ZStringValue(value) });
}

ZData::DataError::Enum ZStringCache::InsertDataAtIndex(unsigned int index, const ZStringValue& value)
{
    return InsertTexts(index, { value });
}

ZData::DataError::Enum ZStringCache::InsertDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
{
    return InsertTexts(index, ZStringCacheNs::ToTexts(values));
}

ZData::DataError::Enum ZStringCache::InsertDataRangeAtIndex(unsigned int index, QVector<ZStringValue>& values)
{
    return InsertTexts(index, values);
}

ZData::DataError::Enum ZStringCache::InsertTexts(unsigned int index, const QVector<ZStringValue>& texts)
{
    if (texts.isEmpty())
        return ZData::DataError::NoError;
    const unsigned int size = static_cast<unsigned int>(mValues.size());
    // Empty fillers cost one empty record each; a gap the file could never
    // hold is refused before the list grows.
    if (index > size
        && static_cast<quint64>(index - size) * ZStringCacheNs::kEmptyRecordBytes
            > ZStringCacheNs::kMaxFileBytes)
        return ZData::DataError::FileSystemError;
    const QVector<ZStringValue> before = mValues;
    while (static_cast<unsigned int>(mValues.size()) < index)
        mValues.append(ZStringValue());
    for (int k = 0; k < texts.size(); ++k)
        mValues.insert(static_cast<int>(index) + k, texts.at(k));
    return CommitChange(before);
}

ZData::DataError::Enum ZStringCache::SetIntervalEndValue(const ZDataValue&, bool)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZStringCache::ModifyDataAtIndex(unsigned int index, const ZDataValue& value)
{
    return ModifyDataAtIndex(index, ZStringValue(value));
}

ZData::DataError::Enum ZStringCache::ModifyDataAtIndex(unsigned int index, const ZStringValue& value)
{
    if (index >= static_cast<unsigned int>(mValues.size()))
        return ZData::DataError::InvalidIndex;
    const QVector<ZStringValue> before = mValues;
    const bool wasEmpty = mValues.at(static_cast<int>(index)).IsEmpty();
    mValues[static_cast<int>(index)] = value;
    if (!wasEmpty && value.IsEmpty())
        TrimTrailingEmptyTexts();
    return CommitChange(before);
}

ZData::DataError::Enum ZStringCache::ModifyDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
{
    return ModifyTexts(index, ZStringCacheNs::ToTexts(values));
}

ZData::DataError::Enum ZStringCache::ModifyDataRangeAtIndex(unsigned int index, QVector<ZStringValue>& values)
{
    return ModifyTexts(index, values);
}

ZData::DataError::Enum ZStringCache::ModifyTexts(unsigned int index, const QVector<ZStringValue>& texts)
{
    const QVector<ZStringValue> before = mValues;
    for (int k = 0; k < texts.size(); ++k) {
        const quint64 target = static_cast<quint64>(index) + static_cast<quint64>(k);
        if (target < static_cast<quint64>(mValues.size()))
            mValues[static_cast<int>(target)] = texts.at(k);
        else
            mValues.append(texts.at(k)); // past the end: no fillers
    }
    TrimTrailingEmptyTexts();
    return CommitChange(before);
}

void ZStringCache::OffsetValues(double) { }

bool ZStringCache::CanOffsetValues() const
{
    return false;
}

double ZStringCache::GetCurrentValueOffset() const
{
    return 0.0;
}

ZData::DataError::Enum ZStringCache::DeleteDataAtIndex(unsigned int index)
{
    if (index >= static_cast<unsigned int>(mValues.size()))
        return ZData::DataError::InvalidIndex;
    const QVector<ZStringValue> before = mValues;
    mValues.remove(static_cast<int>(index));
    TrimTrailingEmptyTexts();
    return CommitChange(before);
}

ZData::DataError::Enum ZStringCache::DeleteDataRange(unsigned int first, unsigned int last)
{
    const unsigned int size = static_cast<unsigned int>(mValues.size());
    if (last < first || first >= size)
        return ZData::DataError::InvalidIndex;
    last = qMin(last, size - 1);
    const QVector<ZStringValue> before = mValues;
    mValues.remove(static_cast<int>(first), static_cast<int>(last - first + 1));
    TrimTrailingEmptyTexts();
    return CommitChange(before);
}

ZData::DataError::Enum ZStringCache::EvaluateAt(const ZDataValue&, ZDataValue& result)
{
    result.SetEmpty();
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZStringCache::ExcludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (first >= static_cast<unsigned int>(mValues.size()))
        return ZData::DataError::NoError;
    return SetExclusion(first, count, true, records);
}

ZData::DataError::Enum ZStringCache::IncludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (first >= static_cast<unsigned int>(mValues.size()))
        return ZData::DataError::InvalidIndex;
    return SetExclusion(first, count, false, records);
}

ZData::DataError::Enum ZStringCache::SetExclusion(
    unsigned int first, unsigned int count, bool exclude, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (count == 0)
        return ZData::DataError::NoError;
    const quint64 end = qMin(static_cast<quint64>(first) + count, static_cast<quint64>(mValues.size()));
    const QVector<ZStringValue> before = mValues;
    const int action
        = exclude ? IncludeExcludeRecoveryRec::NewlyExcluded : IncludeExcludeRecoveryRec::NewlyIncluded;
    bool runOpen = false;
    IncludeExcludeRecoveryRec run;
    run.action = action;
    for (quint64 i = first; i < end; ++i) {
        ZStringValue& value = mValues[static_cast<int>(i)];
        const bool isExcluded = (value.GetFlags() & ZDataValue::Excluded) != 0;
        if (isExcluded != exclude) {
            if (!runOpen) {
                runOpen = true;
                run.first = static_cast<unsigned int>(i);
            }
            run.last = static_cast<unsigned int>(i);
        } else if (runOpen) {
            records.append(run);
            runOpen = false;
        }
        value.SetFlags(exclude ? (value.GetFlags() | ZDataValue::Excluded)
                               : (value.GetFlags() & ~static_cast<quint32>(ZDataValue::Excluded)));
    }
    if (runOpen)
        records.append(run);
    return CommitChange(before);
}

bool ZStringCache::HasExcludedData()
{
    return HasExcludedDataInRange(0, static_cast<unsigned int>(mValues.size()) - 1);
}

bool ZStringCache::HasExcludedDataInRange(unsigned int first, unsigned int last)
{
    return FindExclusion(first, last, true);
}

bool ZStringCache::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    return FindExclusion(first, last, false);
}

bool ZStringCache::FindExclusion(unsigned int first, unsigned int last, bool excluded) const
{
    if (last < first || last == NoIndex || mValues.isEmpty())
        return false;
    const unsigned int end = qMin(last, static_cast<unsigned int>(mValues.size()) - 1);
    for (unsigned int i = first; i <= end; ++i) {
        const bool isExcluded = (mValues.at(static_cast<int>(i)).GetFlags() & ZDataValue::Excluded) != 0;
        if (isExcluded == excluded)
            return true;
    }
    return false;
}

ZStorageCacheBase* ZStringCache::CreateLikeCache()
{
    return new ZStringCache(mKeepTrailingEmptyValues);
}

bool ZStringCache::HasFixedValueSize() const
{
    return false;
}

void ZStringCache::DeleteTrailingEmptyValues()
{
    const QVector<ZStringValue> before = mValues;
    if (TrimTrailingEmptyTexts())
        CommitChange(before); // a shorter list always fits the file
}

bool ZStringCache::TrimTrailingEmptyTexts()
{
    if (mKeepTrailingEmptyValues || mTrimming)
        return false;
    mTrimming = true;
    const int before = mValues.size();
    while (!mValues.isEmpty() && mValues.constLast().IsEmpty())
        mValues.removeLast();
    mTrimming = false;
    return mValues.size() != before;
}

ZData::DataError::Enum ZStringCache::CommitChange(const QVector<ZStringValue>& before)
{
    if (MirrorMixedStorageToFixedStorage())
        return ZData::DataError::NoError;
    mValues = before;
    mDataSize = static_cast<unsigned int>(mValues.size());
    return ZData::DataError::FileSystemError;
}

bool ZStringCache::MirrorMixedStorageToFixedStorage()
{
    quint64 total = 0;
    for (const ZStringValue& value : qAsConst(mValues))
        total += static_cast<quint64>(QStringHelper::GetByteLength(value.GetText()))
            + ZStringCacheNs::kEmptyRecordBytes;
    if (total > ZStringCacheNs::kMaxFileBytes) {
        // Byte sizes are 32-bit: this file can never grow that far.
        qCDebug(lcDataRepository).noquote()
            << QStringLiteral("ZStringCache: %1 bytes of text do not fit one storage file").arg(total);
        mOverflowed = true;
        return false;
    }
    const quint64 mapped = mMappedStart != nullptr ? static_cast<quint64>(mMappedEnd - mMappedStart) : 0;
    if (mapped < total) {
        if (!IncreaseStorageBytes(static_cast<unsigned int>(total), static_cast<unsigned int>(total)))
            return false;
        // Growth may report success without a mapping that holds the records.
        if (mMappedStart == nullptr || static_cast<quint64>(mMappedEnd - mMappedStart) < total)
            return false;
    }
    mDataSize = static_cast<unsigned int>(mValues.size());
    if (mMappedStart == nullptr)
        return total == 0;
    unsigned char* position = mMappedStart;
    for (const ZStringValue& value : qAsConst(mValues))
        position += value.StoreValueInBuffer(position);
    mWritePosition = position;
    return true;
}

void ZStringCache::ExtractMixedStorageFromFixedStorage()
{
    mValues.clear();
    const unsigned int wanted = mDataSize;
    const unsigned char* position = mMappedStart;
    if (position != nullptr) {
        std::size_t remaining = static_cast<std::size_t>(mMappedEnd - mMappedStart);
        for (unsigned int i = 0; i < wanted; ++i) {
            ZStringValue value;
            // Zero: a length that is negative, odd or runs past the mapping.
            const unsigned int used = value.RetrieveValueFromBuffer(position, remaining);
            if (used == 0)
                break;
            mValues.append(value);
            position += used;
            remaining -= used;
        }
    }
    mDataSize = static_cast<unsigned int>(mValues.size());
    if (mMappedStart != nullptr)
        mWritePosition = const_cast<unsigned char*>(position);
    if (mDataSize != wanted)
        qCDebug(lcDataRepository).noquote()
            << QStringLiteral("ZStringCache::Open: the storage file holds %1 of %2 text values; "
                              "the rest are damaged or missing")
                   .arg(mDataSize)
                   .arg(wanted);
}
