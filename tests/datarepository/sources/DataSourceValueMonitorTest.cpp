#include "datarepository/sources/ZDataSourceValueMonitor.h"

#include "doubles/FakeDataInfo.h"
#include "doubles/FakeDataRead.h"
#include "doubles/RepositorySources.h"
#include "doubles/TestRepository.h"
#include "support/ZEventSpy.h"

#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace DataSourceValueMonitorTestNs {

using Group = ZData::DataParameter::DataGroup;
using Action = ZData::DataValueChangeAction;

QString ValueText(const ZDataValue& value)
{
    return value.IsEmpty() ? QStringLiteral("-") : QString::number(value.GetNumber());
}

// One line per report of a monitor: "<previous>><new>", an empty value
// written as "-".
QString ReportLine(ZDataSourceValueMonitor&, ZData::ZSingleValueChangedEventArgs& args)
{
    return ValueText(args.mPreviousValue) + QLatin1Char('>') + ValueText(args.mNewValue);
}

// A repository holding the sources under watch. Data sets are FakeDataInfo
// objects of the measurement with a FakeDataRead of the fixture as their
// read face; values are appended the way a recording appends them (values
// first, then the change notice).
class DataSourceValueMonitorTest : public ::testing::Test
{
protected:
    RepositoryTestScope mScope;

    template<class Source> Source* Install(Source* source)
    {
        EXPECT_TRUE(mScope.Repository().Install(source));
        return source;
    }
    TestConstantSource* AddConstant(const ZDataValue& value = ZDataValue())
    {
        auto* constant = Install(new TestConstantSource());
        constant->mValue = value;
        return constant;
    }
    // A measurement whose data sets follow runs unless told otherwise.
    TestMeasurementSource* AddMeasurement(bool tracksRuns = true)
    {
        auto* measurement = Install(new TestMeasurementSource());
        measurement->mDataSetsTrackRuns = tracksRuns;
        return measurement;
    }

    // A data set of the group with the values; not yet announced.
    FakeDataRead* AddSet(TestMeasurementSource& measurement, const QVector<double>& values,
        bool collecting = false, Group::Enum group = Group::Run)
    {
        FakeDataInfo* info = measurement.AddDataSet(group, measurement.mDataSets.size() + 1u);
        info->collecting = collecting;
        auto read = std::make_unique<FakeDataRead>();
        for (double value : values)
            read->values.append(ZDataValue(value));
        read->dataInfo = info;
        info->read = read.get();
        mReads.push_back(std::move(read));
        return mReads.back().get();
    }
    // A new data set, added and announced as a measurement announces a new run.
    FakeDataRead* StartSet(TestMeasurementSource& measurement, const QVector<double>& values = {},
        Group::Enum group = Group::Run)
    {
        FakeDataRead* read = AddSet(measurement, values, true, group);
        ZData::IDataInfo* info = read->GetDataInfo();
        ZData::ZDataSetAddedEventArgs args(info->GetDataSetID(), group, info->GetDataGroupNumber(), nullptr);
        measurement.DataSetAddedEvent.Fire(measurement, args);
        return read;
    }
    static void Append(FakeDataRead& read, double value)
    {
        read.values.append(ZDataValue(value));
        const unsigned int index = read.GetDataSize() - 1;
        Notify(read, index, index, Action::Appended);
    }
    static void Notify(FakeDataRead& read, unsigned int first, unsigned int last, Action::Enum action)
    {
        ZData::ZDataChangedEventArgs args(first, last, action, true);
        read.DataValuesChanged.Fire(read, args);
    }

    static ZDataSourceValueMonitor* Monitor(ZData::IDataSource& source)
    {
        return new ZDataSourceValueMonitor(source.GetDataSourceEUID(), ZData::NullSetID);
    }

private:
    std::vector<std::unique_ptr<FakeDataRead>> mReads;
};

// ---- Starting -------------------------------------------------------------------

