#include "doubles/EngineFixture.h"
#include "doubles/ExperimentControlLogCapture.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace SettingsSetsTestNs {

using Args = ExperimentControls::ZExperimentControlEventArgs;
using IEngine = ExperimentControls::IExperimentControl;
using Mode = ZData::RecordingMode;
using Unit = ZData::UnitType;

class SettingsSetsTest : public EngineFixture
{
};

TEST_F(SettingsSetsTest, AnExistingIdGivesTheDefaultSetAndCreatesNothing)
{
    LvTest::ExperimentControlLogCapture log;
    ExperimentControls::IExperimentSettings* first = Engine().CreateSettings(4, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), 4u);
    EXPECT_EQ(Engine().CreateSettings(4, true), ZExperimentSettings::DefaultSettings());
    EXPECT_EQ(Engine().GetSettings(4), first);
    EXPECT_TRUE(log.Contains(QStringLiteral("\"SettingsIdAlreadyExists\"")));
}

TEST_F(SettingsSetsTest, ANewSetCopiesThePreviousCurrentSetOrTheDefaultSet)
{
    // Never a current set: the default set's content.
    ZExperimentSettings::DefaultSettings()->SetRecordingMode(Mode::Manual);
    ExperimentControls::IExperimentSettings* first = Engine().CreateSettings(1, false);
    EXPECT_EQ(first->GetRecordingMode(), Mode::Manual);

    Engine().SetCurrentSettings(1);
    first->SetRecordingMode(Mode::PreStart);
    // With a current set and no copy wish: the constructed defaults.
    EXPECT_EQ(Engine().CreateSettings(2, false)->GetRecordingMode(), Mode::Continuous);
    // With the copy wish: the current set.
    EXPECT_EQ(Engine().CreateSettings(3, true)->GetRecordingMode(), Mode::PreStart);
    // No current set any more: the previous current set.
    Engine().SetCurrentSettings(0);
    EXPECT_EQ(Engine().CreateSettings(5, false)->GetRecordingMode(), Mode::PreStart);
}

TEST_F(SettingsSetsTest, SwitchingToNoSetDeactivatesAndAnnounces)
{
    MakeCurrentSet(3);
    LvTest::ZEventJournal<QString> journal;
    journal.Watch(Engine().CurrentSettingsChanging, [this](IEngine&, Args& args) {
        return QStringLiteral("changing current=%1 state=%2")
            .arg(Engine().GetCurrentSettingsID())
            .arg(args.mNewState);
    });
    journal.Watch(Engine().ExperimentSettingsChanged, [this](IEngine&, Args&) {
        return QStringLiteral("changed current=%1").arg(Engine().GetCurrentSettingsID());
    });
    Engine().SetCurrentSettings(0);
    EXPECT_EQ(journal.Entries(),
        QList<QString>(
            { QStringLiteral("changing current=0 state=-1"), QStringLiteral("changed current=0") }));
    EXPECT_EQ(Engine().GetCurrentSettings(), ZExperimentSettings::DefaultSettings());
    // The same id again changes nothing.
    Engine().SetCurrentSettings(0);
    EXPECT_EQ(journal.Count(), 2);
}

TEST_F(SettingsSetsTest, SwitchingToAnUnknownIdIsRefused)
{
    MakeCurrentSet(3);
    LvTest::ExperimentControlLogCapture log;
    Engine().SetCurrentSettings(9);
    EXPECT_EQ(Engine().GetCurrentSettingsID(), 3u);
    EXPECT_TRUE(log.Contains(QStringLiteral("\"SettingsIdDoenNotExist\"")));
}

TEST_F(SettingsSetsTest, DeletingTheCurrentSetLeavesNoneSilently)
{
    MakeCurrentSet(3);
    LvTest::ZEventSpy changed(Engine().ExperimentSettingsChanged);
    Engine().DeleteSettings(3, false);
    EXPECT_EQ(Engine().GetCurrentSettingsID(), 0u);
    EXPECT_FALSE(Engine().HasSettings(3));
    EXPECT_EQ(changed.Count(), 0);
}

