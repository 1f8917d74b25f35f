#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/xml/ISavable.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/storage/IncludeExcludeRecoveryRec.h"

#include <QList>
#include <QVector>
#include <QtGlobal>

#include <memory>

class IDataStorage;
class QDomElement;
class ZDataSegmentOwner;
class ZDataValue;
class ZStringValue;

// One piece of a data set: a dependent storage (the measured or entered
// values) paired with an independent storage (time, index, wavelength ...) of
// the same length, placed at mStartIndex in the data set's index space.
//
// The data set that made the segment owns it; the segment owns both storages.
// Indexes passed in are data-set indexes; position p in both storages is
// index - start. Every paired edit either succeeds on both storages or is
// rolled back on both, so the two lengths stay equal. All calls come from the
// owning data set under its read-write lock; the segment has no lock.
//
// A segment made with one storage for both sides (an independent set, whose
// two columns hold the same values) keeps a single storage while every edit
// writes the same values to both sides. Anything else (an edit of one side,
// different values, a save, a caller asking for the independent storage
// itself) first gives the independent side its own copy, and from then on
// the segment holds two storages as any other.
class ZDataSegment : public ISavable, public ZEventHandlerHost
{
public:
    static constexpr ZData::ZDataIndex NoIndex = 0xFFFFFFFFu;

    // dependent == independent: one storage for both sides.
    ZDataSegment(IDataStorage* dependent, IDataStorage* independent, ZDataSegmentOwner* owner);
    ~ZDataSegment() override;
    ZDataSegment(const ZDataSegment&) = delete;
    ZDataSegment& operator=(const ZDataSegment&) = delete;

    // Writes "DependentStorageElement" and "IndependentStorageElement"
    // children, each with "StorageType" and the storage's own attributes.
    void Save(QDomElement& element) override;
    // Rebuilds the storages from those children. A side whose "StorageType"
    // this segment cannot create keeps its old storage, the failure is logged
    // and GetOpenResult reports it; so does a side left without storage.
    void Open(QDomElement& element) override;
    ZData::DataError::Enum GetOpenResult() const { return mOpenResult; }

    // Placement, written by the owner: start 0 for the first segment, the
    // previous end index + 1 for later ones; NoIndex until placed.
    ZData::ZDataIndex GetStartIndex() const { return mStartIndex; }
    void SetStartIndex(ZData::ZDataIndex start) { mStartIndex = start; }
    quint64 GetFrameNumber() const { return mFrameNumber; }
    void SetFrameNumber(quint64 frame) { mFrameNumber = frame; }
    ZDataSegmentOwner* GetOwner() const { return mOwner; }

    IDataStorage* GetDependentStorage() const { return mDependentStorage.get(); }
    // The independent side's own storage, for any use: a shared storage is
    // separated first (null when its copy cannot be made).
    IDataStorage* GetIndependentStorage();
    // The storage holding the independent values, for reading only: the
    // shared one while the sides share.
    IDataStorage* GetIndependentStorageForReading() const
    {
        return mShared ? mDependentStorage.get() : mIndependentStorage.get();
    }
    bool SharesStorage() const { return mShared; }
    // Gives the independent side a copy of a shared storage; false (and
    // still shared) when the copy cannot be made. True when not shared.
    bool SeparateStorages();
    // Start + dependent size - 1; NoIndex when unplaced, empty or without a
    // dependent storage.
    ZData::ZDataIndex GetEndIndex() const;

    // Delete the storage of that side and take the new one. While shared,
    // the other side keeps the old storage; a storage that the other side
    // holds becomes shared.
    void ReplaceDependentStorage(IDataStorage* storage);
    void ReplaceIndependentStorage(IDataStorage* storage);
    void ClearAllData();

    // Takes every segment whose dependent storage is empty out of the list,
    // keeping the last one when all are empty, and deletes each taken segment
    // with its storages and their staging files. Returns how many went; the
    // caller renumbers and re-points whatever referred to them.
    static int DeleteEmptySegments(QList<ZDataSegment*>& segments);
    // Deletes a segment that no data set will use again, its storages' files
    // included.
    static void DeleteWithStorageFiles(ZDataSegment* segment);

