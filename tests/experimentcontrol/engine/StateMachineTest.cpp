#include "doubles/EngineFixture.h"
#include "doubles/ExperimentControlLogCapture.h"
#include "doubles/RunControlRepository.h"
#include "support/ZEventSpy.h"

#include "experimentcontrol/conditions/ZStartStopCondition.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace StateMachineTestNs {

using State = ExperimentControls::State;
using Error = ExperimentControls::Error;
using Args = ExperimentControls::ZExperimentControlEventArgs;
using IEngine = ExperimentControls::IExperimentControl;

class StateMachineTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Watch();
    }

    // Records "changing from>to" and "changed from>to" from now on.
    void Watch()
    {
        mJournal = std::make_unique<LvTest::ZEventJournal<QString>>();
        mJournal->Watch(Engine().StateChanging, [](IEngine&, Args& args) {
            return QStringLiteral("changing %1>%2").arg(args.mOldState).arg(args.mNewState);
        });
        mJournal->Watch(Engine().StateChanged, [](IEngine&, Args& args) {
            return QStringLiteral("changed %1>%2").arg(args.mOldState).arg(args.mNewState);
        });
    }
    QList<QString> Changes() const { return mJournal->Entries(); }

    // The engine in the state, reached through its table; the journal starts
    // empty there.
    void Reach(State::Enum state)
    {
        Engine().mScripted = true;
        ASSERT_TRUE(Engine().SetState(state));
        ASSERT_EQ(Engine().GetState(), state);
        Watch();
    }

    std::unique_ptr<LvTest::ZEventJournal<QString>> mJournal;
};

TEST_F(StateMachineTest, IdleToIdleIsRefusedAfterTheChangingEvent)
{
    LvTest::ExperimentControlLogCapture log;
    EXPECT_FALSE(Engine().SetState(State::Idle));
    EXPECT_EQ(Changes(), QList<QString>({ QStringLiteral("changing 0>0") }));
    EXPECT_TRUE(log.Contains(QStringLiteral("\"StateTransitionIsInvalid\"")));
}

TEST_F(StateMachineTest, AskingForWaitingLeavesTheEngineIdle)
{
    EXPECT_TRUE(Engine().SetState(State::Waiting));
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(Changes(), QList<QString>({ QStringLiteral("changing 0>1"), QStringLiteral("changed 0>0") }));
}

TEST_F(StateMachineTest, AStartThatFailsFallsBackToIdle)
{
    // Playback without a current run cannot start.
    LvTest::ExperimentControlLogCapture log;
    EXPECT_FALSE(Engine().SetState(State::Playback));
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(Changes(), QList<QString>({ QStringLiteral("changing 0>3"), QStringLiteral("changed 0>0") }));
    EXPECT_TRUE(log.Contains(QStringLiteral("\"NoCurrentRun\"")));
}

TEST_F(StateMachineTest, AFailingStartEndsIdleWithoutAnActiveSet)
{
    MakeCurrentSet(7);
    Engine().mScripted = true;
    Engine().mStartResult = Error::HardwareError;
    EXPECT_FALSE(Engine().SetState(State::Recording));
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(Engine().GetActiveSettingsID(), 0u);
    EXPECT_EQ(Changes(), QList<QString>({ QStringLiteral("changing 0>2"), QStringLiteral("changed 0>0") }));
}

