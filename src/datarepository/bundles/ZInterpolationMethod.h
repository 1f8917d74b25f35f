#pragma once

namespace ZData {

// How a y value is taken between two samples of an interpolation request.
// None is no method: a request with it is refused as an invalid value.
struct InterpolationMethod
{
    enum Enum : int { None = 0, Linear = 1, NextValue = 2, PreviousValue = 3, NearestPoint = 4 };

    static constexpr bool IsValid(Enum method) { return method >= Linear && method <= NearestPoint; }
};

} // namespace ZData
