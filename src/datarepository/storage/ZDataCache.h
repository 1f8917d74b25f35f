#pragma once

#include <atomic>

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/storage/ZStorageCacheBase.h"

// The storage for numbers kept one by one (sensor samples, typed-in values,
// irregular time columns): 12-byte records back to back in the mapped file,
// value i at byte 12 x i. On top of the base it keeps an offset added to
// every value read, a cached classification of the stored order (searches by
// value are binary once the values ascend) and the count of values without
// the preview attribute. Owned by a data-set segment; no lock of its own.
class ZDataCache : public ZStorageCacheBase
{
public:
    enum SortState : int { SortUnknown = 0, NotSorted = 1, SortedAscending = 2, SortedDescending = 3 };

    ZDataCache();
    explicit ZDataCache(bool keepTrailingEmptyValues);
    ~ZDataCache() override;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    ZData::DataStorageType::Enum GetStorageType() const override { return ZData::DataStorageType::DataCache; }
    bool IsSortedAscending() override { return CheckSortedAscending(); }
    void ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last) override;
    void DeleteAllPreviewData(unsigned int& first, unsigned int& last) override;
    IDataStorage* Clone() override;
    void ClearCache() override;
    unsigned int GetNonPreviewDataSize() override { return mNonPreviewCount; }

    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    // Straight from the records, with the value offset as the range read adds it.
    ZData::DataError::Enum GetPlainDataRangeAtIndex(
        unsigned int first, unsigned int& count, double* numbers, bool& plain) override;
    unsigned int GetIndexOfData(const ZDataValue& value) override;
    unsigned int GetIndexOfData(const ZStringValue&) override { return NoIndex; }
    unsigned int GetIndexOfAnyData(const ZDataValue& value) override { return GetIndexOfData(value); }
    unsigned int GetIndexOfAnyData(const ZStringValue&) override { return NoIndex; }
    unsigned int GetNearestIndexOfAnyData(const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int FindIndexForValue(const ZDataValue& value, bool& found) override;

    ZData::DataError::Enum AddData(const ZDataValue& value) override;
    ZData::DataError::Enum AddData(const ZStringValue& value) override;
    ZData::DataError::Enum AddDataRange(QVector<ZDataValue>& values) override;
    ZData::DataError::Enum AddDataRange(QVector<ZStringValue>&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum AddRawDataRange(
        double* first, double* end, int count, int step, unsigned int attributes) override;
    ZData::DataError::Enum InsertDataAtIndex(unsigned int index, const ZDataValue& value) override;
    ZData::DataError::Enum InsertDataAtIndex(unsigned int index, const ZStringValue& value) override;
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int, QVector<ZStringValue>&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum SetIntervalEndValue(const ZDataValue&, bool) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum ModifyDataAtIndex(unsigned int index, const ZDataValue& value) override;
    ZData::DataError::Enum ModifyDataAtIndex(unsigned int index, const ZStringValue& value) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum ModifyCountedDataRangeAtIndex(
        unsigned int index, QVector<ZDataValue>& values, unsigned int previewCount) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int, QVector<ZStringValue>&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    void OffsetValues(double offset) override { mValueOffset = offset; }
    bool CanOffsetValues() const override { return true; }
    double GetCurrentValueOffset() const override { return mValueOffset; }
    ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum DeleteDataRange(unsigned int first, unsigned int last) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue&, ZDataValue&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum ExcludeDataRange(
        unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records) override;
    ZData::DataError::Enum IncludeDataRange(
        unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records) override;
    bool HasExcludedData() override { return HasExcludedDataInRange(0, mDataSize - 1); }
    bool HasExcludedDataInRange(unsigned int first, unsigned int last) override;
    bool HasNonExcludedDataInRange(unsigned int first, unsigned int last) override;

    void RemoveStorage(bool deleteFile) override;
    ZStorageCacheBase* CreateLikeCache() override;
    void DeleteTrailingEmptyValues() override;

    // Address of record i in the mapping, for callers that read or write
    // records directly; null when record i lies outside the mapping.
    unsigned char* GetDataPtr(unsigned int index) const;
    // After records were written directly: the first n records (at most the
    // mapping's) are the values now.
    void ReviewExistingRawDataBytesAfterWrite(unsigned int count);
    // After records were written directly between from and to: each whole
    // record there (within the mapping) is appended to the count.
    void ReviewNewRawDataBytesAfterWrite(unsigned char* from, unsigned char* to);

    void CheckSort();
    bool CheckSortedAscending();
    bool BinarySearch(const ZDataValue& value, unsigned int& index);
    SortState GetSortState() const { return mSortState.load(std::memory_order_relaxed); }

protected:
    void OnValuesUnreachable() override;

private:
    static constexpr unsigned int kRecord = 12;

    unsigned char* Record(unsigned int index) const
    {
        return mMappedStart + static_cast<std::size_t>(index) * kRecord;
    }
    // The number a comparison sees: NaN for an imaginary record.
    static double ComparableNumber(const unsigned char* record);
    static bool IsPreview(quint32 flags) { return (flags & 0x400u) != 0; }
    void RecountNonPreview();
    // After n values were appended: a known order stays known when the new
    // values continue it, so live appends do not force a rescan.
    void UpdateSortStateAfterAppend(unsigned int previousSize);
    // Appends without growing; the caller has made room.
    void AppendRecord(quint32 flags, double number);
    // previewCount is NoIndex when the caller did not count.
    ZData::DataError::Enum ModifyRange(
        unsigned int index, QVector<ZDataValue>& values, unsigned int previewCount);
    ZData::DataError::Enum SetExclusion(
        unsigned int first, unsigned int count, bool exclude, QVector<IncludeExcludeRecoveryRec>& records);

    double mValueOffset = 0.0;
    // Readers that hold only a shared lock compute and store the order, so
    // the cached state is atomic.
    std::atomic<SortState> mSortState { SortUnknown };
    bool mTrimming = false;
    unsigned int mNonPreviewCount = 0;
};
