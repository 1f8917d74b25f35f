#include "datarepository/sources/DataSetCache.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSet.h"

#include <QString>
#include <algorithm>
#include <limits>

DataSetCache::DataSetCache(ZDataSet& set)
    : mDataSet(set)
{
    Initialize();
}

DataSetCache::~DataSetCache()
{
    ClearCache();
}

void DataSetCache::Initialize()
{
    ClearCache();
    mSize = mDataSet.GetDataSizeFullAccess();
    mDataSet._GetCurrentDataValue(mCurrentValue, true);
}

void DataSetCache::ClearCache()
{
    if (mDirty)
        FlushCache();
    mDirty = false;
    mIndependents.clear();
    mDependents.clear();
    mBaseIndex = NoIndex;
    mFirstChangedIndex = NoIndex;
    mSize = 0;
    mCurrentValue.SetEmpty();
}

void DataSetCache::Abandon()
{
    mDirty = false;
    ClearCache();
}

ZData::DataError::Enum DataSetCache::FlushCache()
{
    if (mDirty) {
        mDirty = false;
        if (mFirstChangedIndex != NoIndex && mFirstChangedIndex > mBaseIndex) {
            const int unchanged = int(
                std::min<unsigned int>(mFirstChangedIndex - mBaseIndex, unsigned(mIndependents.size())));
            mIndependents.remove(0, unchanged);
            mDependents.remove(0, unchanged);
            mBaseIndex = mFirstChangedIndex;
        }
        const ZData::DataError::Enum error
            = mDataSet._ModifyDataRangeAtIndex(mBaseIndex, mIndependents, mDependents, false, true);
        if (error != ZData::DataError::NoError) {
            ClearCache();
            return error;
        }
        mSize = mDataSet.GetDataSizeFullAccess();
        mDataSet._GetCurrentDataValue(mCurrentValue, true);
    }
    mIndependents.clear();
    mDependents.clear();
    mBaseIndex = NoIndex;
    mFirstChangedIndex = NoIndex;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum DataSetCache::CacheMoreData(unsigned int index)
{
    if (mDirty) {
        const ZData::DataError::Enum error = FlushCache();
        if (error != ZData::DataError::NoError)
            return error;
    }
    mIndependents.clear();
    mDependents.clear();
    mBaseIndex = NoIndex;
    unsigned int base = 0;
    if (index >= HalfWindow && mSize >= WindowSize)
        base = std::min(index - HalfWindow, mSize - WindowSize);
    unsigned int count = std::min(WindowSize, mSize > base ? mSize - base : 0u);
    if (count == 0) {
        mBaseIndex = base;
        return ZData::DataError::NoError;
    }
    QVector<ZDataValue> dependents;
    QVector<ZDataValue> independents;
    unsigned int dependentCount = count;
    ZData::DataError::Enum error = mDataSet._GetDataRangeAtIndex(base, dependentCount, dependents, true);
    unsigned int independentCount = count;
    if (error == ZData::DataError::NoError)
        error = mDataSet._GetIndependentDataRangeAtIndex(base, independentCount, independents, true);
    if (error == ZData::DataError::NoError && dependents.size() != independents.size())
        error = ZData::DataError::InvalidIndex;
    if (error != ZData::DataError::NoError) {
        ClearCache();
        return error;
    }
    mDependents = dependents;
    mIndependents = independents;
    mBaseIndex = base;
    return ZData::DataError::NoError;
}

bool DataSetCache::WindowHolds(unsigned int index) const
{
    return mBaseIndex != NoIndex && index >= mBaseIndex
        && index - mBaseIndex < unsigned(mIndependents.size());
}

ZData::DataError::Enum DataSetCache::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    if (index == NoIndex)
        return ZData::DataError::InvalidIndex;
    if (!WindowHolds(index)) {
        const ZData::DataError::Enum error = CacheMoreData(index);
        if (error != ZData::DataError::NoError) {
            value.SetEmpty();
            return error;
        }
    }
    if (WindowHolds(index)) {
        value = mDependents.at(int(index - mBaseIndex));
        return ZData::DataError::NoError;
    }
    const int count = mIndependents.size();
    LogDebugMessage(
        QStringLiteral("DataSetCache::GetDataAtIndex: Index is not in cache, index = %1, base index = %2, "
                       "end index = %3, cache size = %4")
            .arg(index)
            .arg(mBaseIndex)
            .arg(qint64(mBaseIndex) + count - 1)
            .arg(count));
    return ZData::DataError::InvalidIndex;
}

