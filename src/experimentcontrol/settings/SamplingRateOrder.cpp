#include "experimentcontrol/settings/SamplingRateOrder.h"

#include "base/numeric/ZDoubleHelper.h"

#include <algorithm>
#include <cmath>

namespace SamplingRateOrderNs {
// The relative tolerance of rate equality.
constexpr double Tolerance = 2.220446049250313e-16;
} // namespace SamplingRateOrderNs

double SamplingRateOrder::Seconds(const SamplingRate& rate)
{
    // An empty value holds the number 0, which must not read as a period.
    if (rate.IsEmpty() || rate.IsImaginary())
        return ZDoubleHelper::Nan;
    SamplingRate copy(rate);
    if (!copy.ConvertTo(ZData::UnitType::Seconds))
        return ZDoubleHelper::Nan;
    return copy.ToDouble();
}

bool SamplingRateOrder::IsSlower(const SamplingRate& a, const SamplingRate& b)
{
    return Seconds(a) > Seconds(b) && !Equal(a, b);
}

bool SamplingRateOrder::IsFaster(const SamplingRate& a, const SamplingRate& b)
{
    return Seconds(a) < Seconds(b) && !Equal(a, b);
}

bool SamplingRateOrder::AtLeastAsSlow(const SamplingRate& a, const SamplingRate& b)
{
    return Seconds(a) > Seconds(b) || Equal(a, b);
}

bool SamplingRateOrder::Equal(const SamplingRate& a, const SamplingRate& b)
{
    const double x = Seconds(a);
    const double y = Seconds(b);
    if (std::isnan(x) || std::isnan(y))
        return false;
    if (x == y)
        return true;
    return std::fabs(x - y) <= SamplingRateOrderNs::Tolerance * std::max(std::fabs(x), std::fabs(y));
}

SamplingRate SamplingRateOrder::FromPeriod(double seconds)
{
    const SamplingRate rate(seconds, ZData::UnitType::Seconds);
    if (Equal(rate, SamplingRate(1.0, ZData::UnitType::Seconds)))
        return SamplingRate(1.0, ZData::UnitType::Hertz);
    return rate;
}

SamplingRate SamplingRateOrder::InUnit(const SamplingRate& rate, ZData::UnitType::Enum unit)
{
    SamplingRate copy(rate);
    if (copy.ConvertTo(unit))
        return copy;
    SamplingRate viaSeconds(rate);
    if (viaSeconds.ConvertTo(ZData::UnitType::Seconds) && viaSeconds.ConvertTo(unit))
        return viaSeconds;
    return rate;
}
