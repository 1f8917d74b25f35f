#pragma once

// A point of two values, x then y: for sampled data the time in seconds and
// the value. Copied by value; arrays of it are handed between measurement,
// queue and derivative code, so it holds nothing but the two values.
template<typename T> class ZPointEx
{
public:
    constexpr ZPointEx() = default;
    constexpr ZPointEx(T x, T y)
        : mX(x)
        , mY(y)
    { }

    constexpr T x() const { return mX; }
    constexpr T y() const { return mY; }
    void setX(T x) { mX = x; }
    void setY(T y) { mY = y; }

    constexpr bool operator==(const ZPointEx& other) const { return mX == other.mX && mY == other.mY; }
    constexpr bool operator!=(const ZPointEx& other) const { return !(*this == other); }

private:
    T mX = T();
    T mY = T();
};
