#include "RunDataTestSupport.h"
#include "support/ZEventSpy.h"

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/doubles/TestDataMeasurement.h"
#include "interface/doubles/FakeInterface.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

namespace RepositoryCollectionTestNs {

using LvTest::Ramp;
using LvTest::RunParameter;
using LvTest::SetValues;
using Mode = ZData::RecordingMode::Enum;
constexpr ZData::DataParameter::DataGroup::Enum RunGroup = ZData::DataParameter::DataGroup::Run;

// A data measurement that logs every collection call the repository makes,
// in order, then does what the base does.
class RecordingRunMeasurement : public TestDataMeasurement
{
public:
    explicit RecordingRunMeasurement(
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : TestDataMeasurement(ExperimentUID(QUuid::createUuid()), type)
    { }

    void SuspendEventFiring() override
    {
        mCalls << QStringLiteral("suspend");
        TestDataMeasurement::SuspendEventFiring();
    }
    void ResumeEventFiring() override
    {
        mCalls << QStringLiteral("resume");
        TestDataMeasurement::ResumeEventFiring();
    }
    void StartCollectingData(const ExperimentUID& run, DataGroup group, unsigned int number, Mode mode,
        double countdown, bool countdownOn, double stopTime, bool live) override
    {
        mRuns << run;
        mCalls << QStringLiteral("start:%1:%2:%3:%4:%5:%6:%7")
                      .arg(int(group))
                      .arg(number)
                      .arg(int(mode))
                      .arg(countdown)
                      .arg(countdownOn)
                      .arg(
                          stopTime == ZData::MaxTimeValue ? QStringLiteral("max") : QString::number(stopTime))
                      .arg(live);
        TestDataMeasurement::StartCollectingData(
            run, group, number, mode, countdown, countdownOn, stopTime, live);
    }
    void StartCollectingRemoteData(
        const ExperimentUID& run, DataGroup group, unsigned int number, Mode mode) override
    {
        mRuns << run;
        mCalls << QStringLiteral("remote:%1:%2:%3").arg(int(group)).arg(number).arg(int(mode));
        TestDataMeasurement::StartCollectingRemoteData(run, group, number, mode);
    }
    void StartKeepingData(double start, double before, Mode mode, double stopTime) override
    {
        mCalls << QStringLiteral("keep:%1:%2:%3:%4").arg(start).arg(before).arg(int(mode)).arg(stopTime);
        TestDataMeasurement::StartKeepingData(start, before, mode, stopTime);
    }
    ZData::DataError::Enum KeepCurrentDataValue(unsigned int index, ZDataValue& value) override
    {
        mCalls << QStringLiteral("sample:%1:%2").arg(index).arg(value.GetNumber());
        return mKeepAnswer;
    }
    void StopCollectingData(double stopTime) override
    {
        mCalls << QStringLiteral("stop:%1").arg(
            stopTime == ZData::MaxTimeValue ? QStringLiteral("max") : QString::number(stopTime));
        TestDataMeasurement::StopCollectingData(stopTime);
    }
    void StopCollectinRemoteData() override
    {
        mCalls << QStringLiteral("remoteStop");
        TestDataMeasurement::StopCollectinRemoteData();
    }
    void ResumeCollectingData(const ExperimentUID& run, Mode mode) override
    {
        mRuns << run;
        mCalls << QStringLiteral("resumeRun:%1").arg(int(mode));
        TestDataMeasurement::ResumeCollectingData(run, mode);
    }

    QStringList mCalls;
    QList<ExperimentUID> mRuns;
    ZData::DataError::Enum mKeepAnswer = ZData::DataError::NoError;
};

// One collection event: its line and, for a start or stop, the run.
struct CollectionEvent
{
    QString line;
    ExperimentUID run;
    bool hasRun = false;
};

// Writes one line per started, stopped or targets-changed event.
class CollectionEventLog : public LvTest::ZEventJournal<CollectionEvent>
{
public:
    explicit CollectionEventLog(ZData::IRepository& repository)
    {
        Watch(repository.StartedRecordingData, [](ZData::IRepository&, ZData::DataCollectionEventArgs& args) {
            return CollectionEvent { Line("started", args), args.mRunGroupID, true };
        });
        Watch(repository.StoppedRecordingData, [](ZData::IRepository&, ZData::DataCollectionEventArgs& args) {
            return CollectionEvent { Line("stopped", args), args.mRunGroupID, true };
        });
        Watch(repository.ManualSamplingTargetsChanged,
            [](ZData::IRepository&, const ZData::ManualSamplingTargetsChangedEventArgs& args) {
                CollectionEvent event;
                event.line = QStringLiteral("targets:%1>%2")
                                 .arg(args.mOldTargets.size())
                                 .arg(args.mNewTargets.size());
                return event;
            });
    }
    static QString Line(const char* what, const ZData::DataCollectionEventArgs& args)
    {
        return QStringLiteral("%1:%2:%3:%4:%5:%6")
            .arg(QLatin1String(what))
            .arg(int(args.mRecordingMode))
            .arg(int(args.mPreviousRecordingMode))
            .arg(args.mCountdownTime)
            .arg(args.mCountdownOn)
            .arg(args.mResumed);
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (const CollectionEvent& event : *this)
            lines << event.line;
        return lines;
    }
    // The run of each start and stop, in order.
    QList<ExperimentUID> Runs() const
    {
        QList<ExperimentUID> runs;
        for (const CollectionEvent& event : *this)
            if (event.hasRun)
                runs << event.run;
        return runs;
    }
};

class RepositoryCollectionTest : public LvTest::RunDataFixture
{
public:
    // Installs a recording measurement; the repository owns it.
    RecordingRunMeasurement* Install(
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
    {
        auto* measurement = new RecordingRunMeasurement(type);
        EXPECT_TRUE(Repository().Install(measurement));
        return measurement;
    }
};

// ---- Recording runs ----

TEST_F(RepositoryCollectionTest, ThreeRecordedRunsKeepTheirSamplesAndParameters)
{
    const QDateTime before = QDateTime::currentDateTime();
    RecordThreeRuns();
    const QDateTime after = QDateTime::currentDateTime();

    const QVector<QVector<double>> times = { { 0.0, 0.5, 1.0 }, { 0.0, 0.5 }, { 0.0, 0.5, 1.0, 1.5 } };
    for (unsigned int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const ExperimentUID run = RunID(number);
        ASSERT_NE(run, ZData::NullUniqueGroupID);
        ZDataSet* set = mMeasurement->GetDataSet(run);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetDataGroupNumber(), number);
        EXPECT_EQ(SetValues(*set, true), times[int(number) - 1]);
        EXPECT_FALSE(set->IsCollectingData());

        EXPECT_EQ(RunParameter(run, ZData::DataParameter::RunNumber).toUInt(), number);
        EXPECT_EQ(RunParameter(run, ZData::DataParameter::RunName).toString(),
            QStringLiteral("Run %1").arg(number));
        EXPECT_EQ(RunParameter(run, ZData::DataParameter::RecordingMode).toInt(),
            int(ZData::RecordingMode::Continuous));
        EXPECT_EQ(RunParameter(run, ZData::DataParameter::TrialID).toUuid(),
            QUuid(Repository().GetCurrentTrialID()));
        const QVariantMap rates = RunParameter(run, ZData::DataParameter::SampleRates).toMap();
        EXPECT_EQ(rates, QVariantMap({ { mSensor.mEUID.toString(), 0.5 } }));
        const QDateTime recordingStart
            = RunParameter(run, ZData::DataParameter::RecordingStartTime).toDateTime();
        const QDateTime runStart = RunParameter(run, ZData::DataParameter::RunStartTime).toDateTime();
        const QDateTime stop = RunParameter(run, ZData::DataParameter::RunStopTime).toDateTime();
        EXPECT_EQ(recordingStart, runStart);
        EXPECT_LE(before, runStart);
        EXPECT_LE(runStart, stop);
        EXPECT_LE(stop, after);
    }
    EXPECT_NE(RunID(1), RunID(2));
    EXPECT_FALSE(Repository().IsCollectingData());
    EXPECT_EQ(Repository().GetRunGroupID(), ZData::NullUniqueGroupID);
    EXPECT_EQ(Repository().GetCollectionKind(), ZDataRepository::CollectionKind::RunData);
    // Samples after the stop reach no run.
    mHardware.SendBlock(Ramp(2.0, 0.5, 2));
    EXPECT_EQ(mMeasurement->GetDataSet(RunID(3))->GetDataSizeFullAccess(), 4u);
}

TEST_F(RepositoryCollectionTest, StartAndStopRaiseTheirEventsAndASecondStartIsIgnored)
{
    CollectionEventLog log(Repository());
    RecordingRunMeasurement* measurement = Install();
    Repository().StartCollectingRunData(
        RunGroup, 1, QStringLiteral("R"), ZData::RecordingMode::Continuous, 3.0, true, 10.0);
    const ExperimentUID run = RunID(1);
    Repository().StartCollectingRunData(
        RunGroup, 2, QStringLiteral("R2"), ZData::RecordingMode::Manual, 0.0, false, ZData::MaxTimeValue);
    EXPECT_FALSE(ZDataParameterManager::Instance()->RunParameterSetExists(2u));

    const ZData::DataCollectionEventArgs state = Repository().GetDataCollectionState();
    EXPECT_EQ(CollectionEventLog::Line("state", state), QStringLiteral("state:1:0:3:1:0"));
    EXPECT_EQ(state.mRunGroupID, run);
    EXPECT_EQ(Repository().GetCollectionStopTime(), 10.0);
    Repository().StopCollectingRunData();

    EXPECT_EQ(log.Lines(), QStringList({ "started:1:0:3:1:0", "stopped:0:1:0:0:0" }));
    EXPECT_EQ(log.Runs(), QList<ExperimentUID>({ run, run }));
    // Events are held back while the sources are armed or stopped, then released.
    EXPECT_EQ(measurement->mCalls,
        QStringList({ "suspend", "start:1:1:1:3:1:10:1", "resume", "suspend", "stop:10", "resume" }));
    EXPECT_FALSE(measurement->EventsSuspended());
    EXPECT_EQ(Repository().GetCollectionStopTime(), ZData::MaxTimeValue);
}

TEST_F(RepositoryCollectionTest, SourcesGetTheStopTimeOnlyInContinuousMode)
{
    struct Case
    {
        Mode mode;
        const char* start;
    };
    const Case cases[] = {
        { ZData::RecordingMode::Continuous, "start:1:1:1:0:0:10:1" },
        { ZData::RecordingMode::Manual, "start:1:1:2:0:0:max:1" },
        { ZData::RecordingMode::PreStart, "start:1:1:4:0:0:max:1" },
    };
    RecordingRunMeasurement* measurement = Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        measurement->mCalls.clear();
        Repository().StartCollectingRunData(RunGroup, 1, QString(), c.mode, 0.0, false, 10.0);
        Repository().StopCollectingRunData();
        EXPECT_EQ(measurement->mCalls.value(1), QLatin1String(c.start));
        // The collection keeps the stop time it was given for the stop.
        EXPECT_EQ(measurement->mCalls.value(4), QStringLiteral("stop:10"));
    }
}

TEST_F(RepositoryCollectionTest, OnlyLiveMeasurementsThatFollowRunsAreArmed)
{
    RecordingRunMeasurement* follows = Install();
    RecordingRunMeasurement* ignores = Install(ZData::DataSourceType::UserEnteredData);
    ignores->mDataSetsTrackRuns = false;
    RecordingRunMeasurement* deleted = Install();
    deleted->SetDeleted(true);

    Repository().StartCollectingRunData(
        RunGroup, 1, QString(), ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue);
    EXPECT_EQ(follows->mRuns, QList<ExperimentUID>({ RunID(1) }));
    EXPECT_TRUE(ignores->mRuns.isEmpty());
    EXPECT_TRUE(deleted->mCalls.isEmpty());
    Repository().StopCollectingRunData();
    // Every live data measurement is stopped, armed or not.
    EXPECT_TRUE(ignores->mCalls.contains(QStringLiteral("stop:max")));
    EXPECT_TRUE(deleted->mCalls.isEmpty());
}

TEST_F(RepositoryCollectionTest, AStopWhileIdleStillStampsTheRunAndForgetsIt)
{
    RecordThreeRuns();
    CollectionEventLog log(Repository());
    const ExperimentUID run = RunID(2);
    const QDateTime firstStop = RunParameter(run, ZData::DataParameter::RunStopTime).toDateTime();
    Repository().SetRunGroupID(run);
    Repository().StopCollectingRunData();
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_GE(RunParameter(run, ZData::DataParameter::RunStopTime).toDateTime(), firstStop);
    EXPECT_EQ(Repository().GetRunGroupID(), ZData::NullUniqueGroupID);
}

// ---- Parameter sets ----

TEST_F(RepositoryCollectionTest, ARecordedRunNumberReusesItsParameterSet)
{
    LvTest::TestExperimentEngine engine(Repository());
    engine.RecordRun(3, QStringLiteral("Old"), mHardware, { Ramp(0.0, 0.5, 2) });
    const ExperimentUID run = RunID(3);

    // Recording run 3 again keeps the set and its name, and writes mode and rates.
    Repository().StartCollectingRunData(
        RunGroup, 3, QStringLiteral("New"), ZData::RecordingMode::Manual, 0.0, false, ZData::MaxTimeValue);
    Repository().StopCollectingRunData();
    EXPECT_EQ(RunID(3), run);
    EXPECT_EQ(RunParameter(run, ZData::DataParameter::RunName).toString(), QStringLiteral("Old"));
    EXPECT_EQ(
        RunParameter(run, ZData::DataParameter::RecordingMode).toInt(), int(ZData::RecordingMode::Manual));

    // A different identifier for the number replaces the set for good.
    const ExperimentUID replacement(QUuid::createUuid());
    Repository().AddNewRunParameters(Drovek::SensorCollection(), replacement, 3, QStringLiteral("Other"),
        ZData::RecordingMode::Continuous);
    EXPECT_EQ(RunID(3), replacement);
    EXPECT_FALSE(ZDataParameterManager::Instance()->RunParameterSetExists(run));
    EXPECT_EQ(RunParameter(replacement, ZData::DataParameter::RunName).toString(), QStringLiteral("Other"));
    EXPECT_TRUE(RunParameter(replacement, ZData::DataParameter::SampleRates).toMap().isEmpty());
}

TEST_F(RepositoryCollectionTest, SampleRatesLeaveOutPhotogateTimersAndNameEachSensorOnce)
{
    FakeSensor photogate;
    photogate.mEUID = ExperimentUID(QUuid::createUuid());
    photogate.mPhotogateTimer = true;
    FakeSensor later;
    later.mEUID = mSensor.mEUID;
    later.mSamplePeriod = 0.02;
    const Drovek::SensorCollection sensors = { &mSensor, &photogate, &later };
    const ExperimentUID run(QUuid::createUuid());
    Repository().AddNewRunParameters(
        sensors, run, 7, QStringLiteral("Rates"), ZData::RecordingMode::Continuous);
    EXPECT_EQ(RunParameter(run, ZData::DataParameter::SampleRates).toMap(),
        QVariantMap({ { mSensor.mEUID.toString(), 0.02 } }));
}

TEST_F(RepositoryCollectionTest, PreparedParametersNameAnUnnamedRunAfterItsNumber)
{
    const ExperimentUID run(QUuid::createUuid());
    Repository().PrepareNewRunParameters(run, 12, QString());
    EXPECT_EQ(RunParameter(run, ZData::DataParameter::RunName).toString(), QStringLiteral("!Run 12!"));
    EXPECT_EQ(RunParameter(run, ZData::DataParameter::RecordingMode).toInt(),
        int(ZData::RecordingMode::Continuous));
    EXPECT_EQ(RunParameter(run, ZData::DataParameter::SampleRates).toMap().size(), 1);
}

// ---- Monitoring ----

TEST_F(RepositoryCollectionTest, TheMonitorRunBelongsToNoTrialAndIsReplacedForGood)
{
    ASSERT_NE(Repository().AddTrial(1, QStringLiteral("Trial")), ZData::NullUniqueGroupID);
    Repository().SetCurrentTrial(1);
    ASSERT_NE(Repository().GetCurrentTrialID(), ZData::NullUniqueGroupID);
    LvTest::TestExperimentEngine engine(Repository());

    engine.StartMonitoring();
    EXPECT_EQ(Repository().GetCollectionRecordingMode(), ZData::RecordingMode::FastMonitor);
    mHardware.SendBlock(Ramp(0.0, 0.5, 3));
    Repository().StopCollectingRunData();
    const ExperimentUID monitor = RunID(LvTest::TestExperimentEngine::MonitorRun);
    ASSERT_NE(monitor, ZData::NullUniqueGroupID);
    EXPECT_EQ(RunParameter(monitor, ZData::DataParameter::TrialID).toUuid(), QUuid());
    EXPECT_EQ(RunParameter(monitor, ZData::DataParameter::RecordingMode).toInt(),
        int(ZData::RecordingMode::FastMonitor));
    ASSERT_NE(mMeasurement->GetDataSet(monitor), nullptr);
    EXPECT_EQ(mMeasurement->GetDataSet(monitor)->GetDataSizeFullAccess(), 3u);

    // The next monitoring throws the last monitor run away, data and parameters.
    engine.StartMonitoring();
    const ExperimentUID next = RunID(LvTest::TestExperimentEngine::MonitorRun);
    EXPECT_NE(next, monitor);
    EXPECT_EQ(mMeasurement->GetDataSet(monitor), nullptr);
    EXPECT_EQ(mMeasurement->GetDeletedDataInfo(monitor), nullptr);
    EXPECT_FALSE(ZDataParameterManager::Instance()->RunParameterSetExists(monitor));
    Repository().StopCollectingRunData();

    // An ordinary run joins the current trial.
    engine.RecordRun(1, QStringLiteral("Run 1"), mHardware, { Ramp(0.0, 0.5, 1) });
    EXPECT_EQ(RunParameter(RunID(1), ZData::DataParameter::TrialID).toUuid(),
        QUuid(Repository().GetCurrentTrialID()));
}

// ---- Pre-start data ----

TEST_F(RepositoryCollectionTest, PreStartDataIsKeptOnceTheStartConditionFires)
{
    CollectionEventLog log(Repository());
    RecordingRunMeasurement* measurement = Install();
    Repository().StartCollectingRunData(
        RunGroup, 1, QString(), ZData::RecordingMode::PreStart, 0.0, false, 5.0);
    const ExperimentUID run = RunID(1);
    mHardware.SendBlock(Ramp(0.0, 0.5, 4));
    ZDataSet* set = mMeasurement->GetCurrentDataSet();
    ASSERT_NE(set, nullptr);
    ZDataValue first;
    ASSERT_EQ(set->GetDataAtIndexFullAccess(0, first), ZData::DataError::NoError);
    EXPECT_NE(first.GetFlags() & ZDataValue::Preview, 0u);
    const QDateTime recordingStart = RunParameter(run, ZData::DataParameter::RecordingStartTime).toDateTime();

    measurement->mCalls.clear();
    Repository().StartKeepingCollectedData(1.0, 0.5);
    EXPECT_EQ(Repository().GetCollectionRecordingMode(), ZData::RecordingMode::Continuous);
    EXPECT_EQ(measurement->mCalls, QStringList({ "suspend", "keep:1:0.5:1:5", "resume" }));
    EXPECT_EQ(log.Lines().last(), QStringLiteral("started:1:4:0:0:0"));
    EXPECT_EQ(log.Runs().last(), run);
    // The run starts now; the recording started earlier and stays so.
    EXPECT_EQ(RunParameter(run, ZData::DataParameter::RecordingStartTime).toDateTime(), recordingStart);
    EXPECT_GE(RunParameter(run, ZData::DataParameter::RunStartTime).toDateTime(), recordingStart);
    // Kept data is no longer preview data.
    for (unsigned int i = 0; i < set->GetDataSizeFullAccess(); ++i) {
        ZDataValue value;
        ASSERT_EQ(set->GetDataAtIndexFullAccess(i, value), ZData::DataError::NoError);
        EXPECT_EQ(value.GetFlags() & ZDataValue::Preview, 0u);
    }
    Repository().StopCollectingRunData();
}

TEST_F(RepositoryCollectionTest, KeepingOutsidePreStartDoesNothing)
{
    CollectionEventLog log(Repository());
    RecordingRunMeasurement* measurement = Install();
    for (Mode mode :
        { ZData::RecordingMode::None, ZData::RecordingMode::Continuous, ZData::RecordingMode::Manual }) {
        SCOPED_TRACE(int(mode));
        if (mode != ZData::RecordingMode::None)
            Repository().StartCollectingRunData(
                RunGroup, 1, QString(), mode, 0.0, false, ZData::MaxTimeValue);
        log.Clear();
        measurement->mCalls.clear();
        Repository().StartKeepingCollectedData(1.0, 0.0);
        EXPECT_EQ(Repository().GetCollectionRecordingMode(), mode);
        EXPECT_TRUE(log.Lines().isEmpty());
        EXPECT_TRUE(measurement->mCalls.isEmpty());
        Repository().StopCollectingRunData();
    }
}

// ---- Manual samples ----

TEST_F(RepositoryCollectionTest, ManualSamplesKeepTheCurrentValue)
{
    CollectionEventLog log(Repository());
    Repository().StartCollectingRunData(
        RunGroup, 1, QString(), ZData::RecordingMode::Manual, 0.0, false, ZData::MaxTimeValue);
    const ZDataAddress everyone(Repository().GetWildCardDataToken(), 0);
    Repository().SetManualSamplingTarget(everyone);
    Repository().SetManualSamplingTargets({ everyone });
    EXPECT_EQ(Repository().GetManualSamplingTarget(), everyone);
    EXPECT_EQ(Repository().GetManualSamplingTargets(), QVector<ZDataAddress>({ everyone }));
    EXPECT_EQ(Repository().GetDataCollectionState().mRecordingMode, ZData::RecordingMode::Manual);

    mHardware.SendBlock(Ramp(0.0, 0.5, 3));
    ZDataValue event(1.0);
    EXPECT_EQ(Repository().KeepSample(everyone, event), ZData::DataError::NoError);
    ZDataSet* set = mMeasurement->GetDataSet(RunID(1));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetDataSizeFullAccess(), 1u);
    ZDataValue independent;
    ZDataValue dependent;
    set->GetIndependentValueAtIndexFullAccess(0, independent);
    set->GetDataAtIndexFullAccess(0, dependent);
    EXPECT_EQ(independent.GetNumber(), 1.0);
    EXPECT_EQ(dependent.GetNumber(), 10.0);
    EXPECT_EQ(dependent.GetFlags() & ZDataValue::Preview, 0u);

