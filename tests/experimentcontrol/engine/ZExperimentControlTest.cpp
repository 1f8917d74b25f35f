#include "datarepository/doubles/FakeDataMeasurement.h"
#include "datarepository/doubles/FakeDataParameterControl.h"
#include "doubles/EngineFixture.h"
#include "doubles/ExperimentControlLogCapture.h"
#include "support/ZEventSpy.h"

#include "datarepository/interfaces/ZDataEventArgs.h"
#include "experimentcontrol/api/ExperimentControlEnums.h"
#include "experimentcontrol/api/ZActiveManualTargetsEventArgs.h"
#include "experimentcontrol/engine/ExperimentControlErrors.h"
#include "interface/api/HardwareEventArgs.h"

#include <gtest/gtest.h>

#include <functional>

namespace ZExperimentControlTestNs {

using Error = ExperimentControls::Error;
using State = ExperimentControls::State;
using IEngine = ExperimentControls::IExperimentControl;

TEST(ExperimentControlErrors, NamesFollowTheCodesAndOthersAreBadValues)
{
    EXPECT_EQ(Error::Name(Error::Ok), QStringLiteral("Ok"));
    EXPECT_EQ(Error::Name(Error::StateTransitionIsInvalid), QStringLiteral("StateTransitionIsInvalid"));
    EXPECT_EQ(Error::Name(Error::TriggerDoesNotExist), QStringLiteral("TriggerDoesNotExist"));
    for (int code : { -1, 21, 22, 1000 })
        EXPECT_EQ(Error::Name(code), QStringLiteral("***Bad value***")) << code;
}

TEST(ExperimentControlErrors, TheReportIsOneLogLine)
{
    LvTest::ExperimentControlLogCapture log;
    ExperimentControls::FireErrorEvent(Error::SettingsIdDoenNotExist, "ZExperimentControl.Settings", 12);
    ASSERT_EQ(log.Lines().size(), 1);
    const QString line = log.Lines().first();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Experiment control error: "))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral("\"SettingsIdDoenNotExist\""))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral("ZExperimentControl.Settings"))) << qPrintable(line);
}

class ZExperimentControlTest : public EngineFixture
{
};

TEST_F(ZExperimentControlTest, OneEngineBehindEveryAccessor)
{
    EXPECT_EQ(ZExperimentControl::Instance(), &Engine());
    EXPECT_EQ(ExperimentControls::ExperimentControl(), static_cast<IEngine*>(&Engine()));
    EXPECT_EQ(zExperimentControl(), static_cast<IEngine*>(&Engine()));
    EXPECT_NE(Engine().GetActivitySettings(), nullptr);
    EXPECT_TRUE(Engine().GetTrials().isEmpty());
    EXPECT_TRUE(Engine().GetIsIdle());
}

TEST_F(ZExperimentControlTest, ShutdownDestroysTheEngineAndANewOneStartsUnstarted)
{
    Engine().CreateSettings(3, false);
    Engine().Shutdown();
    EXPECT_FALSE(ZExperimentControl::Exists());
    // The hub no longer reaches the old engine.
    RateSensor& sensor = AddSensor(QStringLiteral("Force"));
    Announce(sensor);
    ZExperimentControl* fresh = ZExperimentControl::Instance();
    EXPECT_EQ(fresh->GetActivitySettings(), nullptr);
    EXPECT_FALSE(fresh->HasSettings(3));
    fresh->Shutdown();
}

