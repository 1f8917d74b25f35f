#include "datarepository/doubles/FakeDataParameterControl.h"
#include "doubles/EngineFixture.h"
#include "doubles/ExperimentControlLogCapture.h"
#include "doubles/RunControlRepository.h"
#include "support/ZEventSpy.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/naming/ZNamespaceFactory.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace RunsTestNs {

using State = ExperimentControls::State;
using Reason = ZData::DeleteRunReason;
using IEngine = ExperimentControls::IExperimentControl;
using RunArgs = ExperimentControls::ZRunEventArgs;
using ToolMode = ExperimentControls::ToolMode;

Namespaces::ZNumberedObjectID RunNumber(unsigned int number)
{
    return Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, number);
}

// The engine with a recording repository and a journal of its run events
// ("created 1", "deleted 2", "recycled 3", "restored 3", "current 2").
class RunsTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        auto entry = [](const char* text) {
            return
                [text](IEngine&, RunArgs& args) { return QStringLiteral("%1 %2").arg(text).arg(args.mRun); };
        };
        mEvents.Watch(Engine().RunCreated, entry("created"));
        mEvents.Watch(Engine().RunDeleted, entry("deleted"));
        mEvents.Watch(Engine().RunRecycled, entry("recycled"));
        mEvents.Watch(Engine().RunRestored, entry("restored"));
        mEvents.Watch(Engine().CurrentRunChanged, entry("current"));
    }

    // Runs 1 to count, the last one current; the journal starts empty.
    void MakeRuns(int count)
    {
        for (int i = 0; i < count; ++i)
            Engine().CreateEmptyRun();
        mEvents.Clear();
        mRepository.runCalls.clear();
    }
    QList<QString> Events() const { return mEvents.Entries(); }

    RunControlRepository mRepository;
    LvTest::ZEventJournal<QString> mEvents;
};

TEST_F(RunsTest, AnEmptyRunIsNumberedCreatedInTheRepositoryAndMadeCurrent)
{
    EXPECT_EQ(Engine().CreateEmptyRun(), 1u);
    EXPECT_EQ(Engine().CreateEmptyRun(), 2u);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1, 2 }));
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 2u);
    EXPECT_EQ(mRepository.runCalls,
        QStringList({ QStringLiteral("CreateRun 1 1"), QStringLiteral("CreateRun 1 2") }));
    EXPECT_EQ(Events(),
        QList<QString>({ QStringLiteral("current 1"), QStringLiteral("created 1"),
            QStringLiteral("current 2"), QStringLiteral("created 2") }));
    EXPECT_EQ(Engine().GetRuns().keys(), QList<unsigned int>({ 1, 2 }));
    EXPECT_EQ(Engine().GetRuns().value(2).GetNamespace(), Namespaces::Namespace::Run);
}

TEST_F(RunsTest, DeletingTheCurrentRunMovesToTheLastLiveRunWithoutAnEvent)
{
    MakeRuns(3);
    Engine().SetCurrentRun(RunNumber(2));
    mEvents.Clear();
    Engine().DeleteRun(RunNumber(2), false, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 3u);
    Engine().DeleteRun(RunNumber(3), false, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 1u);
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("deleted 2"), QStringLiteral("deleted 3") }));
    EXPECT_EQ(mRepository.runCalls,
        QStringList({ QStringLiteral("DeleteDataRun 1 2 0 1"), QStringLiteral("DeleteDataRun 1 3 0 1") }));
}

TEST_F(RunsTest, ARecycledRunComesBackInItsPlaceWithItsData)
{
    MakeRuns(3);
    Engine().DeleteRun(RunNumber(2), true, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1, 3 }));
    const ExperimentUID id(QUuid::createUuid());
    Engine().RestoreRun(2, id, ExperimentUID::Null);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1, 2, 3 }));
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("recycled 2"), QStringLiteral("restored 2") }));
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("RecoverDataRun %1").arg(id.toString()));
    // A number that is not recycled raises nothing.
    mEvents.Clear();
    Engine().RestoreRun(2, id, ExperimentUID::Null);
    EXPECT_TRUE(Events().isEmpty());
}

TEST_F(RunsTest, DeleteAllRunsGoesFromTheHighestNumberDown)
{
    MakeRuns(4);
    Engine().DeleteAllRuns(true, Reason::UserDeletedRun);
    EXPECT_EQ(Events(),
        QList<QString>({ QStringLiteral("recycled 4"), QStringLiteral("recycled 3"),
            QStringLiteral("recycled 2"), QStringLiteral("recycled 1") }));
    EXPECT_TRUE(Engine().GetRunIDs().isEmpty());
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 0u);
}

