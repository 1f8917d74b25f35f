#include "datarepository/calculations/ZCalculationWorkOrder.h"

ZCalculationWorkOrder::ZCalculationWorkOrder(ZData::DataValueChangeAction::Enum action, unsigned int start,
    unsigned int end, bool realigning, bool timerMode)
    : mRealigning(realigning)
    , mTimerMode(timerMode)
    , mAction(action)
    , mStartIndex(start)
    , mEndIndex(end)
{ }

bool ZCalculationWorkOrder::MergeWorkOrderIfPossible(const ZCalculationWorkOrder& other)
{
    if (other.mAction == ZData::DataValueChangeAction::Deleted || other.mAction != mAction)
        return false;
    // Unsigned throughout: this is [a, d], other is [b, e].
    const quint64 a = mStartIndex;
    const quint64 d = mEndIndex;
    const quint64 b = other.mStartIndex;
    const quint64 e = other.mEndIndex;
    bool merged = false;
    if (b < a) {
        // Moving the start earlier is never limited.
        if (e >= a) {
            mStartIndex = other.mStartIndex;
            mEndIndex = qMax(mEndIndex, other.mEndIndex);
            merged = true;
        } else if (e + 1 == a) {
            mStartIndex = other.mStartIndex;
            merged = true;
        }
    } else if (b <= d) {
        // A range inside the queued one is queued on its own.
        if (e > d && e - a <= sMaxMergedSpan) {
            mEndIndex = other.mEndIndex;
            merged = true;
        }
    } else if (b == d + 1) {
        if (e != 0 && e - a <= sMaxMergedSpan) {
            mEndIndex = other.mEndIndex;
            merged = true;
        }
    }
    if (merged) {
        mRealigning = mRealigning || other.mRealigning;
        mSequence = qMax(mSequence, other.mSequence);
    }
    return merged;
}
