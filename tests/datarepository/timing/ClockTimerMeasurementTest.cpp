#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/timing/ZClockTimerMeasurement.h"
#include "doubles/TestRepository.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace ClockTimerMeasurementTestNs {

using Group = ZData::DataParameter::DataGroup;
using Mode = ZData::RecordingMode;

class ClockTimerMeasurementTest : public LvTest::StorageStagingFixture
{
protected:
    std::unique_ptr<ZClockTimerMeasurement> NewTimer(bool tracksRuns, bool fixedLength)
    {
        auto timer = std::make_unique<ZClockTimerMeasurement>(
            ExperimentUID(QUuid::createUuid()), tracksRuns, fixedLength);
        timer->SetMonotonicClock([this]() { return mNow; });
        return timer;
    }
    static double LastTime(ZDataSet& set)
    {
        ZDataValue value;
        set.GetIndependentValueAtIndex(set.GetDataSizeFullAccess() - 1, value);
        return value.GetNumber();
    }

    qint64 mNow = 0;
};

TEST_F(ClockTimerMeasurementTest, FixedAnswersOfTheKind)
{
    auto timer = NewTimer(true, false);
    ZData::IClockTimerMeasurement& face = *timer;
    EXPECT_EQ(face.GetDataSourceType(), ZData::DataSourceType::ClockTimer);
    EXPECT_EQ(face.GetSamplePeriod(), 0.1);
    EXPECT_TRUE(face.DataSetsTrackRuns());
    EXPECT_TRUE(face.GetSensorTimingFlag());
    EXPECT_EQ(face.GetIndependentVariableType(), ZData::IndependentVariableType::Enum(1));
    ExperimentUID source;
    EXPECT_EQ(face.GetNaturalIndependentVariableType(source), ZData::IndependentVariableType::Enum(2));
    EXPECT_EQ(timer->GetDefaultDataGroup(), Group::NaturalIndependent);
    // Without data sets the resolution is the period; with one, at most 1e-8.
    EXPECT_EQ(face.GetResolution(), 0.1);

    ZClockTimerMeasurement opened;
    EXPECT_EQ(opened.GetSamplePeriod(), 1.0);
    EXPECT_FALSE(opened.TracksRuns());
    EXPECT_EQ(opened.GetNextGroupNumber(), 0);
}

TEST_F(ClockTimerMeasurementTest, CreatedSetsAreNamedAndNumberedInTurn)
{
    auto timer = NewTimer(false, true);
    ExperimentUID first;
    timer->CreateDataSet(first, QStringLiteral("Lap %1"));
    ExperimentUID second;
    timer->CreateDataSet(second, QStringLiteral("Lap %1"), 5.0);
    ZDataSet* one = timer->GetDataSet(first);
    ZDataSet* two = timer->GetDataSet(second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->GetName(), QStringLiteral("Lap 1"));
    EXPECT_EQ(two->GetName(), QStringLiteral("Lap 2"));
    EXPECT_EQ(one->GetDataGroup(), Group::UserEnteredData);
    EXPECT_EQ(one->GetDataGroupNumber(), 1u);
    EXPECT_EQ(two->GetDataGroupNumber(), 2u);
    // Fixed length: the set ends at its end time, one point per period.
    EXPECT_EQ(two->GetDataSizeFullAccess(), 51u);
    EXPECT_DOUBLE_EQ(LastTime(*two), 5.0);
    EXPECT_LE(timer->GetResolution(), ZData::MaxMeasurementResolution);
}

TEST_F(ClockTimerMeasurementTest, EndTimeIsIgnoredWithoutFixedLengthAndNameIsOptional)
{
    auto timer = NewTimer(false, false);
    ExperimentUID id;
    timer->CreateDataSet(id, QString(), 5.0);
    ZDataSet* set = timer->GetDataSet(id);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->GetName().isEmpty());
    EXPECT_EQ(set->GetDataSizeFullAccess(), 0u);
}

TEST_F(ClockTimerMeasurementTest, ATimerThatTracksRunsMakesNoSetOnRequest)
{
    auto timer = NewTimer(true, false);
    const ExperimentUID untouched(QUuid::createUuid());
    ExperimentUID id = untouched;
    timer->CreateDataSet(id, QStringLiteral("Lap %1"));
    EXPECT_EQ(id, untouched);
    EXPECT_EQ(timer->GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);
}