TEST_F(SettingsSetsTest, DeletingThePreviousSetMakesTheLargestRemainingIdThePreviousOne)
{
    Engine().CreateSettings(1, false);
    Engine().CreateSettings(6, false);
    MakeCurrentSet(3);
    Engine().SetCurrentSettings(1); // 3 is now the previous set
    Engine().FindSettings(6)->SetRecordingMode(Mode::Manual);
    Engine().DeleteSettings(3, false);
    // The previous set is now 6: a new set without a current one copies it.
    Engine().SetCurrentSettings(0);
    Engine().DeleteSettings(1, false);
    EXPECT_EQ(Engine().CreateSettings(8, false)->GetRecordingMode(), Mode::Manual);
}

TEST_F(SettingsSetsTest, AKeptSetComesBackUnchangedAndListenedTo)
{
    ExperimentControls::IExperimentSettings* kept = Engine().CreateSettings(4, false);
    kept->SetCommonSamplingRate(SamplingRate(50.0, Unit::Hertz));
    Engine().DeleteSettings(4, true);
    EXPECT_EQ(Engine().GetSettings(4), nullptr);
    Engine().RestoreSettings(4);
    ASSERT_EQ(Engine().GetSettings(4), kept);
    EXPECT_EQ(kept->GetCommonSamplingRate().ToDouble(), 50.0);
    // Restored while no set is current, it still reports its changes.
    LvTest::ZEventSpy modes(Engine().RecordingModeChanged);
    kept->SetRecordingMode(Mode::Manual);
    ASSERT_EQ(modes.Count(), 1);
    EXPECT_EQ(modes.First().args.mNewRecordingMode, Mode::Manual);
}

TEST_F(SettingsSetsTest, RestoringAnUnknownIdIsRefused)
{
    LvTest::ExperimentControlLogCapture log;
    Engine().RestoreSettings(12);
    EXPECT_FALSE(Engine().HasSettings(12));
    EXPECT_TRUE(log.Contains(QStringLiteral("\"SettingsIdDoenNotExist\"")));
}

TEST_F(SettingsSetsTest, LookupsNeverFail)
{
    Engine().CreateSettings(2, false);
    EXPECT_EQ(Engine().GetSettingIDs(0), ZExperimentSettings::DefaultSettings());
    EXPECT_EQ(Engine().GetSettingIDs(9), ZExperimentSettings::DefaultSettings());
    EXPECT_EQ(Engine().GetSettingIDs(2), Engine().GetSettings(2));
    EXPECT_EQ(Engine().GetSettings(9), nullptr);
    EXPECT_EQ(Engine().GetActiveSettings(), ZExperimentSettings::DefaultSettings());
    Engine().CopySettings(2, 3);
    EXPECT_FALSE(Engine().HasSettings(3));
}

TEST_F(SettingsSetsTest, DeleteAllKeepsEverySetForRestoring)
{
    Engine().CreateSettings(1, false);
    Engine().CreateSettings(2, false);
    Engine().DeleteAllSettings(true);
    EXPECT_FALSE(Engine().HasSettings(1));
    Engine().RestoreSettings(2);
    EXPECT_TRUE(Engine().HasSettings(2));
}

TEST_F(SettingsSetsTest, ModeAndRateChangesOfASetReachTheEngine)
{
    ExperimentControls::IExperimentSettings* set = MakeCurrentSet(3);
    LvTest::ZEventJournal<QString> journal;
    journal.Watch(
        Engine().ExperimentSettingsChanged, [](IEngine&, Args&) { return QStringLiteral("settings"); });
    journal.Watch(Engine().RecordingModeChanged, [](IEngine&, Args& args) {
        return QStringLiteral("mode %1>%2 state=%3")
            .arg(args.mOldRecordingMode)
            .arg(args.mNewRecordingMode)
            .arg(args.mNewState);
    });
    set->SetCommonSamplingRate(SamplingRate(10.0, Unit::Hertz));
    set->SetRecordingMode(Mode::Manual);
    EXPECT_EQ(journal.Entries(),
        QList<QString>(
            { QStringLiteral("settings"), QStringLiteral("settings"), QStringLiteral("mode 1>2 state=0") }));
}

