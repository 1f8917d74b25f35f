#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/storage/ZStorageCacheBase.h"

class ZDataAdapter;

namespace ZData {
class IDataRead;
}

// Rows that point into another data reader: a bundle input aligns its own
// data with the bundle's rows through one. Each row is a 12-byte value
// record; a record with the reference attribute holds an index into the
// reader, and reading the row yields the reader's value there. Other records
// are returned as stored (an empty one marks a row with no counterpart).
// The owner rebuilds it, so it is never saved. The reader is not owned.
class ZReferenceCache : public ZStorageCacheBase
{
public:
    explicit ZReferenceCache(ZData::IDataRead* reader);
    ~ZReferenceCache() override;

    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

    ZData::DataStorageType::Enum GetStorageType() const override;
    void ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last) override;
    void DeleteAllPreviewData(unsigned int& first, unsigned int& last) override;
    IDataStorage* Clone() override;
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
    // All rows replaced by values, as ClearCache then AddDataRange(values)
    // leave them. The bytes of rows already stored are overwritten in the
    // mapping, whose pages stay mapped: a computed column rewritten on every
    // update costs no write through the file and no fresh page.
    ZData::DataError::Enum ReplaceAllData(QVector<ZDataValue>& values);
    // ReplaceAllData of count plain numbers, numbers[k] / divisor, written
    // into the records without building the values first.
    ZData::DataError::Enum ReplaceAllNumbers(const double* numbers, unsigned int count, double divisor);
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
    void DeleteTrailingEmptyValues() override;

    // From row index, the reader index held by the first reference forward
    // (or backward); 0xFFFFFFFF when the search runs off the rows.
    unsigned int GetReferenceIndexAtIndex(unsigned int index, bool forward);
    unsigned int GetLastValidReferenceIndex(unsigned int index);
    unsigned int GetLastValidReferenceIndex();
    // From the last row backward, the row of the first reference to value.
    unsigned int GetIndexOfValidReference(const ZDataValue& value);
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(unsigned int first, unsigned int& count, bool& empty);
    // The rows first .. first + count - 1 (count clipped) as plain numbers
    // (IDataStorage::GetPlainDataRangeAtIndex), with references read as plain
    // numbers through upstream, the link the reader reads. Not plain wherever
    // the range read would leave a row empty or unresolved, and for
    // references that jump far apart.
    ZData::DataError::Enum ResolvePlainRange(
        unsigned int first, unsigned int& count, double* numbers, bool& plain, ZDataAdapter* upstream);

private:
    // count plain-number records of numbers[k] / divisor from at on; a
    // divisor of 1 leaves each number as it is (x / 1 is x), without the
    // division.
    static void WriteNumberRecords(
        unsigned char* at, const double* numbers, unsigned int count, double divisor);
    ZDataValue RecordAt(unsigned int index) const;
    static bool IsReference(const ZDataValue& record);
    // The reader index a reference record holds; 0xFFFFFFFF for a number
    // that names no index.
    static unsigned int ReferencedIndex(const ZDataValue& record);
    // Reads the stored rows first .. first + count - 1 (count clipped) and
    // replaces references by the reader's values. stop is the first element
    // left unresolved (values.size() when all were resolved).
    ZData::DataError::Enum ResolveRange(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values, int& stop, bool& hasReference);

    ZData::IDataRead* mReader = nullptr;
};
