#include "datarepository/doubles/FakeDataMeasurement.h"
#include "datarepository/doubles/RepositorySources.h"
#include "doubles/EngineFixture.h"
#include "doubles/ExperimentControlLogCapture.h"
#include "doubles/RunControlRepository.h"
#include "support/ZEventSpy.h"

#include "experimentcontrol/api/ZActiveManualTargetsEventArgs.h"
#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/doubles/FakeMeasurement.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace RecordingTestNs {

using State = ExperimentControls::State;
using Error = ExperimentControls::Error;
using Mode = ZData::RecordingMode;
using IEngine = ExperimentControls::IExperimentControl;
using RunArgs = ExperimentControls::ZRunEventArgs;
using TargetArgs = ExperimentControls::ZActiveManualTargetsEventArgs;

constexpr unsigned int MonitorRun = 4294967292u;

// A started engine with one plugged sensor and a recording repository; set
// 1 is current.
class RecordingTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        mSensor = &Plug(QStringLiteral("Force"));
        mPage = MakeCurrentSet(1);
        mEvents.Watch(Engine().RunCreated,
            [](IEngine&, RunArgs& args) { return QStringLiteral("created %1").arg(args.mRun); });
        mEvents.Watch(Engine().RunDeleted,
            [](IEngine&, RunArgs& args) { return QStringLiteral("deleted %1").arg(args.mRun); });
        mEvents.Watch(Engine().RunResumed,
            [](IEngine&, RunArgs& args) { return QStringLiteral("resumed %1").arg(args.mRun); });
        mEvents.Watch(
            Engine().HardwarePrepared, [](IEngine&, ZEventArgs&) { return QStringLiteral("prepared"); });
    }

    // An active start or stop condition on a measurement the repository holds.
    void Arm(ZStartStopCondition& condition, double threshold)
    {
        mRepository.mLive.insert(mMeasurement.mID, &mMeasurement);
        condition.SetDataSource(mMeasurement.mID);
        condition.SetBehavior(ZData::TriggerMode::IsAbove);
        condition.SetValueThreshold(ZPhysicalQuantity(threshold, ZData::UnitType::Unitless));
        condition.SetActive(true);
    }
    ZStartCondition& Start() { return *static_cast<ZStartCondition*>(mPage->GetStartCondition()); }
    ZStopCondition& Stop() { return *static_cast<ZStopCondition*>(mPage->GetStopCondition()); }
    ZStartCondition& ActiveStart()
    {
        return *static_cast<ZStartCondition*>(Engine().GetActivitySettings()->GetStartCondition());
    }
    ZStopCondition& ActiveStop()
    {
        return *static_cast<ZStopCondition*>(Engine().GetActivitySettings()->GetStopCondition());
    }
    QList<QString> Events() const { return mEvents.Entries(); }

    RunControlRepository mRepository;
    FakeDataMeasurement mMeasurement;
    // A sensor measurement with its hub measurement; the conditions watch
    // it until the engine is shut down.
    FakeMeasurement mHardwareMeasurement;
    TestSensorMeasurementSource mSensorSource;
    RateSensor* mSensor = nullptr;
    ZExperimentSettings* mPage = nullptr;
    LvTest::ZEventJournal<QString> mEvents;
};

TEST_F(RecordingTest, RecordingCreatesRunOneAndDrivesTheRepositoryAndTheHub)
{
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    EXPECT_EQ(run.GetValue(), 1u);
    EXPECT_EQ(Engine().GetState(), State::Recording);
    EXPECT_TRUE(mHub.mSampling);
    EXPECT_EQ(mRepository.runCalls,
        QStringList({ QStringLiteral("DeleteDataRun 1 %1 1 0").arg(MonitorRun),
            QStringLiteral("StartCollectingRunData 1 1 0 0 max") }));
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("prepared"), QStringLiteral("created 1") }));
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 1u);
    EXPECT_FALSE(mSensor->mPeriodsGiven.isEmpty());

    mRepository.mRunsWithData = { 1 };
    Engine().StopActivity();
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_FALSE(mHub.mSampling);
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("StopCollectingRunData"));
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1 }));
}

