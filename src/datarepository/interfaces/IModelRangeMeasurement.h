#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZNullTypelist.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/IDataMeasurement.h"

namespace ZData {

// The data source behind a calculator expression that defines a range of
// values (from begin to end by an increment, in a number of steps, or
// every real value between two bounds). It holds at most one data set, the
// range, whose values are computed rather than stored.
class IModelRangeMeasurement : public IDataMeasurement, public ICommonCalculationSource
{
public:
    ~IModelRangeMeasurement() override = default;

    virtual void SetModelRange(double begin, double end, double increment) = 0;
    virtual void SetModelRange(double begin, double end, int steps) = 0;
    virtual void SetModelRangeBounds(double begin, double end) = 0;
    virtual void UseAllRealValues() = 0;
    // Reads the range again from the attached expression.
    virtual void UpdateModelRange() = 0;

    // Raised when the calculation expression is attached or attached again.
    ZEvent<IModelRangeMeasurement&, ZNullTypelist> ModelRangeChangedEvent;
};

} // namespace ZData
