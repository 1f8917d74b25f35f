#include "base/numeric/ZSimpleDerivativeHelper.h"

#include <algorithm>
#include <limits>

namespace ZSimpleDerivativeHelperNs {

double LimitToFinite(double value)
{
    const double largest = std::numeric_limits<double>::max();
    return std::clamp(value, -largest, largest);
}

} // namespace ZSimpleDerivativeHelperNs

ZSimpleDerivativeHelper::ZSimpleDerivativeHelper(int span, bool forceAlignment, bool prefill)
{
    for (ZDerivativeCalculator* calculator : { &mX, &mY }) {
        calculator->SetDerivativeSpan(span);
        calculator->SetForceAlignment(forceAlignment);
        calculator->SetEnablePrefill(prefill);
    }
}

void ZSimpleDerivativeHelper::SetDerivativeSpan(int span)
{
    mX.SetDerivativeSpan(span);
    mY.SetDerivativeSpan(span);
}

void ZSimpleDerivativeHelper::SetForceAlignment(bool force)
{
    mX.SetForceAlignment(force);
    mY.SetForceAlignment(force);
}

void ZSimpleDerivativeHelper::Reset()
{
    mX.Reset();
    mY.Reset();
}

bool ZSimpleDerivativeHelper::CalculateDerivative(
    double t, double x, double y, ZPointEx<double>& outX, ZPointEx<double>& outY)
{
    const double time = ZSimpleDerivativeHelperNs::LimitToFinite(t);
    const bool producedX
        = mX.CalculateDerivative(ZPointEx<double>(time, ZSimpleDerivativeHelperNs::LimitToFinite(x)), outX);
    const bool producedY
        = mY.CalculateDerivative(ZPointEx<double>(time, ZSimpleDerivativeHelperNs::LimitToFinite(y)), outY);
    return producedX && producedY;
}