TEST_F(DataSourceValueMonitorTest, StartFailsForSourcesItCannotFollow)
{
    auto* video = Install(
        new TestMeasurementSource(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::VideoFile));
    auto* crossRun = Install(
        new TestMeasurementSource(ExperimentUID(QUuid::createUuid()), ZData::DataSourceType::CrossRun));
    struct Case
    {
        const char* what;
        ExperimentUID id;
    };
    const Case cases[] = {
        { "null identifier", ZData::NullDataSourceID },
        { "unknown identifier", ExperimentUID(QUuid::createUuid()) },
        { "neither constant nor data measurement", video->GetDataSourceEUID() },
        { "cross-run calculation", crossRun->GetDataSourceEUID() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZDataSourceValueMonitor monitor(c.id, ZData::NullSetID);
        LvTest::ZEventSpy recorder(monitor.DataSourceValueChangedEvent, ReportLine);
        EXPECT_FALSE(monitor.StartMonitoringData());
        EXPECT_FALSE(monitor.IsMonitoringData());
        EXPECT_FALSE(monitor.StopMonitoringData());
        EXPECT_TRUE(recorder.IsEmpty());
    }
}

TEST_F(DataSourceValueMonitorTest, StartFailsWithoutRepository)
{
    auto* constant = AddConstant(ZDataValue(1.0));
    const ExperimentUID id = constant->GetDataSourceEUID();
    mScope.DestroyRepository();
    ZDataSourceValueMonitor monitor(id, ZData::NullSetID);
    LvTest::ZEventSpy recorder(monitor.DataSourceValueChangedEvent, ReportLine);
    EXPECT_FALSE(monitor.StartMonitoringData());
    EXPECT_TRUE(recorder.IsEmpty());
}

// ---- Constants --------------------------------------------------------------------

TEST_F(DataSourceValueMonitorTest, FollowsConstantValue)
{
    TestConstantSource* constant = AddConstant(ZDataValue(9.81));
    ZDataSourceValueMonitor monitor;
    monitor.SetDataToMonitor(constant->GetDataSourceEUID(), ZData::NullSetID);
    LvTest::ZEventSpy recorder(monitor.DataSourceValueChangedEvent, ReportLine);
    LvTest::ZEventSpy reports(monitor.DataSourceValueChangedEvent);

    ASSERT_TRUE(monitor.StartMonitoringData());
    EXPECT_TRUE(monitor.IsMonitoringValue());
    EXPECT_TRUE(monitor.IsMonitoringData());
    EXPECT_FALSE(monitor.IsMonitoringRun());
    EXPECT_EQ(recorder.TakeAll(), QStringList { "->9.81" });
    ASSERT_EQ(reports.Count(), 1);
    EXPECT_EQ(reports.First().sender, &monitor);

    constant->SetDataValue(ZDataValue(3.0));
    constant->SetDataValue(ZDataValue(3.0));
    constant->SetDataValue(ZDataValue(-1.5));
    EXPECT_EQ(recorder.TakeAll(), (QStringList { "9.81>3", "3>-1.5" }));

    // Starting again: the value is already the one reported, and the
    // subscription is not doubled.
    EXPECT_TRUE(monitor.StartMonitoringData());
    EXPECT_TRUE(recorder.IsEmpty());
    constant->SetDataValue(ZDataValue(4.0));
    EXPECT_EQ(recorder.TakeAll(), QStringList { "-1.5>4" });
}

// The monitor passes the constant's own previous value on, not its own.
TEST_F(DataSourceValueMonitorTest, ConstantChangeIsPassedOnWithTheConstantsArguments)
{
    TestConstantSource* constant = AddConstant(ZDataValue(2.0));
    std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*constant));
    LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);
    ASSERT_TRUE(monitor->StartMonitoringData());
    recorder.TakeAll();

    ZData::ZSingleValueChangedEventArgs args(ZDataValue(7.0), ZDataValue(8.0));
    constant->DataValueChangedEvent.Fire(*constant, args);
    EXPECT_EQ(recorder.TakeAll(), QStringList { "7>8" });
    // The new value became the current one: the constant's 8 is not reported again.
    constant->mValue = ZDataValue(8.0);
    EXPECT_TRUE(monitor->StartMonitoringData());
    EXPECT_TRUE(recorder.IsEmpty());
}

