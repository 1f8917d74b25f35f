// The engine's state machine: the transition table, SetState, the small
// transition handlers and the forced return to Idle.
#include "base/application/ZPowerManager.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "experimentcontrol/ZEventSubscription.h"
#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"
#include "experimentcontrol/engine/ExperimentControlErrors.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "experimentcontrol/triggers/ZTriggerManager.h"
#include "interface/api/IDrovek.h"

#include <limits>

namespace ZExperimentControlStateMachineNs {

using State = ExperimentControls::State;
using Error = ExperimentControls::Error;
using Handler = Error::Enum (ZExperimentControl::*)(State::Enum&);

constexpr const char* Module = "ZExperimentControl";
constexpr int StateCount = 5;

} // namespace ZExperimentControlStateMachineNs

ZExperimentControl::TransitionHandler ZExperimentControl::GetTransitionHandler(
    State::Enum from, State::Enum to) const
{
    using Handler = ZExperimentControlStateMachineNs::Handler;
    const int count = ZExperimentControlStateMachineNs::StateCount;
    // Rows are the current state, columns the requested one.
    static const Handler mStateTransions[ZExperimentControlStateMachineNs::StateCount]
                                        [ZExperimentControlStateMachineNs::StateCount]
        = {
              { nullptr, &ZExperimentControl::Idle2Waiting, &ZExperimentControl::Idle2Recording,
                  &ZExperimentControl::Idle2Playback, &ZExperimentControl::Idle2Monitoring },
              { &ZExperimentControl::GotoIdle, nullptr, &ZExperimentControl::Waiting2Recording, nullptr,
                  nullptr },
              { &ZExperimentControl::GotoIdle, nullptr, nullptr, nullptr, nullptr },
              { &ZExperimentControl::GotoIdle, nullptr, nullptr, nullptr, nullptr },
              { &ZExperimentControl::GotoIdle, nullptr, nullptr, nullptr, nullptr },
          };
    if (from < 0 || from >= count || to < 0 || to >= count)
        return nullptr;
    return mStateTransions[from][to];
}

ZExperimentControl::State::Enum ZExperimentControl::GetState()
{
    return mState;
}

bool ZExperimentControl::GetIsIdle()
{
    return mState == State::Idle;
}

bool ZExperimentControl::GetIsSampling()
{
    return mState == State::Waiting || mState == State::Recording || mState == State::Monitoring;
}

bool ZExperimentControl::GetIsInPlayback()
{
    return mState == State::Playback;
}

QVector<ZExperimentControl::State::Enum> ZExperimentControl::GetValidStates() const
{
    return { State::Idle, State::Waiting, State::Recording, State::Playback, State::Monitoring };
}

QVector<ZExperimentControl::State::Enum> ZExperimentControl::GetStates() const
{
    QVector<State::Enum> states;
    for (State::Enum to : GetValidStates())
        if (GetTransitionHandler(mState, to) != nullptr)
            states.append(to);
    return states;
}

bool ZExperimentControl::GetIsValidStateTransition(State::Enum to) const
{
    return GetTransitionHandler(mState, to) != nullptr;
}

bool ZExperimentControl::SetState(State::Enum to)
{
    // A refused or failed request leaves the active id alone: the running
    // activity keeps its settings set (replay positions, rate guards).
    const State::Enum from = mState;
    if (to == from && from != State::Idle)
        return false;
    const int mode = CurrentSettings()->GetRecordingMode();
    ExperimentControls::ZExperimentControlEventArgs changing(mCurrentRun, from, to, mode, mode, false);
    StateChanging.Fire(*this, changing);

    const TransitionHandler handler = GetTransitionHandler(from, to);
    if (handler == nullptr) {
        ExperimentControls::FireErrorEvent(
            Error::StateTransitionIsInvalid, ZExperimentControlStateMachineNs::Module, __LINE__);
        return false;
    }
    const Error::Enum result = (this->*handler)(mState);
    if (result != Error::Ok) {
        ExperimentControls::FireErrorEvent(result, ZExperimentControlStateMachineNs::Module, __LINE__);
        mState = State::Idle;
        mActiveSettingsID = 0;
        ExperimentControls::ZExperimentControlEventArgs failed(
            mCurrentRun, from, State::Idle, mode, mode, false);
        StateChanged.Fire(*this, failed);
        return false;
    }
    mActiveSettingsID = mState != State::Idle ? CurrentSettings()->GetID() : 0;
    ExperimentControls::ZExperimentControlEventArgs changed(
        mCurrentRun, from, mState, mode, mode, mConditionTriggered);
    StateChanged.Fire(*this, changed);
    if (mState != State::Idle)
        ZTriggerManager::ApplyTriggers(mCurrentRun.GetValue());
    return true;
}

