#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZNullTypelist.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"

namespace ZData {

// A single-value source whose value comes from a calculator expression that
// evaluates at once (a calculated constant). Nobody sets the value from
// outside; the expression announces each new value.
class IImmediateCalculation : public ISingleValueDataSource, public ICommonCalculationSource
{
public:
    ~IImmediateCalculation() override = default;

    // The calculator's notice that the expression's inputs changed.
    virtual void NotifyDepenciesChanged() = 0;

    // The expression was attached, replaced or detached.
    ZEvent<IImmediateCalculation&, ZNullTypelist> ImmediateCalculationChangedEvent;
};

} // namespace ZData
