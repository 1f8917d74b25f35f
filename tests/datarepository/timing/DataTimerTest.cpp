#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/timing/ZDataTimer.h"
#include "doubles/FakeDataStreamProvider.h"
#include "interface/api/IDataStreamProvider.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace DataTimerTestNs {

using Group = ZData::DataParameter::DataGroup;
using Mode = ZData::RecordingMode;

// A data timer without repository (so without hardware time source),
// driven by a clock the test moves.
class DataTimerTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mTimer = std::make_unique<ZDataTimer>(ExperimentUID(QUuid::createUuid()), nullptr);
        mTimer->SetMonotonicClock([this]() { return mNow; });
    }

    void Start(Mode::Enum mode, double stopTime)
    {
        mTimer->StartCollectingData(mRun, Group::Run, 1, mode, 0.0, false, stopTime, true);
    }
    void TickAt(qint64 ms)
    {
        mNow = ms;
        mTimer->Tick();
    }
    double Now() const { return mTimer->GetCurrentTimeValue().GetNumber(); }
    ZDataSet* Set() const { return mTimer->GetCurrentDataSet(); }

    qint64 mNow = 0;
    ExperimentUID mRun { QUuid::createUuid() };
    std::unique_ptr<ZDataTimer> mTimer;
};

TEST_F(DataTimerTest, AHiddenClockWithOneSetOfItsOwn)
{
    EXPECT_EQ(mTimer->GetDataSourceType(), ZData::DataSourceType::DataTimer);
    EXPECT_FALSE(mTimer->GetVisible());
    EXPECT_EQ(mTimer->GetLongName(), QStringLiteral("!DataTimer!"));
    EXPECT_EQ(mTimer->GetSamplePeriod(), 0.1);
    ASSERT_NE(Set(), nullptr);
    EXPECT_EQ(mTimer->GetNumberOfDataSets(ZData::DataSetFilter::All), 1u);
    EXPECT_EQ(Set()->GetDataGroup(), Group::Other);
    EXPECT_EQ(Set()->GetDataGroupNumber(), 0xFFFFFFFCu);
    EXPECT_EQ(mTimer->GetLatestDataSetID(), Set()->GetDataSetID());
    EXPECT_FALSE(mTimer->IsReplayActive());
}

TEST_F(DataTimerTest, OwnClockTicksEvery50MsIntoTheSameSet)
{
    ZDataSet* own = Set();
    Start(Mode::Continuous, ZData::MaxTimeValue);
    EXPECT_EQ(mTimer->GetSamplePeriod(), 0.05);
    EXPECT_TRUE(mTimer->UsesTickTimer());
    EXPECT_TRUE(mTimer->IsTickTimerRunning());
    EXPECT_EQ(Set(), own);
    TickAt(1000);
    EXPECT_NEAR(Now(), 1.0, 1e-9);
    mTimer->StopCollectingData(ZData::MaxTimeValue);
    EXPECT_FALSE(mTimer->IsTickTimerRunning());
    // The single set stays; a new start clears it.
    EXPECT_EQ(Set(), own);
    mNow = 5000;
    Start(Mode::Continuous, ZData::MaxTimeValue);
    EXPECT_EQ(Set()->GetDataSizeFullAccess(), 0u);
}

