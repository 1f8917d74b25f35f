#pragma once

#include "datacommon/enums/ZDataConstants.h"

class ZDataSet;

namespace ZData {
class IDataBundlenD;
} // namespace ZData

// Told by a calculation thread, on the owner's thread, after a finished work
// order has been written into its data set.
class ICalculationThreadOwner
{
public:
    virtual ~ICalculationThreadOwner() = default;

    // Answering true tells the thread never to call again.
    virtual bool OnWorkOrderCompleted(
        ZData::IDataBundlenD* bundle, ZDataSet* set, ZData::ZDataIndex start, ZData::ZDataIndex end)
        = 0;
};
