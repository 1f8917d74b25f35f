#include "datarepository/bundles/ZDataBundle.h"

#include "datarepository/bundles/ZDataBundlePrivate.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/bundles/IDataBundle.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"

namespace ZDataBundleNs {

using RecordingDelegate
    = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ZData::IRepository&, ZData::DataCollectionEventArgs&>;
using TargetsDelegate = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ZData::IRepository&,
    const ZData::ManualSamplingTargetsChangedEventArgs&>;
using MeasurementDeletedDelegate
    = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ZData::IDataSource&, ZData::ZDataSourceDeletedEventArgs&>;
using BundleTimerDelegate = ZTwoArgDelegate<ZDataBundle, ZDataBundle, ZTimer&, ZTimerElapsedEventArgs&>;

} // namespace ZDataBundleNs

// ---- Construction and destruction -------------------------------------------------------

ZDataBundle::ZDataBundle(ZData::IDataBundleOwner* owner)
    : d(std::make_unique<ZDataBundlePrivate>())
{
    d->mBundleID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    d->mOwner = owner;
    d->mAlignmentTimer.Stop();
    d->mAlignmentTimer.SetInterval(1);
    d->mTaskTimer.SetInterval(10);
    d->mAlignmentTimer.Elapsed.AddDelegate(
        ZDataBundleNs::BundleTimerDelegate(this, &ZDataBundle::OnAlignmentTimerElapsed));
    d->mRetiredControllerTimer.SetInterval(0);
    d->mRetiredControllerTimer.Elapsed.AddDelegate(
        ZDataBundleNs::BundleTimerDelegate(this, &ZDataBundle::OnRetiredControllerTimerElapsed));
    d->mEffectiveAlignmentMode = d->mRequestedAlignmentMode;
    SubscribeToRepository();
    if (ZData::IRepository* repository = ZData::Repository()) {
        d->mDataCollectionState = repository->GetDataCollectionState();
        d->mManualSamplingTargets = repository->GetManualSamplingTargets();
    }
}

ZDataBundle::~ZDataBundle()
{
    // The kinds run the stages; this only makes sure nothing owned outlives
    // the bundle when a kind did not (no virtual calls are possible here).
    if (!d->mCleanUpDone) {
        RaiseBundleDetailDeletedEvent();
        UnsubscribeFromRepository();
        d->mAlignmentTimer.Stop();
        d->mTaskTimer.Stop();
    }
    // The interpolation worker may read the inputs: it lets go before they are deleted.
    DeleteInterpolationControllers();
    d->mAligningTasks.clear();
    DeleteRecoverableListenersAndTasks();
    d->mInputs.clear();
    d->mTimeInput.reset();
    if (!d->mIndependentMeasurements.isEmpty()) {
        ZData::IRepository* repository = ZData::Repository();
        for (ZData::IIndependentMeasurement* measurement : qAsConst(d->mIndependentMeasurements)) {
            measurement->DataSourceDeletedEvent.RemoveDelegate(ZDataBundleNs::MeasurementDeletedDelegate(
                this, &ZDataBundle::OnIndependentMeasurementDeleted));
            if (repository)
                repository->ReleaseIndependentMeasurementType(measurement);
        }
        d->mIndependentMeasurements.clear();
    }
}

void ZDataBundle::_InitialDestructorCleanup()
{
    if (!d->mCleanUpDone)
        RaiseBundleDetailDeletedEvent();
    d->mBeingDestroyed = true;
    d->mAlignmentTimer.Stop();
    d->mTaskTimer.Stop();
    d->mAligningTasks.clear();
    DeleteRecoverableListenersAndTasks();
    DeleteInterpolationControllers();
    UnsubscribeFromRepository();
    ZData::IRepository* repository = ZData::Repository();
    while (!d->mIndependentMeasurements.isEmpty()) {
        ZData::IIndependentMeasurement* measurement = d->mIndependentMeasurements.takeFirst();
        measurement->DataSourceDeletedEvent.RemoveDelegate(
            ZDataBundleNs::MeasurementDeletedDelegate(this, &ZDataBundle::OnIndependentMeasurementDeleted));
        if (repository)
            repository->ReleaseIndependentMeasurementType(measurement);
    }
    d->mCleanUpDone = true;
}