TEST_F(RunsTest, DeletingWithoutRunsIsReportedAndChangesNothing)
{
    LvTest::ExperimentControlLogCapture log;
    Engine().DeleteLastRun(false, Reason::UserDeletedRun);
    Engine().DeleteRun(RunNumber(1), false, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_TRUE(log.Contains(QStringLiteral("\"NoRunsExits\"")));
    EXPECT_TRUE(mRepository.runCalls.isEmpty());
    EXPECT_TRUE(Events().isEmpty());
}

TEST_F(RunsTest, ARunIsFoundByItsUniqueIdentifierAlsoWhenRecycled)
{
    FakeDataParameterControl parameters;
    MakeRuns(2);
    const ExperimentUID first(QUuid::createUuid());
    const ExperimentUID second(QUuid::createUuid());
    parameters.AddRun(1, first);
    parameters.AddRun(2, second);
    Engine().DeleteRun(ExperimentUID(QUuid::createUuid()), true, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_TRUE(Events().isEmpty());
    Engine().DeleteRun(second, true, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("recycled 2") }));
    // A recycled run is found too: its data goes for good.
    Engine().DeleteRun(second, false, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_EQ(Events().last(), QStringLiteral("deleted 2"));
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("DeleteDataRun 1 2 0 1"));
}

TEST_F(RunsTest, DeletingTheOnlyRunWhileMonitoringReturnsToIdleInRecordMode)
{
    MakeRuns(1);
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Monitoring));
    Engine().CurrentSettings()->SetToolMode(ToolMode::DataLogging);
    Engine().DeleteRun(RunNumber(1), false, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(Engine().CurrentSettings()->GetToolMode(), ToolMode::Record);
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 0u);
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("StopCollectingRunData")));
}

TEST_F(RunsTest, DeletingThePlayedRunMovesPlaybackAndRestoringPutsItBack)
{
    MakeRuns(3);
    ZExperimentSettings* page = MakeCurrentSet(5);
    Engine().CreateSettings(6, false);
    ZExperimentSettings* other = Settings(6);
    ASSERT_NE(other, nullptr);
    page->SetPlaybackRun(RunNumber(2), false);
    other->SetPlaybackRun(RunNumber(2), false);
    page->SetPlaybackPosition(3, 1.5);
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Playback));
    mRepository.runCalls.clear();
    const ExperimentUID undo(QUuid::createUuid());
    Engine().DeleteRun(RunNumber(2), true, Reason::UserDeletedRun, undo);
    EXPECT_EQ(page->GetPlaybackRun().GetValue(), 3u);
    EXPECT_EQ(other->GetPlaybackRun().GetValue(), 3u);
    EXPECT_EQ(mRepository.runCalls.first(), QStringLiteral("StopDataReplay"));
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("DeleteDataRun 1 2 1 1")));
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("StartDataReplay 3"));

    mRepository.runCalls.clear();
    Engine().RestoreRun(2, ExperimentUID(QUuid::createUuid()), undo);
    EXPECT_EQ(page->GetPlaybackRun().GetValue(), 2u);
    EXPECT_EQ(other->GetPlaybackRun().GetValue(), 2u);
    EXPECT_EQ(mRepository.runCalls.first(), QStringLiteral("StopDataReplay"));
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("StartDataReplay 2"));
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1, 2, 3 }));
}

TEST_F(RunsTest, RunNamesComeFromTheRunParameters)
{
    Namespaces::ZNamespaceFactory* names = Namespaces::ZNamespaceFactory::Instance();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(Engine().GetRunName(0u), names->GetDefaultName(Namespaces::Namespace::Run));
    EXPECT_EQ(Engine().GetRunName(1u), names->GetNullObjectName(Namespaces::Namespace::Run));
    FakeDataParameterControl parameters;
    parameters.AddRun(1, ExperimentUID(QUuid::createUuid()));
    parameters.PutValue(1, ZData::DataParameter::RunName, QStringLiteral("Cart on ramp"));
    EXPECT_EQ(Engine().GetRunName(1u), QStringLiteral("Cart on ramp"));
}

TEST_F(RunsTest, SettingTheCurrentRunOutsideIdleIsReportedButDone)
{
    MakeRuns(2);
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Recording));
    LvTest::ExperimentControlLogCapture log;
    Engine().SetCurrentRun(RunNumber(2));
    EXPECT_TRUE(Events().isEmpty());
    Engine().SetCurrentRun(RunNumber(1));
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("current 1") }));
    EXPECT_TRUE(log.Contains(QStringLiteral("\"CanChangeModeWhenIdleOnly\"")));
}

