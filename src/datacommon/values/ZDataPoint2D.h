#pragma once

#include "datacommon/values/ZDataValue.h"

// A point of two data values, x then y, copied as a whole: what the
// calculator's transforms take in and hand out for one row.
class ZDataPoint2D
{
public:
    ZDataPoint2D() = default;
    ZDataPoint2D(const ZDataValue& xValue, const ZDataValue& yValue)
        : x(xValue)
        , y(yValue)
    { }

    ZDataValue x;
    ZDataValue y;
};
