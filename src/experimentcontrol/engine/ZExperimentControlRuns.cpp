// The engine's runs: the live run list, the current run, creating, deleting,
// recycling, restoring and naming runs, kept in step with the repository.
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/naming/ZNamespaceFactory.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "experimentcontrol/engine/ExperimentControlErrors.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"

#include <QVariant>

namespace ZExperimentControlRunsNs {

constexpr const char* Module = "ZExperimentControlRuns";

Namespaces::ZNumberedObjectID RunID(unsigned int number)
{
    return Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, number);
}

QString DefaultName(const Namespaces::ZNumberedObjectID& run)
{
    Namespaces::ZNamespaceFactory* names = Namespaces::ZNamespaceFactory::Instance();
    return names != nullptr ? names->GetDefaultName(run) : QString();
}

} // namespace ZExperimentControlRunsNs

QList<unsigned int> ZExperimentControl::GetRunIDs() const
{
    QList<unsigned int> live = Namespaces::ZNumberedObjectID::createdIDs(Namespaces::Namespace::Run);
    const QList<unsigned int> recycled
        = Namespaces::ZNumberedObjectID::recycledIDs(Namespaces::Namespace::Run);
    for (unsigned int number : recycled)
        live.removeAll(number);
    return live;
}

QMap<unsigned int, Namespaces::ZNumberedObjectID> ZExperimentControl::GetRuns() const
{
    QMap<unsigned int, Namespaces::ZNumberedObjectID> runs;
    for (unsigned int number : GetRunIDs())
        runs.insert(number, ZExperimentControlRunsNs::RunID(number));
    return runs;
}

Namespaces::ZNumberedObjectID ZExperimentControl::GetCurrentRunID() const
{
    return GetPerformingCalibrationRuns() ? mCurrentCalibrationRun : mCurrentRun;
}

void ZExperimentControl::SetCurrentRun(Namespaces::ZNumberedObjectID run)
{
    if (mState != State::Idle && mState != State::Playback)
        ExperimentControls::FireErrorEvent(
            Error::CanChangeModeWhenIdleOnly, ZExperimentControlRunsNs::Module, __LINE__);
    Namespaces::ZNumberedObjectID& slot
        = GetPerformingCalibrationRuns() ? mCurrentCalibrationRun : mCurrentRun;
    if (slot == run && slot.GetValue() == run.GetValue())
        return;
    slot = run;
    ExperimentControls::ZRunEventArgs args(run.GetValue(), 0);
    CurrentRunChanged.Fire(*this, args);
}

Namespaces::ZNumberedObjectID ZExperimentControl::CreateRun()
{
    const QString nameSpace
        = GetPerformingCalibrationRuns() ? Namespaces::Namespace::CalibrationRun : Namespaces::Namespace::Run;
    const Namespaces::ZNumberedObjectID run = Namespaces::ZNumberedObjectID::Create(nameSpace);
    if (CurrentSettings()->GetRecordingMode() == ZData::RecordingMode::Manual)
        ResetManualSamplingTargets();
    return run;
}

unsigned int ZExperimentControl::CreateEmptyRun()
{
    const Namespaces::ZNumberedObjectID run
        = Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run);
    const QString name = ZExperimentControlRunsNs::DefaultName(run);
    if (ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl())
        runControl->CreateRun(mRunDataGroup, run.GetValue(), name);
    SetCurrentRun(run);
    ExperimentControls::ZRunEventArgs args(run.GetValue(), 0);
    RunCreated.Fire(*this, args);
    return run.GetValue();
}

