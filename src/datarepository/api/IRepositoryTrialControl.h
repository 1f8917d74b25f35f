#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datarepository/api/IRepository.h"

#include <QString>

namespace ZData {

// A trial was added, deleted, recovered or made current.
class TrialEventArgs : public ZEventArgs
{
public:
    TrialEventArgs(const ExperimentUID& trialID, unsigned int trialNumber, void* reserved, bool recoverable)
        : mTrialID(trialID)
        , mTrialNumber(trialNumber)
        , mReserved(reserved)
        , mRecoverable(recoverable)
    { }
    ExperimentUID mTrialID;
    unsigned int mTrialNumber;
    void* mReserved; // always null
    bool mRecoverable; // meaningful for the two deletion events
};

// A run now belongs to another trial.
class ZRunMovedToTrialEventArgs : public ZEventArgs
{
public:
    ZRunMovedToTrialEventArgs(
        unsigned int runNumber, unsigned int previousTrialNumber, unsigned int newTrialNumber)
        : mRunNumber(runNumber)
        , mPreviousTrialNumber(previousTrialNumber)
        , mNewTrialNumber(newTrialNumber)
    { }
    unsigned int mRunNumber;
    unsigned int mPreviousTrialNumber;
    unsigned int mNewTrialNumber;
};

// The repository's trial operations. Trials are rows of the trial-parameter
// table; the repository keeps only the current trial and keeps the table and
// the rest of the program in step through these events, each raised with the
// repository as sender and only when it has subscribers. Main thread only.
class IRepositoryTrialControl
{
public:
    // The new trial's identifier, or NullUniqueGroupID when the number is taken.
    virtual ExperimentUID AddTrial(unsigned int number, const QString& name) = 0;
    // Deletes the trial's parameter set; its runs stay as they are.
    virtual void DeleteTrial(unsigned int number, bool recoverable) = 0;
    virtual void RecoverTrial(const ExperimentUID& trial) = 0;
    // Drops a deleted (or live) trial for good; no event.
    virtual void PermanentlyDeleteTrial(const ExperimentUID& trial) = 0;
    virtual bool DoesTrialExist(unsigned int number) const = 0;
    // The trial that new runs join; an unknown number changes nothing.
    virtual void SetCurrentTrial(unsigned int number) = 0;
    // The current trial's number; 0 when there is none.
    virtual unsigned int GetCurrentTrial() const = 0;
    // 0, or the parameter manager's code: 6 unknown trial, 3 already in
    // that trial, 5 unknown run.
    virtual int MoveRunToTrial(unsigned int run, unsigned int trial) = 0;

    virtual ~IRepositoryTrialControl() = default;

    ZEvent<IRepository&, TrialEventArgs&> TrialAdded;
    ZEvent<IRepository&, TrialEventArgs&> PreTrialDeleted;
    ZEvent<IRepository&, TrialEventArgs&> TrialDeleted;
    ZEvent<IRepository&, TrialEventArgs&> TrialUndeleted;
    ZEvent<IRepository&, TrialEventArgs&> CurrentTrialChanged;
    ZEvent<IRepository&, ZRunMovedToTrialEventArgs&> RunMovedToTrial;
};

// The process-wide repository as its trial face; call only while it exists.
inline IRepositoryTrialControl* RepositoryTrialControl()
{
    return dynamic_cast<IRepositoryTrialControl*>(Repository());
}

} // namespace ZData
