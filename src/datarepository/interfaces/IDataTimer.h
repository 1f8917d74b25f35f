#pragma once

#include "datacommon/values/ZDataValue.h"
#include "datarepository/interfaces/IDataMeasurement.h"

namespace ZData {

// The experiment clock: a hidden time measurement with one data set whose
// values are the time of the run being recorded, monitored or replayed.
class IDataTimer : public IDataMeasurement
{
public:
    ~IDataTimer() override = default;

    virtual ZDataValue GetCurrentTimeValue() const = 0;
    virtual void Reset() = 0;
    // True: a collection start does not look for a hardware time source.
    virtual void SetSkipDataProviderSearch(bool skip) = 0;
    virtual bool GetSkipDataProviderSearch() const = 0;
};

} // namespace ZData