void ZDataBundle::_RemoveAllDataInputs()
{
    d->mRemovingAllInputs = true;
    for (ZData::IIndependentMeasurement* measurement : qAsConst(d->mIndependentMeasurements))
        measurement->BeginBatchAddRemove();
    KillAllStatistics();
    while (!d->mInputs.isEmpty())
        _RemoveDataInput(0);
    if (d->mTimeInput) {
        d->mTimeInput->ConnectToData(nullptr, ZData::NullSetID, false);
        d->mTimeInput.reset();
    }
    for (ZData::IIndependentMeasurement* measurement : qAsConst(d->mIndependentMeasurements))
        measurement->EndBatchAddRemove();
    d->mNumberOfTimeAlignedInputs = 0;
    d->mRemovingAllInputs = false;
    d->mInputsRemoved = true;
}

void ZDataBundle::SubscribeToRepository()
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return;
    repository->StartedRecordingData.AddDelegate(
        ZDataBundleNs::RecordingDelegate(this, &ZDataBundle::OnRepositoryStartedRecordingData));
    repository->StoppedRecordingData.AddDelegate(
        ZDataBundleNs::RecordingDelegate(this, &ZDataBundle::OnRepositoryStoppedRecordingData));
    repository->ManualSamplingTargetsChanged.AddDelegate(
        ZDataBundleNs::TargetsDelegate(this, &ZDataBundle::OnManualSamplingTargetsChanged));
}

void ZDataBundle::UnsubscribeFromRepository()
{
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return;
    repository->StartedRecordingData.RemoveDelegate(
        ZDataBundleNs::RecordingDelegate(this, &ZDataBundle::OnRepositoryStartedRecordingData));
    repository->StoppedRecordingData.RemoveDelegate(
        ZDataBundleNs::RecordingDelegate(this, &ZDataBundle::OnRepositoryStoppedRecordingData));
    repository->ManualSamplingTargetsChanged.RemoveDelegate(
        ZDataBundleNs::TargetsDelegate(this, &ZDataBundle::OnManualSamplingTargetsChanged));
}

void ZDataBundle::RaiseBundleDetailDeletedEvent()
{
    if (BundleDeletedEvent.HasDelegates())
        BundleDeletedEvent.Fire(*this);
}

// ---- Settings -----------------------------------------------------------------------------

bool ZDataBundle::IsDiscreteData() const
{
    for (ZDataInput* input : d->mInputs)
        if (!input->IsDiscreteData())
            return false;
    return true;
}

bool ZDataBundle::IsActivelyCollectingData() const
{
    for (ZDataInput* input : d->mInputs) {
        ZData::IDataInfo* info = input->GetDataInfo();
        if (info && info->IsCollectingData())
            return true;
    }
    return false;
}

bool ZDataBundle::IsActivelyReplayingData() const
{
    for (ZDataInput* input : d->mInputs) {
        ZData::IDataInfo* info = input->GetDataInfo();
        if (info && info->IsReplaying())
            return true;
    }
    return false;
}

void ZDataBundle::SetInformationOnly(bool informationOnly)
{
    if (informationOnly == d->mInformationOnly)
        return;
    d->mInformationOnly = informationOnly;
    for (ZDataInput* input : qAsConst(d->mInputs))
        input->SetInfoOnly(informationOnly);
    for (ZData::IIndependentMeasurement* measurement : qAsConst(d->mIndependentMeasurements))
        measurement->SetInformationOnly(informationOnly);
    if (d->mTimeInput)
        d->mTimeInput->SetInfoOnly(informationOnly);
    ResetAlignment(ZData::BundleDataChangeAction::InputChangedDataConnection,
        ZData::DataValueChangeAction::Undefined, true);
}

// ---- Data access and statistics -----------------------------------------------------------

ZDataSetAdapterAccessMode::Enum ZDataBundle::GetCurrentDataAccessMode() const
{
    if (d->mDataAccessDuringReplay)
        return ZDataSetAdapterAccessMode::FullReplayAccess;
    switch (d->mFrameMode) {
    case ZData::FrameMode::AsDataIsAvailable:
        return d->mFrameInProgress ? ZDataSetAdapterAccessMode::DataSetAccess
                                   : ZDataSetAdapterAccessMode::CompletedBufferAccess;
    case ZData::FrameMode::CompleteFrame:
        return ZDataSetAdapterAccessMode::CompletedBufferAccess;
    case ZData::FrameMode::Off:
        break;
    }
    return ZDataSetAdapterAccessMode::DataSetAccess;
}

