#pragma once

#include <QtGlobal>

namespace ZData {

// One entry of a bundle's batch list: a range of one input's data, both
// ends inclusive. With aligned rows set, first and last are rows of the
// input's buffered storage and the bundle turns them into data-set indexes
// before it works on them; otherwise they are data-set indexes already.
struct ZInputBatchInfo
{
    qint32 mInputIndex = -1;
    unsigned int mFirstIndex = 0;
    unsigned int mLastIndex = 0;
    bool mAlignedRows = false;

    ZInputBatchInfo() = default;
    ZInputBatchInfo(qint32 inputIndex, unsigned int first, unsigned int last, bool alignedRows)
        : mInputIndex(inputIndex)
        , mFirstIndex(first)
        , mLastIndex(last)
        , mAlignedRows(alignedRows)
    { }
    bool operator==(const ZInputBatchInfo& other) const
    {
        return mInputIndex == other.mInputIndex && mFirstIndex == other.mFirstIndex
            && mLastIndex == other.mLastIndex && mAlignedRows == other.mAlignedRows;
    }
};

} // namespace ZData
