#include "datacommon/values/ZCalcDataSpan.h"

void ZCalcDataSpan::SetDataSpan(unsigned long n)
{
    DropValues();
    mDataSpan = n;
}

unsigned int ZCalcDataSpan::GetNextExpectedIndex() const
{
    return mFirstIndex + static_cast<unsigned int>(mValues.size());
}

bool ZCalcDataSpan::GetIndexRange(unsigned int& first, unsigned int& end) const
{
    if (mValues.isEmpty())
        return false;
    first = mFirstIndex;
    end = GetNextExpectedIndex();
    return true;
}

bool ZCalcDataSpan::AdjustIndicesForAppend(unsigned int& first, unsigned int& last, bool& needAppend)
{
    if (last < first)
        return false;
    if (mDataSpan < static_cast<quint64>(last) - first + 1)
        return false;
    needAppend = true;
    if (mValues.isEmpty())
        return true;

    // 64-bit so that a window at the top of the index range cannot wrap.
    const quint64 start = mFirstIndex;
    const quint64 count = static_cast<quint64>(mValues.size());
    const quint64 end = start + count;
    const quint64 from = first;
    const quint64 to = last;

    if (count == mDataSpan) {
        if (from == start && to + 1 == end) {
            needAppend = false;
        } else if (from == start + 1 && to == end) {
            first = last; // only the new last index; the append drops the oldest
        } else {
            DropValues();
        }
        return true;
    }

    if (from == start) {
        if (to >= end)
            first = static_cast<unsigned int>(end);
        else
            DropValues();
    } else if (from > start && from < end) {
        DropOldest(static_cast<int>(from - start));
        mFirstIndex = first;
        first = static_cast<unsigned int>(end);
        // A window that ends inside what is held needs nothing more.
        needAppend = to >= end;
    } else {
        DropValues();
    }
    return true;
}

bool ZCalcDataSpan::AppendDataValue(unsigned int index, const ZDataValue& value)
{
    if (mDataSpan == 0)
        return false;
    if (!mValues.isEmpty()) {
        if (index != GetNextExpectedIndex())
            return false;
        if (static_cast<quint64>(mValues.size()) >= mDataSpan)
            DropOldest(1);
    } else {
        mFirstIndex = index;
    }
    mValues.append(value);
    return true;
}

bool ZCalcDataSpan::AppendDataValues(unsigned int index, const QVector<ZDataValue>& values)
{
    const quint64 added = static_cast<quint64>(values.size());
    if (added > mDataSpan)
        return false;
    if (!mValues.isEmpty()) {
        if (index != GetNextExpectedIndex())
            return false;
        const quint64 total = static_cast<quint64>(mValues.size()) + added;
        if (total > mDataSpan)
            DropOldest(static_cast<int>(total - mDataSpan));
    } else {
        mFirstIndex = index;
    }
    mValues.append(values);
    return true;
}

void ZCalcDataSpan::DropOldest(int count)
{
    if (count <= 0)
        return;
    if (count >= mValues.size()) {
        mFirstIndex += static_cast<unsigned int>(mValues.size());
        mValues.clear();
        return;
    }
    mValues.erase(mValues.begin(), mValues.begin() + count);
    mFirstIndex += static_cast<unsigned int>(count);
}
