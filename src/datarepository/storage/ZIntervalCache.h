#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZAttributeExceptionList.h"

class ZDataCache;

// Evenly spaced values kept as a start value, an interval and a count: the
// independent storage of sampled runs (time at a fixed period). No file; the
// preview and excluded bits of single points live in an exception list.
// Owned by the segment that holds it.
class ZIntervalCache : public IDataStorage
{
public:
    ZIntervalCache();
    explicit ZIntervalCache(double interval);
    ~ZIntervalCache() override;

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
    // A numeric storage holding the same values and attribute bits, for when
    // points must be edited one by one; the caller owns it. Null when its
    // file cannot hold the values.
    ZDataCache* ToDataCache();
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
    bool GetComputedRange(
        unsigned int first, unsigned int count, double& start, double& interval) const override;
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

    // The index whose grid value v is (counted from the start, rounded toward
    // zero after an epsilon nudge), or NoIndex; no check against the count.
    unsigned int GetIndexFromData(const ZDataValue& value) const;
    // True when v lies on the grid within epsilon (or no start is set).
    bool IsValidValue(const ZDataValue& value) const;
    // True when x is a whole multiple of the interval within epsilon.
    bool IsValidOffset(double offset) const;
    // Empties the storage and takes the new interval.
    void SetInterval(double interval);

    const ZDataValue& GetStartValue() const { return mStartValue; }
    int GetNumberOfSignificantDigits() const { return mSignificantDigits; }
    const ZAttributeExceptionList& GetExceptions() const { return mExceptions; }

private:
    double StartNumber() const;
    double ValueNumberAt(unsigned int index) const;
    bool IsStartUsable() const;

    ZDataValue mStartValue;
    double mInterval = 0.0;
    unsigned int mCount = 0;
    int mSignificantDigits = 0;
    double mEpsilon = 0.0;
    ZAttributeExceptionList mExceptions;
};
