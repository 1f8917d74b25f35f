#include "RunDataTestSupport.h"
#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IClockTimerMeasurement.h"
#include "datarepository/interfaces/IDataTimer.h"
#include "datarepository/timing/ZDataTimer.h"
#include "doubles/FakeTimeSyncPlayer.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

namespace DataRepositoryClockTestNs {

using Group = ZData::DataParameter::DataGroup;
using Mode = ZData::RecordingMode;

// The repository's experiment clock while runs are recorded.
class DataRepositoryClockTest : public LvTest::RunDataFixture
{
public:
    void SetUp() override
    {
        LvTest::RunDataFixture::SetUp();
        mTimer = Repository().GetDataTimerObject();
        ASSERT_NE(mTimer, nullptr);
        mTimer->SetMonotonicClock([this]() { return mNow; });
    }
    unsigned int TimerSize() { return mTimer->GetCurrentDataSet()->GetDataSizeFullAccess(); }

    qint64 mNow = 0;
    ZDataTimer* mTimer = nullptr;
};

TEST_F(DataRepositoryClockTest, TheDataTimerIsTheFifthMasterWithAToken)
{
    EXPECT_EQ(Repository().GetDataSourceList().at(4), mTimer);
    EXPECT_EQ(Repository().GetMaster(TestRepository::Master::DataTimer), mTimer);
    EXPECT_EQ(Repository().GetDataTimer(), static_cast<ZData::IDataTimer*>(mTimer));
    const ZDataToken token = Repository().GetDataTimerToken();
    EXPECT_EQ(token.GetDataSourceID(), mTimer->GetDataSourceEUID());
    EXPECT_EQ(token.GetDataSetID(), mTimer->GetLatestDataSetID());
}

// A plugged sensor with one measurement, announced to the repository.
struct PluggedSensor
{
    FakeSensor sensor;
    FakeMeasurement hardware;

