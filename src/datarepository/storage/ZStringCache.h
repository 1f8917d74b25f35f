#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/ZStorageCacheBase.h"

#include <QVector>

// Text value storage (typed-in text columns, labels). The values live in an
// in-memory list, which is authoritative; after every change the whole list
// is written again, record after record, into the memory-mapped storage
// file so that the file is always ready to travel with the experiment.
// Records: flags word, signed 32-bit byte length n, n bytes of UTF-16.
// A change that the file cannot take is undone and answers FileSystemError,
// so the list and the file never disagree.
class ZStringCache : public ZStorageCacheBase
{
public:
    ZStringCache();
    explicit ZStringCache(bool keepTrailingEmpty);
    ~ZStringCache() override;

    void Open(QDomElement& element) override;

    ZData::DataStorageType::Enum GetStorageType() const override;
    bool IsStringStorage() const override;
    void ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last) override;
    void DeleteAllPreviewData(unsigned int& first, unsigned int& last) override;
    IDataStorage* Clone() override;
    void ClearCache() override;

    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    unsigned int GetIndexOfData(const ZDataValue& value) override;
    unsigned int GetIndexOfData(const ZStringValue& value) override;
    unsigned int GetIndexOfAnyData(const ZDataValue& value) override;
    unsigned int GetIndexOfAnyData(const ZStringValue& value) override;
    unsigned int GetNearestIndexOfAnyData(const ZDataValue& value, bool next, bool mustExist) override;
    unsigned int FindIndexForValue(const ZDataValue& value, bool& found) override;

    ZData::DataError::Enum AddData(const ZDataValue& value) override;
    ZData::DataError::Enum AddData(const ZStringValue& value) override;
    ZData::DataError::Enum AddDataRange(QVector<ZDataValue>& values) override;
    ZData::DataError::Enum AddDataRange(QVector<ZStringValue>& values) override;
    ZData::DataError::Enum AddRawDataRange(
        double* first, double* end, int count, int step, unsigned int attributes) override;
    ZData::DataError::Enum InsertDataAtIndex(unsigned int index, const ZDataValue& value) override;
    ZData::DataError::Enum InsertDataAtIndex(unsigned int index, const ZStringValue& value) override;
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, QVector<ZStringValue>& values) override;
    ZData::DataError::Enum SetIntervalEndValue(const ZDataValue& value, bool preview) override;
    ZData::DataError::Enum ModifyDataAtIndex(unsigned int index, const ZDataValue& value) override;
    ZData::DataError::Enum ModifyDataAtIndex(unsigned int index, const ZStringValue& value) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int index, QVector<ZStringValue>& values) override;
    void OffsetValues(double offset) override;
    bool CanOffsetValues() const override;
    double GetCurrentValueOffset() const override;
    ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum DeleteDataRange(unsigned int first, unsigned int last) override;
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;
    ZData::DataError::Enum ExcludeDataRange(
        unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records) override;
    ZData::DataError::Enum IncludeDataRange(
        unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records) override;
    bool HasExcludedData() override;
    bool HasExcludedDataInRange(unsigned int first, unsigned int last) override;
    bool HasNonExcludedDataInRange(unsigned int first, unsigned int last) override;

    ZStorageCacheBase* CreateLikeCache() override;
    bool HasFixedValueSize() const override;
    void DeleteTrailingEmptyValues() override;

    // Writes the whole list into the file from the mapped start; false when
    // the file cannot hold it (nothing is then written).
    bool MirrorMixedStorageToFixedStorage();
    // Reads the list back from the file after the base has mapped it.
    void ExtractMixedStorageFromFixedStorage();

private:
    // Writes the list after a change; when the file cannot take it the list
    // returns to `before` and the answer is FileSystemError.
    ZData::DataError::Enum CommitChange(const QVector<ZStringValue>& before);
    // Drops empty texts from the end of the list (unless kept); the caller
    // writes the file. True when something was dropped.
    bool TrimTrailingEmptyTexts();
    ZData::DataError::Enum InsertTexts(unsigned int index, const QVector<ZStringValue>& texts);
    ZData::DataError::Enum ModifyTexts(unsigned int index, const QVector<ZStringValue>& texts);
    ZData::DataError::Enum SetExclusion(
        unsigned int first, unsigned int count, bool exclude, QVector<IncludeExcludeRecoveryRec>& records);
    bool FindExclusion(unsigned int first, unsigned int last, bool excluded) const;

    QVector<ZStringValue> mValues;
    bool mTrimming = false;
};
