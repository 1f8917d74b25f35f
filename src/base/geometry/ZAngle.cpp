#include "base/geometry/ZAngle.h"

#include <QtMath>

#include <cmath>

ZAngle::ZAngle(bool wrap)
    : mWrap(wrap)
{ }

ZAngle::ZAngle(double degrees, bool wrap)
    : mWrap(wrap)
{
    Store(degrees);
}

ZAngle::ZAngle(int degrees, bool wrap)
    : mValue(wrap ? Wrap(degrees) : degrees)
    , mWrap(wrap)
{ }

double ZAngle::Wrap(double degrees)
{
    if (degrees == 360.0 || degrees == -360.0)
        return degrees;
    return std::fmod(degrees, 360.0);
}

int ZAngle::Wrap(int degrees)
{
    if (degrees == 360 || degrees == -360)
        return degrees;
    return degrees % 360;
}

void ZAngle::Store(double degrees)
{
    mValue = mWrap ? Wrap(degrees) : degrees;
}

ZAngle& ZAngle::operator=(const ZAngle& other)
{
    Store(other.mValue);
    return *this;
}

ZAngle& ZAngle::operator=(double degrees)
{
    Store(degrees);
    return *this;
}

ZAngle& ZAngle::operator=(int degrees)
{
    mValue = mWrap ? Wrap(degrees) : degrees;
    return *this;
}

ZAngle& ZAngle::operator+=(const ZAngle& other)
{
    Store(mValue + other.mValue);
    return *this;
}

ZAngle& ZAngle::operator+=(double degrees)
{
    Store(mValue + degrees);
    return *this;
}

ZAngle& ZAngle::operator+=(int degrees)
{
    Store(mValue + degrees);
    return *this;
}

ZAngle& ZAngle::operator-=(const ZAngle& other)
{
    Store(mValue - other.mValue);
    return *this;
}

ZAngle& ZAngle::operator-=(double degrees)
{
    Store(mValue - degrees);
    return *this;
}

ZAngle& ZAngle::operator-=(int degrees)
{
    Store(mValue - degrees);
    return *this;
}

ZAngle& ZAngle::operator*=(double factor)
{
    Store(mValue * factor);
    return *this;
}

ZAngle& ZAngle::operator*=(int factor)
{
    Store(mValue * factor);
    return *this;
}

ZAngle& ZAngle::operator/=(double divisor)
{
    Store(mValue / divisor);
    return *this;
}

ZAngle& ZAngle::operator/=(int divisor)
{
    Store(mValue / divisor);
    return *this;
}

double ZAngle::Normalize2(double degrees)
{
    const double wrapped = Wrap(degrees);
    return wrapped < 0.0 ? wrapped + 360.0 : wrapped;
}

float ZAngle::Normalize2(float degrees)
{
    if (degrees == 360.0f || degrees == -360.0f)
        return degrees < 0.0f ? 0.0f : degrees;
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

int ZAngle::Normalize2(int degrees)
{
    const int wrapped = Wrap(degrees);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

ZAngle ZAngle::Negate(const ZAngle& angle)
{
    double value = Wrap(angle.mValue);
    if (std::fabs(value) <= 1.0 / 8388608.0) // 2^-23
        value = 0.0;
    return ZAngle(value == 0.0 ? 0.0 : -value, true);
}

ZAngle ZAngle::GetNormalForm() const
{
    return ZAngle(mValue, true);
}

ZAngle ZAngle::GetSecondNormalForm() const
{
    double value = Wrap(mValue);
    if (value < 0.0)
        value += 360.0;
    return ZAngle(value, true);
}

int ZAngle::Quadrant() const
{
    double value = Wrap(mValue);
    if (value < 0.0)
        value = Wrap(value + 360.0);
    if (value >= 0.0 && value < 90.0)
        return 1;
    if (value >= 90.0 && value < 180.0)
        return 2;
    if (value >= 180.0 && value < 270.0)
        return 3;
    if (value >= 270.0 && value < 360.0)
        return 4;
    return 1;
}

double ZAngle::Rad() const
{
    return mValue * 0.017453292519943295;
}

double ZAngle::Sin() const
{
    return qFastSin(Rad());
}

double ZAngle::Cos() const
{
    return qFastCos(Rad());
}

double ZAngle::Tan() const
{
    return std::tan(Rad());
}
