#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataEnums.h"
#include "datarepository/api/IRepository.h"

namespace ZData {

class IDataReplayControl;

// The repository's run operations: deleting and recovering runs and whole
// groups of data sets, and replaying a recorded run. A run is a row of the
// run-parameter table plus one data set, with the run's identifier, in every
// source that follows runs. Main thread only.
class IRepositoryRunControl
{
public:
    // ---- Deleting runs and data sets ----
    // The run with that number (the group is not used to find it).
    virtual void DeleteDataRun(DataParameter::DataGroup::Enum group, unsigned int number, bool recoverable,
        DeleteRunReason::Enum reason) = 0;
    // Brings back a recoverably deleted run: its parameters and data sets.
    virtual void RecoverDataRun(const ExperimentUID& run) = 0;
    // Deletes the run for good.
    virtual void DeleteDataRun(const ExperimentUID& run, DeleteRunReason::Enum reason) = 0;
    // Whether a sensor or video-analysis measurement (or a video source)
    // holds a data set for the run.
    virtual bool DoesRunDataSetExist(DataParameter::DataGroup::Enum group, unsigned int number) const = 0;
    // The same, but a measurement's set counts only when it holds values.
    virtual bool DoesRunDataExistInAnySet(DataParameter::DataGroup::Enum group, unsigned int number) const = 0;
    virtual void DeleteCalibrationDataRun(const ExperimentUID& run, bool recoverable, DeleteRunReason::Enum reason) = 0;
    virtual void RecoverCalibrationDataRun(const ExperimentUID& run) = 0;
    // Every data measurement's set with that identifier, for the groups whose
    // sets are deleted together (snapshots, predictions); others do nothing.
    virtual void DeleteDataSets(DataParameter::DataGroup::Enum group, const ExperimentUID& set, bool recoverable) = 0;
    virtual void RecoverDataSets(DataParameter::DataGroup::Enum group, const ExperimentUID& set) = 0;
    virtual void DeleteDataSets(DataParameter::DataGroup::Enum group, const ExperimentUID& set) = 0;

    // ---- Replay ----
    // The data timer's replay control, or null while there is no data timer.
    virtual IDataReplayControl* GetDataReplayControl() const = 0;
    // Connects every live data measurement to the run's data and the replay
    // control; ignored while a replay runs. The group is not used.
    virtual void StartDataReplay(DataParameter::DataGroup::Enum group, unsigned int run) = 0;
    virtual void StopDataReplay() = 0;

    virtual ~IRepositoryRunControl() = default;
};

// The process-wide repository as its run face; call only while it exists.
inline IRepositoryRunControl* RepositoryRunControl()
{
    return dynamic_cast<IRepositoryRunControl*>(Repository());
}

} // namespace ZData