void ZExperimentControl::DeleteRun(Namespaces::ZNumberedObjectID run, bool recoverable,
    ZData::DeleteRunReason::Enum reason, const ExperimentUID& undoID)
{
    if (GetRunIDs().isEmpty()) {
        ExperimentControls::FireErrorEvent(Error::NoRunsExits, ZExperimentControlRunsNs::Module, __LINE__);
        return;
    }
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    ZExperimentSettings* current = CurrentSettings();
    bool wasPlaybackRun = false;
    if (mState == State::Playback) {
        wasPlaybackRun = current->GetPlaybackRun().GetValue() == run.GetValue();
        if (runControl != nullptr)
            runControl->StopDataReplay();
    }
    DeletedRunPlayback record;
    record.mWasPlayback = mState == State::Playback;
    Namespaces::ZNumberedObjectID replacement = Namespaces::ZNumberedObjectID::Null;
    if (mState == State::Playback) {
        QList<unsigned int> live = GetRunIDs();
        if (!live.isEmpty()) {
            if (wasPlaybackRun) {
                live.removeAll(run.GetValue());
                if (!live.isEmpty())
                    replacement = ZExperimentControlRunsNs::RunID(live.last());
            } else {
                replacement = current->GetPlaybackRun();
            }
        }
        for (auto it = mSettings.cbegin(); it != mSettings.cend(); ++it) {
            ZExperimentSettings* settings = it.value();
            if (settings->GetPlaybackRun().GetValue() != run.GetValue())
                continue;
            record.mSettings.append(it.key());
            record.mToolModeWasPlayback.insert(
                it.key(), settings->GetToolMode() == ExperimentControls::ToolMode::Playback);
            settings->SetPlaybackRun(replacement, false);
        }
    }
    if (!record.mSettings.isEmpty() && !undoID.isNull())
        mDeletedRunPlayback.insert(undoID, record);

    if (runControl != nullptr)
        runControl->DeleteDataRun(mRunDataGroup, run.GetValue(), recoverable, reason);
    const bool wasCurrent = mCurrentRun.GetValue() == run.GetValue() && run.GetValue() != 0;
    Namespaces::ZNumberedObjectID::Delete(
        run.GetNamespace().isEmpty() || run.GetNamespace() == QStringLiteral("None")
            ? ZExperimentControlRunsNs::RunID(run.GetValue())
            : run,
        recoverable);
    const QList<unsigned int> remaining = GetRunIDs();
    if (wasCurrent)
        mCurrentRun = remaining.isEmpty() ? Namespaces::ZNumberedObjectID::Null
                                          : ZExperimentControlRunsNs::RunID(remaining.last());
    if (remaining.isEmpty() && mState != State::Idle) {
        // Through the state machine, so the hub and the repository stop too.
        StopActivity();
        current->SetToolMode(ExperimentControls::ToolMode::Record);
    }
    if (replacement.GetValue() != 0 && runControl != nullptr) {
        runControl->StartDataReplay(mRunDataGroup, replacement.GetValue());
        if (ZData::IDataReplayControl* replay = runControl->GetDataReplayControl())
            replay->GotoTime(CurrentSettings()->GetPlaybackPosition(replacement.GetValue()));
    }
    ExperimentControls::ZRunEventArgs args(run.GetValue(), 0);
    if (recoverable)
        RunRecycled.Fire(*this, args);
    else
        RunDeleted.Fire(*this, args);
}

void ZExperimentControl::DeleteRun(
    ExperimentUID runID, bool recoverable, ZData::DeleteRunReason::Enum reason, const ExperimentUID& undoID)
{
    QList<unsigned int> candidates = GetRunIDs();
    candidates += Namespaces::ZNumberedObjectID::recycledIDs(Namespaces::Namespace::Run);
    for (unsigned int number : qAsConst(candidates)) {
        if (GetUniqueRunGroupID(ZExperimentControlRunsNs::RunID(number)) == runID) {
            DeleteRun(ZExperimentControlRunsNs::RunID(number), recoverable, reason, undoID);
            return;
        }
    }
}

void ZExperimentControl::DeleteAllRuns(bool recoverable, ZData::DeleteRunReason::Enum reason)
{
    for (QList<unsigned int> live = GetRunIDs(); !live.isEmpty(); live = GetRunIDs())
        DeleteRun(ZExperimentControlRunsNs::RunID(live.last()), recoverable, reason, ExperimentUID::Null);
}

void ZExperimentControl::DeleteLastRun(bool recoverable, ZData::DeleteRunReason::Enum reason)
{
    const QList<unsigned int> live = GetRunIDs();
    if (live.isEmpty()) {
        ExperimentControls::FireErrorEvent(Error::NoRunsExits, ZExperimentControlRunsNs::Module, __LINE__);
        return;
    }
    DeleteRun(ZExperimentControlRunsNs::RunID(live.last()), recoverable, reason, ExperimentUID::Null);
}