TEST_F(RecordingTest, StoppingANewRunWithoutDataDeletesIt)
{
    for (bool keepEmpty : { false, true }) {
        SCOPED_TRACE(keepEmpty);
        Engine().SetKeepEmptyRuns(keepEmpty);
        Namespaces::ZNumberedObjectID run;
        ASSERT_TRUE(Engine().StartRecording(run));
        mEvents.Clear();
        Engine().StopActivity();
        EXPECT_TRUE(Engine().GetIsIdle());
        EXPECT_EQ(Engine().GetRunIDs().contains(run.GetValue()), keepEmpty);
        if (!keepEmpty) {
            EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("deleted %1").arg(run.GetValue()) }));
        }
    }
}

TEST_F(RecordingTest, RecordingNeedsAReadySensorUnlessAllowedWithout)
{
    mSensor->mConnected = false;
    Namespaces::ZNumberedObjectID run;
    EXPECT_FALSE(Engine().GetCanStartRecording());
    EXPECT_FALSE(Engine().StartRecording(run));
    EXPECT_TRUE(mRepository.runCalls.isEmpty());
    Engine().SetAllowSamplingWithoutSensors(true);
    EXPECT_TRUE(Engine().StartRecording(run));
}

TEST_F(RecordingTest, ARefusedHubStartDeletesTheNewRunAndStopsCollecting)
{
    mHub.mStartResult = 5;
    Namespaces::ZNumberedObjectID run;
    LvTest::ExperimentControlLogCapture log;
    EXPECT_FALSE(Engine().StartRecording(run));
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_TRUE(Engine().GetRunIDs().isEmpty());
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("StopCollectingRunData")));
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("DeleteDataRun 1 1 0 4"));
    EXPECT_TRUE(log.Contains(QStringLiteral("\"HardwareError\"")));
}

TEST_F(RecordingTest, AFailedResumeKeepsTheEarlierRunAndSaysSo)
{
    Namespaces::ZNumberedObjectID run;
    mRepository.mRunsWithData = { 1 };
    ASSERT_TRUE(Engine().StartRecording(run));
    Engine().StopActivity();
    mHub.mStartResult = 5;
    mRepository.runCalls.clear();
    EXPECT_FALSE(Engine().ResumeRecording(run));
    EXPECT_EQ(Engine().GetRunIDs(), QList<unsigned int>({ 1 }));
    EXPECT_FALSE(mRepository.runCalls.contains(QStringLiteral("DeleteDataRun 1 1 0 4")));
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("StopCollectingRunData")));

    mHub.mStartResult = 0;
    mEvents.Clear();
    EXPECT_TRUE(Engine().ResumeRecording(run));
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("ResumeCollectingRunData 1")));
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("prepared"), QStringLiteral("resumed 1") }));
}

TEST_F(RecordingTest, ASensorRefusingItsPeriodEndsTheStartAfterPreparing)
{
    mSensor->mRefusePeriods = true;
    Namespaces::ZNumberedObjectID run;
    EXPECT_FALSE(Engine().StartRecording(run));
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("prepared") }));
    EXPECT_EQ(Engine().GetLastHardwareError(), 4);
    EXPECT_EQ(mHub.mStarts, 0);
}

TEST_F(RecordingTest, AStartConditionWaitsThenKeepsTheDataFromItsTrigger)
{
    Arm(Start(), 5.0);
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    EXPECT_EQ(Engine().GetState(), State::Waiting);
    EXPECT_EQ(Events().last(), QStringLiteral("created 1"));
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("StartCollectingRunData 1 4 0 0 max")));
    EXPECT_TRUE(mHub.mSampling);

    ActiveStart().Trigger(2.5);
    EXPECT_EQ(Engine().GetState(), State::Recording);
    EXPECT_TRUE(Engine().GetConditionTriggered());
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("StartKeepingCollectedData 2.5 0")));
}

