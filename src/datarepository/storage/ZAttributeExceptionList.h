#pragma once

#include "base/xml/ISavable.h"
#include "datarepository/storage/IncludeExcludeRecoveryRec.h"

#include <QVector>

class ZDataValue;

// Attribute bits (never the kind byte) of one index of a computed storage.
struct ZAttributeException
{
    unsigned int index = 0;
    unsigned int attributes = 0;
};

// The attribute bits (preview, excluded, ...) of the few points of a computed
// storage that have any: a sparse list of (index, bits) pairs, ascending by
// index, one record per index, no record with bits 0. Interval and
// model-range storages own one each and OR its bits into the values they
// compute.
//
// Indexes are unsigned; 0xFFFFFFFF (NoIndex) is never a record's index. Every
// walk is bounded by the records or by the caller's range, so a damaged list
// read from a file cannot make an operation run without end.
class ZAttributeExceptionList : public ISavable
{
public:
    static constexpr unsigned int NoIndex = 0xFFFFFFFFu;

    ZAttributeExceptionList() = default;
    ZAttributeExceptionList(const ZAttributeExceptionList&) = default;
    ZAttributeExceptionList& operator=(const ZAttributeExceptionList&) = default;
    ~ZAttributeExceptionList() override;

    // One "AttributeExceptionRecord" child per record; the owner supplies the
    // surrounding element.
    void Save(QDomElement& element) override;
    // Replaces the list with the element's "AttributeExceptionRecord"
    // children. Damaged records are dropped, duplicate indexes merged.
    void Open(QDomElement& element) override;

    void Clear();
    bool IsEmpty() const { return mRecords.isEmpty(); }
    const QVector<ZAttributeException>& GetRecords() const { return mRecords; }
    // NoIndex when the list is empty.
    unsigned int GetFirstIndex() const { return mFirstIndex; }
    unsigned int GetLastIndex() const { return mLastIndex; }
    // Records that carry the preview bit.
    unsigned int GetPreviewCount() const { return mPreviewCount; }

    // Excludes or includes first..last (inclusive); appends one recovery
    // record per run of consecutive indexes whose exclusion state changed.
    void Exclude(unsigned int first, unsigned int last, QVector<IncludeExcludeRecoveryRec>& recovery);
    void Include(unsigned int first, unsigned int last, QVector<IncludeExcludeRecoveryRec>& recovery);
    void CleanOutEmptyItems();
    bool HasExcludedValue(unsigned int first, unsigned int last) const;
    bool HasNonExcludedValue(unsigned int first, unsigned int last) const;
    // Clears the preview bit of the leading run of preview records; first and
    // last are its first and last index (NoIndex when there was none).
    void RemoveAllPreviewAttributes(unsigned int& first, unsigned int& last);

    void ApplyAttributes(unsigned int index, ZDataValue& value) const;
    void ApplyAttributes(unsigned int first, QVector<ZDataValue>& values) const;
    void StoreAttributes(unsigned int index, const ZDataValue& value);
    void StoreAttributes(unsigned int first, const QVector<ZDataValue>& values);
    void StoreAttributes(unsigned int first, unsigned int last, unsigned int attributes);
    // Removes first..last and moves later records down to close the gap.
    void DeleteDataAttributeRange(unsigned int first, unsigned int last);
    // Moves records at or after index up by count (records pushed past the
    // largest index are dropped).
    void AdjustIndexesForDataCacheInsertion(unsigned int index, unsigned int count);

private:
    int LowerBound(unsigned int index) const;
    void UpdateSummary();

    QVector<ZAttributeException> mRecords;
    unsigned int mFirstIndex = NoIndex;
    unsigned int mLastIndex = NoIndex;
    unsigned int mPreviewCount = 0;
};
