#pragma once

#include <QMetaType>

// Two integer limits edited as the sub-values "Lower" and "Upper" (for
// instance the exponents at which a display turns to scientific notation).
class ZIntMinMaxType
{
public:
    bool operator==(const ZIntMinMaxType& other) const
    {
        return mLower == other.mLower && mUpper == other.mUpper;
    }
    bool operator!=(const ZIntMinMaxType& other) const { return !(*this == other); }
    // Meta-type ordering: by the lower limit.
    bool operator<(const ZIntMinMaxType& other) const { return mLower < other.mLower; }

    int mLower = 0;
    int mUpper = 100;
};

Q_DECLARE_METATYPE(ZIntMinMaxType)
