#pragma once

#include "base/events/ZEventArgs.h"
#include "datacommon/values/ZDataValue.h"

namespace Conditions {

// What a condition's triggered event carries: the time at which the
// condition was met, in seconds, as a real value (NaN when the time of the
// passing value is unknown).
class ZConditionTriggeredEventArgs : public ZEventArgs
{
public:
    explicit ZConditionTriggeredEventArgs(double time)
        : mValue(time)
    { }

    const ZDataValue& GetValue() const { return mValue; }

private:
    ZDataValue mValue;
};

} // namespace Conditions
