#pragma once

#include <QMetaType>

// A real on a slider from minimum to maximum; compared exactly.
class ZDoubleRangeType
{
public:
    bool operator==(const ZDoubleRangeType& other) const
    {
        return mMinimum == other.mMinimum && mMaximum == other.mMaximum && mValue == other.mValue;
    }
    bool operator!=(const ZDoubleRangeType& other) const { return !(*this == other); }
    // Meta-type ordering: by minimum.
    bool operator<(const ZDoubleRangeType& other) const { return mMinimum < other.mMinimum; }

    double mMinimum = 0.0;
    double mMaximum = 100.0;
    double mValue = 0.0;
};

Q_DECLARE_METATYPE(ZDoubleRangeType)
