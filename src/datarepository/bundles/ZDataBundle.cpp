#include "datarepository/bundles/ZDataBundle.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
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
    : mBundleID(ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID())
    , mOwner(owner)
{
    mAlignmentTimer.Stop();
    mAlignmentTimer.SetInterval(1);
    mTaskTimer.SetInterval(10);
    mAlignmentTimer.Elapsed.AddDelegate(
        ZDataBundleNs::BundleTimerDelegate(this, &ZDataBundle::OnAlignmentTimerElapsed));
    mRetiredControllerTimer.SetInterval(0);
    mRetiredControllerTimer.Elapsed.AddDelegate(
        ZDataBundleNs::BundleTimerDelegate(this, &ZDataBundle::OnRetiredControllerTimerElapsed));
    mEffectiveAlignmentMode = mRequestedAlignmentMode;
    SubscribeToRepository();
    if (ZData::IRepository* repository = ZData::Repository()) {
        mDataCollectionState = repository->GetDataCollectionState();
        mManualSamplingTargets = repository->GetManualSamplingTargets();
    }
}

ZDataBundle::~ZDataBundle()
{
    // The kinds run the stages; this only makes sure nothing owned outlives
    // the bundle when a kind did not (no virtual calls are possible here).
    if (!mCleanUpDone) {
        RaiseBundleDetailDeletedEvent();
        UnsubscribeFromRepository();
        mAlignmentTimer.Stop();
        mTaskTimer.Stop();
    }
    // The interpolation worker may read the inputs: it lets go before they are deleted.
    DeleteInterpolationControllers();
    mAligningTasks.clear();
    DeleteRecoverableListenersAndTasks();
    qDeleteAll(mInputs);
    mInputs.clear();
    delete mTimeInput;
    mTimeInput = nullptr;
    if (!mIndependentMeasurements.isEmpty()) {
        ZData::IRepository* repository = ZData::Repository();
        for (ZData::IIndependentMeasurement* measurement : qAsConst(mIndependentMeasurements)) {
            measurement->DataSourceDeletedEvent.RemoveDelegate(ZDataBundleNs::MeasurementDeletedDelegate(
                this, &ZDataBundle::OnIndependentMeasurementDeleted));
            if (repository)
                repository->ReleaseIndependentMeasurementType(measurement);
        }
        mIndependentMeasurements.clear();
    }
}

void ZDataBundle::_InitialDestructorCleanup()
{
    if (!mCleanUpDone)
        RaiseBundleDetailDeletedEvent();
    mBeingDestroyed = true;
    mAlignmentTimer.Stop();
    mTaskTimer.Stop();
    mAligningTasks.clear();
    DeleteRecoverableListenersAndTasks();
    DeleteInterpolationControllers();
    UnsubscribeFromRepository();
    ZData::IRepository* repository = ZData::Repository();
    while (!mIndependentMeasurements.isEmpty()) {
        ZData::IIndependentMeasurement* measurement = mIndependentMeasurements.takeFirst();
        measurement->DataSourceDeletedEvent.RemoveDelegate(
            ZDataBundleNs::MeasurementDeletedDelegate(this, &ZDataBundle::OnIndependentMeasurementDeleted));
        if (repository)
            repository->ReleaseIndependentMeasurementType(measurement);
    }
    mCleanUpDone = true;
}

