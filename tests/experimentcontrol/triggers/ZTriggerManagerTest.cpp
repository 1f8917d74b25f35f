#include "doubles/EngineFixture.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "datarepository/bundles/ZFrameControl.h"
#include "experimentcontrol/api/ConditionEventArgs.h"
#include "experimentcontrol/api/ExperimentControlEventArgs.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/triggers/ZSoftTrigger.h"
#include "experimentcontrol/triggers/ZTriggerInTheBox.h"
#include "experimentcontrol/triggers/ZTriggerManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>

#include <cmath>

namespace ZTriggerManagerTestNs {

using Error = ExperimentControls::Error;
using State = ExperimentControls::State;
using Behavior = ExperimentControls::TriggerBehavior;
using Mode = ZData::TriggerMode;
using Frame = ZData::FrameMode;
using Unit = ZData::UnitType;
using IEngine = ExperimentControls::IExperimentControl;
using Buffers = Conditions::ConditionBuffers;

Buffers Lengths(double pre, double post, Unit::Enum unit = Unit::Seconds)
{
    return Buffers(ZDuration(pre, unit), ZDuration(post, unit));
}

// A started engine with one sensor and set 1 current; the engine's states
// are scripted, so a test reaches recording or playback at once.
class ZTriggerManagerTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Plug(QStringLiteral("Voltage"));
        mPage = MakeCurrentSet(1);
        Engine().mScripted = true;
    }

    ZTriggerManager& Create(Behavior::Enum behavior = Behavior::Scope)
    {
        Conditions::ICondition* trigger = nullptr;
        EXPECT_EQ(Engine().CreateTrigger(trigger, behavior), Error::Ok);
        return *static_cast<ZTriggerManager*>(trigger);
    }
    // Starts monitoring with set 2 current, so the activity's settings are
    // not those of the triggers made for set 1.
    void SampleWithAnotherSet()
    {
        MakeCurrentSet(2);
        ASSERT_TRUE(Engine().SetState(State::Monitoring));
        ASSERT_EQ(Engine().GetActiveSettingsID(), 2u);
    }

    ZExperimentSettings* mPage = nullptr;
};

TEST_F(ZTriggerManagerTest, TriggersAreCreatedForTheCurrentSetReleasedAndRestored)
{
    LvTest::ZEventSpy changes(mPage->TriggersChanged);
    ZTriggerManager& first = Create();
    ZTriggerManager& second = Create(Behavior::Experiment);
    EXPECT_EQ(first.GetSettingsID(), 1u);
    EXPECT_EQ(first.GetClassName(), QStringLiteral("ZTriggerManager"));
    EXPECT_EQ(changes.Count(), 2);
    EXPECT_EQ(Engine().GetTriggers(1), QList<Conditions::ICondition*>({ &first, &second }));
    EXPECT_TRUE(Engine().GetTriggers(2).isEmpty());

    // Kept for undo: out of the list, refusing every setting, back on restore.
    EXPECT_EQ(Engine().ReleaseTrigger(&first, true), Error::Ok);
    EXPECT_EQ(changes.Count(), 3);
    EXPECT_EQ(Engine().GetTriggers(1), QList<Conditions::ICondition*>({ &second }));
    EXPECT_TRUE(first.IsReleased());
    EXPECT_EQ(first.SetOneShot(true), Error::Ignored);
    EXPECT_EQ(first.SetValueThreshold(ZPhysicalQuantity(1.0, Unit::Unitless)), Error::Ignored);
    EXPECT_FALSE(first.GetOneShot());
    EXPECT_EQ(Engine().ReleaseTrigger(&first, true), Error::InvalidParameterValue);
    EXPECT_EQ(Engine().RestoreTrigger(&first), Error::Ok);
    EXPECT_FALSE(first.IsReleased());
    EXPECT_EQ(first.SetOneShot(true), Error::Ok);
    EXPECT_EQ(Engine().GetTriggers(1).size(), 2);

    // Restoring what was not released, or is no trigger, fails.
    ZCondition plain(ExperimentUID::Null);
    EXPECT_EQ(Engine().RestoreTrigger(&first), Error::TriggerDoesNotExist);
    EXPECT_EQ(Engine().RestoreTrigger(&plain), Error::TriggerDoesNotExist);
    EXPECT_EQ(Engine().RestoreTrigger(nullptr), Error::TriggerDoesNotExist);
    EXPECT_EQ(Engine().ReleaseTrigger(&plain, false), Error::InvalidParameterValue);

    // Released for good, or with the experiment.
    EXPECT_EQ(Engine().ReleaseTrigger(&first, false), Error::Ok);
    EXPECT_EQ(Engine().GetTriggers(1), QList<Conditions::ICondition*>({ &second }));
    Engine().Reset();
    EXPECT_TRUE(ZTriggerManager::GetTriggers(1).isEmpty());
}