TEST_F(ZExperimentControlTest, ResetRemovesTheSubscribersOfOneExperimentOnly)
{
    using Fire = std::function<void(IEngine&)>;
    struct Case
    {
        const char* name;
        Fire fire;
        bool cleared;
    };
    ExperimentControls::ZExperimentControlEventArgs control(
        Namespaces::ZNumberedObjectID::Null, -1, -1, 0, 0, false);
    ExperimentControls::ZRunEventArgs run(1);
    ZEventArgs empty;
    ExperimentControls::ZVideoSensorEventArgs video;
    ExperimentControls::ZVideoSensorConnectionEventArgs connection;
    ExperimentControls::ZExperimentControlErrorEventArgs error(Error::HardwareError, 2, QString());
    ExperimentControls::ZCommonSamplingRateRangeEventArgs range { SamplingRate(), SamplingRate() };
    ExperimentControls::ZActiveManualTargetsEventArgs targets({}, {});
    ExperimentControls::PlaybackEventArgs playback(0, 0.0, 0, 0.0);
    ExperimentControls::ZSamplingRateEventArgs rate(ExperimentUID(), SamplingRate(), SamplingRate(), nullptr);
    const Case cases[] = {
        { "ExperimentControlError", [&](IEngine& e) { e.ExperimentControlError.Fire(e, error); }, true },
        { "StateChanging", [&](IEngine& e) { e.StateChanging.Fire(e, control); }, true },
        { "StateChanged", [&](IEngine& e) { e.StateChanged.Fire(e, control); }, true },
        { "RecordingModeChanged", [&](IEngine& e) { e.RecordingModeChanged.Fire(e, control); }, true },
        { "ExperimentSettingsChanged", [&](IEngine& e) { e.ExperimentSettingsChanged.Fire(e, control); },
            true },
        { "RunCreated", [&](IEngine& e) { e.RunCreated.Fire(e, run); }, true },
        { "RunDeleted", [&](IEngine& e) { e.RunDeleted.Fire(e, run); }, true },
        { "RunRecycled", [&](IEngine& e) { e.RunRecycled.Fire(e, run); }, true },
        { "RunRestored", [&](IEngine& e) { e.RunRestored.Fire(e, run); }, true },
        { "RunNameChanged", [&](IEngine& e) { e.RunNameChanged.Fire(e, run); }, true },
        { "CurrentRunChanged", [&](IEngine& e) { e.CurrentRunChanged.Fire(e, run); }, true },
        { "ManualSamplingTargetsChanged",
            [&](IEngine& e) { e.ManualSamplingTargetsChanged.Fire(e, targets); }, true },
        { "PlaybackChanged", [&](IEngine& e) { e.PlaybackChanged.Fire(e, playback); }, true },
        { "HardwareSamplingRateChanging", [&](IEngine& e) { e.HardwareSamplingRateChanging.Fire(e, rate); },
            true },
        { "HardwareSamplingRateChanged", [&](IEngine& e) { e.HardwareSamplingRateChanged.Fire(e, rate); },
            true },
        { "Resetting", [&](IEngine& e) { e.Resetting.Fire(e, empty); }, false },
        { "InterfaceConnectionChanged", [&](IEngine& e) { e.InterfaceConnectionChanged.Fire(e, control); },
            false },
        { "FileOpening", [&](IEngine& e) { e.FileOpening.Fire(e, empty); }, false },
        { "FileOpened", [&](IEngine& e) { e.FileOpened.Fire(e, empty); }, false },
        { "CurrentSettingsChanging", [&](IEngine& e) { e.CurrentSettingsChanging.Fire(e, control); }, false },
        { "VideoSensorAdded", [&](IEngine& e) { e.VideoSensorAdded.Fire(e, video); }, false },
        { "VideoSensorRemoved", [&](IEngine& e) { e.VideoSensorRemoved.Fire(e, video); }, false },
        { "VideoSensorRestored", [&](IEngine& e) { e.VideoSensorRestored.Fire(e, video); }, false },
        { "VideoSensorConnected", [&](IEngine& e) { e.VideoSensorConnected.Fire(e, connection); }, false },
        { "VideoSensorDisconnected", [&](IEngine& e) { e.VideoSensorDisconnected.Fire(e, connection); },
            false },
        { "HardwarePrepared", [&](IEngine& e) { e.HardwarePrepared.Fire(e, empty); }, false },
        { "RunResumed", [&](IEngine& e) { e.RunResumed.Fire(e, run); }, false },
        { "CommonSamplingRateRangeChanged",
            [&](IEngine& e) { e.CommonSamplingRateRangeChanged.Fire(e, range); }, false },
    };
    // One spy per event: the journal records which events still reach it.
    LvTest::ZEventJournal<QString> journal;
    journal.Watch(Engine().ExperimentControlError,
        [](IEngine&, auto&) { return QStringLiteral("ExperimentControlError"); });
    journal.Watch(Engine().StateChanging, [](IEngine&, auto&) { return QStringLiteral("StateChanging"); });
    journal.Watch(Engine().StateChanged, [](IEngine&, auto&) { return QStringLiteral("StateChanged"); });
    journal.Watch(Engine().RecordingModeChanged,
        [](IEngine&, auto&) { return QStringLiteral("RecordingModeChanged"); });
    journal.Watch(Engine().ExperimentSettingsChanged,
        [](IEngine&, auto&) { return QStringLiteral("ExperimentSettingsChanged"); });
    journal.Watch(Engine().RunCreated, [](IEngine&, auto&) { return QStringLiteral("RunCreated"); });
    journal.Watch(Engine().RunDeleted, [](IEngine&, auto&) { return QStringLiteral("RunDeleted"); });
    journal.Watch(Engine().RunRecycled, [](IEngine&, auto&) { return QStringLiteral("RunRecycled"); });
    journal.Watch(Engine().RunRestored, [](IEngine&, auto&) { return QStringLiteral("RunRestored"); });
    journal.Watch(Engine().RunNameChanged, [](IEngine&, auto&) { return QStringLiteral("RunNameChanged"); });
    journal.Watch(
        Engine().CurrentRunChanged, [](IEngine&, auto&) { return QStringLiteral("CurrentRunChanged"); });
    journal.Watch(Engine().Resetting, [](IEngine&, auto&) { return QStringLiteral("Resetting"); });
    journal.Watch(Engine().InterfaceConnectionChanged,
        [](IEngine&, auto&) { return QStringLiteral("InterfaceConnectionChanged"); });
    journal.Watch(Engine().FileOpening, [](IEngine&, auto&) { return QStringLiteral("FileOpening"); });
    journal.Watch(Engine().FileOpened, [](IEngine&, auto&) { return QStringLiteral("FileOpened"); });
    journal.Watch(Engine().CurrentSettingsChanging,
        [](IEngine&, auto&) { return QStringLiteral("CurrentSettingsChanging"); });
    journal.Watch(
        Engine().VideoSensorAdded, [](IEngine&, auto&) { return QStringLiteral("VideoSensorAdded"); });
    journal.Watch(
        Engine().VideoSensorRemoved, [](IEngine&, auto&) { return QStringLiteral("VideoSensorRemoved"); });
    journal.Watch(
        Engine().VideoSensorRestored, [](IEngine&, auto&) { return QStringLiteral("VideoSensorRestored"); });
    journal.Watch(Engine().VideoSensorConnected,
        [](IEngine&, auto&) { return QStringLiteral("VideoSensorConnected"); });
    journal.Watch(Engine().VideoSensorDisconnected,
        [](IEngine&, auto&) { return QStringLiteral("VideoSensorDisconnected"); });
    journal.Watch(
        Engine().HardwarePrepared, [](IEngine&, auto&) { return QStringLiteral("HardwarePrepared"); });
    journal.Watch(Engine().RunResumed, [](IEngine&, auto&) { return QStringLiteral("RunResumed"); });
    journal.Watch(Engine().ManualSamplingTargetsChanged,
        [](IEngine&, auto&) { return QStringLiteral("ManualSamplingTargetsChanged"); });
    journal.Watch(
        Engine().PlaybackChanged, [](IEngine&, auto&) { return QStringLiteral("PlaybackChanged"); });
    journal.Watch(Engine().HardwareSamplingRateChanging,
        [](IEngine&, auto&) { return QStringLiteral("HardwareSamplingRateChanging"); });
    journal.Watch(Engine().HardwareSamplingRateChanged,
        [](IEngine&, auto&) { return QStringLiteral("HardwareSamplingRateChanged"); });
    journal.Watch(Engine().CommonSamplingRateRangeChanged,
        [](IEngine&, auto&) { return QStringLiteral("CommonSamplingRateRangeChanged"); });

    Engine().Reset();
    ASSERT_EQ(journal.Count(), 1); // Resetting, raised by the reset itself
    EXPECT_EQ(journal.First(), QStringLiteral("Resetting"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = journal.Count();
        c.fire(Engine());
        EXPECT_EQ(journal.Count() - before, c.cleared ? 0 : 1);
    }
}

TEST_F(ZExperimentControlTest, ResetDropsEverySettingsSetAndTheState)
{
    MakeCurrentSet(2);
    Engine().CreateSettings(5, false);
    Engine().DeleteSettings(5, true);
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Monitoring));
    Engine().Reset();
    EXPECT_FALSE(Engine().HasSettings(2));
    EXPECT_EQ(Engine().GetCurrentSettingsID(), 0u);
    EXPECT_EQ(Engine().GetActiveSettingsID(), 0u);
    EXPECT_TRUE(Engine().GetIsIdle());
    // The kept set went with the reset.
    Engine().RestoreSettings(5);
    EXPECT_FALSE(Engine().HasSettings(5));
}