void ZDataBundle::SetAllInputsDataAccessMode(ZDataSetAdapterAccessMode::Enum mode)
{
    for (ZDataInput* input : qAsConst(d->mInputs))
        input->SetDataAccessMode(mode);
    if (d->mTimeInput)
        d->mTimeInput->SetDataAccessMode(mode);
}

void ZDataBundle::SetDataAccessDuringReplay(bool replay)
{
    if (replay == d->mDataAccessDuringReplay)
        return;
    d->mDataAccessDuringReplay = replay;
    SetAllInputsToCurrentDataAccessMode();
}

void ZDataBundle::KillAllStatistics()
{
    for (ZDataInput* input : qAsConst(d->mInputs))
        input->KillStats();
}

bool ZDataBundle::AllInputFramesHaveCompleted() const
{
    for (ZDataInput* input : d->mInputs)
        if (!input->IsFrameDone())
            return false;
    return true;
}

// ---- The repository's recording events -------------------------------------------------------

void ZDataBundle::OnRepositoryStartedRecordingData(
    ZData::IRepository& repository, ZData::DataCollectionEventArgs& args)
{
    Q_UNUSED(repository);
    if (d->mInformationOnly)
        return;
    d->mDataCollectionState.mRecordingMode = args.mRecordingMode;
    d->mDataCollectionState.mPreviousRecordingMode = args.mPreviousRecordingMode;
    d->mDataCollectionState.mCountdownTime = args.mCountdownTime;
    d->mDataCollectionState.mCountdownOn = args.mCountdownOn;
    d->mDataCollectionState.mRunGroupID = args.mRunGroupID;
    if (d->mUsePreviewData) {
        switch (args.mRecordingMode) {
        case ZData::RecordingMode::PreStart:
            if (args.mCountdownOn && d->mPreStartMode == 1)
                d->mDataCollectionState.mCountdownTime = 0.0;
            d->mAlignmentTimer.Stop();
            for (ZDataInput* input : qAsConst(d->mInputs))
                CheckPreviewAdaptersforInput(*input);
            break;
        case ZData::RecordingMode::Manual:
            for (ZDataInput* input : qAsConst(d->mInputs))
                CheckPreviewAdaptersforInput(*input);
            break;
        default:
            break;
        }
    }
    for (ZDataInput* input : qAsConst(d->mInputs))
        CheckDateTimeOffsetAdapter(*input);
}

void ZDataBundle::OnRepositoryStoppedRecordingData(
    ZData::IRepository& repository, ZData::DataCollectionEventArgs& args)
{
    Q_UNUSED(repository);
    if (d->mInformationOnly)
        return;
    if (d->mFrameMode == ZData::FrameMode::CompleteFrame) {
        for (ZDataInput* input : qAsConst(d->mInputs))
            input->EndDoubleBuffering();
    }
    d->mDataCollectionState.mRecordingMode = args.mRecordingMode;
    // The mode of the recording that ended: a spectrum snapshot after a
    // fast monitor still keeps its raw samples.
    d->mDataCollectionState.mPreviousRecordingMode = args.mPreviousRecordingMode;
    d->mDataCollectionState.mCountdownTime = args.mCountdownTime;
    d->mDataCollectionState.mCountdownOn = args.mCountdownOn;
    d->mDataCollectionState.mRunGroupID = ZData::NullUniqueGroupID;
    d->mManualSamplingTargets.clear();
    d->mCurrentManualSamplingTarget = ZDataAddress(ZDataToken::EMPTY_TOKEN, -1);
}

void ZDataBundle::OnManualSamplingTargetsChanged(
    ZData::IRepository& repository, const ZData::ManualSamplingTargetsChangedEventArgs& args)
{
    Q_UNUSED(repository);
    if (d->mInformationOnly)
        return;
    d->mManualSamplingTargets = args.mNewTargets;
    d->mCurrentManualSamplingTarget = ZDataAddress(ZDataToken::EMPTY_TOKEN, -1);
    for (const ZDataAddress& target : qAsConst(d->mManualSamplingTargets)) {
        if (FindMatchingInput(target, ZData::MatchCriteria::MatchSource)) {
            d->mCurrentManualSamplingTarget = target;
            break;
        }
    }
    SetAdapterManualSampleTargetValue(d->mCurrentManualSamplingTarget);
}

// ---- Settings and state kept for the bundle kinds -------------------------------------------