    // Reads of the dependent values and of the independent values.
    ZData::DataError::Enum GetDataAtIndex(ZData::ZDataIndex index, ZDataValue& value);
    ZData::DataError::Enum GetDataAtIndex(ZData::ZDataIndex index, ZStringValue& value);
    ZData::DataError::Enum GetDataRangeAtIndex(
        ZData::ZDataIndex index, unsigned int& count, QVector<ZDataValue>& values);
    ZData::DataError::Enum GetDataRangeAtIndex(
        ZData::ZDataIndex index, unsigned int& count, QVector<ZStringValue>& values);
    // The dependent values as plain numbers (IDataStorage::GetPlainDataRangeAtIndex).
    ZData::DataError::Enum GetPlainDataRangeAtIndex(
        ZData::ZDataIndex index, unsigned int& count, double* numbers, bool& plain);
    ZData::DataError::Enum GetIndependentVarAtIndex(ZData::ZDataIndex index, ZDataValue& value);
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        ZData::ZDataIndex index, unsigned int& count, QVector<ZDataValue>& values);
    // Whether the storage computes the independent values of the range
    // (IDataStorage::GetComputedRange, counted from the segment's start).
    bool GetComputedIndependentRange(
        ZData::ZDataIndex index, unsigned int count, double& start, double& interval) const;
    // empty: every dependent value read is of the empty kind.
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        ZData::ZDataIndex index, unsigned int& count, bool& empty);

    // Appends at the segment's end; values are independent first.
    ZData::DataError::Enum AppendDataValue(const ZDataValue& independent, const ZDataValue& dependent);
    ZData::DataError::Enum AppendDataValue(const ZDataValue& independent, const ZStringValue& dependent);
    ZData::DataError::Enum AppendDataRange(
        QVector<ZDataValue>& independents, QVector<ZDataValue>& dependents);
    // Texts whose independent values are indexBase, indexBase + 1, ...
    ZData::DataError::Enum AppendDataRange(int indexBase, QVector<ZStringValue>& texts);
    // Interleaved sampling records: independent values at first, first +
    // step ..., dependent values one double after each.
    ZData::DataError::Enum AppendRawDataRange(
        double* first, double* end, int count, int step, unsigned int attributes);
    ZData::DataError::Enum SetIntervalEndValue(const ZDataValue& end, bool preview);

    // Inserts before index; an index past the end pads as the storages do.
    ZData::DataError::Enum InsertDataAtIndex(
        ZData::ZDataIndex index, const ZDataValue& independent, const ZDataValue& dependent);
    ZData::DataError::Enum InsertDataAtIndex(
        ZData::ZDataIndex index, const ZDataValue& independent, const ZStringValue& dependent);
    ZData::DataError::Enum InsertDataRangeAtIndex(
        ZData::ZDataIndex index, QVector<ZDataValue>& independents, QVector<ZDataValue>& dependents);

    ZData::DataError::Enum ModifyDataAtIndex(
        ZData::ZDataIndex index, const ZDataValue& independent, const ZDataValue& dependent);
    ZData::DataError::Enum ModifyDataAtIndex(
        ZData::ZDataIndex index, const ZDataValue& independent, const ZStringValue& dependent);
    // A range may run past the end and extend both storages. previewCount,
    // when not NoIndex, is how many of the dependent values carry the
    // preview attribute, as the caller counted them.
    ZData::DataError::Enum ModifyDataRangeAtIndex(ZData::ZDataIndex index, QVector<ZDataValue>& independents,
        QVector<ZDataValue>& dependents, unsigned int previewCount = NoIndex);
    ZData::DataError::Enum ModifyDataRangeAtIndex(
        ZData::ZDataIndex index, QVector<ZDataValue>& independents, QVector<ZStringValue>& dependents);
    // Dependent values only; InvalidOperation (and nothing changed) when the
    // write would leave the two storages with different lengths.
    ZData::DataError::Enum ModifyDependentDataRangeAtIndex(
        ZData::ZDataIndex index, QVector<ZDataValue>& dependents);

    ZData::DataError::Enum DeleteDataAtIndex(ZData::ZDataIndex index);
    ZData::DataError::Enum DeleteDataRange(ZData::ZDataIndex first, ZData::ZDataIndex last);

    // Absolute offsets added to every value read.
    ZData::DataError::Enum OffsetIndependentValues(double offset);
    ZData::DataError::Enum OffsetDependentValues(double offset);

    // Exclusion of dependent values, in data-set indexes: (first, count) for
    // exclude and include, (first, last) for the queries. The recovery
    // records appended come back in data-set indexes too.
    ZData::DataError::Enum ExcludeDataRange(
        ZData::ZDataIndex first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records);
    ZData::DataError::Enum IncludeDataRange(
        ZData::ZDataIndex first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records);
    bool HasExcludedData();
    bool HasExcludedDataInRange(ZData::ZDataIndex first, ZData::ZDataIndex last);
    bool HasNonExcludedDataInRange(ZData::ZDataIndex first, ZData::ZDataIndex last);

    // Preview values on both storages; first and last come back as the
    // dependent storage reports them (NoIndex when there were none).
    void ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last);
    void DeleteAllPreviewData(unsigned int& first, unsigned int& last);

