#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/ZInterpolationMethod.h"

class ZDataInput;

// The interpolation formulas and point tests shared by the controller's
// answer at once, the worker's pass and interpolated time alignment. In
// every formula v is the requested x value, (x0, y0) the point before it and
// (x1, y1) the point after it. All members are static.
class ZInterpolationHelper
{
public:
    ZInterpolationHelper() = delete;

    // The tolerance of every comparison of requested values with x values.
    static constexpr double sEpsilon = ZData::MaxMeasurementEpsilon;

    // (v - x0) * ((y1 - y0) / (x1 - x0)) + y0, marked as interpolated. Two
    // points at the same x have no slope: the result is then y0, marked.
    static ZDataValue DoLinearInterpolation(const ZDataValue& v, const ZDataValue& x0, const ZDataValue& x1,
        const ZDataValue& y0, const ZDataValue& y1);
    // A copy of y1.
    static ZDataValue DoNextValueInterpolation(const ZDataValue& v, const ZDataValue& x0,
        const ZDataValue& x1, const ZDataValue& y0, const ZDataValue& y1);
    // A copy of y0.
    static ZDataValue DoPreviousValueInterpolation(const ZDataValue& v, const ZDataValue& x0,
        const ZDataValue& x1, const ZDataValue& y0, const ZDataValue& y1);
    // A copy of the y of the nearer point (by distance, whichever way the
    // segment runs); a tie goes to the previous point.
    static ZDataValue DoNearestPointInterpolation(const ZDataValue& v, const ZDataValue& x0,
        const ZDataValue& x1, const ZDataValue& y0, const ZDataValue& y1);
    // The formula of the method; an empty value for no method.
    static ZDataValue Interpolate(ZData::InterpolationMethod::Enum method, const ZDataValue& v,
        const ZDataValue& x0, const ZDataValue& x1, const ZDataValue& y0, const ZDataValue& y1);

    // The input's value at v for interpolated time alignment (main thread):
    // the straight line through the samples at or before and at or after v
    // (extrapolated from the first two rows before the first sample). The
    // search starts at the input's alignment index and leaves it at the row
    // used. A failed read is returned as it is, with an empty result.
    static ZData::DataError::Enum CalculateInterpolatedValueForAlignment(
        ZDataValue& result, ZDataInput* input, const ZDataValue& v);

    // Keeps the kind and the reference, preview, negative-root and excluded
    // bits, sets the interpolated mark (0x100) and clears every other bit.
    // Inline: interpolated alignment marks every row it makes.
    static void MarkAsInterpolated(ZDataValue& value)
    {
        value.SetFlags((value.GetFlags() & sKeptOnInterpolation) | sInterpolatedMark);
    }

    // A number that may take part in interpolation: not NaN, neither empty
    // nor imaginary, no invalid marks and not excluded.
    static bool IsUsablePoint(const ZDataValue& value);
    // A value that may be asked for: neither empty, NaN nor imaginary, and
    // free of the invalid marks (exclusion does not matter here).
    static bool IsValidRequestedValue(const ZDataValue& value);
    // Negative, 0 or positive; equal within sEpsilon. An imaginary value
    // compares as NaN (above everything, equal to nothing).
    static int Compare(const ZDataValue& a, const ZDataValue& b);

private:
    static constexpr quint32 sInterpolatedMark = 0x00000100u;
    static constexpr quint32 sKeptOnInterpolation = ZDataValue::KindMask | ZDataValue::Reference
        | ZDataValue::Preview | ZDataValue::NegativeRoot | ZDataValue::Excluded;
};
