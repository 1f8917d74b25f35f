#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZAttributeExceptionList.h"

// The independent values of a model or prediction curve, from a begin value
// to an end value in steps + 1 evenly spaced points; the last point is always
// the end value. Values cannot be edited one by one; the preview and excluded
// bits of single points live in an exception list. Owned by the segment that
// holds it.
class ZModelRangeCache : public IDataStorage
{
public:
    // Begin and end with nothing else: filled by Open.
    ZModelRangeCache();
    // steps increments of (end - begin) / steps; 0 steps: the two values begin and end.
    ZModelRangeCache(double begin, double end, unsigned int steps);
    // As many whole increments as fit between begin and end; an increment of
    // the wrong sign or 0 gives the two values begin and end.
    ZModelRangeCache(double begin, double end, double increment);
    // The two values begin and end.
    ZModelRangeCache(double begin, double end);
    ~ZModelRangeCache() override;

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

    ZData::DataError::Enum GetDataAtLastIndex(ZDataValue& value) const;
    // InvalidValue for an empty, imaginary, NaN or marked value; NoError
    // inside the closed range between begin and end; else InputValueOutOfRange.
    ZData::DataError::Enum IsValueInRange(const ZDataValue& value) const;

    double GetBegin() const { return mBegin; }
    double GetEnd() const { return mEnd; }
    unsigned int GetSteps() const { return mSteps; }
    // True when the last point is the end value rather than a whole number
    // of increments from begin (two-value ranges, increments that do not
    // divide the range).
    bool IsEndValueMode() const { return mEndValueMode; }
    const ZAttributeExceptionList& GetExceptions() const { return mExceptions; }

private:
    double ValueNumberAt(unsigned int index) const;
    unsigned int IndexFromNumber(double x, bool checkRange) const;

    double mBegin = 0.0;
    double mEnd = 0.0;
    double mIncrement = 0.0;
    unsigned int mSteps = 0;
    double mEpsilon = 0.0;
    bool mEndValueMode = false;
    ZAttributeExceptionList mExceptions;
};
