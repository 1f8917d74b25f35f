#pragma once

#include "experimentcontrol/conditions/ZStartStopCondition.h"

// The condition that ends a recording.
class ZStopCondition : public ZStartStopCondition
{
public:
    ZStopCondition()
        : ZStartStopCondition(false)
    { }
};
