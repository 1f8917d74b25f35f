#include "datarepository/repository/ZDataRepository.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/video/ZVideoDataSource.h"
#include "datarepository/video/ZVideoSnapshotDataSource.h"

#include <QVariant>

// ---- Trials, and deletion of runs and data sets ----

namespace ZDataRepositoryTrialsNs {

// The source as a live data measurement of the repository, or null.
ZDataMeasurement* LiveDataMeasurement(ZDataSource* source)
{
    if (!source || source->IsDeleted()
        || !ZDataRepository::IsRepositoryDataMeasurement(source->GetDataSourceType()))
        return nullptr;
    return dynamic_cast<ZDataMeasurement*>(source);
}

// The trial's number, or 0 when the table cannot give it.
unsigned int TrialNumberOf(const ZDataParameterManager* parameters, const ExperimentUID& trial)
{
    QVariant value;
    if (!parameters || trial == ZData::NullUniqueGroupID
        || parameters->_GetTrialParameterValue(value, trial, ZData::DataParameter::TrialNumber) != 0)
        return 0;
    return value.toUInt();
}

} // namespace ZDataRepositoryTrialsNs

// ---- Trial control ----

ExperimentUID ZDataRepository::AddTrial(unsigned int number, const QString& name)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters || DoesTrialExist(number))
        return ZData::NullUniqueGroupID;
    const ExperimentUID trial = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    // The highest trial before this one lends the new trial its user values.
    const unsigned int highest = parameters->GetMaxAvailableTrialNumber();
    parameters->CreateTrialParameterSet(trial);
    QVariant numberValue(number);
    parameters->_SetTrialParameterValue(trial, ZData::DataParameter::TrialNumber, numberValue, true, false);
    QVariant nameValue(name);
    parameters->_SetTrialParameterValue(trial, ZData::DataParameter::TrialName, nameValue, true, false);
    if (number != highest)
        parameters->CopyUserTrialParameterValues(number, highest);
    if (TrialAdded.HasDelegates()) {
        ZData::TrialEventArgs args(trial, number, nullptr, false);
        TrialAdded.Fire(*this, args);
    }
    return trial;
}

void ZDataRepository::DeleteTrial(unsigned int number, bool recoverable)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters)
        return;
    const ExperimentUID trial = parameters->GetTrialID(number);
    if (trial == ZData::NullUniqueGroupID)
        return;
    // The trial's runs are the caller's business: it deletes or moves them.
    if (PreTrialDeleted.HasDelegates()) {
        ZData::TrialEventArgs args(trial, number, nullptr, recoverable);
        PreTrialDeleted.Fire(*this, args);
    }
    parameters->DeleteTrialParameterSet(trial, recoverable);
    if (TrialDeleted.HasDelegates()) {
        ZData::TrialEventArgs args(trial, number, nullptr, recoverable);
        TrialDeleted.Fire(*this, args);
    }
}

void ZDataRepository::RecoverTrial(const ExperimentUID& trial)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters || trial == ZData::NullUniqueGroupID)
        return;
    parameters->RecoverTrialParameterSet(trial);
    if (TrialUndeleted.HasDelegates()) {
        ZData::TrialEventArgs args(
            trial, ZDataRepositoryTrialsNs::TrialNumberOf(parameters, trial), nullptr, false);
        TrialUndeleted.Fire(*this, args);
    }
}

void ZDataRepository::PermanentlyDeleteTrial(const ExperimentUID& trial)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (parameters && trial != ZData::NullUniqueGroupID)
        parameters->DeleteTrialParameterSet(trial, false);
}

bool ZDataRepository::DoesTrialExist(unsigned int number) const
{
    const ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    return parameters && parameters->GetTrialID(number) != ZData::NullUniqueGroupID;
}

void ZDataRepository::SetCurrentTrial(unsigned int number)
{
    const ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    const ExperimentUID trial = parameters ? parameters->GetTrialID(number) : ZData::NullUniqueGroupID;
    if (trial == ZData::NullUniqueGroupID)
        return;
    d->runs.mCurrentTrialID = trial;
    // Announced again when the trial was current already.
    if (CurrentTrialChanged.HasDelegates()) {
        ZData::TrialEventArgs args(trial, number, nullptr, false);
        CurrentTrialChanged.Fire(*this, args);
    }
}

unsigned int ZDataRepository::GetCurrentTrial() const
{
    return ZDataRepositoryTrialsNs::TrialNumberOf(ZDataParameterManager::Instance(), d->runs.mCurrentTrialID);
}

int ZDataRepository::MoveRunToTrial(unsigned int run, unsigned int trial)
{
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters)
        return ZData::DataError::ValueNotFound;
    unsigned int previous = 0;
    const unsigned int result = parameters->ReassignRunToTrial(run, trial, previous);
    if (result != 0)
        return int(result);
    if (RunMovedToTrial.HasDelegates()) {
        ZData::ZRunMovedToTrialEventArgs args(run, previous, trial);
        RunMovedToTrial.Fire(*this, args);
    }
    return 0;
}

