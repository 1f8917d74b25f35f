#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/storage/ZStorageCacheBase.h"

// Common base of the storages whose entries name a run or a trial instead of
// holding a value: a data set shows one row per run or trial (names, run
// parameters, values computed per run) that stays current without copies.
// Each entry is a 12-byte value record; one with the reference attribute
// holds a run or group number (a trial number when it also carries the
// preset attribute). Reading an entry looks the value up where it lives;
// writing an entry through the references writes it there. The kind of
// lookup is the derived class's: the last value of a measurement's run
// (ZRunReferenceCache) or a run or trial parameter (ZParameterReferenceCache).
class ZBaseReferenceCache : public ZStorageCacheBase
{
public:
    // Codes without a name among the data errors.
    static constexpr ZData::DataError::Enum NoDataSetForRun = ZData::DataError::Enum(15);
    static constexpr ZData::DataError::Enum NotSupportedByRunCache = ZData::DataError::Enum(17);

    ZBaseReferenceCache();
    ~ZBaseReferenceCache() override;

    // IDataStorage
    ZData::DataStorageType::Enum GetStorageType() const override;
    void ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last) override;
    void DeleteAllPreviewData(unsigned int& first, unsigned int& last) override;
    IDataStorage* Clone() override;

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
    void DeleteTrailingEmptyValues() override;

    // ---- The kinds' lookups ----------------------------------------------
    // The measurement (run cache) or parameter (parameter cache) referred to.
    virtual ExperimentUID GetReferencedID() const = 0;
    // True when a numeric read answers the stored entry itself.
    virtual bool ReadsEntriesDirectly() const { return false; }
    // True for the run cache.
    virtual bool IsRunReferenceCache() const { return false; }
    // Results are DataError codes: 11 when the referred source is gone, 12 a
    // value that is no number, 15 a run without data, 17 not supported.
    virtual ZData::DataError::Enum GetDoubleValueForRunNumber(
        unsigned int number, ZDataValue& value) const = 0;
    virtual ZData::DataError::Enum GetStringValueForRunNumber(
        unsigned int number, ZStringValue& value) const = 0;
    virtual ZData::DataError::Enum GetDoublePresetValueForRunNumber(
        unsigned int trial, ZDataValue& value) const = 0;
    virtual ZData::DataError::Enum GetStringPresetValueForRunNumber(
        unsigned int trial, ZStringValue& value) const = 0;
    virtual ZData::DataError::Enum SetDoubleValueForGroupNumber(
        unsigned int number, const ZDataValue& value) const = 0;
    virtual ZData::DataError::Enum SetStringValueForGroupNumber(
        unsigned int number, const ZStringValue& value) const = 0;
    virtual ZData::DataError::Enum SetDoublePresetValueForGroupNumber(
        unsigned int trial, const ZDataValue& value) const = 0;
    virtual ZData::DataError::Enum SetStringPresetValueForGroupNumber(
        unsigned int trial, const ZStringValue& value) const = 0;

    // Entry index read as stored; 2 past the end, 11 (and an emptied value)
    // for an entry that is no reference.
    ZData::DataError::Enum GetReferenceIndex(unsigned int index, ZDataValue& reference) const;
    // The stored entries first .. first + count - 1, count clipped to the
    // entries there are; no reference test.
    ZData::DataError::Enum GetReferenceIndexRange(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& references) const;

    // The run or trial number an entry names: its number truncated (0 for
    // an imaginary value or a number no unsigned integer can hold).
    static unsigned int ReferencedNumber(const ZDataValue& entry);
    static bool IsReferenceEntry(const ZDataValue& entry);
    static bool IsPresetReferenceEntry(const ZDataValue& entry);

protected:
    // Whether ModifyDataAtIndex with a number stores the value itself.
    bool StoresValuesItself() { return IsStringStorage(); }

private:
    ZDataValue EntryAt(unsigned int index) const;
    void WriteEntry(unsigned int index, const ZDataValue& value);
    // Room for entries values; false when the buffer cannot grow.
    bool MakeRoomFor(quint64 entries);
    // Appends one entry; the room is there.
    void AppendEntry(const ZDataValue& value);
    // Moves the entries from index on by shift records toward the end; the
    // room is there.
    void MoveEntriesUp(unsigned int index, unsigned int shift);
};