TEST_F(ZTriggerManagerTest, OnlyADisplayTriggerCanBeSwitchedOnAndTheDisplaysWinTheNegotiations)
{
    ZTriggerManager& experiment = Create(Behavior::Experiment);
    EXPECT_EQ(experiment.SetActive(true), Error::Ignored);
    EXPECT_FALSE(experiment.GetActive());
    // Alone, an experiment trigger may change its test kind.
    EXPECT_EQ(experiment.SetBehavior(Mode::IsAbove), Error::Ok);

    ZTriggerManager& scope = Create();
    ZTriggerManager& other = Create();
    EXPECT_EQ(experiment.SetBehavior(Mode::IsBelow), Error::Ignored);
    EXPECT_EQ(scope.SetBehavior(Mode::IsBelow), Error::Ok);
    EXPECT_EQ(experiment.GetBehavior(), Mode::IsAbove);

    // The frame mode is free while no display trigger of the set is on.
    EXPECT_EQ(other.SetFrameMode(Frame::CompleteFrame), Error::Ok);
    EXPECT_EQ(scope.SetActive(true), Error::Ok);
    for (ZTriggerManager* manager : { &scope, &other, &experiment }) {
        EXPECT_EQ(manager->SetFrameMode(Frame::AsDataIsAvailable), Error::Ignored);
        EXPECT_NE(manager->GetFrameMode(), Frame::AsDataIsAvailable);
    }
    scope.SetActive(false);
    EXPECT_EQ(other.SetFrameMode(Frame::AsDataIsAvailable), Error::Ok);
}

TEST_F(ZTriggerManagerTest, LengthsNeedAPositiveSumWithoutHardwareAndOffsetsAndSourcesAreNotTaken)
{
    ZTriggerManager& trigger = Create();
    LvTest::ZEventSpy buffers(trigger.BuffersChanged);
    EXPECT_EQ(trigger.SetDataLength(Lengths(0.0, 0.0)), Error::Ignored);
    EXPECT_EQ(trigger.SetDataLength(Lengths(ZDoubleHelper::Nan, 1.0)), Error::Ignored);
    EXPECT_EQ(buffers.Count(), 0);
    EXPECT_EQ(trigger.SetDataLength(Lengths(0.0, 250.0, Unit::Milliseconds)), Error::Ok);
    ASSERT_EQ(buffers.Count(), 1);
    EXPECT_EQ(buffers.Last().args.mPostTrigger.ToDouble(), 250.0);
    EXPECT_EQ(trigger.GetDataLength(), Lengths(0.0, 0.25));

    EXPECT_EQ(trigger.SetValueOffset(ZPhysicalQuantity(2.0, Unit::Unitless)), Error::NotSupported);
    EXPECT_EQ(trigger.GetValueOffset().ToDouble(), 0.0);
    EXPECT_EQ(trigger.SetDataSource(ExperimentUID(QUuid::createUuid())), Error::NotSupported);
    EXPECT_TRUE(trigger.GetDataSource().isNull());
    EXPECT_TRUE(trigger.Test(ZDataValue(-1e9)));
    // Updates belong to monitoring.
    EXPECT_EQ(trigger.BeginTriggerUpdate(), Error::Ignored);
}

TEST_F(ZTriggerManagerTest, WhileAnotherSetSamplesDisplaySettingsAreStoredWithoutEvents)
{
    ZTriggerManager& trigger = Create();
    LvTest::ZEventSpy frames(trigger.FrameModeChanged);
    LvTest::ZEventSpy kinds(trigger.BehaviorChanged);
    LvTest::ZEventSpy buffers(trigger.BuffersChanged);
    SampleWithAnotherSet();

    EXPECT_EQ(trigger.SetActive(true), Error::Ok);
    EXPECT_EQ(trigger.SetFrameMode(Frame::CompleteFrame), Error::Ok);
    EXPECT_EQ(trigger.SetBehavior(Mode::NegativeEdge), Error::Ok);
    EXPECT_EQ(trigger.SetDataLength(Lengths(1.0, 2.0)), Error::Ok);
    EXPECT_TRUE(trigger.GetActive());
    EXPECT_EQ(trigger.GetFrameMode(), Frame::CompleteFrame);
    EXPECT_EQ(trigger.GetBehavior(), Mode::NegativeEdge);
    EXPECT_EQ(trigger.GetDataLength(), Lengths(1.0, 2.0));
    EXPECT_EQ(frames.Count() + kinds.Count() + buffers.Count(), 0);
    // Not the activity's set: nothing is carried out.
    EXPECT_EQ(trigger.ImplementTrigger(), 3);

    Engine().StopActivity();
    trigger.SetFrameMode(Frame::AsDataIsAvailable);
    trigger.SetBehavior(Mode::IsAbove);
    trigger.SetDataLength(Lengths(1.0, 3.0));
    EXPECT_EQ(frames.Count(), 1);
    EXPECT_EQ(frames.Last().args.mFrameMode, Frame::AsDataIsAvailable);
    EXPECT_EQ(kinds.Last().args.mBehavior, Mode::IsAbove);
    EXPECT_EQ(buffers.Count(), 1);
    EXPECT_EQ(frames.Last().sender, static_cast<IEngine*>(&Engine()));
}

