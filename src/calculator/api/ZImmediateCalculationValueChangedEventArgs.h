#pragma once

#include "base/events/ZEventArgs.h"
#include "datacommon/values/ZDataValue.h"

// An immediate (constant-valued) calculation was evaluated again: its value
// before and after. The immediate-calculation data source takes the new one.
class ZImmediateCalculationValueChangedEventArgs : public ZEventArgs
{
public:
    ZImmediateCalculationValueChangedEventArgs(const ZDataValue& previousValue, const ZDataValue& newValue)
        : mPreviousValue(previousValue)
        , mNewValue(newValue)
    { }
    ~ZImmediateCalculationValueChangedEventArgs() override = default;

    ZDataValue mPreviousValue;
    ZDataValue mNewValue;
};
