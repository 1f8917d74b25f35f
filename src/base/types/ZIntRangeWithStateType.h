#pragma once

#include <QMetaType>

// An integer on a slider from minimum to maximum, shown with an on/off switch
// (the state).
class ZIntRangeWithStateType
{
public:
    bool operator==(const ZIntRangeWithStateType& other) const
    {
        return mMinimum == other.mMinimum && mMaximum == other.mMaximum && mValue == other.mValue
            && mState == other.mState;
    }
    bool operator!=(const ZIntRangeWithStateType& other) const { return !(*this == other); }
    // Meta-type ordering: by minimum.
    bool operator<(const ZIntRangeWithStateType& other) const { return mMinimum < other.mMinimum; }

    int mMinimum = 0;
    int mMaximum = 100;
    int mValue = 0;
    bool mState = false;
};

Q_DECLARE_METATYPE(ZIntRangeWithStateType)