TEST_F(StateMachineTest, ReachableStatesFollowTheTable)
{
    struct Case
    {
        State::Enum state;
        QVector<State::Enum> reachable;
    };
    const Case cases[] = {
        { State::Idle, { State::Waiting, State::Recording, State::Playback, State::Monitoring } },
        { State::Waiting, { State::Idle, State::Recording } },
        { State::Recording, { State::Idle } },
        { State::Playback, { State::Idle } },
        { State::Monitoring, { State::Idle } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Engine().WriteState(c.state);
        EXPECT_EQ(Engine().GetStates(), c.reachable);
        for (State::Enum to : Engine().GetValidStates())
            EXPECT_EQ(Engine().GetIsValidStateTransition(to), c.reachable.contains(to)) << to;
    }
    Engine().WriteState(State::Idle);
    EXPECT_EQ(Engine().GetValidStates().size(), 5);
}

TEST_F(StateMachineTest, SamplingAndPlaybackQueriesFollowTheState)
{
    struct Case
    {
        State::Enum state;
        bool sampling;
        bool playback;
    };
    const Case cases[]
        = { { State::Idle, false, false }, { State::Waiting, true, false }, { State::Recording, true, false },
              { State::Playback, false, true }, { State::Monitoring, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Engine().WriteState(c.state);
        EXPECT_EQ(Engine().GetIsSampling(), c.sampling);
        EXPECT_EQ(Engine().GetIsInPlayback(), c.playback);
        EXPECT_EQ(Engine().GetIsIdle(), c.state == State::Idle);
    }
    Engine().WriteState(State::Idle);
}

TEST_F(StateMachineTest, TheActiveSetIsTheCurrentOneWhileAnActivityRuns)
{
    ZExperimentSettings* page = MakeCurrentSet(7);
    Reach(State::Recording);
    EXPECT_EQ(Engine().GetActiveSettingsID(), 7u);
    EXPECT_EQ(Engine().GetActiveSettings(), page);
    Engine().StopActivity();
    EXPECT_EQ(Engine().GetActiveSettingsID(), 0u);
    EXPECT_EQ(Engine().GetActiveSettings(), ZExperimentSettings::DefaultSettings());
}

TEST_F(StateMachineTest, ARepeatedRequestIsRefusedSilentlyAndKeepsTheActiveSet)
{
    MakeCurrentSet(7);
    Reach(State::Recording);
    EXPECT_FALSE(Engine().SetState(State::Recording));
    EXPECT_TRUE(Changes().isEmpty());
    EXPECT_EQ(Engine().GetActiveSettingsID(), 7u);
}

TEST_F(StateMachineTest, AnInvalidRequestWhileRecordingKeepsRecording)
{
    MakeCurrentSet(7);
    Reach(State::Recording);
    EXPECT_FALSE(Engine().SetState(State::Monitoring));
    EXPECT_EQ(Engine().GetState(), State::Recording);
    EXPECT_EQ(Changes(), QList<QString>({ QStringLiteral("changing 2>4") }));
    EXPECT_EQ(Engine().GetActiveSettingsID(), 7u);
}

TEST_F(StateMachineTest, StopActivityInIdleDoesNothing)
{
    Engine().StopActivity();
    EXPECT_TRUE(Changes().isEmpty());
}

TEST_F(StateMachineTest, StoppingARecordingStopsTheHubTheCollectionAndTheConditions)
{
    RunControlRepository repository;
    Reach(State::Recording);
    mHub.mSampling = true;
    ZExperimentSettings* activity = Engine().GetActivitySettings();
    auto* start = static_cast<ZStartStopCondition*>(activity->GetStartCondition());
    start->SetActive(true);
    start->SetBehavior(ZData::TriggerMode::IsAbove);
    start->StartTesting();
    Engine().StopActivity();
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_FALSE(mHub.mSampling);
    EXPECT_EQ(repository.runCalls, QStringList({ QStringLiteral("StopCollectingRunData") }));
    EXPECT_FALSE(start->GetActive());
    EXPECT_EQ(Changes(), QList<QString>({ QStringLiteral("changing 2>0"), QStringLiteral("changed 2>0") }));
}

TEST_F(StateMachineTest, StoppingPlaybackStopsTheReplayOnly)
{
    RunControlRepository repository;
    Reach(State::Playback);
    Engine().StopActivity();
    EXPECT_EQ(repository.runCalls, QStringList({ QStringLiteral("StopDataReplay") }));
}

TEST_F(StateMachineTest, StoppingARecordingMarksTheLastLiveRunsReplayPosition)
{
    ZExperimentSettings* page = MakeCurrentSet(7);
    Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run);
    Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run);
    Namespaces::ZNumberedObjectID::Create(Namespaces::Namespace::Run).Delete(true);
    page->SetPlaybackPosition(2, 4.5);
    Reach(State::Recording);
    Engine().StopActivity();
    // Run 3 is recycled, so run 2 is the last live run.
    EXPECT_EQ(page->GetPlaybackRunPositions().value(2), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(page->GetPlaybackRunPositions().contains(3));
}

TEST_F(StateMachineTest, FlushedHubBuffersStopEverythingButTheState)
{
    RunControlRepository repository;
    Reach(State::Monitoring);
    mHub.mSampling = true;
    ZEventArgs args;
    mHub.DataBuffersFlushed.Fire(mHub, args);
    EXPECT_FALSE(mHub.mSampling);
    EXPECT_EQ(Engine().GetState(), State::Monitoring);
    EXPECT_EQ(repository.runCalls, QStringList({ QStringLiteral("StopCollectingRunData") }));
}

TEST_F(StateMachineTest, ADisconnectedSensorStopsSampling)
{
    RateSensor& sensor = AddSensor(QStringLiteral("Force"));
    Reach(State::Monitoring);
    mHub.RaiseSensor(mHub.SensorDisconnected, &sensor);
    EXPECT_TRUE(Engine().GetIsIdle());
}

} // namespace StateMachineTestNs
