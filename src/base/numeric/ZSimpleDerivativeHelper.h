#pragma once

#include "base/numeric/ZDerivativeCalculator.h"

// Velocities of a moving point: one running derivative of x against time and
// one of y against time, fed together.
class ZSimpleDerivativeHelper
{
public:
    ZSimpleDerivativeHelper() = default;
    ZSimpleDerivativeHelper(int span, bool forceAlignment, bool prefill);

    void SetDerivativeSpan(int span);
    void SetForceAlignment(bool force);
    void Reset();

    // Feeds (t, x) to the first and (t, y) to the second calculator, each
    // value held to the finite doubles; true only when both produced a point.
    bool CalculateDerivative(double t, double x, double y, ZPointEx<double>& outX, ZPointEx<double>& outY);

private:
    ZDerivativeCalculator mX;
    ZDerivativeCalculator mY;
};
