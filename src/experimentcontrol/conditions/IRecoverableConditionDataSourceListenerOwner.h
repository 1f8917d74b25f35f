#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZRecordingEnums.h"

// The owner of a recoverable listener: told when the deleted data source it
// watched is brought back by undo, with the settings the listener copied
// from the condition when the source went.
class IRecoverableConditionDataSourceListenerOwner
{
public:
    virtual ~IRecoverableConditionDataSourceListenerOwner() = default;
    virtual void OnConditionDataSourceRestored(const ExperimentUID& source, ZData::TriggerMode::Enum behavior,
        double threshold, bool keepPreData, double dataLength)
        = 0;
};