TEST_F(DataSourceValueMonitorTest, ConstantEqualToCurrentValueIsNotReportedAtStart)
{
    // An empty constant equals the monitor's empty starting value.
    TestConstantSource* empty = AddConstant();
    std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*empty));
    LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);
    EXPECT_TRUE(monitor->StartMonitoringData());
    EXPECT_TRUE(recorder.IsEmpty());

    // The current value moves on even while nobody listens.
    TestConstantSource* constant = AddConstant(ZDataValue(5.0));
    ZDataSourceValueMonitor quiet(constant->GetDataSourceEUID(), ZData::NullSetID);
    EXPECT_TRUE(quiet.StartMonitoringData());
    LvTest::ZEventSpy late(quiet.DataSourceValueChangedEvent, ReportLine);
    EXPECT_TRUE(quiet.StartMonitoringData());
    EXPECT_TRUE(late.IsEmpty());
    constant->SetDataValue(ZDataValue(6.0));
    EXPECT_EQ(late.TakeAll(), QStringList { "5>6" });
}

// ---- Measurements -----------------------------------------------------------------

TEST_F(DataSourceValueMonitorTest, MeasurementWithoutUsableLatestSetReportsZero)
{
    struct Case
    {
        const char* what;
        bool makeSet;
        bool withInfo;
        bool watched;
    };
    const Case cases[] = {
        { "no data set", false, false, false },
        { "latest set without information", true, false, false },
        { "empty latest set", true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMeasurementSource* measurement = AddMeasurement(false);
        FakeDataRead* read = c.makeSet ? AddSet(*measurement, {}) : nullptr;
        if (read && !c.withInfo)
            read->dataInfo = nullptr;
        std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*measurement));
        LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);
        EXPECT_TRUE(monitor->StartMonitoringData());
        EXPECT_EQ(recorder.TakeAll(), QStringList { "->0" });
        EXPECT_TRUE(monitor->IsMonitoringData());
        EXPECT_EQ(monitor->IsMonitoringRun(), c.watched);
        if (c.watched) {
            // The first value of the set is reported even though it equals 0.
            Append(*read, 0.0);
            EXPECT_EQ(recorder.TakeAll(), QStringList { "0>0" });
        }
    }
}

TEST_F(DataSourceValueMonitorTest, RecordingRunReportsLatestValueThenEachChange)
{
    TestMeasurementSource* measurement = AddMeasurement();
    FakeDataRead* run = AddSet(*measurement, { 1.0, 2.0 }, true);
    std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*measurement));
    LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);

    ASSERT_TRUE(monitor->StartMonitoringData());
    EXPECT_TRUE(monitor->IsMonitoringRun());
    EXPECT_EQ(recorder.TakeAll(), QStringList { "->2" });

    Append(*run, 2.0); // the first value read from the set, reported although equal
    Append(*run, 2.0);
    Append(*run, 3.0);
    Append(*run, 3.0);
    Append(*run, 2.5);
    EXPECT_EQ(recorder.TakeAll(), (QStringList { "2>2", "2>3", "3>2.5" }));
    // Last index reported: 6.

    // Edits at or before the last index reported are not live values.
    run->values[6] = ZDataValue(9.0);
    Notify(*run, 6, 6, Action::Modified);
    run->values[5] = ZDataValue(8.0);
    Notify(*run, 5, 5, Action::Modified);
    EXPECT_TRUE(recorder.IsEmpty());

    // Inserted, deleted and attribute changes change nothing; nor does a
    // notice whose index cannot be read.
    const Action::Enum ignored[] = { Action::Inserted, Action::Deleted, Action::Attribute_Preview,
        Action::Attribute_Exclusion, Action::FrameComplete };
    run->values.append(ZDataValue(11.0));
    for (Action::Enum action : ignored) {
        SCOPED_TRACE(action);
        Notify(*run, 7, 7, action);
        EXPECT_TRUE(recorder.IsEmpty());
    }
    Notify(*run, 20, 20, Action::Appended);
    EXPECT_TRUE(recorder.IsEmpty());

    // A modification beyond the last index reported counts.
    Notify(*run, 7, 7, Action::Modified);
    EXPECT_EQ(recorder.TakeAll(), QStringList { "2.5>11" });

    // Starting again reports the latest value at once, and each later change
    // only once.
    EXPECT_TRUE(monitor->StartMonitoringData());
    EXPECT_EQ(recorder.TakeAll(), QStringList { "11>11" });
    Append(*run, 12.0);
    EXPECT_EQ(recorder.TakeAll(), QStringList { "11>12" });
}

