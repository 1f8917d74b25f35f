#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datarepository/interfaces/IDataInfo.h"

#include <QString>

namespace ZData {

class ITrialMeasurement;

// A trial was renamed to mNewName.
class ZTrialNameChangedEventArgs : public ZEventArgs
{
public:
    explicit ZTrialNameChangedEventArgs(const QString& name)
        : mNewName(name)
    { }
    QString mNewName;
};

// A data set that stands for one trial of a trial measurement.
class ITrialInfo : public IDataInfo
{
public:
    // The measurement that holds the trial, or null.
    virtual ITrialMeasurement* GetTrialMeasurement() = 0;
    // Whether the run belongs to this trial.
    virtual bool ContainsRun(unsigned int runNumber) = 0;
    // Whether the trial has a value that is not empty.
    virtual bool HasValidValue() = 0;

    ZEvent<ITrialInfo&, ZTrialNameChangedEventArgs&> TrialNameChanged;
    ZEvent<ITrialInfo&, ZDataSymbolChangedEventArgs&> TrialSymbolChanged;
};

} // namespace ZData