// A start condition tested by the interface hardware: the hub's trigger
// is armed from it, and the end of the hub's burst ends the recording.
TEST_F(RecordingTest, AHardwareStartArmsTheHubsTriggerAndTheBurstEndStopsTheRecording)
{
    FakeMeasurement& hardware = mHardwareMeasurement;
    TestSensorMeasurementSource& source = mSensorSource;
    const ExperimentUID id = source.GetDataSourceEUID();
    mRepository.mLive.insert(id, &source);
    mRepository.mSensorMeasurements.insert(id, &source);
    FakeFrameMode& trigger = mHub.mTriggerState;

    struct Case
    {
        const char* name;
        Drovek::IMeasurement* measurement;
        bool stopActive;
        bool armed;
        double post;
    };
    const Case cases[] = {
        { "no stop condition", &hardware, false, true, 10000.0 },
        { "a stop condition's length", &hardware, true, true, 3.0 },
        { "no hardware behind the measurement", nullptr, false, false, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trigger = FakeFrameMode();
        source.mHardwareMeasurement = c.measurement;
        ASSERT_EQ(Start().SetDataSource(id), Error::Ok);
        Start().SetBehavior(ZData::TriggerMode::PositiveEdge);
        Start().SetValueThreshold(ZPhysicalQuantity(2.5, ZData::UnitType::Unitless));
        Start().SetKeepPreTriggeredData(true);
        Start().SetDataLength(Conditions::ConditionBuffers(
            ZDuration(500.0, ZData::UnitType::Milliseconds), ZDuration(0.0, ZData::UnitType::Seconds)));
        Start().SetUseHardwareConditionTriggering(true);
        Start().SetActive(true);
        Stop().SetValueThreshold(ZPhysicalQuantity(3.0, ZData::UnitType::Unitless));
        Stop().SetActive(c.stopActive);
        mRepository.runCalls.clear();

        Namespaces::ZNumberedObjectID run;
        ASSERT_TRUE(Engine().StartRecording(run));
        // No waiting: the interface holds the data back until its trigger.
        EXPECT_EQ(Engine().GetState(), State::Recording);
        EXPECT_TRUE(mHub.mSampling);
        EXPECT_TRUE(mRepository.runCalls.contains(
            QStringLiteral("StartCollectingRunData %1 1 0 0 max").arg(run.GetValue())));
        EXPECT_EQ(trigger.IsArmed(), c.armed);
        if (c.armed) {
            EXPECT_EQ(trigger.mSource, c.measurement);
            EXPECT_TRUE(trigger.mOneShot);
            EXPECT_EQ(trigger.mLevel, 2.5);
            EXPECT_EQ(trigger.mMode, ZData::TriggerMode::PositiveEdge);
            EXPECT_DOUBLE_EQ(trigger.mPreTriggerSize, 0.5);
            EXPECT_EQ(trigger.mPostTriggerSize, c.post);
        } else {
            EXPECT_EQ(trigger.mSource, nullptr);
        }
        mRepository.mRunsWithData = { run.GetValue() };
        mHub.BurstDone.Fire(0);
        EXPECT_EQ(Engine().GetIsIdle(), c.armed);
        Engine().StopActivity();
    }

    // A recording with software conditions clears the trigger left armed.
    Start().SetUseHardwareConditionTriggering(false);
    Start().SetActive(false);
    Stop().SetActive(false);
    trigger.SetArmed(true);
    trigger.mSource = &hardware;
    trigger.mMode = ZData::TriggerMode::IsAbove;
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    EXPECT_FALSE(trigger.IsArmed());
    EXPECT_EQ(trigger.mSource, nullptr);
    EXPECT_EQ(trigger.mMode, ZData::TriggerMode::None);
    // A burst of some other activity does not stop it.
    mHub.BurstDone.Fire(0);
    EXPECT_EQ(Engine().GetState(), State::Recording);
}

TEST_F(RecordingTest, APreTriggerLengthReachesTheRepositoryInSeconds)
{
    Arm(Start(), 5.0);
    Start().SetKeepPreTriggeredData(true);
    Start().SetDataLength(Conditions::ConditionBuffers(
        ZDuration(250.0, ZData::UnitType::Milliseconds), ZDuration(1.0, ZData::UnitType::Seconds)));
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("StartCollectingRunData 1 4 0.25 0 max")));
    ActiveStart().Trigger(2.5);
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("StartKeepingCollectedData 2.5 0.25")));
}