    // The stop clears the targets without an event.
    Repository().StopCollectingRunData();
    EXPECT_TRUE(Repository().GetManualSamplingTargets().isEmpty());
    EXPECT_EQ(Repository().GetManualSamplingTarget(), ZDataAddress());
    EXPECT_EQ(log.Lines(), QStringList({ "started:2:0:0:0:0", "targets:0>1", "stopped:0:2:0:0:0" }));
}

TEST_F(RepositoryCollectionTest, KeepSampleAnswersPerAddress)
{
    RecordingRunMeasurement* measurement = Install();
    measurement->mKeepAnswer = ZData::DataError::InvalidOperation;
    RecordingRunMeasurement* deleted = Install();
    deleted->SetDeleted(true);
    const ZDataToken wildCard = Repository().GetWildCardDataToken();
    struct Case
    {
        const char* what;
        ZDataAddress address;
        ZData::DataError::Enum expected;
        const char* logged;
    };
    const Case cases[] = {
        { "no index", ZDataAddress(measurement->GetDataToken(), -1), ZData::DataError::InvalidIndex,
            nullptr },
        { "wild card with no index", ZDataAddress(wildCard, -1), ZData::DataError::InvalidIndex, nullptr },
        { "unknown source", ZDataAddress(ZDataToken(), 2), ZData::DataError::InvalidValue, nullptr },
        { "deleted source", ZDataAddress(deleted->GetDataToken(), 2), ZData::DataError::InvalidValue,
            nullptr },
        { "one source answers itself", ZDataAddress(measurement->GetDataToken(), 2),
            ZData::DataError::InvalidOperation, "sample:2:4" },
        { "every source, answer ignored", ZDataAddress(wildCard, 3), ZData::DataError::NoError,
            "sample:3:4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        measurement->mCalls.clear();
        ZDataValue value(4.0);
        EXPECT_EQ(Repository().KeepSample(c.address, value), c.expected);
        EXPECT_EQ(measurement->mCalls, c.logged ? QStringList({ c.logged }) : QStringList());
        EXPECT_TRUE(deleted->mCalls.isEmpty());
    }
}

TEST(RepositoryCollectionStandaloneTest, KeepSampleForEveryoneSucceedsWithoutMeasurements)
{
    RepositoryTestScope scope;
    ZDataValue value(1.0);
    EXPECT_EQ(
        scope.Repository().KeepSample(ZDataAddress(scope.Repository().GetWildCardDataToken(), 0), value),
        ZData::DataError::NoError);
}

TEST(RepositoryCollectionStandaloneTest, GetValidSampleRateRoundsDownToTheSeries)
{
    struct Case
    {
        double rate;
        bool valid;
        double expected;
    };
    const Case cases[] = {
        { 7.0, true, 5.0 },
        { 0.3, true, 0.25 },
        { 100.0, true, 50.0 },
        { 50.0, true, 50.0 },
        { 22.0, true, 20.0 },
        { 0.5, true, 0.5 },
        { 0.15, true, 0.1 },
        { 3e-5, true, 2.5e-5 },
        { 1e-8, true, 1e-8 },
        { 5e-9, false, 5e-9 },
        { 0.0, false, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        double rate = c.rate;
        EXPECT_EQ(ZDataRepository::GetValidSampleRate(rate), c.valid);
        EXPECT_DOUBLE_EQ(rate, c.expected);
    }
}

// ---- Empty runs ----

TEST_F(RepositoryCollectionTest, AnEmptyRunGivesTheParameterSourcesItsOwnIdentifier)
{
    CollectionEventLog log(Repository());
    RecordingRunMeasurement* runParameters = Install(ZData::DataSourceType::RunParameterMeasurement);
    RecordingRunMeasurement* trialCalculation = Install(ZData::DataSourceType::TrialParameterCalculation);
    RecordingRunMeasurement* other = Install();

    Repository().CreateRun(RunGroup, 5, QStringLiteral("Empty"));
    const ExperimentUID run = RunID(5);
    ASSERT_NE(run, ZData::NullUniqueGroupID);
    EXPECT_EQ(RunParameter(run, ZData::DataParameter::RunName).toString(), QStringLiteral("Empty"));
    EXPECT_EQ(
        RunParameter(run, ZData::DataParameter::RecordingMode).toInt(), int(ZData::RecordingMode::None));
    EXPECT_TRUE(RunParameter(run, ZData::DataParameter::SampleRates).toMap().isEmpty());
    // Their sets belong to the new run, not to the idle state's null run.
    for (RecordingRunMeasurement* parameters : { runParameters, trialCalculation }) {
        EXPECT_EQ(parameters->mRuns, QList<ExperimentUID>({ run }));
        EXPECT_EQ(parameters->mCalls, QStringList({ "suspend", "start:1:5:0:0:0:0:1", "stop:0", "resume" }));
    }
    EXPECT_EQ(other->mCalls, QStringList({ "resume" }));
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_FALSE(Repository().IsCollectingData());
    EXPECT_EQ(Repository().GetRunGroupID(), ZData::NullUniqueGroupID);
}

TEST_F(RepositoryCollectionTest, NoEmptyRunIsMadeWhileCollecting)
{
    RecordingRunMeasurement* runParameters = Install(ZData::DataSourceType::RunParameterMeasurement);
    Repository().StartCollectingRunData(
        RunGroup, 1, QString(), ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue);
    runParameters->mCalls.clear();
    Repository().CreateRun(RunGroup, 5, QStringLiteral("Empty"));
    EXPECT_FALSE(ZDataParameterManager::Instance()->RunParameterSetExists(5u));
    EXPECT_TRUE(runParameters->mCalls.isEmpty());
    Repository().StopCollectingRunData();
}

// ---- Unplugging during a run ----

class RepositoryUnplugTest : public RepositoryCollectionTest
{
public:
    void Unplug(bool keep)
    {
        Drovek::MeasurementRemovedEventArgs args(&mHardware, keep);
        Hub().MeasurementRemoved.Fire(Hub(), args);
    }
    void Replug()
    {
        Drovek::MeasurementAddedEventArgs args(&mHardware, true);
        Hub().MeasurementAdded.Fire(Hub(), args);
    }
    void StartRun(unsigned int number)
    {
        Repository().StartCollectingRunData(RunGroup, number, QStringLiteral("Run %1").arg(number),
            ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue);
    }
};

TEST_F(RepositoryUnplugTest, ARunSetStopsAtTheUnplugAndTheNextRunRecordsIntoItsOwnSet)
{
    StartRun(1);
    ZDataSet* first = mMeasurement->GetCurrentDataSet();
    ASSERT_NE(first, nullptr);
    mHardware.SendBlock(Ramp(0.0, 0.5, 2));

    Unplug(true);
    EXPECT_FALSE(first->IsCollectingData());
    EXPECT_EQ(Repository().GetSensorMeasurement(mHardware.GetEUID()), nullptr);
    // Samples the hardware still sends reach no set.
    mHardware.SendBlock(Ramp(1.0, 0.5, 2));
    Repository().StopCollectingRunData();
    EXPECT_EQ(SetValues(*first, true), QVector<double>({ 0.0, 0.5 }));

    Replug();
    ASSERT_EQ(Repository().GetSensorMeasurement(mHardware.GetEUID()), mMeasurement);
    EXPECT_EQ(mMeasurement->GetDataSet(RunID(1)), first);
    StartRun(2);
    ZDataSet* second = mMeasurement->GetCurrentDataSet();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    mHardware.SendBlock(Ramp(0.0, 0.5, 3));
    Repository().StopCollectingRunData();

    EXPECT_EQ(mMeasurement->GetDataSet(RunID(2)), second);
    EXPECT_EQ(SetValues(*first, true), QVector<double>({ 0.0, 0.5 }));
    EXPECT_EQ(SetValues(*second, true), QVector<double>({ 0.0, 0.5, 1.0 }));
    EXPECT_FALSE(first->IsCollectingData());
    EXPECT_FALSE(second->IsCollectingData());
}

TEST_F(RepositoryUnplugTest, AKeptMeasurementNotPluggedBackKeepsTheSamplesBeforeTheUnplug)
{
    const ZDataToken copyToken
        = Repository().AddVirtualSensorMeasurement(mMeasurement, QStringLiteral("Copy"));
    auto* copy = dynamic_cast<ZSensorMeasurement*>(Repository().GetDataSource(copyToken.GetDataSourceID()));
    ASSERT_NE(copy, nullptr);
    StartRun(1);
    ZDataSet* first = mMeasurement->GetCurrentDataSet();
    ZDataSet* copied = copy->GetCurrentDataSet();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(copied, nullptr);
    mHardware.SendBlock(Ramp(0.0, 0.5, 2));
    Unplug(true);
    mHardware.SendBlock(Ramp(1.0, 0.5, 2));
    Repository().StopCollectingRunData();

    // A later run passes the deleted measurement by.
    StartRun(2);
    mHardware.SendBlock(Ramp(0.0, 0.5, 3));
    Repository().StopCollectingRunData();

    // The virtual copy's set ends with its real one.
    for (ZDataSet* set : { first, copied }) {
        EXPECT_FALSE(set->IsCollectingData());
        EXPECT_EQ(SetValues(*set, true), QVector<double>({ 0.0, 0.5 }));
    }
    EXPECT_EQ(mMeasurement->GetDataSet(RunID(2)), nullptr);
    EXPECT_EQ(copy->GetDataSet(RunID(2)), nullptr);
    EXPECT_FALSE(Repository().IsCollectingData());
}

TEST_F(RepositoryUnplugTest, AMeasurementGoneForGoodDuringARunTakesItsSetAlong)
{
    StartRun(1);
    mHardware.SendBlock(Ramp(0.0, 0.5, 2));
    Unplug(false);
    EXPECT_EQ(Repository().GetSensorMeasurement(mHardware.GetEUID()), nullptr);
    EXPECT_EQ(Repository().GetDeletedDataSource(mHardware.GetEUID()), nullptr);
    // Nothing is left listening to the hardware.
    mHardware.SendBlock(Ramp(1.0, 0.5, 2));
    Repository().StopCollectingRunData();
    EXPECT_FALSE(Repository().IsCollectingData());
}

// ---- Resuming, logged and remote data ----

TEST_F(RepositoryCollectionTest, AResumedRunCarriesOnInItsOwnSet)
{
    LvTest::TestExperimentEngine engine(Repository());
    engine.RecordRun(1, QStringLiteral("Run 1"), mHardware, { Ramp(0.0, 0.5, 2) });
    const ExperimentUID run = RunID(1);
    CollectionEventLog log(Repository());
    RecordingRunMeasurement* deleted = Install();
    deleted->SetDeleted(true);

    Repository().ResumeCollectingRunData(1);
    EXPECT_EQ(log.Lines(), QStringList({ "started:1:0:0:0:1" }));
    EXPECT_EQ(log.Runs(), QList<ExperimentUID>({ run }));
    // Deleted measurements resume too: they keep the run's set for recovery.
    EXPECT_EQ(deleted->mRuns, QList<ExperimentUID>({ run }));
    ASSERT_NE(mMeasurement->GetCurrentDataSet(), nullptr);
    EXPECT_EQ(mMeasurement->GetCurrentDataSet()->GetDataSetID(), run);
    mHardware.SendBlock(Ramp(1.0, 0.5, 2));
    Repository().StopCollectingRunData();
    EXPECT_EQ(mMeasurement->GetDataSet(run)->GetDataSizeFullAccess(), 4u);
}

TEST_F(RepositoryCollectionTest, LoggedDataArmsOnlyTheGivenSensorsMeasurements)
{
    FakeInterface device;
    device.mLoggingTimeStamp = 1700000000000;
    mSensor.mInterface = &device;
    struct Case
    {
        bool remote;
        const char* call;
    };
    const Case cases[] = { { false, "start:1:4:1:0:0:0:0" }, { true, "remote:1:4:1" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        RecordingRunMeasurement* unrelated = Install();
        CollectionEventLog log(Repository());
        Drovek::SensorCollection sensors = { &mSensor };
        if (c.remote)
            Repository().StartCollectingRemoteLoggedData(sensors, 4, QStringLiteral("Logged"));
        else
            Repository().StartCollectingLoggedData(sensors, 4, QStringLiteral("Logged"));
        const ExperimentUID run = RunID(4);
        EXPECT_EQ(Repository().GetCollectionKind(), ZDataRepository::CollectionKind::LoggedData);
        EXPECT_EQ(log.Lines(), QStringList({ "started:1:0:0:0:0" }));
        EXPECT_TRUE(unrelated->mCalls.filter(QStringLiteral("start")).isEmpty());
        ASSERT_NE(mMeasurement->GetCurrentDataSet(), nullptr);
        EXPECT_EQ(mMeasurement->GetCurrentDataSet()->GetDataSetID(), run);
        // The run started when the device began logging.
        const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(device.mLoggingTimeStamp);
        EXPECT_EQ(RunParameter(run, ZData::DataParameter::RecordingStartTime).toDateTime(), stamp);
        EXPECT_EQ(RunParameter(run, ZData::DataParameter::RunStartTime).toDateTime(), stamp);
        if (c.remote)
            Repository().StopCollectingRemoteLoggedData();
        else
            Repository().StopCollectingLoggedData();
        EXPECT_EQ(log.Lines().last(), QStringLiteral("stopped:0:1:0:0:0"));
        EXPECT_FALSE(Repository().IsCollectingData());
        Repository().DeleteDataRun(run, ZData::DeleteRunReason::UserDeletedRun);
    }
}

TEST_F(RepositoryCollectionTest, ARemoteRunArmsEveryRunFollowerForLaterData)
{
    CollectionEventLog log(Repository());
    RecordingRunMeasurement* follower = Install(ZData::DataSourceType::UserEnteredData);
    Repository().StartCollectingRemoteRunData(
        RunGroup, 6, QStringLiteral("Remote"), ZData::RecordingMode::Continuous);
    const ExperimentUID run = RunID(6);
    ASSERT_NE(run, ZData::NullUniqueGroupID);
    EXPECT_EQ(Repository().GetCollectionKind(), ZDataRepository::CollectionKind::RemoteRunData);
    EXPECT_EQ(follower->mCalls, QStringList({ "suspend", "remote:1:6:1", "resume" }));
    EXPECT_TRUE(RunParameter(run, ZData::DataParameter::RunStartTime).toDateTime().isValid());
    ASSERT_NE(mMeasurement->GetCurrentDataSet(), nullptr);
    EXPECT_EQ(mMeasurement->GetCurrentDataSet()->GetDataSetID(), run);

    follower->mCalls.clear();
    Repository().StopCollectingRemoteRunData();
    // Only sensor measurements stop a remote collection.
    EXPECT_TRUE(follower->mCalls.filter(QStringLiteral("remoteStop")).isEmpty());
    EXPECT_EQ(mMeasurement->GetCurrentDataSet(), nullptr);
    EXPECT_EQ(log.Lines(), QStringList({ "started:1:0:0:0:0", "stopped:0:1:0:0:0" }));
    EXPECT_TRUE(RunParameter(run, ZData::DataParameter::RunStopTime).toDateTime().isValid());
    EXPECT_EQ(Repository().GetRunGroupID(), ZData::NullUniqueGroupID);
}

} // namespace RepositoryCollectionTestNs
