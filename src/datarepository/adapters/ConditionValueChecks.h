#pragma once

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/values/ZDataValue.h"

#include <cmath>

// What the adapters that watch values for a condition (the soft trigger and
// the condition tester) agree on: which values a condition may see, and
// which time a passing value fires it with.
namespace ConditionValueChecks {

// Excluded points, NaN, empty and imaginary values and values carrying any
// of the invalid marks are passed over.
inline bool IsTestable(const ZDataValue& value)
{
    if (value.GetFlags() & ZDataValue::Excluded)
        return false;
    if (value.GetFlags() & ZDataValue::InvalidMarks)
        return false;
    if (value.IsEmpty() || value.IsImaginary())
        return false;
    return !std::isnan(value.GetNumber());
}

// The number of the passing value's independent value. An imaginary value
// has no usable time, and neither has an empty one (its read failed): both
// fire with NaN rather than with a made-up time of 0.
inline double TriggerTime(const ZDataValue& independent)
{
    if (independent.IsEmpty() || independent.IsImaginary())
        return ZDoubleHelper::Nan;
    return independent.GetNumber();
}

} // namespace ConditionValueChecks