TEST_F(RecordingTest, AStopConditionEndsTheRecordingAtItsTime)
{
    Arm(Stop(), 5.0);
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    EXPECT_EQ(Engine().GetState(), State::Recording);
    ActiveStop().Trigger(7.25);
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("SetRunStopTime 7.25")));
}

TEST_F(RecordingTest, ManualModeIgnoresTheConditions)
{
    Arm(Start(), 5.0);
    mPage->SetRecordingMode(Mode::Manual);
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    EXPECT_EQ(Engine().GetState(), State::Recording);
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("StartCollectingRunData 1 2 0 0 max")));
}

TEST_F(RecordingTest, AStartConditionWithoutASourceIsRefused)
{
    Start().SetBehavior(ZData::TriggerMode::IsAbove);
    Start().SetActive(true);
    Namespaces::ZNumberedObjectID run;
    LvTest::ExperimentControlLogCapture log;
    EXPECT_FALSE(Engine().StartRecording(run));
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_TRUE(log.Contains(QStringLiteral("\"BadStartCondition\"")));
    EXPECT_TRUE(Engine().GetRunIDs().isEmpty());
}

TEST_F(RecordingTest, MonitoringFillsTheMonitorRun)
{
    ASSERT_TRUE(Engine().StartMonitoring());
    EXPECT_EQ(Engine().GetState(), State::Monitoring);
    EXPECT_EQ(mRepository.runCalls,
        QStringList({ QStringLiteral("DeleteDataRun 1 %1 0 0").arg(MonitorRun),
            QStringLiteral("StartCollectingRunData %1 3 0 0 max").arg(MonitorRun) }));
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("created %1").arg(MonitorRun) }));
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), MonitorRun);
    EXPECT_TRUE(mHub.mSampling);
    Engine().StopActivity();
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("StopCollectingRunData"));
}

TEST_F(RecordingTest, ARateChangedWhileMonitoringIsAnnouncedToTheRepository)
{
    mPage->AddActiveSensor(mSensor->GetEUID());
    ASSERT_TRUE(Engine().StartMonitoring());
    mRepository.runCalls.clear();
    Drovek::SensorCollection sensors { mSensor };
    SamplingRate rate(0.5, ZData::UnitType::Seconds);
    mPage->SetSamplingRate(sensors, rate);
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("NotifyMonitorRunSampleRateChanged 0.5")));
    EXPECT_TRUE(mHub.mSampling);
}

TEST_F(RecordingTest, MonitoringEndsIdleWhenTheHubRefusesToStart)
{
    mHub.mStartResult = 5;
    EXPECT_FALSE(Engine().StartMonitoring());
    EXPECT_TRUE(Engine().GetIsIdle());
}

TEST_F(RecordingTest, UnpluggingTheSensorStopsTheRecording)
{
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    mSensor->mConnected = false;
    mHub.RaiseSensor(mHub.SensorDisconnected, mSensor);
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_FALSE(mHub.mSampling);
}

TEST_F(RecordingTest, HubErrorsWhileRecordingReachTheErrorEvent)
{
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    LvTest::ZEventSpy errors(Engine().ExperimentControlError,
        [](IEngine&, ExperimentControls::ZExperimentControlErrorEventArgs& args) {
            return args.mHardwareError;
        });
    Drovek::ErrorEventArgs error(2, ZData::InterfaceType::Enum(0));
    mHub.HardwareError.Fire(mHub, error);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.Last(), 2);
}

// ---- Manual sampling ----

ZDataAddress Address(const ExperimentUID& source, const ExperimentUID& set, int row)
{
    ZDataToken token;
    token.SetDataSourceID(source);
    token.SetDataSetID(set);
    return ZDataAddress(token, row);
}