// ---- Deleting and recovering runs ----

void ZDataRepository::DeleteDataRun(ZData::DataParameter::DataGroup::Enum, unsigned int number,
    bool recoverable, ZData::DeleteRunReason::Enum reason)
{
    const ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    const ExperimentUID run = parameters ? parameters->GetUniqueRunGroupID(number) : ZData::NullUniqueGroupID;
    if (run != ZData::NullUniqueGroupID)
        _DeleteDataRun(run, recoverable, reason);
}

void ZDataRepository::DeleteDataRun(const ExperimentUID& run, ZData::DeleteRunReason::Enum reason)
{
    _DeleteDataRun(run, false, reason);
}

void ZDataRepository::DeleteCalibrationDataRun(
    const ExperimentUID& run, bool recoverable, ZData::DeleteRunReason::Enum reason)
{
    _DeleteDataRun(run, recoverable, reason);
}

void ZDataRepository::_DeleteDataRun(
    const ExperimentUID& run, bool recoverable, ZData::DeleteRunReason::Enum reason)
{
    using ZDataRepositoryTrialsNs::LiveDataMeasurement;
    if (run == ZData::NullUniqueGroupID)
        return;
    // The run's name is read before anything of the run is gone.
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    QString runName;
    bool hasRunName = false;
    if (parameters) {
        QVariant value;
        const unsigned int number = parameters->GetCorrespondingRunNumber(run);
        hasRunName = parameters->GetRunParameterValue(value, number, ZData::DataParameter::RunName) == 0;
        runName = value.toString();
        parameters->DeleteRunParameterSet(run, recoverable);
    }
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        // Video and snapshot sources always lose the run's set.
        if (IsLiveVideoSource(source)) {
            if (auto* file = dynamic_cast<ZVideoDataSource*>(source))
                file->DeleteFileSet(run, recoverable);
            else if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(source))
                snapshots->DeleteVideoSnapshotSet(run, recoverable);
            continue;
        }
        ZDataMeasurement* measurement = LiveDataMeasurement(source);
        if (!measurement)
            continue;
        if (measurement->DataSetDeletionFollowsRuns()) {
            measurement->SuspendEventFiring();
            measurement->DeleteDataSet(run, recoverable, reason);
        } else if (measurement->GetDataSourceType() == ZData::DataSourceType::UserEnteredData
            && measurement->DataSetsTrackRuns() && hasRunName) {
            // A table that keeps its sets keeps the run's under the run's name;
            // without a readable name it keeps the name it has.
            if (ZDataSet* set = measurement->GetDataSet(run))
                set->SetName(runName);
        }
    }
    ResetIdleDataTimer();
    ResumeAllMeasurementEventFiring();
}

void ZDataRepository::RecoverDataRun(const ExperimentUID& run)
{
    using ZDataRepositoryTrialsNs::LiveDataMeasurement;
    if (run == ZData::NullUniqueGroupID)
        return;
    if (ZDataParameterManager* parameters = ZDataParameterManager::Instance())
        parameters->RecoverRunParameterSet(run);
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (auto* file = dynamic_cast<ZVideoDataSource*>(source); file && !source->IsDeleted()) {
            file->RecoverFileSet(run);
            continue;
        }
        if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(source);
            snapshots && !source->IsDeleted()) {
            snapshots->RecoverVideoSnapshotSet(run);
            continue;
        }
        ZDataMeasurement* measurement = LiveDataMeasurement(source);
        if (measurement && measurement->DataSetDeletionFollowsRuns()) {
            measurement->SuspendEventFiring();
            measurement->RecoverDataSet(run);
        }
    }
    ResumeAllMeasurementEventFiring();
}

void ZDataRepository::RecoverCalibrationDataRun(const ExperimentUID& run)
{
    RecoverDataRun(run);
}

bool ZDataRepository::DoesRunDataSetExist(
    ZData::DataParameter::DataGroup::Enum group, unsigned int number) const
{
    for (ZDataSource* source : d->registry.mDataSources) {
        if (source->IsDeleted())
            continue;
        const ZData::DataSourceType::Enum type = source->GetDataSourceType();
        if (type != ZData::DataSourceType::SensorMeasurement && type != ZData::DataSourceType::VideoAnalysis
            && !IsLiveVideoSource(source))
            continue;
        ZData::IDataMeasurement* measurement = FaceAs<ZData::IDataMeasurement>(source);
        if (measurement && measurement->GetDataInfo(group, number))
            return true;
    }
    return false;
}

