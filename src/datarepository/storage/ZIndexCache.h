#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/storage/IDataStorage.h"

// The row index as a storage: the value at index i is the number i, so only
// a count is kept. The independent storage of data indexed by point number;
// it has no exclusion or preview bits. Owned by the segment that holds it.
class ZIndexCache : public IDataStorage
{
public:
    ZIndexCache();
    explicit ZIndexCache(unsigned int count);
    ~ZIndexCache() override;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    ZData::DataStorageType::Enum GetStorageType() const override;
    bool IsComputedStorage() const override;
    bool IsStringStorage() const override;
    bool HasRegularInterval() const override;
    double GetInterval() const override;
    bool IsSortedAscending() override;
    void ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last) override;
    void DeleteAllPreviewData(unsigned int& first, unsigned int& last) override;
    double GetEpsilon() const override;
    void SetEpsilon(double epsilon) override;
    IDataStorage* Clone() override;
    void ClearCache() override;
    void SetDataSize(unsigned int count) override;
    unsigned int GetDataSize() const override;
    unsigned int GetNonPreviewDataSize() override;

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

private:
    unsigned int mCount = 0;
};
