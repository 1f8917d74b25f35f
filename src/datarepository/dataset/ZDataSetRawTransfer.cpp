#include "datarepository/dataset/ZDataSet.h"

#include "base/codec/ZBase64Helper.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/dataset/ZDataSetPrivate.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataCache.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>
#include <cstring>

// ---- Raw record transfer: stored records as Base64 text, and back ----

namespace ZDataSetRawTransferNs {

constexpr unsigned int kRecordBytes = 12;
// Twelve bytes are four groups of three: 16 characters, never padding.
constexpr unsigned int kRecordChars = 16;
// The most records one text may carry: both halves of a text fit in an
// unsigned int with the NUL.
constexpr unsigned int kMaxRecords = (0xFFFFFFFFu - 1u) / (2u * kRecordChars);

ZDataCache* NumericCache(IDataStorage* storage)
{
    if (!storage || storage->GetStorageType() != ZData::DataStorageType::DataCache)
        return nullptr;
    return dynamic_cast<ZDataCache*>(storage);
}

// The address of local records [first, first + count) in the cache's
// mapping; null when the mapping does not hold all of them.
unsigned char* RecordRange(ZDataCache* cache, unsigned int first, unsigned int count)
{
    if (!cache || quint64(first) + count > 0xFFFFFFFFu || !cache->GetDataPtr(first + count))
        return nullptr;
    return cache->GetDataPtr(first);
}

// The 6-bit value of each character; 0xFF for characters outside the
// alphabet, "=" included (whole records never need padding).
struct DigitTable
{
    unsigned char values[256];

    DigitTable()
    {
        std::memset(values, 0xFF, sizeof(values));
        for (unsigned char i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(ZBase64Helper::mBase64EncodingCharacters[i])] = i;
    }
};

const DigitTable& Digits()
{
    static const DigitTable table;
    return table;
}

// Decodes whole groups of four checked digits into exactly byteCount bytes
// (a multiple of 3).
void DecodeBase64PartialBuffer(unsigned int byteCount, const char* text, unsigned char* out)
{
    const unsigned char* digits = Digits().values;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    for (unsigned int produced = 0; produced + 3 <= byteCount; produced += 3, in += 4) {
        const unsigned int group = (unsigned(digits[in[0]]) << 18) | (unsigned(digits[in[1]]) << 12)
            | (unsigned(digits[in[2]]) << 6) | unsigned(digits[in[3]]);
        *out++ = static_cast<unsigned char>(group >> 16);
        *out++ = static_cast<unsigned char>(group >> 8);
        *out++ = static_cast<unsigned char>(group);
    }
}

// Decodes count records straight into the storage at local index first,
// then tells the storage about the newCount records it gained.
ZData::DataError::Enum WriteRecordsToStorage(
    IDataStorage* storage, unsigned int first, unsigned int count, unsigned int newCount, const char* text)
{
    ZDataCache* cache = NumericCache(storage);
    if (cache && count > 0)
        cache->EnsureStorageForIndex(first + count - 1);
    unsigned char* target = RecordRange(cache, first, count);
    if (!target || !text)
        return ZData::DataError::StorageBufferError;
    DecodeBase64PartialBuffer(count * kRecordBytes, text, target);
    if (newCount == 0)
        return ZData::DataError::NoError;
    if (first == 0 && newCount != count)
        cache->ReviewExistingRawDataBytesAfterWrite(count - newCount);
    unsigned char* from = cache->GetDataPtr(first + count - newCount);
    cache->ReviewNewRawDataBytesAfterWrite(from, target + std::size_t(count) * kRecordBytes);
    return ZData::DataError::NoError;
}

// Moves an interval storage's end so that it covers local index first + count - 1.
ZData::DataError::Enum ExtendIntervalStorage(IDataStorage* storage, unsigned int first, unsigned int count)
{
    if (!storage || storage->GetStorageType() != ZData::DataStorageType::IntervalCache)
        return ZData::DataError::StorageBufferError;
    ZDataValue start;
    double origin = 0.0;
    if (storage->GetDataAtIndex(0, start) == ZData::DataError::NoError && !start.IsEmpty())
        origin = start.GetNumber();
    const double end = double(quint64(first) + count - 1) * storage->GetInterval() + origin;
    return storage->SetIntervalEndValue(ZDataValue(end), false);
}

} // namespace ZDataSetRawTransferNs