TEST_F(ZExperimentControlTest, RunGroupsComeFromTheRunParameters)
{
    const Namespaces::ZNumberedObjectID run(Namespaces::Namespace::Run, 2);
    EXPECT_TRUE(Engine().GetUniqueRunGroupID(run).isNull());
    FakeDataParameterControl parameters;
    const ExperimentUID group(QUuid::createUuid());
    parameters.AddRun(2, group);
    EXPECT_EQ(Engine().GetUniqueRunGroupID(run), group);
    EXPECT_TRUE(
        Engine().GetUniqueRunGroupID(Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, 3)).isNull());
}

TEST_F(ZExperimentControlTest, CalibrationRunsUseTheirOwnDataGroup)
{
    Engine().SetPerformingCalibrationRuns(true);
    EXPECT_TRUE(Engine().GetPerformingCalibrationRuns());
    EXPECT_EQ(Engine().GetRunDataGroup(), ZData::DataParameter::DataGroup::CalibrationRun);
    Engine().SetPerformingCalibrationRuns(false);
    EXPECT_FALSE(Engine().GetPerformingCalibrationRuns());
    EXPECT_EQ(Engine().GetRunDataGroup(), ZData::DataParameter::DataGroup::Run);
}

TEST_F(ZExperimentControlTest, RemovedDataSetsAreReportedAsRecycledOrDeletedRuns)
{
    LvTest::ZEventSpy recycled(Engine().RunRecycled);
    LvTest::ZEventSpy deleted(Engine().RunDeleted);
    FakeDataMeasurement measurement;
    ZData::ZDataSetDeletedEventArgs keep(ExperimentUID::Null, nullptr, true);
    Engine().OnDataSetRemoved(measurement, keep);
    ZData::ZDataSetDeletedEventArgs gone(ExperimentUID::Null, nullptr, false);
    Engine().OnDataSetRemoved(measurement, gone);
    ASSERT_EQ(recycled.Count(), 1);
    ASSERT_EQ(deleted.Count(), 1);
    EXPECT_EQ(recycled.First().args.mRun, 0u);
    EXPECT_EQ(deleted.First().args.mSecondRun, 0u);
}

