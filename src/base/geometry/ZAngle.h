#pragma once

// An angle in degrees. A wrapping angle keeps every stored result within one
// turn: W(v) = fmod(v, 360), except that exactly 360 and -360 stay as they
// are, so values lie in (-360, 360) with the sign of v, plus the two full
// turns. A non-wrapping angle stores plain arithmetic.
class ZAngle
{
public:
    explicit ZAngle(bool wrap);
    ZAngle(double degrees, bool wrap);
    // The integer form wraps with the integer remainder.
    ZAngle(int degrees, bool wrap);
    ZAngle(const ZAngle& other) = default;

    // Copies the value only; this angle keeps its own wrap flag (and wraps
    // the value when its flag is set).
    ZAngle& operator=(const ZAngle& other);
    ZAngle& operator=(double degrees);
    ZAngle& operator=(int degrees);

    ZAngle& operator+=(const ZAngle& other);
    ZAngle& operator+=(double degrees);
    ZAngle& operator+=(int degrees);
    ZAngle& operator-=(const ZAngle& other);
    ZAngle& operator-=(double degrees);
    ZAngle& operator-=(int degrees);
    ZAngle& operator*=(double factor);
    ZAngle& operator*=(int factor);
    ZAngle& operator/=(double divisor);
    ZAngle& operator/=(int divisor);

    // W(v), plus 360 when negative: a value in [0, 360].
    static double Normalize2(double degrees);
    static float Normalize2(float degrees);
    static int Normalize2(int degrees);

    // A wrapping angle holding W(-W(v)); values within 2^-23 of zero become
    // exactly 0 first so that the result is never a negative zero.
    static ZAngle Negate(const ZAngle& angle);

    // A wrapping angle holding W(value).
    ZAngle GetNormalForm() const;
    // A wrapping angle in [0, 360) (an exact 360 stays 360).
    ZAngle GetSecondNormalForm() const;
    // 1 for [0, 90), 2 for [90, 180), 3 for [180, 270), 4 for [270, 360) of
    // the angle brought into [0, 360); 1 for exactly 360 and for NaN.
    int Quadrant() const;

    double Deg() const { return mValue; }
    double Rad() const;
    // Qt's table sine and cosine (qFastSin, qFastCos) of Rad().
    double Sin() const;
    double Cos() const;
    double Tan() const;

private:
    static double Wrap(double degrees);
    static int Wrap(int degrees);
    void Store(double degrees);

    double mValue = 0.0;
    bool mWrap = false;
};
