#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <QVector>

#include <cmath>
#include <limits>

class ZDataSet;

// The work buffer of one buffered independent data set: a window of up to
// 100,000 points held in memory around where values are being inserted, so
// that inserts in the middle of the set do not each go through its storage.
// Changes are written back when the window grows past 110,000 points, when
// a read leaves the window, or on FlushCache. Independent and dependent
// values are the same numbers in an independent set. Owned by the
// independent measurement; main thread only.
class DataSetCache
{
public:
    static constexpr unsigned int NoIndex = 0xFFFFFFFFu;
    static constexpr unsigned int WindowSize = 100000;
    static constexpr unsigned int HalfWindow = 50000;
    static constexpr int FlushThreshold = 110001;

    explicit DataSetCache(ZDataSet& set);
    ~DataSetCache();

    // 0 when the two lie within the tolerance of each other, else -1 when a
    // is smaller, else 1; empty and imaginary values count as NaN (never within).
    // Inline: merges and searches call it once per value.
    static int CompareValues(const ZDataValue& a, const ZDataValue& b, double tolerance)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double x = (a.IsEmpty() || a.IsImaginary()) ? nan : a.GetNumber();
        const double y = (b.IsEmpty() || b.IsImaginary()) ? nan : b.GetNumber();
        if (std::fabs(y - x) < tolerance)
            return 0;
        return x < y ? -1 : 1;
    }

    DataSetCache(const DataSetCache&) = delete;
    DataSetCache& operator=(const DataSetCache&) = delete;

    // Empties the window, then reads the set's size and current value.
    void Initialize();
    // Writes pending changes, then empties the window; size 0, current value empty.
    void ClearCache();
    ZData::DataError::Enum FlushCache();
    // Forgets the window and its pending changes without writing them: for
    // a set that is already gone.
    void Abandon();
    // Loads the window of up to 100,000 points around the index.
    ZData::DataError::Enum CacheMoreData(unsigned int index);
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value);
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue& value);
    ZData::DataError::Enum AppendDataRange(
        const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents);
    ZData::DataError::Enum InsertDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent);
    ZData::DataError::Enum ModifyDataAtIndex(
        unsigned int index, const ZDataValue& independent, const ZDataValue& dependent);
    // The window index range [first, last] holding the value; both
    // 0xFFFFFFFF when none can be found.
    void CacheDataAroundDataValue(const ZDataValue& value, unsigned int& first, unsigned int& last);

    ZDataSet& GetDataSet() const { return mDataSet; }
    unsigned int GetSize() const { return mSize; }
    bool IsDirty() const { return mDirty; }
    unsigned int GetBaseIndex() const { return mBaseIndex; }
    unsigned int GetFirstChangedIndex() const { return mFirstChangedIndex; }
    int GetWindowCount() const { return mIndependents.size(); }
    int GetLastSearchOffset() const { return mLastSearchOffset; }
    void SetLastSearchOffset(int offset) { mLastSearchOffset = offset; }

private:
    bool WindowHolds(unsigned int index) const;
    ZData::DataError::Enum FlushIfFull();

    bool mDirty = false;
    QVector<ZDataValue> mIndependents;
    QVector<ZDataValue> mDependents;
    unsigned int mBaseIndex = NoIndex;
    unsigned int mFirstChangedIndex = NoIndex;
    ZDataSet& mDataSet;
    unsigned int mSize = 0;
    ZDataValue mCurrentValue;
    int mLastSearchOffset = -1;
};