TEST_F(ClockTimerMeasurementTest, ATimerThatDoesNotTrackRunsIgnoresCollection)
{
    auto timer = NewTimer(false, false);
    const ExperimentUID run(QUuid::createUuid());
    timer->StartCollectingData(run, Group::Run, 1, Mode::Continuous, 0.0, false, ZData::MaxTimeValue, true);
    EXPECT_FALSE(timer->IsCollecting());
    EXPECT_FALSE(timer->IsTickTimerRunning());
    EXPECT_EQ(timer->GetDataSet(run), nullptr);
    timer->StopCollectingData(1.0);
    EXPECT_EQ(timer->GetNumberOfDataSets(ZData::DataSetFilter::All), 0u);
}

TEST_F(ClockTimerMeasurementTest, PeriodChangeKeepsTheExtentOfFixedLengthSets)
{
    auto timer = NewTimer(false, true);
    ExperimentUID id;
    timer->CreateDataSet(id, QString(), 10.0);
    ASSERT_EQ(timer->GetDataSet(id)->GetDataSizeFullAccess(), 101u);
    EXPECT_TRUE(timer->SetSamplePeriod(0.5));
    ZDataSet* set = timer->GetDataSet(id);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 21u);
    EXPECT_DOUBLE_EQ(LastTime(*set), 10.0);
    EXPECT_DOUBLE_EQ(set->GetIndependentDataInterval(), 0.5);
}

TEST_F(ClockTimerMeasurementTest, ManualRunsCollectPreviewValuesUntilKept)
{
    auto timer = NewTimer(true, false);
    const ExperimentUID run(QUuid::createUuid());
    timer->StartCollectingData(run, Group::Run, 1, Mode::PreStart, 0.0, false, ZData::MaxTimeValue, true);
    ZDataSet* set = timer->GetDataSet(run);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->GetPreviewMode());
    EXPECT_TRUE(timer->_IsCollectingManually());
    mNow = 1000;
    timer->Tick();
    EXPECT_GT(set->GetDataSizeFullAccess(), 0u);
    timer->StartKeepingData(0.27, 0.0, Mode::Continuous, 20.0);
    EXPECT_FALSE(timer->_IsCollectingManually());
    EXPECT_TRUE(timer->HasStopTime());
}

TEST_F(ClockTimerMeasurementTest, SaveAndOpenKeepSettingsPeriodAndSets)
{
    auto timer = NewTimer(false, true);
    ExperimentUID id;
    timer->CreateDataSet(id, QStringLiteral("Lap %1"), 2.0);
    timer->SetSamplePeriod(0.25);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    timer->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("TracksRuns")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("UseFixedLengthDataSets")), QStringLiteral("TRUE"));
    EXPECT_EQ(element.attribute(QStringLiteral("NextGroupNumber")), QStringLiteral("2"));
    EXPECT_EQ(element.attribute(QStringLiteral("PeriodIsDouble")), QStringLiteral("TRUE"));

    ZClockTimerMeasurement opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetDataSourceEUID(), timer->GetDataSourceEUID());
    EXPECT_FALSE(opened.TracksRuns());
    EXPECT_TRUE(opened.UsesFixedLengthDataSets());
    EXPECT_EQ(opened.GetNextGroupNumber(), 2);
    EXPECT_EQ(opened.GetSamplePeriod(), 0.25);
    ZDataSet* set = opened.GetDataSet(id);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), QStringLiteral("Lap 1"));
    EXPECT_DOUBLE_EQ(LastTime(*set), 2.0);
}

TEST_F(ClockTimerMeasurementTest, RepositoryNamesNewTimersWithARunningNumber)
{
    RepositoryTestScope scope(false);
    scope.Repository().Startup();
    const ZDataToken first = scope.Repository().AddUserClockTimer(true, false);
    const ZDataToken second = scope.Repository().AddUserClockTimer(false, true);
    ZData::IDataSource* one = scope.Repository().GetDataSource(first.GetDataSourceID());
    ZData::IDataSource* two = scope.Repository().GetDataSource(second.GetDataSourceID());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->GetDataSourceType(), ZData::DataSourceType::ClockTimer);
    EXPECT_EQ(one->GetLongName(), QStringLiteral("!UserClockTime 1!"));
    EXPECT_EQ(two->GetLongName(), QStringLiteral("!UserClockTime 2!"));
    EXPECT_TRUE(one->DataSetsTrackRuns());
    EXPECT_FALSE(two->DataSetsTrackRuns());
}

} // namespace ClockTimerMeasurementTestNs
