#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/storage/IDataStorage.h"

#include <memory>

class QMutex;

namespace ZCalculationSupport {
class ICalculationExpression;
}

// A value storage that stores nothing: the dependent column of a model
// calculation's data set, answering a request for the value at an
// independent value by evaluating the calculation's expression. It holds no
// values (size 0), so every indexed read, search and edit is refused; only
// EvaluateAt answers. The expression is not owned: whoever made the cache
// keeps it alive for as long as the cache may be read. Owned by the segment
// that holds it.
class ZEvaluationCache : public IDataStorage
{
public:
    // Resolution 1e-7; the expression may be null.
    explicit ZEvaluationCache(ZCalculationSupport::ICalculationExpression* expression);
    ~ZEvaluationCache() override;

    // Writes and reads the resolution as "CacheEpsilon"; an element without
    // it gives the finest measurement resolution.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    ZData::DataStorageType::Enum GetStorageType() const override;
    bool IsComputedStorage() const override { return true; }
    bool IsStringStorage() const override { return false; }
    bool HasRegularInterval() const override { return false; }
    double GetInterval() const override { return 0.0; }
    bool IsSortedAscending() override { return false; }
    void ConvertAllPreviewDataToKeptData(unsigned int&, unsigned int&) override { }
    void DeleteAllPreviewData(unsigned int&, unsigned int&) override { }
    // The reported resolution; it plays no part in evaluating.
    double GetEpsilon() const override { return mCacheEpsilon; }
    void SetEpsilon(double epsilon) override { mCacheEpsilon = epsilon; }
    // A new cache without expression and with the default resolution: it
    // answers every evaluation with NoDataConnection.
    IDataStorage* Clone() override;
    void ClearCache() override { }
    void SetDataSize(unsigned int) override { }
    unsigned int GetDataSize() const override { return 0; }
    unsigned int GetNonPreviewDataSize() override { return 0; }

    // ---- Indexed reads and searches: nothing is stored (InvalidOperation,
    // or 0xFFFFFFFF where the answer is a position) ----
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

    // ---- Edits: InvalidOperation, nothing changes ----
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
    void OffsetValues(double) override { }
    bool CanOffsetValues() const override { return false; }
    double GetCurrentValueOffset() const override { return 0.0; }
    ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) override;
    ZData::DataError::Enum DeleteDataRange(unsigned int first, unsigned int last) override;

    // Empties result, then evaluates the expression at a copy of at:
    // NoError when it wrote a value, InvalidValue when it could not,
    // NoDataConnection without an expression. Holds the expression's
    // evaluation lock: readers on several threads, and the calculation
    // threads, never evaluate one expression at once.
    ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) override;

    ZData::DataError::Enum ExcludeDataRange(
        unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records) override;
    ZData::DataError::Enum IncludeDataRange(
        unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records) override;
    bool HasExcludedData() override { return false; }
    bool HasExcludedDataInRange(unsigned int, unsigned int) override { return false; }
    bool HasNonExcludedDataInRange(unsigned int, unsigned int) override { return false; }

private:
    double mCacheEpsilon = 1e-7;
    ZCalculationSupport::ICalculationExpression* mEvaluatedExpression = nullptr;
    std::shared_ptr<QMutex> mEvaluationLock;
};