unsigned int ZDataSet::ValidateNumPreviewPoints(unsigned int requested, unsigned int& start)
{
    QReadLocker locker(&d->mLock);
    const unsigned int size = _GetDataSize(true);
    const unsigned int kept = _GetNonPreviewDataSize();
    const unsigned int previews = kept < size ? size - kept : 0;
    const unsigned int n = std::min(requested, previews);
    start = size - n;
    return n;
}

ZData::DataError::Enum ZDataSet::GetBase64EncodedDataRange(
    unsigned int first, unsigned int count, unsigned int previewCount, bool withIndependent, char** text)
{
    using namespace ZDataSetRawTransferNs;
    if (!text)
        return ZData::DataError::InvalidValue;
    *text = nullptr;
    if (count == 0)
        return ZData::DataError::NoError;
    QReadLocker locker(&d->mLock);
    const unsigned int size = _GetDataSize(true);
    // A range past the data would read records that do not exist.
    if (first >= size || count > size - first)
        return ZData::DataError::InvalidIndex;
    const unsigned int last = first + count - 1;
    QList<ZDataSegment*> segments;
    GetSegmentRange(first, last, segments);
    if (segments.isEmpty())
        return ZData::DataError::InvalidIndex;
    if (segments.size() > 1)
        return ZData::DataError::InvalidOperation;
    ZDataSegment* segment = segments.first();
    ZDataCache* dependent = NumericCache(segment->GetDependentStorage());
    if (!dependent)
        return ZData::DataError::InvalidIndex;

    const unsigned int kept = _GetNonPreviewDataSize();
    const unsigned int previews = std::min(previewCount, kept < size ? size - kept : 0u);
    if (previews > 0) {
        GetSegmentRange(size - previews, size - 1, segments);
        if (segments.size() != 1 || segments.first() != segment)
            return ZData::DataError::InvalidOperation;
    }
    if (count > kMaxRecords || previews > kMaxRecords - count)
        return ZData::DataError::InvalidOperation;

    const unsigned int segmentStart = segment->GetStartIndex();
    const unsigned int localFirst = first - segmentStart;
    const unsigned int localPreview = size - previews - segmentStart;
    const unsigned int length = (count + previews) * kRecordChars;
    ZDataCache* independent
        = withIndependent ? NumericCache(segment->GetIndependentStorageForReading()) : nullptr;

    const unsigned char* rangeBytes = RecordRange(dependent, localFirst, count);
    const unsigned char* previewBytes
        = previews > 0 ? RecordRange(dependent, localPreview, previews) : nullptr;
    if (!rangeBytes || (previews > 0 && !previewBytes))
        return ZData::DataError::InvalidIndex;
    const unsigned char* independentRange
        = independent ? RecordRange(independent, localFirst, count) : nullptr;
    const unsigned char* independentPreview
        = independent && previews > 0 ? RecordRange(independent, localPreview, previews) : nullptr;

    const unsigned int total = withIndependent ? 2 * length : length;
    auto* buffer = new char[std::size_t(total) + 1];
    char* dependentText = buffer + (withIndependent ? length : 0);
    if (withIndependent) {
        if (independentRange && (previews == 0 || independentPreview)) {
            ZBase64Helper::Base64Encode(
                independentRange, count * kRecordBytes, independentPreview, previews * kRecordBytes, buffer);
        } else {
            // No stored independent records (a regular time axis): empty values.
            std::memset(buffer, 'A', length);
        }
    }
    ZBase64Helper::Base64Encode(
        rangeBytes, count * kRecordBytes, previewBytes, previews * kRecordBytes, dependentText);
    buffer[total] = '\0';
    *text = buffer;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::SetBase64DecodedDataRange(
    unsigned int first, unsigned int count, bool withIndependent, const char* text)
{
    using namespace ZDataSetRawTransferNs;
    if (count == 0)
        return ZData::DataError::NoError;
    if (!text)
        return ZData::DataError::StorageBufferError;
    // The text comes from outside: its length and digits are checked before
    // a byte is written.
    if (count > kMaxRecords || quint64(first) + count - 1 > 0xFFFFFFFEu)
        return ZData::DataError::InvalidValue;
    const unsigned int half = count * kRecordChars;
    const unsigned int expected = withIndependent ? 2 * half : half;
    const unsigned char* digits = Digits().values;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    for (unsigned int i = 0; i < expected; ++i)
        if (digits[in[i]] > 63) // the NUL of a short text stops here too
            return ZData::DataError::InvalidValue;
    if (text[expected] != '\0')
        return ZData::DataError::InvalidValue;

    const unsigned int last = first + count - 1;
    ZData::DataError::Enum result = ZData::DataError::NoError;
    bool modified = false;
    {
        QWriteLocker locker(&d->mLock);
        const unsigned int size = _GetDataSize(true);
        unsigned int existing = 0;
        unsigned int gap = 0;
        unsigned int added = 0;
        if (first >= size) {
            gap = first - size;
            added = count;
        } else if (last < size) {
            existing = count;
        } else {
            existing = size - first;
            added = last + 1 - size;
        }
        modified = existing > 0;
        const char* dependentText = text + (withIndependent ? half : 0);

        ZDataSegment* segment = nullptr;
        if (added == 0) {
            QList<ZDataSegment*> segments;
            GetSegmentRange(first, last, segments);
            if (segments.isEmpty())
                result = ZData::DataError::InvalidIndex;
            else if (segments.size() > 1)
                result = ZData::DataError::InvalidOperation;
            else
                segment = segments.first();
        } else {
            ZDataSegment* lastSegment = d->mSegments.isEmpty() ? nullptr : d->mSegments.last();
            const unsigned int lastStart = lastSegment ? lastSegment->GetStartIndex() : 0;
            auto* storage = lastSegment ? dynamic_cast<ZStorageCacheBase*>(lastSegment->GetDependentStorage())
                                        : nullptr;
            if (!storage || !NumericCache(lastSegment->GetDependentStorage()) || last < lastStart
                || !storage->EnsureStorageForIndex(last - lastStart)) {
                result = existing > 0 ? ZData::DataError::InvalidIndex : ZData::DataError::FileSystemError;
            } else if (existing > 0) {
                QList<ZDataSegment*> segments;
                GetSegmentRange(first, size - 1, segments);
                if (segments.size() != 1 || segments.first() != lastSegment)
                    result = ZData::DataError::InvalidOperation;
                else
                    segment = lastSegment;
            } else {
                for (unsigned int i = 0; i < gap && result == ZData::DataError::NoError; ++i)
                    result = lastSegment->AppendDataValue(ZDataValue(), ZDataValue());
                segment = result == ZData::DataError::NoError ? lastSegment : nullptr;
            }
        }
        // The records go into each side on its own.
        if (segment && !segment->SeparateStorages()) {
            result = ZData::DataError::FileSystemError;
            segment = nullptr;
        }
        if (segment) {
            const unsigned int localFirst = first - segment->GetStartIndex();
            if (withIndependent)
                result
                    = WriteRecordsToStorage(segment->GetIndependentStorage(), localFirst, count, added, text);
            else if (added > 0)
                result = ExtendIntervalStorage(segment->GetIndependentStorage(), localFirst, count);
            if (result == ZData::DataError::NoError)
                result = WriteRecordsToStorage(
                    segment->GetDependentStorage(), localFirst, count, added, dependentText);
        }
    }
    ZData::ZDataChangedEventArgs args(first, last,
        modified ? ZData::DataValueChangeAction::Modified : ZData::DataValueChangeAction::Appended, true,
        false);
    RaiseDataChanged(args);
    return result;
}