TEST_F(DataTimerTest, CountdownMakesTimesStartBelowZero)
{
    mTimer->SetCountdownTime(3.0);
    Start(Mode::Continuous, ZData::MaxTimeValue);
    TickAt(50);
    ZDataValue first;
    ASSERT_EQ(Set()->GetIndependentValueAtIndex(0, first), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(first.GetNumber(), -3.0);
    TickAt(3050);
    EXPECT_NEAR(Now(), 0.05, 1e-9);
    mTimer->ClearCountdownTime();
    EXPECT_DOUBLE_EQ(mTimer->GetFirstTimeValue().GetNumber(), 0.0);
}

TEST_F(DataTimerTest, StopTimeHoldsOnePeriodBackUntilItMayBeAnnounced)
{
    Start(Mode::Continuous, 10.0);
    mTimer->SetOKToNotifyStopTime(false);
    TickAt(20000);
    EXPECT_NEAR(Now(), 9.95, 1e-9);
    TickAt(30000);
    EXPECT_NEAR(Now(), 9.95, 1e-9);
    mTimer->SetOKToNotifyStopTime(true);
    EXPECT_DOUBLE_EQ(Now(), 10.0);
}

TEST_F(DataTimerTest, StopTimeOnlyClampsContinuousRuns)
{
    Start(Mode::Manual, 10.0);
    ZDataValue late(20.0);
    EXPECT_FALSE(mTimer->CheckStopTime(late));
    EXPECT_EQ(late.GetNumber(), 20.0);
}

TEST_F(DataTimerTest, HardwarePacketsMoveTheClockToTheNewestSample)
{
    Start(Mode::Continuous, ZData::MaxTimeValue);
    FakeDataStreamProvider provider;
    ZPointEx<double> points[] = { { 0.5, 1.0 }, { 0.6, 2.0 }, { 0.7, 3.0 } };
    Drovek::ZNewDataEventArgs none(points, 0, nullptr);
    mTimer->OnNewData(provider, none);
    EXPECT_EQ(Set()->GetDataSizeFullAccess(), 0u);
    Drovek::ZNewDataEventArgs args(points, 3, nullptr);
    mTimer->OnNewData(provider, args);
    EXPECT_NEAR(Now(), 0.7, 1e-9);
}

TEST_F(DataTimerTest, RemoteCollectionTakesPushedTimesOnly)
{
    mTimer->StartCollectingRemoteData(mRun, Group::Run, 1, Mode::Continuous);
    EXPECT_FALSE(mTimer->UsesTickTimer());
    EXPECT_FALSE(mTimer->IsTickTimerRunning());
    mTimer->SetCurrentTimeValue(ZDataValue(2.0), false);
    EXPECT_DOUBLE_EQ(Now(), 2.0);
    mTimer->StopCollectinRemoteData();
    EXPECT_FALSE(mTimer->IsCollecting());
}

TEST_F(DataTimerTest, ResetStartsTheClockAfresh)
{
    mTimer->SetCountdownTime(2.0);
    Start(Mode::Continuous, ZData::MaxTimeValue);
    TickAt(500);
    mTimer->StopCollectingData(ZData::MaxTimeValue);
    mTimer->Reset();
    EXPECT_EQ(Set()->GetDataSizeFullAccess(), 0u);
    EXPECT_DOUBLE_EQ(mTimer->GetFirstTimeValue().GetNumber(), 0.0);
    EXPECT_DOUBLE_EQ(Now(), 0.0);
}

TEST_F(DataTimerTest, SaveKeepsThePeriodButNoDataAndAnEmptyElementOpens)
{
    Start(Mode::Continuous, ZData::MaxTimeValue);
    TickAt(1000);
    mTimer->StopCollectingData(ZData::MaxTimeValue);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataTimerMeasurement"));
    mTimer->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("PeriodIsDouble")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("Period")).toDouble(), 0.05);
    EXPECT_TRUE(element.elementsByTagName(QStringLiteral("DataSet")).isEmpty());

    ZDataTimer opened(ExperimentUID(QUuid::createUuid()), nullptr);
    opened.Open(element);
    EXPECT_EQ(opened.GetSamplePeriod(), 0.05);
    EXPECT_EQ(opened.GetDataSourceEUID(), mTimer->GetDataSourceEUID());
    EXPECT_EQ(opened.GetLongName(), QStringLiteral("!DataTimer!"));
    EXPECT_EQ(opened.GetCurrentDataSet()->GetDataSizeFullAccess(), 0u);

    // Files written before the timer saved itself hold an empty element.
    ZDataTimer fresh(ExperimentUID(QUuid::createUuid()), nullptr);
    const ExperimentUID id = fresh.GetDataSourceEUID();
    QDomElement empty = document.createElement(QStringLiteral("DataTimerMeasurement"));
    fresh.Open(empty);
    EXPECT_EQ(fresh.GetDataSourceEUID(), id);
    EXPECT_EQ(fresh.GetSamplePeriod(), 0.1);
    EXPECT_EQ(fresh.GetLongName(), QStringLiteral("!DataTimer!"));
    EXPECT_FALSE(fresh.GetVisible());
}

} // namespace DataTimerTestNs