void ZExperimentControl::StopActivity()
{
    // While ForceIdle runs the engine is already on its way to Idle.
    if (mState != State::Idle && !mInForceIdle)
        SetState(State::Idle);
}

ZExperimentControl::Error::Enum ZExperimentControl::Idle2Waiting(State::Enum& state)
{
    // Waiting is reached only through a recording start with an armed
    // start condition.
    state = State::Idle;
    return Error::Ok;
}

ZExperimentControl::Error::Enum ZExperimentControl::Waiting2Recording(State::Enum& state)
{
    state = State::Recording;
    return Error::Ok;
}

ZExperimentControl::Error::Enum ZExperimentControl::GotoIdle(State::Enum& state)
{
    ForceIdle();
    state = State::Idle;
    return Error::Ok;
}

void ZExperimentControl::ForceIdle()
{
    // The hub's flushed event arrives from inside the stop below: the outer
    // call does every step.
    if (mInForceIdle)
        return;
    mInForceIdle = true;
    ZPowerManager::SetPowerMode(PowerMode::Normal);
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub != nullptr && hub->IsSampling()) {
        hub->StopSampling(mState == State::Recording, false);
    }
    ZData::IRepositoryRunControl* runControl = ZData::RepositoryRunControl();
    if (runControl != nullptr) {
        if (mState == State::Playback)
            runControl->StopDataReplay();
        if (mState == State::Waiting || mState == State::Recording || mState == State::Monitoring)
            runControl->StopCollectingRunData();
    }
    if (mActivitySettings) {
        auto* start = static_cast<ZStartCondition*>(mActivitySettings->GetStartCondition());
        auto* stop = static_cast<ZStopCondition*>(mActivitySettings->GetStopCondition());
        start->StopTesting();
        stop->StopTesting();
        UnsubscribeConditions();
        mActivitySettings->Clear();
    }
    ZTriggerManager::ResetTriggers();

    // A new run that received no data goes.
    const bool dropEmpty = mState == State::Waiting
        || ((mState == State::Recording || mState == State::Monitoring) && !mKeepEmptyRuns);
    if (dropEmpty && mRecordingRequest == 1 && runControl != nullptr
        && !runControl->DoesRunDataExistInAnySet(mRunDataGroup, mCurrentRun.GetValue()))
        DeleteLastRun(false, ZData::DeleteRunReason::ForcedIdle);

    if (mState == State::Recording || mState == State::Monitoring) {
        // A later replay starts at the end of the run just recorded.
        QList<unsigned int> live = Namespaces::ZNumberedObjectID::createdIDs(Namespaces::Namespace::Run);
        for (unsigned int recycled : Namespaces::ZNumberedObjectID::recycledIDs(Namespaces::Namespace::Run))
            live.removeAll(recycled);
        if (!live.isEmpty()) {
            ZExperimentSettings* current = CurrentSettings();
            current->SetPlaybackPosition(live.last(), std::numeric_limits<double>::infinity());
            current->SetPlaybackRun(mCurrentRun, false);
        }
    }
    mRecordingRequest = 0;
    mInForceIdle = false;
}

int ZExperimentControl::StartSampling()
{
    mLastHardwareError = 0;
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr)
        return mLastHardwareError;
    mLastHardwareError = hub->StartSampling(false);
    return mLastHardwareError;
}
