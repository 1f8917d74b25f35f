#pragma once

#include "datacommon/values/ZDataValue.h"

#include <QVector>
#include <QtGlobal>

// A window of consecutive values of a data set, addressed by their data-set
// index, that a smoothing user keeps while it walks through the data: moving
// the window forward by one index costs one removal and one append.
//
// Invariant: the values held belong to the indices GetFirstIndex() ...
// GetFirstIndex() + count - 1, and count never exceeds the data span. A
// plain value object of its owner (a smoothing transform or adapter), which
// serialises its use.
class ZCalcDataSpan
{
public:
    static constexpr unsigned int kNoIndex = 0xFFFFFFFFu;

    // Nothing held, data span 0.
    ZCalcDataSpan() = default;
    explicit ZCalcDataSpan(unsigned long span)
        : mDataSpan(span)
    { }

    // Drops every value held and keeps at most n from now on.
    void SetDataSpan(unsigned long n);
    quint64 GetDataSpan() const { return mDataSpan; }

    // The index the next appended value must have.
    unsigned int GetNextExpectedIndex() const;
    // False (arguments untouched) when nothing is held; else the first held
    // index and one past the last.
    bool GetIndexRange(unsigned int& first, unsigned int& end) const;

    // Prepares for the window first ... last (inclusive) and narrows it to
    // the indices still to be read and appended, in ascending order:
    // moving the window forward keeps what is held, anything else starts
    // afresh. needAppend tells whether anything must be read. False, with
    // nothing changed, for last < first or a window wider than the span.
    bool AdjustIndicesForAppend(unsigned int& first, unsigned int& last, bool& needAppend);

    // Appends at index, which must follow the values held (any index when
    // nothing is held); the oldest value goes when the span is full. False,
    // with nothing changed, for any other index or a span of 0.
    bool AppendDataValue(unsigned int index, const ZDataValue& value);
    // Appends a run the same way, dropping as many of the oldest values as
    // the run needs. False, with nothing changed, for a run longer than the
    // span or one that does not follow the values held.
    bool AppendDataValues(unsigned int index, const QVector<ZDataValue>& values);

    // The values held, in index order.
    const QVector<ZDataValue>& GetValues() const { return mValues; }
    // Meaningful only while values are held.
    unsigned int GetFirstIndex() const { return mFirstIndex; }

private:
    void DropValues() { mValues.clear(); }
    void DropOldest(int count);

    unsigned int mFirstIndex = kNoIndex;
    quint64 mDataSpan = 0;
    QVector<ZDataValue> mValues;
};
