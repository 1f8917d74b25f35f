#pragma once

#include "experimentcontrol/conditions/ZCondition.h"

// The common base of the display triggers: the manager a display holds and
// the software or hardware trigger that carries it out. It adds nothing to
// the condition; it names the family.
class ZTrigger : public ZCondition
{
public:
    using ZCondition::ZCondition;
};
