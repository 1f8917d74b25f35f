#pragma once

#include "datarepository/interfaces/IDataParameterControl.h"

// What a parameter group reports to the object that owns it (the data
// parameter manager). The group calls these synchronously; a delayed
// value-changed report is queued by the owner and delivered later.
class IGroupParameterOwner
{
public:
    virtual ~IGroupParameterOwner() = default;
    virtual void RaiseDataGroupParameterValueChangedEvent(
        ZData::ZDataParameterValueChangedEventArgs args, bool delay)
        = 0;
    virtual void RaiseDataGroupParameterAddedEvent(ZData::ZDataGroupParameterEventArgs args) = 0;
};
