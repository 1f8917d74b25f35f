#pragma once

#include "base/application/ExperimentUID.h"

struct symbol;

// A measurement reference as the scanner found it, resolved by the driver's
// measurement lookup and consumed (deleted) by the node builder.
struct meassymref
{
    // The measurement; null when the reference names none.
    symbol* sym = nullptr;
    // The requested unit (a ZData::UnitType value), -1 for none.
    int32_t runIndex = -1;
    // The run's data set; the null set for none.
    ExperimentUID setId;
    // Owned copy of the reference text, only when sym is null.
    char* nameNode = nullptr;
};