TEST_F(SettingsSetsTest, LeavingFastMonitorPreparesTheHardwareAgain)
{
    ExperimentControls::IExperimentSettings* set = MakeCurrentSet(3);
    RateSensor& sensor = Plug(QStringLiteral("Voltage"));
    sensor.mPeriodsGiven.clear();
    set->SetRecordingMode(Mode::FastMonitor);
    EXPECT_TRUE(sensor.mPeriodsGiven.isEmpty());
    set->SetRecordingMode(Mode::Continuous);
    EXPECT_EQ(sensor.mPeriodsGiven.size(), 1);
}

TEST_F(SettingsSetsTest, AClonedSetForgetsThePositionsOfTheSourcesRuns)
{
    ZExperimentSettings* source = MakeCurrentSet(1);
    source->SetPlaybackPosition(1, 2.5);
    source->SetPlaybackPosition(2, 7.0);
    ZExperimentSettings* copy
        = Settings(static_cast<ZExperimentSettings*>(Engine().CreateSettings(2, false))->GetID());
    copy->SetPlaybackPosition(5, 1.0);
    copy->Clone(*source);
    const double none = std::numeric_limits<double>::infinity();
    EXPECT_EQ(copy->GetPlaybackRunPositions().value(1), none);
    EXPECT_EQ(copy->GetPlaybackRunPositions().value(2), none);
    EXPECT_EQ(copy->GetPlaybackRunPositions().value(5), 1.0);
    EXPECT_EQ(copy->GetID(), 2u);
}

TEST_F(SettingsSetsTest, TheEngineTextListsEverySet)
{
    Engine().CreateSettings(1, false);
    Engine().CreateSettings(2, false);
    const QString text = Engine().toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("EC::Settings ID = 1, Common SR = "))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("EC::Settings ID = 2, "))) << qPrintable(text);
}

} // namespace SettingsSetsTestNs

namespace SettingsSetsTestNs {

TEST_F(SettingsSetsTest, PreparingTheHardwareGivesEachSensorTheActivitysRate)
{
    ZExperimentSettings* set = MakeCurrentSet(3);
    RateSensor& first = Plug(QStringLiteral("first"), 0.05);
    RateSensor& second = Plug(QStringLiteral("second"), 0.1);
    set->GetSensorSettings()
        .value(first.GetEUID())
        ->SetSamplingRate(SamplingRate(0.02, Unit::Seconds), false);
    set->GetSensorSettings()
        .value(second.GetEUID())
        ->SetSamplingRate(SamplingRate(0.04, Unit::Seconds), false);
    ZExperimentSettings* activity = Engine().GetActivitySettings();
    activity->Clone(*set);
    ASSERT_EQ(Engine().PrepareHardware(Mode::Continuous), 0);
    EXPECT_DOUBLE_EQ(first.mPeriodsGiven.last(), 0.02);
    EXPECT_DOUBLE_EQ(second.mPeriodsGiven.last(), 0.04);

    // Other modes give no rate: the sensors are told NaN.
    Engine().PrepareHardware(Mode::PreStart);
    EXPECT_TRUE(std::isnan(first.mPeriodsGiven.last()));

    // The first refusal ends the preparation with the sensor's code.
    first.mRefusePeriods = true;
    const int countBefore = second.mPeriodsGiven.size();
    EXPECT_EQ(Engine().PrepareHardware(Mode::Continuous), 4);
    EXPECT_EQ(Engine().GetLastHardwareError(), 4);
    EXPECT_EQ(second.mPeriodsGiven.size(), countBefore);
}

TEST_F(SettingsSetsTest, CalibrationRunsWithoutSensorSettingsUseTheCommonRate)
{
    ZExperimentSettings* set = MakeCurrentSet(3);
    RateSensor& sensor = Plug(QStringLiteral("probe"), 0.05);
    set->SetCommonSamplingRate(SamplingRate(0.25, Unit::Seconds));
    ZExperimentSettings* activity = Engine().GetActivitySettings();
    activity->Clone(*set);
    // The activity still names its active sensor but holds no settings.
    activity->Clear();
    ASSERT_FALSE(activity->GetUseCommonSamplingRate());
    Engine().SetPerformingCalibrationRuns(true);
    EXPECT_EQ(Engine().PrepareHardware(Mode::Continuous), 0);
    EXPECT_DOUBLE_EQ(sensor.mPeriodsGiven.last(), 0.25);
}

} // namespace SettingsSetsTestNs