private:
    // The storage kind saved as "StorageType", made empty for its own Open;
    // null for a kind this side cannot hold or that is not available.
    static IDataStorage* CreateStorageForType(
        int storageType, bool dependentSide, const QDomElement& element);
    ZData::DataError::Enum OpenSide(QDomElement& element, const QString& childName, bool dependentSide);

    // Whether index lies in the segment (checkEnd) or at or after its start.
    bool IsIndexInSegment(ZData::ZDataIndex index, bool checkEnd) const;
    bool HasBothStorages() const { return mDependentStorage && (mShared || mIndependentStorage); }
    // Separates a shared storage before an edit that may treat the sides
    // differently; FileSystemError when the copy cannot be made.
    ZData::DataError::Enum SeparateForEdit();
    // The same values for both sides: the edit then needs one write while
    // the sides share.
    static bool SameValues(const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents);
    static bool SameValues(const QVector<ZDataValue>&, const QVector<ZStringValue>&) { return false; }
    // The write of both sides' values while they share one storage,
    // rolled back on failure.
    ZData::DataError::Enum ModifySharedRange(
        unsigned int p, QVector<ZDataValue>& values, unsigned int previewCount);
    ZData::DataError::Enum ModifySharedRange(unsigned int, QVector<ZStringValue>&, unsigned int)
    {
        return ZData::DataError::InvalidOperation;
    }
    // Gives the independent storage the dependent size; only computed
    // storages heed it.
    void ResynchroniseIndependentSize();

    ZData::DataError::Enum ExcludeOrInclude(bool exclude, ZData::ZDataIndex first, unsigned int count,
        QVector<IncludeExcludeRecoveryRec>& records);

    template<typename DependentValue>
    ZData::DataError::Enum AppendPair(const ZDataValue& independent, const DependentValue& dependent);
    template<typename DependentValue>
    ZData::DataError::Enum AppendRanges(
        QVector<ZDataValue>& independents, QVector<DependentValue>& dependents);
    template<typename DependentValue>
    ZData::DataError::Enum InsertPair(
        ZData::ZDataIndex index, const ZDataValue& independent, const DependentValue& dependent);
    template<typename DependentValue>
    ZData::DataError::Enum ModifyPair(
        ZData::ZDataIndex index, const ZDataValue& independent, const DependentValue& dependent);
    template<typename DependentValue>
    ZData::DataError::Enum ModifyRanges(ZData::ZDataIndex index, QVector<ZDataValue>& independents,
        QVector<DependentValue>& dependents, bool allowIndependentFirst, unsigned int previewCount);

    std::unique_ptr<IDataStorage> mDependentStorage;
    // Null while shared.
    std::unique_ptr<IDataStorage> mIndependentStorage;
    bool mShared = false;
    ZData::ZDataIndex mStartIndex = NoIndex;
    ZDataSegmentOwner* mOwner = nullptr;
    quint64 mFrameNumber = 0;
    ZData::DataError::Enum mOpenResult = ZData::DataError::NoError;
};