    void Plug(LvTest::RunDataFixture& fixture, double period, bool onboard, bool photogate)
    {
        sensor.mEUID = ExperimentUID(QUuid::createUuid());
        sensor.mSamplePeriod = period;
        sensor.mOnboard = onboard;
        sensor.mPhotogateTimer = photogate;
        hardware.mEUID = ExperimentUID(QUuid::createUuid());
        hardware.mSensor = &sensor;
        hardware.mName = QStringLiteral("Extra");
        sensor.mMeasurements.append(&hardware);
        fixture.Hub().mSensors.append(&sensor);
        Drovek::MeasurementAddedEventArgs args(&hardware, false);
        fixture.Hub().MeasurementAdded.Fire(fixture.Hub(), args);
    }
};

TEST_F(DataRepositoryClockTest, ASlowSensorStampsTheTimeWhileTheOwnClockKeepsTicking)
{
    Repository().StartCollectingRunData(
        Group::Run, 1, QStringLiteral("Run 1"), Mode::Continuous, 0.0, false, ZData::MaxTimeValue);
    EXPECT_TRUE(mTimer->IsConnectedToDataProvider());
    EXPECT_EQ(mTimer->GetSamplePeriod(), 0.1);
    EXPECT_TRUE(mTimer->UsesTickTimer());
    EXPECT_TRUE(mTimer->IsTickTimerRunning());
    mHardware.SendBlock(LvTest::Ramp(0.0, 0.5, 3));
    EXPECT_NEAR(mTimer->GetCurrentTimeValue().GetNumber(), 1.0, 1e-9);
    Repository().StopCollectingRunData();
    EXPECT_FALSE(mTimer->IsConnectedToDataProvider());
}

TEST_F(DataRepositoryClockTest, TheFastestSensorNotOnBoardDrivesTheTime)
{
    // After the 0.5 s sensor: a faster on-board one, a slower one not on
    // board (which wins over the on-board one), and a photogate timer.
    PluggedSensor onboard;
    onboard.Plug(*this, 0.02, true, false);
    PluggedSensor external;
    external.Plug(*this, 0.05, false, false);
    PluggedSensor photogate;
    photogate.Plug(*this, 0.001, false, true);
    Repository().StartCollectingRunData(
        Group::Run, 1, QStringLiteral("Run 1"), Mode::Continuous, 0.0, false, ZData::MaxTimeValue);
    EXPECT_EQ(mTimer->GetSamplePeriod(), 0.05);
    EXPECT_FALSE(mTimer->UsesTickTimer());
    EXPECT_FALSE(mTimer->IsTickTimerRunning());
    external.hardware.SendBlock(LvTest::Ramp(0.0, 0.05, 5));
    EXPECT_NEAR(mTimer->GetCurrentTimeValue().GetNumber(), 0.2, 1e-9);
    onboard.hardware.SendBlock(LvTest::Ramp(0.0, 0.02, 50));
    EXPECT_NEAR(mTimer->GetCurrentTimeValue().GetNumber(), 0.2, 1e-9);
    Repository().StopCollectingRunData();
    // The hardware outlives the repository.
    mScope.DestroyRepository();
}

TEST_F(DataRepositoryClockTest, FastMonitoringAndTheSkipFlagKeepTheOwnClock)
{
    mTimer->SetSkipDataProviderSearch(true);
    EXPECT_TRUE(mTimer->GetSkipDataProviderSearch());
    Repository().StartCollectingRunData(
        Group::Run, 1, QStringLiteral("Run 1"), Mode::Continuous, 0.0, false, ZData::MaxTimeValue);
    EXPECT_FALSE(mTimer->IsConnectedToDataProvider());
    EXPECT_EQ(mTimer->GetSamplePeriod(), 0.05);
    Repository().StopCollectingRunData();
    mTimer->SetSkipDataProviderSearch(false);
    LvTest::TestExperimentEngine(Repository()).StartMonitoring();
    EXPECT_FALSE(mTimer->IsConnectedToDataProvider());
    Repository().StopCollectingRunData();
}

TEST_F(DataRepositoryClockTest, ARunGivesTheDataTimerItsCountdown)
{
    Repository().StartCollectingRunData(
        Group::Run, 1, QStringLiteral("Run 1"), Mode::Continuous, 3.0, true, ZData::MaxTimeValue);
    EXPECT_EQ(mTimer->GetFirstTimeValue().GetNumber(), -3.0);
    EXPECT_TRUE(mTimer->IsCollecting());
    Repository().StopCollectingRunData();
    EXPECT_FALSE(mTimer->IsCollecting());
    Repository().StartCollectingRunData(
        Group::Run, 2, QStringLiteral("Run 2"), Mode::Continuous, 3.0, false, ZData::MaxTimeValue);
    EXPECT_EQ(mTimer->GetFirstTimeValue().GetNumber(), 0.0);
    Repository().StopCollectingRunData();
}

TEST_F(DataRepositoryClockTest, TheStopIsAnnouncedOnceEverySourceHasIt)
{
    Repository().StartCollectingRunData(
        Group::Run, 1, QStringLiteral("Run 1"), Mode::Continuous, 0.0, false, 2.0);
    EXPECT_FALSE(mTimer->GetOKToNotifyStopTime());
    EXPECT_EQ(mTimer->GetStopTime(), 2.0);
    mHardware.SendBlock(LvTest::Ramp(0.0, 0.5, 2));
    EXPECT_FALSE(mTimer->GetOKToNotifyStopTime());
    // The sensor's run reaches its stop time: the data timer may announce it.
    mHardware.SendBlock(LvTest::Ramp(1.0, 0.5, 4));
    EXPECT_TRUE(mTimer->GetOKToNotifyStopTime());
    EXPECT_DOUBLE_EQ(mTimer->GetCurrentTimeValue().GetNumber(), 2.0);
    Repository().StopCollectingRunData();
}

TEST_F(DataRepositoryClockTest, ResetEndsARecordingBeforeTheSourcesGo)
{
    LvTest::ZEventSpy stopped(Repository().StoppedRecordingData);
    Repository().StartCollectingRunData(
        Group::Run, 1, QStringLiteral("Run 1"), Mode::Continuous, 0.0, false, ZData::MaxTimeValue);
    mHardware.SendBlock(LvTest::Ramp(0.0, 0.5, 3));
    Repository().Reset();
    EXPECT_FALSE(Repository().IsCollectingData());
    EXPECT_EQ(stopped.Count(), 1);
    ASSERT_NE(Repository().GetDataTimerObject(), nullptr);
    EXPECT_FALSE(Repository().GetDataTimerObject()->IsCollecting());
}

TEST_F(DataRepositoryClockTest, DeletingARunWhileIdleStartsTheClockAfresh)
{
    RecordThreeRuns();
    mTimer->SetCurrentTimeValue(ZDataValue(1.5), false);
    ASSERT_GT(TimerSize(), 0u);
    // While a run records, the clock is left alone.
    Repository().StartCollectingRunData(
        Group::Run, 4, QStringLiteral("Run 4"), Mode::Continuous, 0.0, false, ZData::MaxTimeValue);
    mTimer->SetCurrentTimeValue(ZDataValue(0.5), false);
    const unsigned int recording = TimerSize();
    Repository().DeleteDataRun(RunID(1), ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(TimerSize(), recording);
    Repository().StopCollectingRunData();
    Repository().DeleteDataRun(RunID(2), ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(TimerSize(), 0u);
}

TEST_F(DataRepositoryClockTest, RemoteRecordingFollowsTheSubstituteClock)
{
    EXPECT_FALSE(Repository().HasSurrogateTimeSync());
    Repository().SynchronizeExperimentClockTime(ZDataValue(1.0)); // nothing to follow yet
    Repository().StartCollectingRemoteRunData(Group::Run, 1, QStringLiteral("Run 1"), Mode::Continuous);
    EXPECT_TRUE(Repository().HasSurrogateTimeSync());
    EXPECT_EQ(mTimer->GetNumberOfTimeSyncControls(), 1);
    Repository().SynchronizeExperimentClockTime(ZDataValue(2.0));
    EXPECT_DOUBLE_EQ(mTimer->GetCurrentTimeValue().GetNumber(), 2.0);
    Repository().StopCollectingRemoteRunData();
    EXPECT_FALSE(Repository().HasSurrogateTimeSync());
    EXPECT_EQ(mTimer->GetNumberOfTimeSyncControls(), 0);
    EXPECT_FALSE(mTimer->IsCollecting());
    // The next run's clock starts as usual.
    mTimer->SetSkipDataProviderSearch(true);
    Repository().StartCollectingRunData(
        Group::Run, 2, QStringLiteral("Run 2"), Mode::Continuous, 0.0, false, ZData::MaxTimeValue);
    EXPECT_TRUE(mTimer->IsTickTimerRunning());
    mNow += 1000;
    mTimer->Tick();
    EXPECT_NEAR(mTimer->GetCurrentTimeValue().GetNumber(), 1.0, 1e-9);
    Repository().StopCollectingRunData();
}

TEST_F(DataRepositoryClockTest, PlayersRegisterThroughTheRepository)
{
    FakeTimeSyncPlayer player;
    Repository().RegisterDataReplayTimeSync(nullptr);
    Repository().RegisterDataReplayTimeSync(&player);
    EXPECT_EQ(mTimer->GetDataTimeSyncAndControl(), &player);
    Repository().UnregisterDataReplayTimeSync(&player);
    EXPECT_EQ(mTimer->GetNumberOfTimeSyncControls(), 0);
}

// Saving and opening the clock and the measurements this issue adds.
class DataRepositoryClockSaveOpenTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
        mScope.Repository().Startup();
    }
    TestRepository& Repository() { return mScope.Repository(); }
    QDomDocument SaveSection()
    {
        QDomDocument document;
        QDomElement section = document.createElement(QStringLiteral("DataRepository"));
        document.appendChild(section);
        Repository().Save(section);
        return document;
    }

    RepositoryTestScope mScope { false };
};

TEST_F(DataRepositoryClockSaveOpenTest, ClockTimersConfigurableMeasurementsAndTheTimerComeBack)
{
    const ZDataToken clock = Repository().AddUserClockTimer(false, true);
    auto* clockFace
        = dynamic_cast<ZData::IClockTimerMeasurement*>(Repository().GetDataSource(clock.GetDataSourceID()));
    ASSERT_NE(clockFace, nullptr);
    ExperimentUID lap;
    clockFace->CreateDataSet(lap, QStringLiteral("Lap %1"), 3.0);
    const ZDataToken configurable = Repository().AddConfigurableMeasurement(QStringLiteral("Angle"),
        ZData::GenericMeasurementType::Enum(2), Group::UserEnteredData, ZData::BufferStorageType::Numeric,
        ZData::DataType::Numbers, ZData::IndependentVariableType::Enum(1),
        ZData::IndependentVariableType::Enum(1), false, false, 0, true);
    ASSERT_FALSE(configurable.GetDataSourceID().isNull());
    Repository().GetDataTimerObject()->SetSamplePeriod(0.2);
    const ExperimentUID timerID = Repository().GetDataTimerObject()->GetDataSourceEUID();

    QDomDocument document = SaveSection();
    const QDomElement timerElement
        = document.documentElement().firstChildElement(QStringLiteral("DataTimerMeasurement"));
    EXPECT_EQ(timerElement.attribute(QStringLiteral("Period")).toDouble(), 0.2);

    Repository().Reset();
    QDomElement section = document.documentElement();
    Repository().Open(section);
    EXPECT_EQ(Repository().GetOpenProblems(), QList<QString>());
    ZData::IDataSource* reopened = Repository().GetDataSource(clock.GetDataSourceID());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetDataSourceType(), ZData::DataSourceType::ClockTimer);
    auto* reopenedClock = dynamic_cast<ZData::IClockTimerMeasurement*>(reopened);
    ASSERT_NE(reopenedClock->GetDataInfo(lap), nullptr);
    EXPECT_EQ(reopenedClock->GetDataInfo(lap)->GetName(), QStringLiteral("Lap 1"));
    ZData::IDataSource* angle = Repository().GetDataSource(configurable.GetDataSourceID());
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->GetDataSourceType(), ZData::DataSourceType::Configurable);
    EXPECT_EQ(angle->GetLongName(), QStringLiteral("Angle"));
    ZDataTimer* timer = Repository().GetDataTimerObject();
    EXPECT_EQ(timer->GetSamplePeriod(), 0.2);
    EXPECT_EQ(timer->GetDataSourceEUID(), timerID);
    EXPECT_EQ(Repository().GetDataSourceList().at(4), timer);
}

TEST_F(DataRepositoryClockSaveOpenTest, FilesWithAnEmptyTimerElementStillOpen)
{
    QDomDocument document = SaveSection();
    QDomElement section = document.documentElement();
    const QDomElement written = section.firstChildElement(QStringLiteral("DataTimerMeasurement"));
    section.replaceChild(document.createElement(QStringLiteral("DataTimerMeasurement")), written);

    Repository().Reset();
    ZDataTimer* fresh = Repository().GetDataTimerObject();
    const ExperimentUID id = fresh->GetDataSourceEUID();
    Repository().Open(section);
    EXPECT_EQ(Repository().GetOpenProblems(), QList<QString>());
    ASSERT_EQ(Repository().GetDataTimerObject(), fresh);
    EXPECT_EQ(fresh->GetDataSourceEUID(), id);
    EXPECT_EQ(fresh->GetSamplePeriod(), 0.1);
    EXPECT_FALSE(fresh->GetVisible());
    EXPECT_EQ(Repository().GetDataTimerToken().GetDataSourceID(), id);
}

} // namespace DataRepositoryClockTestNs
