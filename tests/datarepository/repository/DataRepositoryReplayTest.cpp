#include "ParameterManagerTestSupport.h"
#include "doubles/FakeDataReplayControl.h"
#include "doubles/FakeSegmentStorage.h"
#include "doubles/TestDataMeasurement.h"
#include "doubles/TestRepository.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/dataset/ZDataSet.h"

#include <QList>
#include <QUuid>

#include <gtest/gtest.h>

namespace RepositoryReplayTestNs {

using Group = ZData::DataParameter::DataGroup;
using Type = ZData::DataSourceType;
using ParameterManagerTestSupport::AddRun;

// The data timer as the repository sees it: a hidden source whose second
// face is the replay clock. Counts its pauses where the test can still read
// them after the repository destroyed it.
class ReplayTimerDouble : public TestDataSource, public FakeDataReplayControl
{
public:
    explicit ReplayTimerDouble(int* pauses)
        : TestDataSource(ExperimentUID(QUuid::createUuid()), Type::DataTimer)
        , mPauses(pauses)
    { }
    void Pause() override
    {
        FakeDataReplayControl::Pause();
        ++*mPauses;
    }

private:
    int* mPauses;
};

// A data measurement that notes every replay time it is told.
class ReplayProbe : public TestDataMeasurement
{
public:
    ReplayProbe(const ExperimentUID& id, Type::Enum type)
        : TestDataMeasurement(id, type)
    { }
    void GotoReplayTime(ZDataValue& time) override
    {
        mTimes << time.GetNumber();
        TestDataMeasurement::GotoReplayTime(time);
    }
    QList<double> mTimes;
};

class RepositoryReplayTest : public ::testing::Test
{
protected:
    void SetUp() override { mRun = AddRun(*ZDataParameterManager::Instance(), 2, ZData::NullUniqueGroupID); }

    TestRepository& Repo() { return mScope.Repository(); }
    ZData::IRepositoryRunControl& Runs() { return Repo(); }

    ReplayTimerDouble* InstallTimer()
    {
        auto* timer = new ReplayTimerDouble(&mPauses);
        EXPECT_TRUE(Repo().InstallMaster(TestRepository::Master::DataTimer, timer));
        return timer;
    }
    // A measurement holding a time set of three points (0, 1, 2 s) for the run.
    ReplayProbe* AddMeasurement(Type::Enum type = Type::SensorMeasurement)
    {
        auto* probe = new ReplayProbe(ExperimentUID(QUuid::createUuid()), type);
        auto* independent = new FakeSegmentStorage();
        auto* dependent = new FakeSegmentStorage();
        independent->Fill(3);
        dependent->Fill(3, 10.0);
        probe->AddDataSetToList(new ZDataSet(
            mRun, 2, Group::Run, false, ZData::IndependentVariableType::Time, independent, dependent, probe));
        EXPECT_TRUE(Repo().Install(probe));
        return probe;
    }
    void Start(unsigned int run = 2)
    {
        Runs().StartDataReplay(Group::Run, run);
        EXPECT_FALSE(Repo().IsReplayChanging());
    }

