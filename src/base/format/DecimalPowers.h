#pragma once

#include <cmath>

// Powers of ten for the number formatter and parser. Up to 10^22 every power
// is exact in a double, so scaling by them rounds once; beyond, std::pow.
namespace DecimalPowers {

inline double Exact(int n)
{
    static constexpr double table[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    return table[n];
}

constexpr int kExactLimit = 22;

// x × 10^n, dividing by an exact power for negative n.
inline double Scale(double x, int n)
{
    if (n >= 0 && n <= kExactLimit)
        return x * Exact(n);
    if (n < 0 && n >= -kExactLimit)
        return x / Exact(-n);
    if (n < -300) // keep the power itself representable
        return Scale(x / 1e300, n + 300);
    return x * std::pow(10.0, n);
}

// 0.5 × 10^n: half a unit at the digit of place value 10^n.
inline double HalfUnit(int n)
{
    return Scale(0.5, n);
}

} // namespace DecimalPowers