TEST_F(ZExperimentControlTest, InterfaceConnectionsAreTrackedAndAnnounced)
{
    LvTest::ZEventSpy changes(Engine().InterfaceConnectionChanged);
    auto* box = reinterpret_cast<Drovek::IInterface*>(0x10);
    Drovek::InterfaceEventArgs args(box);
    mHub.InterfaceAdded.Fire(mHub, args);
    EXPECT_FALSE(Engine().AnyInterfacesConnected());
    mHub.InterfaceConnected.Fire(mHub, args);
    EXPECT_TRUE(Engine().AnyInterfacesConnected());
    ASSERT_EQ(changes.Count(), 1);
    EXPECT_EQ(changes.First().args.mOldState, -1);
    // Disconnected while sampling: the activity stops and nothing is announced.
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Monitoring));
    mHub.InterfaceDisconnected.Fire(mHub, args);
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_FALSE(Engine().AnyInterfacesConnected());
    EXPECT_EQ(changes.Count(), 1);
}

TEST_F(ZExperimentControlTest, HardwareErrorsReachSubscribersOnlyWhileRecording)
{
    LvTest::ZEventSpy errors(Engine().ExperimentControlError);
    Drovek::ErrorEventArgs args(3, ZData::InterfaceType::Enum(0));
    mHub.HardwareError.Fire(mHub, args);
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(Engine().GetLastHardwareError(), 3);

    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Recording));
    mHub.HardwareError.Fire(mHub, args);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.First().args.mError, Error::HardwareError);
    EXPECT_EQ(errors.First().args.mHardwareError, 3);
    EXPECT_EQ(errors.First().args.mMessage, QStringLiteral("Hardware error detected: \"DataOverflowError\""));

    // A stop the engine can make ends the recording without an error event.
    Drovek::ErrorEventArgs stop(1, ZData::InterfaceType::Enum(0));
    stop.mStopCollection = true;
    mHub.HardwareError.Fire(mHub, stop);
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(errors.Count(), 1);
}

TEST_F(ZExperimentControlTest, ReadErrorsRestartMonitoring)
{
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Monitoring));
    mHub.mSampling = false;
    Drovek::ErrorEventArgs read(2, ZData::InterfaceType::Enum(0));
    mHub.HardwareError.Fire(mHub, read);
    EXPECT_TRUE(mHub.mSampling);
}

TEST_F(ZExperimentControlTest, SensorQueriesFollowTheHub)
{
    EXPECT_FALSE(Engine().AnySensorsConnected());
    EXPECT_FALSE(Engine().GetSensorsConnected());
    RateSensor& sensor = AddSensor(QStringLiteral("Temperature"));
    EXPECT_TRUE(Engine().AnySensorsConnected());
    EXPECT_TRUE(Engine().GetSensorsConnected());
    sensor.mDigitalAdapter = true;
    EXPECT_FALSE(Engine().GetSensorsConnected());
    EXPECT_FALSE(Engine().HasDisconnectedSensors());
    mHub.mUnconnectedSensors.append(&sensor);
    EXPECT_TRUE(Engine().HasDisconnectedSensors());
    mHub.mUnconnectedSensors.clear();
}

} // namespace ZExperimentControlTestNs