TEST_F(DataSourceValueMonitorTest, FinishedRunIsShownButNotWatchedUntilNextRun)
{
    TestMeasurementSource* measurement = AddMeasurement();
    FakeDataRead* finished = AddSet(*measurement, { 4.0, 5.0 }, false);
    std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*measurement));
    LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);

    ASSERT_TRUE(monitor->StartMonitoringData());
    EXPECT_EQ(recorder.TakeAll(), QStringList { "->5" });
    EXPECT_TRUE(monitor->IsMonitoringData());
    EXPECT_FALSE(monitor->IsMonitoringRun());
    Append(*finished, 6.0);
    EXPECT_TRUE(recorder.IsEmpty());

    // The new run is watched from its first value, reported although equal
    // to the last value shown; the run before is no longer heard.
    FakeDataRead* next = StartSet(*measurement);
    EXPECT_TRUE(recorder.IsEmpty());
    EXPECT_TRUE(monitor->IsMonitoringRun());
    Append(*next, 5.0);
    Append(*finished, 7.0);
    Append(*next, 5.0);
    EXPECT_EQ(recorder.TakeAll(), QStringList { "5>5" });
}

TEST_F(DataSourceValueMonitorTest, MovesFromRunToRun)
{
    TestMeasurementSource* measurement = AddMeasurement();
    FakeDataRead* first = AddSet(*measurement, { 1.0 }, true);
    std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*measurement));
    LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);
    ASSERT_TRUE(monitor->StartMonitoringData());
    Append(*first, 3.0);
    EXPECT_EQ(recorder.TakeAll(), (QStringList { "->1", "1>3" }));

    FakeDataRead* second = StartSet(*measurement);
    Append(*first, 4.0);
    Append(*second, 3.0);
    Append(*second, 3.0);
    Append(*second, 3.5);
    EXPECT_EQ(recorder.TakeAll(), (QStringList { "3>3", "3>3.5" }));

    // The last index starts again at 0 with each set: an early correction of
    // the new run counts once its index passes the last one reported.
    FakeDataRead* third = StartSet(*measurement, { 0.5, 0.25 });
    Notify(*third, 1, 1, Action::Modified);
    Append(*second, 9.0);
    EXPECT_EQ(recorder.TakeAll(), QStringList { "3.5>0.25" });
}

TEST_F(DataSourceValueMonitorTest, FollowsOnlyNewSetsOfItsOwnGroup)
{
    struct Case
    {
        const char* what;
        Group::Enum own;
        Group::Enum added;
        bool followed;
    };
    const Case cases[] = {
        { "run of a run measurement", Group::Run, Group::Run, true },
        { "model of a run measurement", Group::Run, Group::Model, false },
        { "run of a natural-independent measurement", Group::NaturalIndependent, Group::Run, true },
        { "natural set of its own group", Group::NaturalIndependent, Group::NaturalIndependent, true },
        { "user-entered set of a run measurement", Group::Run, Group::UserEnteredData, false },
        { "natural set of a run measurement", Group::Run, Group::NaturalIndependent, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMeasurementSource* measurement = AddMeasurement();
        measurement->mDefaultDataGroup = c.own;
        FakeDataRead* current = AddSet(*measurement, { 1.0 }, true, c.own);
        std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*measurement));
        LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);
        ASSERT_TRUE(monitor->StartMonitoringData());
        recorder.TakeAll();

        FakeDataRead* added = StartSet(*measurement, {}, c.added);
        Append(*added, 2.0);
        Append(*current, 3.0);
        EXPECT_EQ(recorder.TakeAll(), QStringList { c.followed ? "1>2" : "1>3" });
    }
}