TEST_F(ZTriggerManagerTest, EachRunGetsAFrameControlAndDeletingAnotherRunLeavesTheCurrentOne)
{
    ZTriggerManager& trigger = Create();
    ExperimentControls::ZRunEventArgs first(1);
    Engine().RunCreated.Fire(Engine(), first);
    ExperimentControls::ZRunEventArgs second(2);
    Engine().RunCreated.Fire(Engine(), second);
    EXPECT_EQ(trigger.GetCurrentRun(), 2u);
    ASSERT_NE(trigger.GetFrameControl(1), nullptr);
    ZFrameControl* current = trigger.GetFrameControl(2);
    ASSERT_NE(current, nullptr);

    Engine().RunDeleted.Fire(Engine(), first);
    EXPECT_EQ(trigger.GetFrameControl(1), nullptr);
    EXPECT_EQ(trigger.GetFrameControl(2), current);
    Engine().CurrentRunChanged.Fire(Engine(), first);
    EXPECT_EQ(trigger.GetCurrentRun(), 1u);
}

TEST_F(ZTriggerManagerTest, NothingIsCarriedOutWithoutASwitchingInput)
{
    ZTriggerManager& trigger = Create();
    ASSERT_TRUE(Engine().SetState(State::Playback));
    EXPECT_EQ(trigger.ImplementTrigger(), 0);
    EXPECT_EQ(trigger.GetSoftTrigger(), nullptr);
    EXPECT_EQ(ZTriggerManager::GetHardTrigger(), nullptr);
    Engine().ReleaseTrigger(&trigger, true);
    EXPECT_EQ(trigger.ImplementTrigger(), 3);
}

TEST_F(ZTriggerManagerTest, AOneShotSoftwareTriggerStopsTheEngineOnTheNextTurnOfTheEventLoop)
{
    ZTriggerManager& trigger = Create();
    trigger.SetOneShot(true);
    ZSoftTrigger soft(&trigger, nullptr);
    ASSERT_TRUE(Engine().SetState(State::Recording));
    soft.Trigger(1.5);
    // Not inside the trigger's own handler.
    EXPECT_EQ(Engine().GetState(), State::Recording);
    EXPECT_TRUE(LvTest::SpinUntil([this] { return Engine().GetState() == State::Idle; }));

    // Without one-shot the activity goes on.
    trigger.SetOneShot(false);
    ASSERT_TRUE(Engine().SetState(State::Recording));
    soft.Trigger(2.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Engine().GetState(), State::Recording);
}

TEST_F(ZTriggerManagerTest, AOneShotTriggerStopsAtTheEndOfTheHubsBurst)
{
    ZTriggerManager& trigger = Create();
    ASSERT_TRUE(Engine().SetState(State::Monitoring));
    mHub.BurstDone.Fire(0);
    EXPECT_EQ(Engine().GetState(), State::Monitoring);
    trigger.SetOneShot(true);
    mHub.BurstDone.Fire(0);
    EXPECT_EQ(Engine().GetState(), State::Idle);
}

