#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"

#include <QList>

namespace ZData {

class IDataMeasurement;
class ITrialInfo;
class TrialEventArgs;

// A data source whose data follow trials: one entry per trial, reached by
// the trial's EUID, and events as trials and their runs come and go.
class ITrialMeasurement
{
public:
    virtual ~ITrialMeasurement() = default;

    // The source itself, as a data measurement.
    virtual IDataMeasurement* GetCorrespondingDataMeasurement() const = 0;
    // The entry of a trial, or null.
    virtual ITrialInfo* GetTrialInfo(const ExperimentUID& trial) const = 0;
    virtual void GetTrialList(QList<ITrialInfo*>& trials) const = 0;

    ZEvent<ITrialMeasurement&, TrialEventArgs&> TrialAddedEvent;
    ZEvent<ITrialMeasurement&, TrialEventArgs&> PreTrialDeletedEvent;
    // Removed for undo or for good.
    ZEvent<ITrialMeasurement&, TrialEventArgs&> TrialDeletedEvent;
    ZEvent<ITrialMeasurement&, TrialEventArgs&> TrialUndeletedEvent;
    ZEvent<ITrialMeasurement&, TrialEventArgs&> TrialRunAddedEvent;
    ZEvent<ITrialMeasurement&, TrialEventArgs&> TrialRunDeletedEvent;
};

} // namespace ZData
