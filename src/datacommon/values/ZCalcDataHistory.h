#pragma once

#include "datacommon/values/ZDataPoint2D.h"
#include "datacommon/values/ZDataValue.h"

#include <QList>
#include <QtGlobal>

// One point a history-based transform keeps: its x and y, and the
// independent value of the data-set row it came from (x when added without
// one).
struct HistoryPoint
{
    ZDataValue x;
    ZDataValue y;
    ZDataValue independentValue;
};

// The last points handed to a history-based transform (integral, derivative,
// previous value, block average, wave measurements), bounded by a number of
// points or by an age in x. Oldest first. A plain value object of the
// transform that owns it, used on the thread that evaluates the transform.
//
// QList keeps each point in storage of its own, so an iterator to a later
// point stays valid while points are erased from the front.
class ZCalcDataHistory
{
public:
    using Iterator = QList<HistoryPoint>::iterator;

    ZCalcDataHistory() = default;
    explicit ZCalcDataHistory(unsigned long span)
        : mHistorySpan(span)
    { }

    // Drop every point, then take the new bound.
    void SetHistorySpan(unsigned long n);
    void SetHistoryTimeSpan(double t);
    void ClearHistory() { mHistory.clear(); }

    quint64 GetHistorySpan() const { return mHistorySpan; }
    const ZDataValue& GetHistoryTimeSpan() const { return mHistoryTimeSpan; }
    int GetPointCount() const { return mHistory.size(); }

    // Count-bounded adds: the oldest point goes once the span is exceeded.
    // True when the history is full (only then do the transforms give a
    // value).
    bool AddHistoryPoint(const ZDataPoint2D& p);
    bool AddHistoryPoint(const HistoryPoint& p);
    bool AddHistoryPoint(const ZDataPoint2D& p, const ZDataValue& independent);
    // Age-bounded adds: points older than the time span (in x) go; the new
    // point always stays. Always true.
    bool AddHistoryPointInTime(const ZDataPoint2D& p);
    bool AddHistoryPointInTime(const HistoryPoint& p);
    // Appends without trimming; the span grows to the count when exceeded.
    // For owners that trim the history themselves. Always true.
    bool AddHistoryPointUnconditionally(const ZDataPoint2D& p);
    bool AddHistoryPointUnconditionally(const HistoryPoint& p);

    // The point n places before the newest (0 = newest); false for n at or
    // beyond the span or the count.
    bool GetPreviousPoint(unsigned long n, HistoryPoint& out) const;
    bool GetOldestPoint(HistoryPoint& out) const;
    // The attribute bits of every point's y, kind byte cleared.
    quint32 CompositeHistoryAttributes() const;

    Iterator Get1stHistoryPointIterator() { return mHistory.begin(); }
    Iterator GetEndHistoryPointIterator() { return mHistory.end(); }
    // Erases every point before the one it refers to; returns the iterator
    // to that point (now the oldest).
    Iterator EraseIteratedPoints(Iterator& it);

private:
    quint64 mHistorySpan = 0;
    ZDataValue mHistoryTimeSpan = ZDataValue(0.0);
    QList<HistoryPoint> mHistory;
};