bool ZDataBundle::IsAlignmentComplete()
{
    return d->mAlignmentComplete;
}

ExperimentUID ZDataBundle::GetBundleID() const
{
    return d->mBundleID;
}

bool ZDataBundle::HasNoInputs() const
{
    return d->mInputs.isEmpty();
}

ZData::ZAlignmentMode::Enum ZDataBundle::GetAlignmentMode() const
{
    return d->mRequestedAlignmentMode;
}

unsigned int ZDataBundle::GetRowExtentMode() const
{
    return d->mRowExtentMode;
}

void ZDataBundle::SetRowExtentMode(unsigned int mode)
{
    d->mRowExtentMode = mode;
}

unsigned int ZDataBundle::GetGenericTokenMode() const
{
    return d->mGenericTokenMode;
}

void ZDataBundle::SetGenericTokenMode(unsigned int mode)
{
    d->mGenericTokenMode = mode;
}

bool ZDataBundle::IsTrackingLatestDataSetForAllInputs() const
{
    return d->mAllInputsTrackingMode == TrackingLatest;
}

void ZDataBundle::RespondToNewDataSets(bool respond)
{
    d->mRespondToNewDataSets = respond;
}

void ZDataBundle::RespondToManualSampling(bool respond)
{
    d->mRespondToManualSampling = respond;
}

void ZDataBundle::RespondToNewCalibrationRunsOnly(bool only)
{
    d->mRespondToNewCalibrationRunsOnly = only;
}

bool ZDataBundle::IsRespondingToNewDataSets() const
{
    return d->mRespondToNewDataSets;
}

bool ZDataBundle::IsRespondingToManualSampling() const
{
    return d->mRespondToManualSampling;
}

bool ZDataBundle::IsRespondingToNewCalibrationRunsOnly() const
{
    return d->mRespondToNewCalibrationRunsOnly;
}

bool ZDataBundle::IsChangeFromReplayTransition() const
{
    return d->mChangeFromReplayTransition;
}

bool ZDataBundle::WerePreviewAdaptersReset() const
{
    return d->mPreviewAdaptersReset;
}

bool ZDataBundle::IsInformationOnly() const
{
    return d->mInformationOnly;
}

ZData::FrameMode::Enum ZDataBundle::GetFrameMode() const
{
    return d->mFrameMode;
}

void ZDataBundle::BundleHasBeenReleased()
{
    d->mOwner = nullptr;
    d->mReleased = true;
}

bool ZDataBundle::IsReleased() const
{
    return d->mReleased;
}

ZData::IDataBundleOwner* ZDataBundle::GetOwner() const
{
    return d->mOwner;
}

bool ZDataBundle::IsConnecting() const
{
    return d->mConnecting;
}

bool ZDataBundle::IsBeingDestroyed() const
{
    return d->mBeingDestroyed;
}

unsigned int ZDataBundle::GetNumberOfInputs() const
{
    return unsigned(d->mInputs.size());
}

void ZDataBundle::BeginBatchAdd()
{
    d->mBatchAddInProgress = true;
}

int ZDataBundle::GetAllInputsTrackingModeForLatestDataSet() const
{
    return d->mAllInputsTrackingMode;
}

ZDataInput* ZDataBundle::GetTimeInput() const
{
    return d->mTimeInput.get();
}

const ZData::DataCollectionEventArgs& ZDataBundle::GetDataCollectionState() const
{
    return d->mDataCollectionState;
}

const QVector<ZDataAddress>& ZDataBundle::GetManualSamplingTargets() const
{
    return d->mManualSamplingTargets;
}

const ZDataAddress& ZDataBundle::GetCurrentManualSamplingTarget() const
{
    return d->mCurrentManualSamplingTarget;
}

ZData::ZAlignmentMode::Enum ZDataBundle::GetEffectiveAlignmentMode() const
{
    return d->mEffectiveAlignmentMode;
}

bool ZDataBundle::RequiresRealignment() const
{
    return d->mEffectiveAlignmentMode != ZData::ZAlignmentMode::Index;
}

void ZDataBundle::ClearAligningTasks()
{
    d->mAligningTasks.clear();
}

const QList<ZDataBundle::AligningTask>& ZDataBundle::GetAligningTasks() const
{
    return d->mAligningTasks;
}

void ZDataBundle::PauseAlignment()
{
    d->mAlignmentPaused = true;
}