bool ZDataRepository::DoesRunDataExistInAnySet(
    ZData::DataParameter::DataGroup::Enum group, unsigned int number) const
{
    using ZDataRepositoryTrialsNs::LiveDataMeasurement;
    for (ZDataSource* source : d->registry.mDataSources) {
        // A video or snapshot set counts even while empty.
        if (IsLiveVideoSource(source)) {
            ZData::IDataMeasurement* video = FaceAs<ZData::IDataMeasurement>(source);
            if (video && video->GetDataInfo(group, number))
                return true;
            continue;
        }
        ZDataMeasurement* measurement = LiveDataMeasurement(source);
        if (!measurement)
            continue;
        const ZData::DataSourceType::Enum type = measurement->GetDataSourceType();
        if (type != ZData::DataSourceType::SensorMeasurement && type != ZData::DataSourceType::VideoAnalysis
            && type != ZData::DataSourceType::SenseAndControl)
            continue;
        ZDataSet* set = measurement->GetDataSet(group, number);
        if (set && set->GetDataSize() != 0)
            return true;
    }
    return false;
}

// ---- Data sets of a whole group ----

void ZDataRepository::DeleteDataSets(
    ZData::DataParameter::DataGroup::Enum group, const ExperimentUID& set, bool recoverable)
{
    using ZDataRepositoryTrialsNs::LiveDataMeasurement;
    if (!ZData::DataParameter::DataGroup::DeleteAllSetsInGroup(group))
        return;
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        ZDataMeasurement* measurement = LiveDataMeasurement(source);
        if (!measurement)
            continue;
        ZData::IDataInfo* info = measurement->GetDataInfo(set);
        if (info && info->GetDataGroup() == group) {
            measurement->SuspendEventFiring();
            measurement->DeleteDataSet(set, recoverable, ZData::DeleteRunReason::Enum(0));
        }
    }
    ResumeAllMeasurementEventFiring();
}

void ZDataRepository::DeleteDataSets(ZData::DataParameter::DataGroup::Enum group, const ExperimentUID& set)
{
    DeleteDataSets(group, set, false);
}

void ZDataRepository::RecoverDataSets(ZData::DataParameter::DataGroup::Enum group, const ExperimentUID& set)
{
    using ZDataRepositoryTrialsNs::LiveDataMeasurement;
    if (!ZData::DataParameter::DataGroup::DeleteAllSetsInGroup(group))
        return;
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        ZDataMeasurement* measurement = LiveDataMeasurement(source);
        // Whatever group the deleted set has: the group only gates the call.
        if (measurement && measurement->GetDeletedDataInfo(set)) {
            measurement->SuspendEventFiring();
            measurement->RecoverDataSet(set);
        }
    }
    ResumeAllMeasurementEventFiring();
}

// ---- Offsets of one data set ----

namespace ZDataRepositoryTrialsNs {

// The live data measurement's set with that identifier, or null.
ZDataSet* OffsetTarget(ZDataSource* source, const ExperimentUID& setID)
{
    ZDataMeasurement* measurement = LiveDataMeasurement(source);
    return measurement ? measurement->GetDataSet(setID) : nullptr;
}

} // namespace ZDataRepositoryTrialsNs

int ZDataRepository::OffsetIndependentData(
    const ExperimentUID& sourceID, const ExperimentUID& setID, double offset)
{
    ZDataSet* set = ZDataRepositoryTrialsNs::OffsetTarget(FindDataSource(sourceID), setID);
    return set ? int(set->_OffsetIndependentValues(offset, false)) : int(ZData::DataError::InvalidValue);
}

int ZDataRepository::OffsetDependentData(
    const ExperimentUID& sourceID, const ExperimentUID& setID, double offset)
{
    ZDataSet* set = ZDataRepositoryTrialsNs::OffsetTarget(FindDataSource(sourceID), setID);
    return set ? int(set->_OffsetDependentValues(offset, false)) : int(ZData::DataError::InvalidValue);
}

// ---- Held-back data-set events ----

void ZDataRepository::ResumeAllMeasurementEventFiring()
{
    using ZDataRepositoryTrialsNs::LiveDataMeasurement;
    // The time masters first: displays read the other sets against them.
    ZDataSource* const timeMasters[]
        = { d->registry.mMasterTimeMeasurement, d->registry.mMasterDateTimeMeasurement };
    for (ZDataSource* master : timeMasters)
        if (auto* measurement = dynamic_cast<ZDataMeasurement*>(master))
            measurement->ResumeEventFiring();
    const QList<ZDataSource*> sources = d->registry.mDataSources;
    for (ZDataSource* source : sources) {
        if (source == d->registry.mMasterTimeMeasurement || source == d->registry.mMasterDateTimeMeasurement)
            continue;
        if (ZDataMeasurement* measurement = LiveDataMeasurement(source))
            measurement->ResumeEventFiring();
    }
}
