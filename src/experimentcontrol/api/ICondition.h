#pragma once

#include "base/events/ZEvent.h"

class ZDataValue;

namespace Conditions {

class ZConditionTriggeredEventArgs;

// A trigger or start/stop condition of the experiment engine, as the data
// adapters that watch values for it see it: a value test, the switch that
// says whether the condition takes part, and the firing with the time of
// the passing value. The engine owns its conditions; adapters keep a
// reference and never delete one.
class ICondition
{
public:
    ICondition() = default;
    virtual ~ICondition() = default;
    ICondition(const ICondition&) = delete;
    ICondition& operator=(const ICondition&) = delete;

    // Whether the condition takes part in the recording or display.
    virtual bool GetActive() const = 0;
    // Whether the value meets the condition. Not const: edge tests remember
    // the value they saw last.
    virtual bool Test(const ZDataValue& value) = 0;
    // Raises Triggered with the time (seconds; NaN when not known).
    virtual void Trigger(double time) = 0;

    ZEvent<ICondition&, ZConditionTriggeredEventArgs&> Triggered;
};

} // namespace Conditions