void ZExperimentControl::RestoreRun(unsigned int run, ExperimentUID runID, const ExperimentUID& undoID)
{
    DeletedRunPlayback record;
    if (!undoID.isNull() && mDeletedRunPlayback.contains(undoID))
        record = mDeletedRunPlayback.take(undoID);
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    const bool rebuild = (mState == State::Playback || record.mWasPlayback) && !record.mSettings.isEmpty();
    if (rebuild && runControl != nullptr)
        runControl->StopDataReplay();

    Namespaces::ZNumberedObjectID id = ZExperimentControlRunsNs::RunID(run);
    if (id.IsRecycled()) {
        id.Restore();
        if (runControl != nullptr)
            runControl->RecoverDataRun(runID);
        ExperimentControls::ZRunEventArgs args(run, 0);
        RunRestored.Fire(*this, args);
    }
    if (!rebuild)
        return;
    for (auto it = mSettings.cbegin(); it != mSettings.cend(); ++it) {
        if (!record.mSettings.contains(it.key()))
            continue;
        ZExperimentSettings* settings = it.value();
        settings->SetPlaybackRun(id, true);
        if (record.mToolModeWasPlayback.value(it.key())
            && settings->GetToolMode() != ExperimentControls::ToolMode::Playback)
            settings->SetToolMode(ExperimentControls::ToolMode::Playback);
    }
    if (mState != State::Playback) {
        if (mCurrentRun.GetValue() == 0)
            SetCurrentRun(id);
        SetState(State::Playback);
    }
    if (runControl != nullptr) {
        runControl->StartDataReplay(mRunDataGroup, run);
        if (ZData::IDataReplayControl* replay = runControl->GetDataReplayControl())
            replay->GotoTime(CurrentSettings()->GetPlaybackPosition(run));
    }
}

void ZExperimentControl::UpdateRunList(bool restore, QMap<unsigned int, ExperimentUID>* runIDs)
{
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    if (runControl == nullptr)
        return;
    if (!restore) {
        for (unsigned int number : GetRunIDs()) {
            if (runControl->DoesRunDataSetExist(mRunDataGroup, number))
                continue;
            if (runIDs != nullptr)
                runIDs->insert(number, GetUniqueRunGroupID(ZExperimentControlRunsNs::RunID(number)));
            DeleteRun(ZExperimentControlRunsNs::RunID(number), true, ZData::DeleteRunReason::RunListUpdate,
                ExperimentUID::Null);
        }
        return;
    }
    for (unsigned int number : Namespaces::ZNumberedObjectID::recycledIDs(Namespaces::Namespace::Run)) {
        if (!runControl->DoesRunDataSetExist(mRunDataGroup, number))
            continue;
        const ExperimentUID id = runIDs != nullptr && runIDs->contains(number)
            ? runIDs->value(number)
            : GetUniqueRunGroupID(ZExperimentControlRunsNs::RunID(number));
        RestoreRun(number, id, ExperimentUID::Null);
    }
}

QString ZExperimentControl::GetRunName(unsigned int run) const
{
    return GetRunName(ZExperimentControlRunsNs::RunID(run));
}

QString ZExperimentControl::GetRunName(const Namespaces::ZNumberedObjectID& run) const
{
    Namespaces::ZNamespaceFactory* names = Namespaces::ZNamespaceFactory::Instance();
    if (run.GetValue() == 0)
        return names != nullptr ? names->GetDefaultName(Namespaces::Namespace::Run) : QString();
    QVariant value;
    ZData::IDataParameterControl* parameters = ZData::RunParameterControl();
    const unsigned int result = parameters != nullptr
        ? parameters->GetRunParameterValue(value, run.GetValue(), ZData::DataParameter::RunName)
        : 1u;
    if (result != 0)
        return names != nullptr ? names->GetNullObjectName(Namespaces::Namespace::Run) : QString();
    return value.toString();
}

void ZExperimentControl::OnRunNameChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    ExperimentControls::ZRunEventArgs event(GetCurrentRunID().GetValue(), 0);
    if (args.mGroupNumber == MonitorRun) {
        QVariant value;
        if (control.GetRunParameterValue(value, MonitorRun, args.mParameterID) == 0)
            mMonitorRunName = value.toString();
    }
    RunNameChanged.Fire(*this, event);
}
