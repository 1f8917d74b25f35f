#pragma once

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDuration.h"

namespace Conditions {

// The lengths of data a condition keeps before and after its trigger point.
// A default record holds 0 and 0 without a unit.
struct ConditionBuffers
{
    ConditionBuffers() = default;
    ConditionBuffers(const ZDuration& pre, const ZDuration& post)
        : mPreTrigger(pre)
        , mPostTrigger(post)
    { }

    // Equal when both lengths, in seconds where they convert, agree within
    // 2^-52; a NaN or imaginary length equals nothing.
    static bool LengthsEqual(const ZDuration& a, const ZDuration& b)
    {
        if (a.IsImaginary() || b.IsImaginary())
            return false;
        ZDuration first(a);
        ZDuration second(b);
        first.ConvertTo(ZData::UnitType::Seconds);
        second.ConvertTo(ZData::UnitType::Seconds);
        const double x = first.ToDouble();
        const double y = second.ToDouble();
        if (ZDoubleHelper::IsNan(x) || ZDoubleHelper::IsNan(y))
            return false;
        return ZDoubleHelper::Compare(x, y, ZDoubleHelper::DefaultTolerance) == 0;
    }

    friend bool operator==(const ConditionBuffers& a, const ConditionBuffers& b)
    {
        return LengthsEqual(a.mPreTrigger, b.mPreTrigger) && LengthsEqual(a.mPostTrigger, b.mPostTrigger);
    }
    friend bool operator!=(const ConditionBuffers& a, const ConditionBuffers& b) { return !(a == b); }

    ZDuration mPreTrigger { 0.0, ZData::UnitType::NoUnit };
    ZDuration mPostTrigger { 0.0, ZData::UnitType::NoUnit };
};

} // namespace Conditions
