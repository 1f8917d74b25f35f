#include "base/numeric/ZDoubleHelper.h"

#include <cmath>
#include <cstdint>

bool ZDoubleHelper::IsNan(double x)
{
    return std::isnan(x);
}

bool ZDoubleHelper::IsInfinite(double x)
{
    return std::fabs(x) == Infinity;
}

bool ZDoubleHelper::IsValid(double x)
{
    return !std::isnan(x) && !IsInfinite(x) && x != Max && x != -Max;
}

bool ZDoubleHelper::IsZero(double x, double tolerance)
{
    return std::fabs(0.0 - x) < tolerance;
}

bool ZDoubleHelper::Equals(double a, double b, double tolerance)
{
    return std::fabs(b - a) < tolerance;
}

int ZDoubleHelper::Compare(double a, double b, double tolerance)
{
    if (std::fabs(b - a) < tolerance)
        return 0;
    return a < b ? -1 : 1;
}

bool ZDoubleHelper::IsInteger(double x, double tolerance)
{
    // Floor and ceiling in floating point: sound for every magnitude, where a
    // round trip through a 32-bit integer would overflow beyond ±2^31.
    if (std::fabs(x - std::floor(x)) < tolerance)
        return true;
    return std::fabs(x - std::ceil(x)) < tolerance;
}

int ZDoubleHelper::GetNumberOfSignificantDigits(double x)
{
    const double magnitude = std::fabs(x);
    // A whole part of 16 or more digits leaves no decimal to count; checking
    // first also keeps NaN, infinity and huge values out of the integer
    // conversion below, where they would be undefined.
    if (!(magnitude < 1e15))
        return 0;

    const std::int64_t whole = static_cast<std::int64_t>(magnitude);
    const double fraction = magnitude - static_cast<double>(whole);

    int decimals = 15;
    for (std::int64_t rest = whole; rest > 0; rest /= 10)
        --decimals;

    std::int64_t digits = static_cast<std::int64_t>(fraction * std::pow(10.0, decimals) + 0.5);
    while (decimals >= 0 && digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    return decimals > 0 ? decimals : 0;
}

void ZDoubleHelper::TestUnusualFPBehavior() { }
