#pragma once

#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/storage/IncludeExcludeRecoveryRec.h"

#include <QVector>

class ZDataValue;
class ZStringValue;

// The interface of every value storage: buffered storages keep one record per
// value in a memory-mapped staging file, computed storages keep a formula and
// a count. Data sets and their segments reach storages only through it.
//
// Indexes are unsigned and 0-based; 0xFFFFFFFF means no index. Exclude and
// include take (first, count); delete and the has-excluded queries take
// (first, last), both inclusive. Storages have no lock: the owning data set's
// read-write lock guards them.
class IDataStorage : public ISavable
{
public:
    static constexpr unsigned int NoIndex = 0xFFFFFFFFu;

    ~IDataStorage() override;

    void Save(QDomElement& element) override = 0;
    void Open(QDomElement& element) override = 0;

    virtual ZData::DataStorageType::Enum GetStorageType() const = 0;
    virtual bool IsComputedStorage() const = 0;
    virtual bool IsStringStorage() const = 0;
    virtual bool HasRegularInterval() const = 0;
    virtual double GetInterval() const = 0;
    virtual bool IsSortedAscending() = 0;
    virtual void ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last) = 0;
    virtual void DeleteAllPreviewData(unsigned int& first, unsigned int& last) = 0;
    virtual double GetEpsilon() const = 0;
    virtual void SetEpsilon(double epsilon) = 0;
    // An independent copy; the caller owns it. Null when it cannot be made.
    virtual IDataStorage* Clone() = 0;
    virtual void ClearCache() = 0;
    virtual void SetDataSize(unsigned int count) = 0;
    virtual unsigned int GetDataSize() const = 0;
    virtual unsigned int GetNonPreviewDataSize() = 0;

    virtual ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) = 0;
    virtual ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) = 0;
    virtual ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
        = 0;
    virtual ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
        = 0;
    // The values first .. first + count - 1 (count clipped as the range
    // read clips it) as plain numbers, into numbers (room for the count
    // asked). plain is true when every value read is a real or text value,
    // whose number is written; false, with the numbers not to be used, at an
    // empty or imaginary value or a failed read: the caller reads the values
    // instead. The default takes the numbers from GetDataRangeAtIndex.
    virtual ZData::DataError::Enum GetPlainDataRangeAtIndex(
        unsigned int first, unsigned int& count, double* numbers, bool& plain);
    virtual unsigned int GetIndexOfData(const ZDataValue& value) = 0;
    virtual unsigned int GetIndexOfData(const ZStringValue& value) = 0;
    virtual unsigned int GetIndexOfAnyData(const ZDataValue& value) = 0;
    virtual unsigned int GetIndexOfAnyData(const ZStringValue& value) = 0;
    virtual unsigned int GetNearestIndexOfAnyData(const ZDataValue& value, bool next, bool mustExist) = 0;
    virtual unsigned int FindIndexForValue(const ZDataValue& value, bool& found) = 0;

    virtual ZData::DataError::Enum AddData(const ZDataValue& value) = 0;
    virtual ZData::DataError::Enum AddData(const ZStringValue& value) = 0;
    virtual ZData::DataError::Enum AddDataRange(QVector<ZDataValue>& values) = 0;
    virtual ZData::DataError::Enum AddDataRange(QVector<ZStringValue>& values) = 0;
    // Appends the reals at first, first + step, ... below end (count of them),
    // each with the given attribute bits.
    virtual ZData::DataError::Enum AddRawDataRange(
        double* first, double* end, int count, int step, unsigned int attributes)
        = 0;
    virtual ZData::DataError::Enum InsertDataAtIndex(unsigned int index, const ZDataValue& value) = 0;
    virtual ZData::DataError::Enum InsertDataAtIndex(unsigned int index, const ZStringValue& value) = 0;
    virtual ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
        = 0;
    virtual ZData::DataError::Enum InsertDataRangeAtIndex(unsigned int index, QVector<ZStringValue>& values)
        = 0;
    virtual ZData::DataError::Enum SetIntervalEndValue(const ZDataValue& value, bool preview) = 0;
    virtual ZData::DataError::Enum ModifyDataAtIndex(unsigned int index, const ZDataValue& value) = 0;
    virtual ZData::DataError::Enum ModifyDataAtIndex(unsigned int index, const ZStringValue& value) = 0;
    virtual ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
        = 0;
    virtual ZData::DataError::Enum ModifyDataRangeAtIndex(unsigned int index, QVector<ZStringValue>& values)
        = 0;
    // The same write from a caller that counted the values carrying the
    // preview attribute as it made them, so a storage that keeps that count
    // need not look at every value again.
    virtual ZData::DataError::Enum ModifyCountedDataRangeAtIndex(
        unsigned int index, QVector<ZDataValue>& values, unsigned int previewCount)
    {
        Q_UNUSED(previewCount);
        return ModifyDataRangeAtIndex(index, values);
    }
    // True when every value of the range reads as the plain number
    // double(index) * interval + start, with no attribute, so a reader may
    // make the values itself. A storage that keeps its values says no.
    virtual bool GetComputedRange(
        unsigned int first, unsigned int count, double& start, double& interval) const
    {
        Q_UNUSED(first);
        Q_UNUSED(count);
        Q_UNUSED(start);
        Q_UNUSED(interval);
        return false;
    }
    // Sets the offset added to every value read (absolute, not an increment).
    virtual void OffsetValues(double offset) = 0;
    virtual bool CanOffsetValues() const = 0;
    virtual double GetCurrentValueOffset() const = 0;
    virtual ZData::DataError::Enum DeleteDataAtIndex(unsigned int index) = 0;
    virtual ZData::DataError::Enum DeleteDataRange(unsigned int first, unsigned int last) = 0;
    virtual ZData::DataError::Enum EvaluateAt(const ZDataValue& at, ZDataValue& result) = 0;
    virtual ZData::DataError::Enum ExcludeDataRange(
        unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
        = 0;
    virtual ZData::DataError::Enum IncludeDataRange(
        unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
        = 0;
    virtual bool HasExcludedData() = 0;
    virtual bool HasExcludedDataInRange(unsigned int first, unsigned int last) = 0;
    virtual bool HasNonExcludedDataInRange(unsigned int first, unsigned int last) = 0;
};
