#pragma once

#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/SamplingRate.h"

// The order of sampling rates: rates are compared by their periods in
// seconds, whatever units they are held in. A slower rate has the longer
// period; two rates are equal when their periods agree within a relative
// 2^-52. An empty rate, or one whose unit has no period, reads as NaN, so
// every ordering test with it is false.
namespace SamplingRateOrder {

// The period in seconds, or NaN.
double Seconds(const SamplingRate& rate);

bool IsSlower(const SamplingRate& a, const SamplingRate& b);
bool IsFaster(const SamplingRate& a, const SamplingRate& b);
// a's period is at least b's.
bool AtLeastAsSlow(const SamplingRate& a, const SamplingRate& b);
bool Equal(const SamplingRate& a, const SamplingRate& b);

// A period in seconds as a rate; a period of exactly one second is 1 hertz.
SamplingRate FromPeriod(double seconds);
// A copy in the unit, directly or by way of seconds; unchanged when neither
// conversion exists.
SamplingRate InUnit(const SamplingRate& rate, ZData::UnitType::Enum unit);

} // namespace SamplingRateOrder