void ZDataBundle::_RemoveAllDataInputs()
{
    mRemovingAllInputs = true;
    for (ZData::IIndependentMeasurement* measurement : qAsConst(mIndependentMeasurements))
        measurement->BeginBatchAddRemove();
    KillAllStatistics();
    while (!mInputs.isEmpty())
        _RemoveDataInput(0);
    if (mTimeInput) {
        mTimeInput->ConnectToData(nullptr, ZData::NullSetID, false);
        delete mTimeInput;
        mTimeInput = nullptr;
    }
    for (ZData::IIndependentMeasurement* measurement : qAsConst(mIndependentMeasurements))
        measurement->EndBatchAddRemove();
    mNumberOfTimeAlignedInputs = 0;
    mRemovingAllInputs = false;
    mInputsRemoved = true;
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

// ---- Settings -----------------------------------------------------------------------------

bool ZDataBundle::IsDiscreteData() const
{
    for (ZDataInput* input : mInputs)
        if (!input->IsDiscreteData())
            return false;
    return true;
}

bool ZDataBundle::IsActivelyCollectingData() const
{
    for (ZDataInput* input : mInputs) {
        ZData::IDataInfo* info = input->GetDataInfo();
        if (info && info->IsCollectingData())
            return true;
    }
    return false;
}

bool ZDataBundle::IsActivelyReplayingData() const
{
    for (ZDataInput* input : mInputs) {
        ZData::IDataInfo* info = input->GetDataInfo();
        if (info && info->IsReplaying())
            return true;
    }
    return false;
}

void ZDataBundle::SetInformationOnly(bool informationOnly)
{
    if (informationOnly == mInformationOnly)
        return;
    mInformationOnly = informationOnly;
    for (ZDataInput* input : qAsConst(mInputs))
        input->SetInfoOnly(informationOnly);
    for (ZData::IIndependentMeasurement* measurement : qAsConst(mIndependentMeasurements))
        measurement->SetInformationOnly(informationOnly);
    if (mTimeInput)
        mTimeInput->SetInfoOnly(informationOnly);
    ResetAlignment(ZData::BundleDataChangeAction::InputChangedDataConnection,
        ZData::DataValueChangeAction::Undefined, true);
}

// ---- Data access and statistics -----------------------------------------------------------

ZDataSetAdapterAccessMode::Enum ZDataBundle::GetCurrentDataAccessMode() const
{
    if (mDataAccessDuringReplay)
        return ZDataSetAdapterAccessMode::FullReplayAccess;
    switch (mFrameMode) {
    case ZData::FrameMode::AsDataIsAvailable:
        return mFrameInProgress ? ZDataSetAdapterAccessMode::DataSetAccess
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
    for (ZDataInput* input : qAsConst(mInputs))
        input->SetDataAccessMode(mode);
    if (mTimeInput)
        mTimeInput->SetDataAccessMode(mode);
}

void ZDataBundle::SetDataAccessDuringReplay(bool replay)
{
    if (replay == mDataAccessDuringReplay)
        return;
    mDataAccessDuringReplay = replay;
    SetAllInputsToCurrentDataAccessMode();
}

void ZDataBundle::KillAllStatistics()
{
    for (ZDataInput* input : qAsConst(mInputs))
        input->KillStats();
}

bool ZDataBundle::AllInputFramesHaveCompleted() const
{
    for (ZDataInput* input : mInputs)
        if (!input->IsFrameDone())
            return false;
    return true;
}

// ---- The repository's recording events -------------------------------------------------------

void ZDataBundle::OnRepositoryStartedRecordingData(
    ZData::IRepository& repository, ZData::DataCollectionEventArgs& args)
{
    Q_UNUSED(repository);
    if (mInformationOnly)
        return;
    mDataCollectionState.mRecordingMode = args.mRecordingMode;
    mDataCollectionState.mCountdownTime = args.mCountdownTime;
    mDataCollectionState.mCountdownOn = args.mCountdownOn;
    mDataCollectionState.mRunGroupID = args.mRunGroupID;
    if (mUsePreviewData) {
        switch (args.mRecordingMode) {
        case ZData::RecordingMode::PreStart:
            if (args.mCountdownOn && mPreStartMode == 1)
                mDataCollectionState.mCountdownTime = 0.0;
            mAlignmentTimer.Stop();
            for (ZDataInput* input : qAsConst(mInputs))
                CheckPreviewAdaptersforInput(*input);
            break;
        case ZData::RecordingMode::Manual:
            for (ZDataInput* input : qAsConst(mInputs))
                CheckPreviewAdaptersforInput(*input);
            break;
        default:
            break;
        }
    }
    for (ZDataInput* input : qAsConst(mInputs))
        CheckDateTimeOffsetAdapter(*input);
}

void ZDataBundle::OnRepositoryStoppedRecordingData(
    ZData::IRepository& repository, ZData::DataCollectionEventArgs& args)
{
    Q_UNUSED(repository);
    if (mInformationOnly)
        return;
    if (mFrameMode == ZData::FrameMode::CompleteFrame) {
        for (ZDataInput* input : qAsConst(mInputs))
            input->EndDoubleBuffering();
    }
    mDataCollectionState.mRecordingMode = args.mRecordingMode;
    mDataCollectionState.mCountdownTime = args.mCountdownTime;
    mDataCollectionState.mCountdownOn = args.mCountdownOn;
    mDataCollectionState.mRunGroupID = ZData::NullUniqueGroupID;
    mManualSamplingTargets.clear();
    mCurrentManualSamplingTarget = ZDataAddress(ZDataToken::EMPTY_TOKEN, -1);
}

void ZDataBundle::OnManualSamplingTargetsChanged(
    ZData::IRepository& repository, const ZData::ManualSamplingTargetsChangedEventArgs& args)
{
    Q_UNUSED(repository);
    if (mInformationOnly)
        return;
    mManualSamplingTargets = args.mNewTargets;
    mCurrentManualSamplingTarget = ZDataAddress(ZDataToken::EMPTY_TOKEN, -1);
    for (const ZDataAddress& target : qAsConst(mManualSamplingTargets)) {
        if (FindMatchingInput(target, ZData::MatchCriteria::MatchSource)) {
            mCurrentManualSamplingTarget = target;
            break;
        }
    }
    SetAdapterManualSampleTargetValue(mCurrentManualSamplingTarget);
}