TEST_F(RecordingTest, KeptSamplesMoveEachTargetThatKeptOne)
{
    mPage->SetRecordingMode(Mode::Manual);
    const ExperimentUID a(QUuid::createUuid());
    const ExperimentUID b(QUuid::createUuid());
    const ExperimentUID set(QUuid::createUuid());
    Engine().SetManualSamplingTargets({ Address(a, set, 3), Address(b, set, 7) });
    // The first target's keep fails: the second still moves on, so its
    // next sample does not overwrite row 7.
    mRepository.mRefusedRows = { 3 };
    Engine().KeepSample();
    const QVector<ZDataAddress> targets = Engine().GetManualSamplingTargets();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets.at(0).mIndex, 3);
    EXPECT_EQ(targets.at(1).mIndex, 8);
    EXPECT_EQ(mRepository.mTargets, targets);
}

TEST_F(RecordingTest, KeepingOutsideManualModeIsAnError)
{
    LvTest::ExperimentControlLogCapture log;
    Engine().SetManualSamplingTarget(Address(ExperimentUID(QUuid::createUuid()), ExperimentUID(), 0));
    Engine().KeepSample();
    EXPECT_TRUE(log.Contains(QStringLiteral("\"ValidInManualRecordingModeOnly\"")));
    EXPECT_TRUE(mRepository.mKeptTimes.isEmpty());
}

TEST_F(RecordingTest, TargetsMovedToAnotherSetReachTheRepository)
{
    LvTest::ZEventSpy changes(Engine().ManualSamplingTargetsChanged,
        [](IEngine&, TargetArgs& args) { return args.mNewTargets.size(); });
    const ExperimentUID source(QUuid::createUuid());
    Engine().SetManualSamplingTarget(Address(source, ExperimentUID(QUuid::createUuid()), 0));
    Engine().SetManualSamplingTarget(Address(source, ExperimentUID(QUuid::createUuid()), 0));
    EXPECT_EQ(changes.Count(), 2);
    Engine().SetManualSamplingTargets(Engine().GetManualSamplingTargets());
    EXPECT_EQ(changes.Count(), 2);
}

TEST_F(RecordingTest, AManualRunStartsFromTheDefaultTarget)
{
    mPage->SetRecordingMode(Mode::Manual);
    const ZDataAddress target = Address(ExperimentUID(QUuid::createUuid()), ExperimentUID(), 0);
    Engine().SetDefaultManualSamplingTarget(target);
    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(Engine().StartRecording(run));
    EXPECT_EQ(Engine().GetManualSamplingTargets(), QVector<ZDataAddress>({ target }));
}

// ---- Harvests ----

TEST_F(RecordingTest, AHarvestCopiesTheLoggedDataIntoANewRun)
{
    mHub.mAnswer = true;
    Namespaces::ZNumberedObjectID run;
    Drovek::SensorCollection sensors { mSensor };
    ASSERT_TRUE(Engine().StartHarvestingData(sensors, run, false));
    EXPECT_EQ(run.GetValue(), 1u);
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(Engine().GetCurrentRunID().GetValue(), 1u);
    EXPECT_EQ(mRepository.runCalls,
        QStringList(
            { QStringLiteral("StartCollectingLoggedData 1 1"), QStringLiteral("StopCollectingLoggedData") }));
    EXPECT_EQ(Events(), QList<QString>({ QStringLiteral("created 1") }));
    // Outside a harvest the hub's download question stays unanswered.
    Drovek::DownloadLoggedDataQueryArgs query;
    mHub.DownloadLoggedDataQuery.Fire(mHub, query);
    EXPECT_FALSE(query.mDownloadData);
}

TEST_F(RecordingTest, AFailedExportDeletesTheHarvestsRun)
{
    mHub.mAnswer = false;
    Namespaces::ZNumberedObjectID run;
    Drovek::SensorCollection sensors { mSensor };
    EXPECT_FALSE(Engine().StartHarvestingData(sensors, run, false));
    EXPECT_TRUE(Engine().GetRunIDs().isEmpty());
    EXPECT_TRUE(mRepository.runCalls.contains(QStringLiteral("DeleteDataRun 1 1 0 4")));
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("StopCollectingLoggedData"));
}

} // namespace RecordingTestNs