// A display keeps its trigger with the condition attributes of the engine's
// section; opening applies them as edits, within the negotiations.
TEST_F(ZTriggerManagerTest, ATriggerSavesAndOpensWithTheConditionAttributes)
{
    ZTriggerManager& saved = Create();
    saved.SetOneShot(true);
    saved.SetKeepPreTriggeredData(true);
    saved.SetValueThreshold(ZPhysicalQuantity(2.5, Unit::Unitless));
    saved.SetBehavior(Mode::IsBelow);
    saved.SetDataLength(Lengths(200.0, 800.0, Unit::Milliseconds));
    saved.SetActive(true);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Trigger"));
    saved.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("Behavior")), QStringLiteral("IsBelow"));
    EXPECT_EQ(element.attribute(QStringLiteral("PostDataLength")).toDouble(), 0.8);
    // An offset in the file is not taken.
    element.setAttribute(QStringLiteral("Offset"), QStringLiteral("7"));

    ZTriggerManager& opened = Create();
    LvTest::ZEventSpy buffers(opened.BuffersChanged);
    opened.Open(element);
    EXPECT_TRUE(opened.GetOneShot());
    EXPECT_TRUE(opened.GetKeepPreTriggeredData());
    EXPECT_EQ(opened.GetValueThreshold().ToDouble(), 2.5);
    EXPECT_EQ(opened.GetBehavior(), Mode::IsBelow);
    EXPECT_EQ(opened.GetDataLength(), Lengths(0.2, 0.8));
    EXPECT_TRUE(opened.GetActive());
    EXPECT_EQ(opened.GetValueOffset().ToDouble(), 0.0);
    EXPECT_EQ(buffers.Count(), 1);

    // An experiment trigger never becomes active, whatever the file says.
    ZTriggerManager& experiment = Create(Behavior::Experiment);
    experiment.Open(element);
    EXPECT_FALSE(experiment.GetActive());
    EXPECT_TRUE(experiment.GetOneShot());
}

// ---- The software trigger ---------------------------------------------------------------

class ZSoftTriggerTest : public ZTriggerManagerTest
{
protected:
    // A software trigger copied from a display trigger tested for a rise
    // above 5.
    std::unique_ptr<ZSoftTrigger> Make(bool active = true, bool oneShot = false)
    {
        ZTriggerManager& manager = Create();
        manager.SetBehavior(Mode::PositiveEdge);
        manager.SetValueThreshold(ZPhysicalQuantity(5.0, Unit::Unitless));
        manager.SetOneShot(oneShot);
        manager.SetActive(active);
        return std::make_unique<ZSoftTrigger>(&manager, nullptr);
    }
    static int Passing(ZSoftTrigger& trigger, std::initializer_list<double> values)
    {
        int count = 0;
        for (double value : values)
            count += trigger.Test(ZDataValue(value)) ? 1 : 0;
        return count;
    }
};

