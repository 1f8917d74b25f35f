#pragma once

#include "experimentcontrol/conditions/ZStartStopCondition.h"

// The condition that starts a recording.
class ZStartCondition : public ZStartStopCondition
{
public:
    ZStartCondition()
        : ZStartStopCondition(true)
    { }
};