TEST_F(DataSourceValueMonitorTest, FreeStandingMeasurementWatchesItsLatestSetAlways)
{
    TestMeasurementSource* measurement = AddMeasurement(false);
    AddSet(*measurement, { 1.0 }, false);
    FakeDataRead* latest = AddSet(*measurement, { 8.0, 9.0 }, false);
    std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*measurement));
    LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);
    ASSERT_TRUE(monitor->StartMonitoringData());
    EXPECT_TRUE(monitor->IsMonitoringRun());
    Append(*latest, 10.0);
    EXPECT_EQ(recorder.TakeAll(), (QStringList { "->9", "9>10" }));
}

TEST_F(DataSourceValueMonitorTest, UpdatingSetOfRunMeasurementIsWatched)
{
    TestMeasurementSource* measurement = AddMeasurement();
    FakeDataRead* run = AddSet(*measurement, { 1.0 }, false);
    static_cast<FakeDataInfo*>(run->GetDataInfo())->updating = true;
    std::unique_ptr<ZDataSourceValueMonitor> monitor(Monitor(*measurement));
    LvTest::ZEventSpy recorder(monitor->DataSourceValueChangedEvent, ReportLine);
    ASSERT_TRUE(monitor->StartMonitoringData());
    EXPECT_TRUE(monitor->IsMonitoringRun());
    Append(*run, 2.0);
    EXPECT_EQ(recorder.TakeAll(), (QStringList { "->1", "1>2" }));
}

// ---- Stopping and going away ---------------------------------------------------

TEST_F(DataSourceValueMonitorTest, NothingIsReportedAfterStop)
{
    TestConstantSource* constant = AddConstant(ZDataValue(1.0));
    TestMeasurementSource* measurement = AddMeasurement();
    FakeDataRead* run = AddSet(*measurement, { 1.0 }, true);

    ZDataSourceValueMonitor onConstant(constant->GetDataSourceEUID(), ZData::NullSetID);
    ZDataSourceValueMonitor onMeasurement(measurement->GetDataSourceEUID(), ZData::NullSetID);
    EXPECT_FALSE(onConstant.StopMonitoringData()); // idle
    ASSERT_TRUE(onConstant.StartMonitoringData());
    ASSERT_TRUE(onMeasurement.StartMonitoringData());
    LvTest::ZEventSpy constantReports(onConstant.DataSourceValueChangedEvent, ReportLine);
    LvTest::ZEventSpy measurementReports(onMeasurement.DataSourceValueChangedEvent, ReportLine);

    EXPECT_TRUE(onConstant.StopMonitoringData());
    EXPECT_TRUE(onMeasurement.StopMonitoringData());
    for (ZDataSourceValueMonitor* monitor : { &onConstant, &onMeasurement }) {
        EXPECT_FALSE(monitor->IsMonitoringValue());
        EXPECT_FALSE(monitor->IsMonitoringData());
        EXPECT_FALSE(monitor->IsMonitoringRun());
        EXPECT_FALSE(monitor->StopMonitoringData());
    }

    constant->SetDataValue(ZDataValue(2.0));
    Append(*run, 5.0);
    StartSet(*measurement, { 6.0 });
    EXPECT_FALSE(constant->DataValueChangedEvent.HasDelegates());
    EXPECT_FALSE(measurement->DataSetAddedEvent.HasDelegates());
    EXPECT_FALSE(run->DataValuesChanged.HasDelegates());
    EXPECT_TRUE(constantReports.IsEmpty());
    EXPECT_TRUE(measurementReports.IsEmpty());
}

TEST_F(DataSourceValueMonitorTest, DestroyedMonitorLeavesNoSubscription)
{
    TestConstantSource* constant = AddConstant(ZDataValue(1.0));
    TestMeasurementSource* measurement = AddMeasurement();
    FakeDataRead* run = AddSet(*measurement, { 1.0 }, true);
    {
        ZDataSourceValueMonitor onConstant(constant->GetDataSourceEUID(), ZData::NullSetID);
        ZDataSourceValueMonitor onMeasurement(measurement->GetDataSourceEUID(), ZData::NullSetID);
        ASSERT_TRUE(onConstant.StartMonitoringData());
        ASSERT_TRUE(onMeasurement.StartMonitoringData());
    }
    EXPECT_FALSE(constant->DataValueChangedEvent.HasDelegates());
    EXPECT_FALSE(measurement->DataSetAddedEvent.HasDelegates());
    EXPECT_FALSE(run->DataValuesChanged.HasDelegates());
    constant->SetDataValue(ZDataValue(2.0));
    Append(*run, 2.0);
}