TEST_F(RunsTest, AnEmptyRunDuringCalibrationIsARunOfTheCalibrationGroup)
{
    Engine().SetPerformingCalibrationRuns(true);
    EXPECT_EQ(Engine().CreateEmptyRun(), 1u);
    EXPECT_EQ(mRepository.runCalls, QStringList({ QStringLiteral("CreateRun 1536 1") }));
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 1u);
    Engine().SetPerformingCalibrationRuns(false);
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 0u);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1 }));
}

TEST_F(RunsTest, RunsWithoutDataLeaveTheListAndComeBackWithIt)
{
    MakeRuns(3);
    mRepository.mRunsWithData = { 1, 3 };
    QMap<unsigned int, ExperimentUID> removed;
    Engine().UpdateRunList(false, &removed);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1, 3 }));
    EXPECT_EQ(removed.keys(), QList<unsigned int>({ 2 }));
    mRepository.mRunsWithData = { 1, 2, 3 };
    Engine().UpdateRunList(true, &removed);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1, 2, 3 }));
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("recycled 2"), QStringLiteral("restored 2") }));
}

} // namespace RunsTestNs

namespace RunsTestNs {

TEST_F(RunsTest, ARemovedSensorTakesItsRunsAlongUntilItComesBack)
{
    RateSensor& sensor = Plug(QStringLiteral("Force"));
    MakeRuns(2);
    mRepository.mRunsWithData = { 1 };
    mHub.RaiseSensor(mHub.SensorRemoved, &sensor);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1 }));
    // A second removal keeps the first list and the run list as they are.
    mRepository.mRunsWithData = {};
    mHub.RaiseSensor(mHub.SensorRemoved, &sensor);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1 }));
    mRepository.mRunsWithData = { 1, 2 };
    mHub.RaiseSensor(mHub.SensorRestored, &sensor);
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1, 2 }));
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("recycled 2"), QStringLiteral("restored 2") }));
}

// A settings set keeps its playback run on a run that exists, and gets a
// recycled one back when the run is restored.
TEST_F(RunsTest, ASetsPlaybackRunFollowsRecyclingDeletionAndRestore)
{
    ZExperimentSettings* page = MakeCurrentSet(1);
    LvTest::ZEventSpy changes(page->PlaybackRunChanged);
    // The first current run becomes the playback run; later ones do not.
    MakeRuns(3);
    EXPECT_EQ(page->GetPlaybackRun().GetValue(), 1u);

    // Recycled: the last run takes its place, silently outside playback.
    Engine().DeleteRun(RunNumber(1), true, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_EQ(page->GetPlaybackRun().GetValue(), 3u);
    EXPECT_EQ(page->GetPlaybackRunHistory(), QList<unsigned int>({ 1 }));
    EXPECT_EQ(changes.Count(), 0);
    // Recycling another run changes nothing.
    Engine().DeleteRun(RunNumber(2), true, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_EQ(page->GetPlaybackRun().GetValue(), 3u);

    Engine().RestoreRun(1, ExperimentUID(QUuid::createUuid()), ExperimentUID::Null);
    EXPECT_EQ(page->GetPlaybackRun().GetValue(), 1u);
    EXPECT_TRUE(page->GetPlaybackRunHistory().isEmpty());
    ASSERT_EQ(changes.Count(), 1);
    EXPECT_EQ(changes.Last().args.mRun, 1u);
    EXPECT_EQ(changes.Last().args.mSecondRun, 1u);

    // A run deleted for good leaves the history; one not in it raises nothing.
    Engine().DeleteRun(RunNumber(1), true, Reason::UserDeletedRun, ExperimentUID::Null);
    RunArgs gone(1);
    Engine().RunDeleted.Fire(Engine(), gone);
    EXPECT_TRUE(page->GetPlaybackRunHistory().isEmpty());
    EXPECT_EQ(changes.Count(), 2);
    EXPECT_EQ(changes.Last().args.mRun, 3u);
    EXPECT_EQ(changes.Last().args.mSecondRun, 1u);
    Engine().RunDeleted.Fire(Engine(), gone);
    EXPECT_EQ(changes.Count(), 2);

    // Recycling the last run leaves no playback run.
    Engine().DeleteRun(RunNumber(3), true, Reason::UserDeletedRun, ExperimentUID::Null);
    EXPECT_EQ(page->GetPlaybackRun().GetValue(), 0u);
}

} // namespace RunsTestNs