ZData::DataError::Enum DataSetCache::GetCurrentDataValue(ZDataValue& value)
{
    value = mCurrentValue;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum DataSetCache::FlushIfFull()
{
    if (mIndependents.size() >= FlushThreshold)
        return FlushCache();
    return ZData::DataError::NoError;
}

ZData::DataError::Enum DataSetCache::AppendDataRange(
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    // Appended points follow the set's last point: a window that ends earlier
    // is written back first, so the points cannot land in the middle.
    if (!mIndependents.isEmpty() && mBaseIndex + unsigned(mIndependents.size()) != mSize) {
        const ZData::DataError::Enum error = FlushCache();
        if (error != ZData::DataError::NoError)
            return error;
    }
    if (mIndependents.isEmpty())
        mBaseIndex = mSize;
    if (mFirstChangedIndex == NoIndex)
        mFirstChangedIndex = mBaseIndex + unsigned(mIndependents.size());
    // Both sides carry the same points; a shorter side is padded with empty values.
    const int count = std::max(independents.size(), dependents.size());
    mIndependents += independents;
    mDependents += dependents;
    mIndependents.resize(mIndependents.size() + count - independents.size());
    mDependents.resize(mDependents.size() + count - dependents.size());
    mSize += unsigned(count);
    if (!independents.isEmpty())
        mCurrentValue = independents.last();
    mDirty = true;
    return FlushIfFull();
}

ZData::DataError::Enum DataSetCache::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    if (index == NoIndex)
        return ZData::DataError::InvalidIndex;
    const unsigned int windowEnd
        = mBaseIndex == NoIndex ? NoIndex : mBaseIndex + unsigned(mIndependents.size());
    if (mBaseIndex == NoIndex || index < mBaseIndex || index > windowEnd) {
        const ZData::DataError::Enum error = CacheMoreData(index);
        if (error != ZData::DataError::NoError)
            return error;
    }
    if (mBaseIndex == NoIndex || index < mBaseIndex)
        return ZData::DataError::InvalidIndex;
    const unsigned int offset = index - mBaseIndex;
    if (offset > unsigned(mIndependents.size())) {
        const int padding = int(offset) - mIndependents.size();
        mIndependents.resize(int(offset));
        mDependents.resize(int(offset));
        mSize += unsigned(padding);
    }
    mIndependents.insert(int(offset), independent);
    mDependents.insert(int(offset), dependent);
    mFirstChangedIndex = std::min(mFirstChangedIndex, index);
    ++mSize;
    if (index + 1 == mSize)
        mCurrentValue = independent;
    mDirty = true;
    return FlushIfFull();
}

ZData::DataError::Enum DataSetCache::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    if (!WindowHolds(index) && index != NoIndex)
        CacheMoreData(index);
    if (!WindowHolds(index))
        return ZData::DataError::NoError;
    const int offset = int(index - mBaseIndex);
    mIndependents[offset] = independent;
    mDependents[offset] = dependent;
    mFirstChangedIndex = std::min(mFirstChangedIndex, index);
    if (index + 1 == mSize)
        mCurrentValue = independent;
    mDirty = true;
    return ZData::DataError::NoError;
}

void DataSetCache::CacheDataAroundDataValue(const ZDataValue& value, unsigned int& first, unsigned int& last)
{
    first = NoIndex;
    last = NoIndex;
    if (value.IsEmpty() || mSize == 0)
        return;
    // Each step either answers or moves the window strictly towards the value,
    // so the loop ends; the bound only guards against a set changing under us.
    for (unsigned int step = 0; step <= mSize / HalfWindow + 4; ++step) {
        if (mIndependents.isEmpty() || mBaseIndex == NoIndex) {
            if (CacheMoreData(0) != ZData::DataError::NoError || mIndependents.isEmpty())
                return;
            continue;
        }
        const unsigned int end = mBaseIndex + unsigned(mIndependents.size()) - 1;
        const bool afterFirst
            = CompareValues(value, mIndependents.first(), ZData::MaxMeasurementEpsilon) >= 0;
        const bool beforeLast = CompareValues(value, mIndependents.last(), ZData::MaxMeasurementEpsilon) <= 0;
        if (afterFirst && beforeLast) {
            first = mBaseIndex;
            last = end;
            return;
        }
        if (!afterFirst) {
            if (mBaseIndex == 0) {
                first = 0;
                last = end;
                return;
            }
            if (CacheMoreData(mBaseIndex) != ZData::DataError::NoError)
                return;
            continue;
        }
        if (end + 1 >= mSize) {
            first = mBaseIndex;
            last = end;
            return;
        }
        if (CacheMoreData(end + 1 + HalfWindow) != ZData::DataError::NoError)
            return;
        mSize = mDataSet.GetDataSizeFullAccess();
    }
}
