#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/IDataStorage.h"

#include <QMap>
#include <QVector>

// An in-memory value storage for testing segments: numbers or texts in a
// vector, inserts past the end padded with empty values like the real
// storages, and failures on demand. A failing operation changes nothing
// unless partial failures are asked for, in which case it does its work and
// then reports the error (to check that callers restore the length).
class FakeSegmentStorage : public IDataStorage
{
public:
    enum class Operation { Read, Append, Insert, Modify, Delete, IntervalEnd };

    explicit FakeSegmentStorage(
        bool text = false, ZData::DataStorageType::Enum type = ZData::DataStorageType::DataCache);
    ~FakeSegmentStorage() override;

    // Fills with real values (or their texts) v0, v0 + 1, ...
    void Fill(unsigned int count, double first = 0.0);
    // Every later call of the operation fails with the code.
    void FailOperation(Operation operation, ZData::DataError::Enum error = ZData::DataError::FileSystemError);
    void ClearFailures() { mFailures.clear(); }
    void SetPartialFailures(bool partial) { mPartialFailures = partial; }
    // Computed storages take their count from SetDataSize.
    void SetHeedsDataSize(bool heeds) { mHeedsDataSize = heeds; }
    // Set to true when the storage is destroyed.
    void SetDestroyedFlag(bool* flag) { mDestroyedFlag = flag; }

    QVector<ZDataValue> Numbers() const;
    QVector<QString> Texts() const;
    double Offset() const { return mOffset; }

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    ZData::DataStorageType::Enum GetStorageType() const override { return mType; }
    bool IsComputedStorage() const override { return mHeedsDataSize; }
    bool IsStringStorage() const override { return mText; }
    bool HasRegularInterval() const override { return false; }
    double GetInterval() const override { return 0.0; }
    bool IsSortedAscending() override { return false; }
    void ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last) override;
    void DeleteAllPreviewData(unsigned int& first, unsigned int& last) override;
    double GetEpsilon() const override { return 1e-9; }
    void SetEpsilon(double) override { }
    IDataStorage* Clone() override;
    void ClearCache() override;
    void SetDataSize(unsigned int count) override;
    unsigned int GetDataSize() const override { return static_cast<unsigned int>(mNumbers.size()); }
    unsigned int GetNonPreviewDataSize() override;

    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    // Read failures and text storages as the range read has them; numbers
    // are taken straight from the cells.
    ZData::DataError::Enum GetPlainDataRangeAtIndex(
        unsigned int first, unsigned int& count, double* numbers, bool& plain) override;
    unsigned int GetIndexOfData(const ZDataValue&) override { return NoIndex; }
    unsigned int GetIndexOfData(const ZStringValue&) override { return NoIndex; }
    unsigned int GetIndexOfAnyData(const ZDataValue&) override { return NoIndex; }
    unsigned int GetIndexOfAnyData(const ZStringValue&) override { return NoIndex; }
    unsigned int GetNearestIndexOfAnyData(const ZDataValue&, bool, bool) override { return NoIndex; }
    unsigned int FindIndexForValue(const ZDataValue&, bool& found) override
    {
        found = false;
        return NoIndex;
    }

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
    void OffsetValues(double offset) override { mOffset = offset; }
    bool CanOffsetValues() const override { return true; }
    double GetCurrentValueOffset() const override { return mOffset; }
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
    bool HasExcludedData() override;
    bool HasExcludedDataInRange(unsigned int first, unsigned int last) override;
    bool HasNonExcludedDataInRange(unsigned int first, unsigned int last) override;

private:
    // A stored value in both forms, so that one layout serves both storage
    // kinds.
    struct Cell
    {
        ZDataValue number;
        ZStringValue text;
    };

    static Cell MakeCell(const ZDataValue& value);
    static Cell MakeCell(const ZStringValue& value);
    // Whether the operation fails now: the code, or NoError.
    ZData::DataError::Enum Failure(Operation operation) const;
    // The code to answer after a change that must fail: the change stays
    // only with partial failures.
    template<typename Change> ZData::DataError::Enum Apply(Operation operation, Change change);
    void AppendCell(const Cell& cell);
    void RemoveCells(int first, int count);
    void ResizeCells(int count);
    ZData::DataError::Enum InsertCells(unsigned int index, const QVector<Cell>& cells);
    ZData::DataError::Enum ModifyCells(unsigned int index, const QVector<Cell>& cells);
    ZData::DataError::Enum SetAttribute(
        unsigned int first, unsigned int count, bool set, QVector<IncludeExcludeRecoveryRec>& records);

    bool mText;
    ZData::DataStorageType::Enum mType;
    // The number and text forms in two vectors of equal length: range reads
    // of numbers copy one block, as the real storages do (the benches read
    // large ranges through this double).
    QVector<ZDataValue> mNumbers;
    QVector<ZStringValue> mTexts;
    QMap<Operation, ZData::DataError::Enum> mFailures;
    bool mPartialFailures = false;
    bool mHeedsDataSize = false;
    bool* mDestroyedFlag = nullptr;
    double mOffset = 0.0;
};