bool ZDataBundle::IsAlignmentPaused() const
{
    return d->mAlignmentPaused;
}

ZDataInput* ZDataBundle::GetAligningInput() const
{
    return d->mAligningInput;
}

double ZDataBundle::GetPassTimeBudget() const
{
    return d->mPassTimeBudget;
}

bool ZDataBundle::HasInterpolationController() const
{
    return d->mInterpolationController != nullptr;
}

QList<ZRecoverableDataListener*> ZDataBundle::GetRecoverableListeners() const
{
    return QList<ZRecoverableDataListener*>(d->mRecoverableListeners.begin(), d->mRecoverableListeners.end());
}

int ZDataBundle::GetNumberOfBundleTasks() const
{
    return d->mBundleTasks.size();
}

bool ZDataBundle::HasDeleteDataToReverse() const
{
    return !d->mDeleteReversalRecords.isEmpty();
}

const ExperimentUID& ZDataBundle::GetSelectionScopeID() const
{
    return d->mSelectionScopeID;
}

bool ZDataBundle::GetForceSelectionAdapters() const
{
    return d->mForceSelectionAdapters;
}

void ZDataBundle::SetForceSelectionAdapters(bool force)
{
    d->mForceSelectionAdapters = force;
}

const ZSelection& ZDataBundle::GetBundleSelection() const
{
    return d->mBundleSelection;
}

void ZDataBundle::SetBundleSelection(const ZSelection& selection)
{
    d->mBundleSelection = selection;
}

const QList<ZData::IIndependentMeasurement*>& ZDataBundle::GetIndependentMeasurements() const
{
    return d->mIndependentMeasurements;
}

void ZDataBundle::SetPreviewWindowSize(unsigned int rows)
{
    d->mPreviewWindowSize = rows;
}

unsigned int ZDataBundle::GetPreviewWindowSize() const
{
    return d->mPreviewWindowSize;
}

void ZDataBundle::SetUsePreviewData(bool use)
{
    d->mUsePreviewData = use;
}

bool ZDataBundle::GetUsePreviewData() const
{
    return d->mUsePreviewData;
}

void ZDataBundle::SetUserEnteredDataPreview(bool preview)
{
    d->mUserEnteredDataPreview = preview;
}

bool ZDataBundle::GetUserEnteredDataPreview() const
{
    return d->mUserEnteredDataPreview;
}

// ---- State for the bundle kinds -------------------------------------------------------------

ZInterpolationController* ZDataBundle::GetInterpolationController() const
{
    return d->mInterpolationController.get();
}

unsigned int ZDataBundle::GetLastCommonRow() const
{
    return d->mLastCommonRow;
}

unsigned int ZDataBundle::GetLastReportedRow() const
{
    return d->mLastReportedRow;
}

bool ZDataBundle::IsAlignmentTimerRunning() const
{
    return d->mAlignmentTimer.IsRunning();
}

bool ZDataBundle::IsFrameInProgress() const
{
    return d->mFrameInProgress;
}

void ZDataBundle::SetFrameInProgress(bool inProgress)
{
    d->mFrameInProgress = inProgress;
}

int ZDataBundle::GetPreStartMode() const
{
    return d->mPreStartMode;
}

void ZDataBundle::SetPreStartMode(int mode)
{
    d->mPreStartMode = mode;
}

bool ZDataBundle::IsStatisticsDisabled() const
{
    return d->mStatisticsDisabled;
}

void ZDataBundle::SetStatisticsDisabled(bool disabled)
{
    d->mStatisticsDisabled = disabled;
}

bool ZDataBundle::IsBatchAddInProgress() const
{
    return d->mBatchAddInProgress;
}

void ZDataBundle::SetConnecting(bool connecting)
{
    d->mConnecting = connecting;
}

bool ZDataBundle::IsCleanUpDone() const
{
    return d->mCleanUpDone;
}

bool ZDataBundle::AreInputsRemoved() const
{
    return d->mInputsRemoved;
}

void ZDataBundle::SetEffectiveAlignmentMode(ZData::ZAlignmentMode::Enum mode)
{
    d->mEffectiveAlignmentMode = mode;
}

void ZDataBundle::SetRequestedAlignmentMode(ZData::ZAlignmentMode::Enum mode)
{
    d->mRequestedAlignmentMode = mode;
}

bool ZDataBundle::GetDataAccessDuringReplay() const
{
    return d->mDataAccessDuringReplay;
}
