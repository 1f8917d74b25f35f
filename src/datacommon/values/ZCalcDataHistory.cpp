#include "datacommon/values/ZCalcDataHistory.h"

void ZCalcDataHistory::SetHistorySpan(unsigned long n)
{
    mHistory.clear();
    mHistorySpan = n;
}

void ZCalcDataHistory::SetHistoryTimeSpan(double t)
{
    mHistory.clear();
    mHistoryTimeSpan = ZDataValue(t);
}

bool ZCalcDataHistory::AddHistoryPoint(const ZDataPoint2D& p)
{
    return AddHistoryPoint(HistoryPoint { p.x, p.y, p.x });
}

bool ZCalcDataHistory::AddHistoryPoint(const ZDataPoint2D& p, const ZDataValue& independent)
{
    return AddHistoryPoint(HistoryPoint { p.x, p.y, independent });
}

bool ZCalcDataHistory::AddHistoryPoint(const HistoryPoint& p)
{
    mHistory.append(p);
    if (static_cast<quint64>(mHistory.size()) > mHistorySpan)
        mHistory.removeFirst();
    return static_cast<quint64>(mHistory.size()) == mHistorySpan;
}

bool ZCalcDataHistory::AddHistoryPointInTime(const ZDataPoint2D& p)
{
    return AddHistoryPointInTime(HistoryPoint { p.x, p.y, p.x });
}

bool ZCalcDataHistory::AddHistoryPointInTime(const HistoryPoint& p)
{
    const bool wasEmpty = mHistory.isEmpty();
    mHistory.append(p);
    if (wasEmpty)
        return true;
    // The new point is the last one and never goes: its own age is 0.
    while (mHistory.size() > 1 && (p.x - mHistory.first().x) > mHistoryTimeSpan)
        mHistory.removeFirst();
    return true;
}

bool ZCalcDataHistory::AddHistoryPointUnconditionally(const ZDataPoint2D& p)
{
    return AddHistoryPointUnconditionally(HistoryPoint { p.x, p.y, p.x });
}

bool ZCalcDataHistory::AddHistoryPointUnconditionally(const HistoryPoint& p)
{
    mHistory.append(p);
    if (static_cast<quint64>(mHistory.size()) > mHistorySpan)
        mHistorySpan = static_cast<quint64>(mHistory.size());
    return true;
}

bool ZCalcDataHistory::GetPreviousPoint(unsigned long n, HistoryPoint& out) const
{
    if (n >= mHistorySpan || n >= static_cast<unsigned long>(mHistory.size()))
        return false;
    out = mHistory.at(mHistory.size() - 1 - static_cast<int>(n));
    return true;
}

bool ZCalcDataHistory::GetOldestPoint(HistoryPoint& out) const
{
    if (mHistory.isEmpty())
        return false;
    out = mHistory.first();
    return true;
}

quint32 ZCalcDataHistory::CompositeHistoryAttributes() const
{
    if (mHistory.isEmpty())
        return 0;
    quint32 bits = mHistory.first().y.GetFlags() & ZDataValue::AttributeMask;
    for (int i = 1; i < mHistory.size(); ++i)
        bits = ZDataValue::CompositeAttributes(mHistory.at(i).y, bits);
    return bits;
}

ZCalcDataHistory::Iterator ZCalcDataHistory::EraseIteratedPoints(Iterator& it)
{
    it = mHistory.erase(mHistory.begin(), it);
    return it;
}