TEST_F(ZSoftTriggerTest, ItTestsTheManagersKindAndLevel)
{
    auto soft = Make();
    EXPECT_EQ(soft->GetBehavior(), Mode::PositiveEdge);
    EXPECT_EQ(soft->GetValueThreshold().ToDouble(), 5.0);
    EXPECT_TRUE(soft->CheckIntegrity());
    EXPECT_EQ(Passing(*soft, { 1.0, 4.0, 6.0, 7.0, 3.0, 8.0 }), 2);

    struct Case
    {
        Mode::Enum kind;
        int passing; // of 1, 6, 5, 4
    };
    const Case cases[] = { { Mode::None, 4 }, { Mode::IsAbove, 2 }, { Mode::IsBelow, 3 },
        { Mode::NegativeEdge, 2 }, { Mode::PositiveEdge, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(Mode::names[c.kind].toStdString());
        soft->SetBehavior(c.kind);
        EXPECT_EQ(Passing(*soft, { 1.0, 6.0, 5.0, 4.0 }), c.passing);
    }
    // A new level reaches the test there is; Equals keeps it.
    soft->SetBehavior(Mode::IsAbove);
    soft->SetValueThreshold(ZPhysicalQuantity(10.0, Unit::Unitless));
    soft->SetBehavior(Mode::Equals);
    EXPECT_EQ(Passing(*soft, { 9.0, 10.0, 11.0 }), 2);
}

TEST_F(ZSoftTriggerTest, AOneShotTriggerTakesNoValueAfterItFired)
{
    auto soft = Make(true, true);
    LvTest::ZEventSpy fired(soft->Triggered);
    // The first value of an edge test only becomes the previous one.
    EXPECT_FALSE(soft->Test(ZDataValue(6.0)));
    soft->Trigger(0.25);
    ASSERT_EQ(fired.Count(), 1);
    EXPECT_EQ(fired.Last().args.GetValue().ToDouble(), 0.25);
    EXPECT_FALSE(soft->HasTester());
    EXPECT_EQ(Passing(*soft, { 1.0, 9.0, 1.0, 9.0 }), 0);
}

TEST_F(ZSoftTriggerTest, AnEdgeNeedsANewCrossingAfterEachTrigger)
{
    auto soft = Make();
    EXPECT_EQ(Passing(*soft, { 1.0, 6.0 }), 1);
    soft->Trigger(1.0);
    // The value before the trigger no longer counts as the previous one.
    EXPECT_EQ(Passing(*soft, { 6.0 }), 0);
    EXPECT_EQ(Passing(*soft, { 7.0, 1.0, 9.0 }), 1);
}

TEST_F(ZSoftTriggerTest, AnInactiveTriggerPassesEveryValueAndIsCopiedAsImmediate)
{
    auto soft = Make(false);
    EXPECT_FALSE(soft->GetActive());
    EXPECT_EQ(soft->GetBehavior(), Mode::Immediate);
    EXPECT_EQ(Passing(*soft, { -100.0, 0.0, 100.0 }), 3);
    EXPECT_TRUE(soft->GetBundleOwnerDescription().startsWith(QStringLiteral("Soft trigger( ")));
    EXPECT_TRUE(soft->GetBundleOwnerDescription().endsWith(QStringLiteral(" )")));
    EXPECT_FALSE(soft->RequiresZeroOffsetHandling());
    EXPECT_TRUE(soft->CanDoDataSourceReplacement());
    EXPECT_EQ(soft->SetSwitchingDataSource(nullptr, 1), Error::Ignored);
}

// ---- The hardware trigger ---------------------------------------------------------------

class ZTriggerInTheBoxTest : public ZTriggerManagerTest
{
protected:
    FakeFrameMode& HubTrigger() { return mHub.mTriggerState; }
};

TEST_F(ZTriggerInTheBoxTest, ItWritesTheManagersSettingsIntoTheHubAndLeavesTheHubSampling)
{
    ZTriggerManager& manager = Create();
    manager.SetBehavior(Mode::NegativeEdge);
    manager.SetOneShot(true);
    manager.SetValueThreshold(ZPhysicalQuantity(2.5, Unit::Unitless));
    manager.SetDataLength(Lengths(100.0, 400.0, Unit::Milliseconds));
    manager.SetActive(true);
    ASSERT_FALSE(mHub.mSampling);
    {
        ZTriggerInTheBox hardware(&manager);
        EXPECT_EQ(HubTrigger().mMode, Mode::NegativeEdge);
        EXPECT_TRUE(HubTrigger().mOneShot);
        EXPECT_EQ(HubTrigger().mLevel, 2.5);
        EXPECT_DOUBLE_EQ(HubTrigger().mPreTriggerSize, 0.1);
        EXPECT_DOUBLE_EQ(HubTrigger().mPostTriggerSize, 0.4);
        // Rewritten while the hub was not sampling: it samples afterwards.
        EXPECT_TRUE(mHub.mSampling);

        // Switched off, the hub starts at once.
        hardware.SetActive(false);
        EXPECT_EQ(HubTrigger().mMode, Mode::Immediate);
        EXPECT_EQ(hardware.SetBehavior(Mode::IsAbove), Error::Ok);
        EXPECT_EQ(HubTrigger().mMode, Mode::Immediate);
        hardware.SetActive(true);
        EXPECT_EQ(HubTrigger().mMode, Mode::IsAbove);

        // The frame mode goes to the bundles only.
        hardware.SetFrameMode(Frame::AsDataIsAvailable);
        EXPECT_EQ(hardware.GetFrameMode(), manager.GetFrameMode());
        EXPECT_EQ(hardware.GetManager(), &manager);

        HubTrigger().mAccepts = false;
        EXPECT_EQ(
            hardware.SetValueThreshold(ZPhysicalQuantity(1.0, Unit::Unitless)), Error::InvalidCondition);
        EXPECT_EQ(hardware.SetDataLength(Lengths(1.0, 1.0)), Error::InvalidCondition);
    }
    EXPECT_EQ(HubTrigger().mMode, Mode::None);
    EXPECT_EQ(HubTrigger().mSource, nullptr);
}

TEST_F(ZTriggerInTheBoxTest, AnUpdatePausesTheHubAndEndsWithItSampling)
{
    ZTriggerManager& manager = Create();
    ZTriggerInTheBox hardware(&manager);
    mHub.mSampling = true;
    const int starts = mHub.mStarts;
    EXPECT_EQ(hardware.BeginTriggerUpdate(), Error::Ok);
    EXPECT_FALSE(mHub.mSampling);
    EXPECT_EQ(hardware.EndTriggerUpdate(), Error::Ok);
    EXPECT_TRUE(mHub.mSampling);
    EXPECT_EQ(mHub.mStarts, starts + 1);
}

} // namespace ZTriggerManagerTestNs
