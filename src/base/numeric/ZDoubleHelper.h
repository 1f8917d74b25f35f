#pragma once

#include <limits>

// Tests on doubles used throughout the program: NaN, infinity, usable values
// and comparisons with a tolerance. The largest finite double and its
// negative mark a field that holds no value, so IsValid rejects them.
// All members are static; the class has no instances.
class ZDoubleHelper
{
public:
    ZDoubleHelper() = delete;

    static constexpr double Infinity = std::numeric_limits<double>::infinity();
    // The default quiet NaN: sign clear, exponent all ones, top fraction bit set.
    static constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
    // The largest finite double; ±Max marks a missing value.
    static constexpr double Max = std::numeric_limits<double>::max();
    // The smallest positive normal double.
    static constexpr double Min = std::numeric_limits<double>::min();
    // The tolerance of the comparisons when the caller gives none.
    static constexpr double DefaultTolerance = std::numeric_limits<double>::epsilon();

    static bool IsNan(double x);
    static bool IsInfinite(double x);
    static bool IsValid(double x);

    // The comparisons are strict: a difference equal to the tolerance is not
    // within it, and a NaN operand is never within it.
    static bool IsZero(double x, double tolerance = DefaultTolerance);
    static bool Equals(double a, double b, double tolerance = DefaultTolerance);
    // 0 when within the tolerance, else -1 when a < b, else 1 (also for NaN).
    static int Compare(double a, double b, double tolerance = DefaultTolerance);
    // True when x lies within the tolerance of its floor or its ceiling.
    static bool IsInteger(double x, double tolerance = DefaultTolerance);

    // The number of decimals the fraction of x needs (at most 15 in total
    // with the integer digits); 0 for whole numbers, NaN and infinity.
    static int GetNumberOfSignificantDigits(double x);

    static void TestUnusualFPBehavior();
};
