#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/api/IRepository.h"
#include "interface/api/HardwareCollections.h"

#include <QString>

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
        DeleteRunReason::Enum reason)
        = 0;
    // Brings back a recoverably deleted run: its parameters and data sets.
    virtual void RecoverDataRun(const ExperimentUID& run) = 0;
    // Deletes the run for good.
    virtual void DeleteDataRun(const ExperimentUID& run, DeleteRunReason::Enum reason) = 0;
    // Whether a sensor or video-analysis measurement (or a video source)
    // holds a data set for the run.
    virtual bool DoesRunDataSetExist(DataParameter::DataGroup::Enum group, unsigned int number) const = 0;
    // The same, but a measurement's set counts only when it holds values.
    virtual bool DoesRunDataExistInAnySet(
        DataParameter::DataGroup::Enum group, unsigned int number) const = 0;
    virtual void DeleteCalibrationDataRun(
        const ExperimentUID& run, bool recoverable, DeleteRunReason::Enum reason)
        = 0;
    virtual void RecoverCalibrationDataRun(const ExperimentUID& run) = 0;
    // Every data measurement's set with that identifier, for the groups whose
    // sets are deleted together (snapshots, predictions); others do nothing.
    virtual void DeleteDataSets(
        DataParameter::DataGroup::Enum group, const ExperimentUID& set, bool recoverable)
        = 0;
    virtual void RecoverDataSets(DataParameter::DataGroup::Enum group, const ExperimentUID& set) = 0;
    virtual void DeleteDataSets(DataParameter::DataGroup::Enum group, const ExperimentUID& set) = 0;

    // ---- Replay ----
    // The data timer's replay control, or null while there is no data timer.
    virtual IDataReplayControl* GetDataReplayControl() const = 0;
    // Connects every live data measurement to the run's data and the replay
    // control; ignored while a replay runs. The group is not used.
    virtual void StartDataReplay(DataParameter::DataGroup::Enum group, unsigned int run) = 0;
    virtual void StopDataReplay() = 0;

    // ---- Collecting run data ----
    // Creates the run's parameters (runs only), arms every source that
    // records runs and raises StartedRecordingData; ignored while collecting.
    // Sources get the stop time only in Continuous mode.
    virtual void StartCollectingRunData(DataParameter::DataGroup::Enum group, unsigned int number,
        const QString& name, RecordingMode::Enum mode, double countdown, bool countdownOn, double stopTime)
        = 0;
    // Carries on recording into an existing run (raised as resumed).
    virtual void ResumeCollectingRunData(unsigned int number) = 0;
    // PreStart only: the start condition fired at start; before seconds of
    // the data ahead of it stay. Switches to Continuous.
    virtual void StartKeepingCollectedData(double start, double before) = 0;
    // Keeps the current value of one measurement, or of every one for the
    // wild-card source: InvalidIndex without an index, InvalidValue for an
    // unknown source, else the measurement's code.
    virtual DataError::Enum KeepSample(const ZDataAddress& address, ZDataValue& value) = 0;
    // Stops every source and raises StoppedRecordingData when collecting;
    // in every case stamps the run's stop time and forgets the run.
    virtual void StopCollectingRunData() = 0;
    // Data logged inside a device, fetched for these sensors into a run.
    virtual void StartCollectingLoggedData(
        Drovek::SensorCollection& sensors, unsigned int number, const QString& name)
        = 0;
    virtual void StartCollectingRemoteLoggedData(
        Drovek::SensorCollection& sensors, unsigned int number, const QString& name)
        = 0;
    virtual void StopCollectingLoggedData() = 0;
    virtual void StopCollectingRemoteLoggedData() = 0;
    // A device records on its own; its data arrives later.
    virtual void StartCollectingRemoteRunData(DataParameter::DataGroup::Enum group, unsigned int number,
        const QString& name, RecordingMode::Enum mode)
        = 0;
    virtual void StopCollectingRemoteRunData() = 0;
    // A run without samples: its parameters and the parameter sources' sets.
    virtual void CreateRun(DataParameter::DataGroup::Enum group, unsigned int number, const QString& name)
        = 0;
    // Raise ManualSamplingTargetsChanged when the targets change.
    virtual void SetManualSamplingTarget(const ZDataAddress& address) = 0;
    virtual void SetManualSamplingTargets(const QVector<ZDataAddress>& targets) = 0;
    // The first target, or the empty address.
    virtual ZDataAddress GetManualSamplingTarget() = 0;
    // A sensor's sample period changed while the monitor run samples: every
    // sensor measurement's set being filled starts a new sample interval.
    virtual void NotifyMonitorRunSampleRateChanged(Drovek::ISensor* sensor, double period) = 0;
    virtual void SetRunStopTime(double stopTime) = 0;

    virtual ~IRepositoryRunControl() = default;
};

// The process-wide repository as its run face; call only while it exists.
inline IRepositoryRunControl* RepositoryRunControl()
{
    return dynamic_cast<IRepositoryRunControl*>(Repository());
}

} // namespace ZData