    RepositoryTestScope mScope { false };
    ExperimentUID mRun;
    int mPauses = 0;
};

TEST_F(RepositoryReplayTest, ReplayConnectsEveryLiveMeasurementToTheRunAndTheClock)
{
    ReplayTimerDouble* timer = InstallTimer();
    EXPECT_EQ(Runs().GetDataReplayControl(), static_cast<ZData::IDataReplayControl*>(timer));
    ReplayProbe* sensor = AddMeasurement();
    ReplayProbe* table = AddMeasurement(Type::UserEnteredData);
    ReplayProbe* deleted = AddMeasurement();
    deleted->SetDeleted(true);

    Start();
    EXPECT_TRUE(sensor->IsReplaying());
    EXPECT_EQ(sensor->GetReplayDataSetID(), mRun);
    EXPECT_TRUE(table->IsReplaying());
    EXPECT_FALSE(deleted->IsReplaying());
    EXPECT_FALSE(Repo().IsCollectingData());

    // The clock's time reaches the live measurements and their replayed sets.
    // Before the first point the replayed set shows nothing.
    timer->FireTimeUpdated(-1.0);
    EXPECT_EQ(sensor->mTimes, QList<double> { -1.0 });
    EXPECT_EQ(table->mTimes, QList<double> { -1.0 });
    EXPECT_TRUE(deleted->mTimes.isEmpty());
    EXPECT_EQ(sensor->GetDataSet(mRun)->GetDataSize(), 0u);
    EXPECT_EQ(deleted->GetDataSet(mRun)->GetDataSize(), 3u);

    // A second start while replaying changes nothing: the handler stays single.
    Start();
    timer->FireTimeUpdated(5.0);
    EXPECT_EQ(sensor->mTimes, (QList<double> { -1.0, 5.0 }));
    EXPECT_EQ(sensor->GetDataSet(mRun)->GetDataSize(), 3u);
}

TEST_F(RepositoryReplayTest, StopPausesTheClockAndDisconnectsEverything)
{
    ReplayTimerDouble* timer = InstallTimer();
    ReplayProbe* sensor = AddMeasurement();
    Start();
    timer->Play();

    Runs().StopDataReplay();
    EXPECT_FALSE(Repo().IsReplayChanging());
    EXPECT_FALSE(timer->playing);
    EXPECT_EQ(mPauses, 1);
    EXPECT_FALSE(sensor->IsReplaying());
    EXPECT_EQ(Repo().GetRunGroupID(), ZData::NullUniqueGroupID);
    timer->FireTimeUpdated(1.0);
    EXPECT_TRUE(sensor->mTimes.isEmpty());
    EXPECT_EQ(sensor->GetDataSet(mRun)->GetDataSize(), 3u);

    // Replay can start again.
    Start();
    EXPECT_TRUE(sensor->IsReplaying());
}

TEST_F(RepositoryReplayTest, RunWithoutParametersReplaysNothingUntilStopped)
{
    ReplayTimerDouble* timer = InstallTimer();
    ReplayProbe* sensor = AddMeasurement();

    Start(9);
    EXPECT_FALSE(sensor->IsReplaying());
    EXPECT_EQ(Repo().GetCollectionKind(), ZDataRepository::CollectionKind::Replay);
    // Still a replay: another start is ignored until it is stopped.
    Start(2);
    EXPECT_FALSE(sensor->IsReplaying());
    timer->FireTimeUpdated(1.0);
    EXPECT_EQ(sensor->mTimes, QList<double> { 1.0 });

    Runs().StopDataReplay();
    Start(2);
    EXPECT_TRUE(sensor->IsReplaying());
}

TEST_F(RepositoryReplayTest, WithoutADataTimerMeasurementsReplayWithoutAClock)
{
    EXPECT_EQ(Runs().GetDataReplayControl(), nullptr);
    ReplayProbe* sensor = AddMeasurement();
    Start();
    EXPECT_TRUE(sensor->IsReplaying());
    Runs().StopDataReplay();
    EXPECT_FALSE(sensor->IsReplaying());
    EXPECT_EQ(Repo().GetCollectionKind(), ZDataRepository::CollectionKind::None);
}

TEST_F(RepositoryReplayTest, SourcesRemovedOrRecoveredDuringAReplayLeaveOrJoinIt)
{
    ReplayTimerDouble* timer = InstallTimer();
    ReplayProbe* table = AddMeasurement(Type::UserEnteredData);
    Start();
    ASSERT_TRUE(table->IsReplaying());

    ASSERT_TRUE(Repo().RemoveDataSource(table->GetDataSourceEUID(), true));
    EXPECT_FALSE(table->IsReplaying());
    timer->FireTimeUpdated(1.0);
    EXPECT_TRUE(table->mTimes.isEmpty());

    ASSERT_TRUE(Repo().RecoverDataSource(table->GetDataSourceEUID()));
    EXPECT_TRUE(table->IsReplaying());
    EXPECT_EQ(table->GetReplayDataSetID(), mRun);
    timer->FireTimeUpdated(1.5);
    EXPECT_EQ(table->mTimes, QList<double> { 1.5 });

    // Outside a replay, a recovered source stays idle.
    Runs().StopDataReplay();
    Repo().RemoveDataSource(table->GetDataSourceEUID(), true);
    Repo().RecoverDataSource(table->GetDataSourceEUID());
    EXPECT_FALSE(table->IsReplaying());
}

TEST_F(RepositoryReplayTest, ResetAndShutdownEndARunningReplayBeforeTheSourcesGo)
{
    InstallTimer();
    AddMeasurement();
    Start();
    // The replaying set lets go of the clock before both are destroyed.
    Repo().Reset();
    EXPECT_EQ(mPauses, 1);
    EXPECT_EQ(Repo().GetCollectionKind(), ZDataRepository::CollectionKind::None);
    EXPECT_EQ(Repo().GetRunGroupID(), ZData::NullUniqueGroupID);

    mRun = AddRun(*ZDataParameterManager::Instance(), 2, ZData::NullUniqueGroupID);
    Repo().Startup();
    InstallTimer();
    ReplayProbe* sensor = AddMeasurement();
    Start();
    EXPECT_TRUE(sensor->IsReplaying());
    Repo().Shutdown();
    EXPECT_EQ(mPauses, 2);
    EXPECT_EQ(Repo().GetCollectionKind(), ZDataRepository::CollectionKind::None);
}

TEST_F(RepositoryReplayTest, AStrayStopLeavesARecordingItsRun)
{
    InstallTimer();
    Repo().SetCollectionKind(ZDataRepository::CollectionKind::RunData);
    Repo().SetRunGroupID(mRun);
    Runs().StopDataReplay();
    EXPECT_EQ(Repo().GetCollectionKind(), ZDataRepository::CollectionKind::RunData);
    EXPECT_EQ(Repo().GetRunGroupID(), mRun);
    EXPECT_FALSE(Repo().IsReplayChanging());
}

} // namespace RepositoryReplayTestNs
