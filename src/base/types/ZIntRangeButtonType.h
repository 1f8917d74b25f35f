#pragma once

#include <QMetaType>

// An integer shown on a slider from minimum to maximum. The publisher keeps
// the value within the limits.
class ZIntRangeButtonType
{
public:
    bool operator==(const ZIntRangeButtonType& other) const
    {
        return mMinimum == other.mMinimum && mMaximum == other.mMaximum && mValue == other.mValue;
    }
    bool operator!=(const ZIntRangeButtonType& other) const { return !(*this == other); }
    // Meta-type ordering: by value.
    bool operator<(const ZIntRangeButtonType& other) const { return mValue < other.mValue; }

    int mMinimum = 0;
    int mMaximum = 100;
    int mValue = 0;
};

// The same value edited with a slider and a text; a type of its own for the
// property editors.
class ZIntRangeSliderType : public ZIntRangeButtonType
{
};

Q_DECLARE_METATYPE(ZIntRangeButtonType)
Q_DECLARE_METATYPE(ZIntRangeSliderType)