// A source deleted for recovery may come back; stopping meanwhile answers
// false (the source is not live) but still lets go of it.
TEST_F(DataSourceValueMonitorTest, StopReleasesSourceDeletedForRecovery)
{
    TestConstantSource* constant = AddConstant(ZDataValue(1.0));
    TestMeasurementSource* measurement = AddMeasurement();
    FakeDataRead* run = AddSet(*measurement, { 1.0 }, true);
    ZDataSourceValueMonitor onConstant(constant->GetDataSourceEUID(), ZData::NullSetID);
    ZDataSourceValueMonitor onMeasurement(measurement->GetDataSourceEUID(), ZData::NullSetID);
    ASSERT_TRUE(onConstant.StartMonitoringData());
    ASSERT_TRUE(onMeasurement.StartMonitoringData());
    LvTest::ZEventSpy constantReports(onConstant.DataSourceValueChangedEvent, ReportLine);
    LvTest::ZEventSpy measurementReports(onMeasurement.DataSourceValueChangedEvent, ReportLine);

    ASSERT_TRUE(mScope.Repository().RemoveDataSource(constant->GetDataSourceEUID(), true));
    ASSERT_TRUE(mScope.Repository().RemoveDataSource(measurement->GetDataSourceEUID(), true));
    EXPECT_FALSE(onConstant.StopMonitoringData());
    EXPECT_FALSE(onMeasurement.StopMonitoringData());
    EXPECT_FALSE(onConstant.IsMonitoringData());
    EXPECT_FALSE(onMeasurement.IsMonitoringData());

    ASSERT_TRUE(mScope.Repository().RecoverDataSource(constant->GetDataSourceEUID()));
    ASSERT_TRUE(mScope.Repository().RecoverDataSource(measurement->GetDataSourceEUID()));
    constant->SetDataValue(ZDataValue(2.0));
    Append(*run, 3.0);
    StartSet(*measurement, { 4.0 });
    EXPECT_TRUE(constantReports.IsEmpty());
    EXPECT_TRUE(measurementReports.IsEmpty());

    // Once recovered, the source can be watched again.
    EXPECT_TRUE(onConstant.StartMonitoringData());
    EXPECT_EQ(constantReports.TakeAll(), QStringList { "1>2" });
}

// A source removed for good takes its events and the monitor's subscriptions
// with it; the monitor then stops as idle and can follow another source.
TEST_F(DataSourceValueMonitorTest, SourceRemovedForGoodLeavesMonitorReusable)
{
    TestMeasurementSource* gone = AddMeasurement();
    AddSet(*gone, { 1.0 }, true);
    TestConstantSource* constant = AddConstant(ZDataValue(1.0));
    ZDataSourceValueMonitor monitor(gone->GetDataSourceEUID(), ZData::NullSetID);
    ZDataSourceValueMonitor onConstant(constant->GetDataSourceEUID(), ZData::NullSetID);
    LvTest::ZEventSpy recorder(monitor.DataSourceValueChangedEvent, ReportLine);
    ASSERT_TRUE(monitor.StartMonitoringData());
    ASSERT_TRUE(onConstant.StartMonitoringData());
    recorder.TakeAll();

    ASSERT_TRUE(mScope.Repository().RemoveDataSource(gone->GetDataSourceEUID(), false));
    ASSERT_TRUE(mScope.Repository().RemoveDataSource(constant->GetDataSourceEUID(), false));
    EXPECT_FALSE(monitor.StopMonitoringData());
    EXPECT_FALSE(monitor.IsMonitoringData());
    EXPECT_FALSE(monitor.IsMonitoringRun());
    EXPECT_FALSE(monitor.StartMonitoringData());
    EXPECT_FALSE(onConstant.StopMonitoringData());
    EXPECT_FALSE(onConstant.IsMonitoringValue());

    TestMeasurementSource* other = AddMeasurement();
    monitor.SetDataToMonitor(other->GetDataSourceEUID(), ZData::NullSetID);
    ASSERT_TRUE(monitor.StartMonitoringData());
    EXPECT_EQ(recorder.TakeAll(), QStringList { "1>0" });
    FakeDataRead* run = StartSet(*other);
    Append(*run, 7.0);
    EXPECT_EQ(recorder.TakeAll(), QStringList { "0>7" });
}

// The repository and its sources go first; the monitors, destroyed later,
// touch nothing of them.
TEST_F(DataSourceValueMonitorTest, MonitorOutlivesRepository)
{
    TestConstantSource* constant = AddConstant(ZDataValue(1.0));
    TestMeasurementSource* measurement = AddMeasurement();
    AddSet(*measurement, { 1.0 }, true);
    auto onConstant
        = std::make_unique<ZDataSourceValueMonitor>(constant->GetDataSourceEUID(), ZData::NullSetID);
    auto onMeasurement
        = std::make_unique<ZDataSourceValueMonitor>(measurement->GetDataSourceEUID(), ZData::NullSetID);
    ASSERT_TRUE(onConstant->StartMonitoringData());
    ASSERT_TRUE(onMeasurement->StartMonitoringData());

    mScope.DestroyRepository();
    EXPECT_FALSE(onConstant->StopMonitoringData());
    EXPECT_FALSE(onMeasurement->StopMonitoringData());
    EXPECT_FALSE(onMeasurement->IsMonitoringData());
    onConstant.reset();
    onMeasurement.reset();
}

// ---- Derived monitors -------------------------------------------------------------

// An output tool's monitor: starts and stops its own part around the base's.
class CountingMonitor : public ZDataSourceValueMonitor
{
public:
    explicit CountingMonitor(const ExperimentUID& source)
        : ZDataSourceValueMonitor(source, ZData::NullSetID)
    { }
    ~CountingMonitor() override { CountingMonitor::StopMonitoringData(); }

    bool StartMonitoringData() override
    {
        mCalls.append(QStringLiteral("start"));
        return ZDataSourceValueMonitor::StartMonitoringData();
    }
    bool StopMonitoringData() override
    {
        mCalls.append(QStringLiteral("stop"));
        return ZDataSourceValueMonitor::StopMonitoringData();
    }
    void SetDataToMonitor(const ExperimentUID& source, const ExperimentUID& dataSet) override
    {
        mCalls.append(QStringLiteral("set"));
        ZDataSourceValueMonitor::SetDataToMonitor(source, dataSet);
    }

    QStringList mCalls;
};

TEST_F(DataSourceValueMonitorTest, DerivedMonitorOverridesAreCalled)
{
    TestConstantSource* constant = AddConstant(ZDataValue(2.0));
    TestConstantSource* other = AddConstant(ZDataValue(3.0));
    CountingMonitor derived(constant->GetDataSourceEUID());
    ZDataSourceValueMonitor& monitor = derived;
    LvTest::ZEventSpy recorder(monitor.DataSourceValueChangedEvent, ReportLine);

    EXPECT_TRUE(monitor.StartMonitoringData());
    constant->SetDataValue(ZDataValue(2.5));
    EXPECT_TRUE(monitor.StopMonitoringData());
    monitor.SetDataToMonitor(other->GetDataSourceEUID(), ZData::NullSetID);
    EXPECT_TRUE(monitor.StartMonitoringData());
    EXPECT_EQ(derived.mCalls, (QStringList { "start", "stop", "set", "start" }));
    EXPECT_EQ(recorder.TakeAll(), (QStringList { "->2", "2>2.5", "2.5>3" }));

    // What the derived monitor reports itself goes out on the same event.
    ZData::ZSingleValueChangedEventArgs own(ZDataValue(3.0), ZDataValue(30.0));
    derived.NotifyDataSourceValueChanged(own);
    EXPECT_EQ(recorder.TakeAll(), QStringList { "3>30" });
}

} // namespace DataSourceValueMonitorTestNs
