#include "doubles/EngineFixture.h"
#include "support/ZEventSpy.h"

#include "datacommon/doubles/FakeDatasheetManager.h"

#include "experimentcontrol/api/ConditionEventArgs.h"
#include "experimentcontrol/api/ICondition.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZSensorSettings.h"

#include <gtest/gtest.h>

namespace ZExperimentSettingsTestNs {

using Unit = ZData::UnitType;
using Mode = ZData::RecordingMode;
using State = ExperimentControls::State;
using SettingsArgs = ExperimentControls::ZExperimentSettingsEventArgs;
using ISettings = ExperimentControls::IExperimentSettings;

// Set 1 is current and follows two plugged sensors, A (20 Hz by default)
// and B (10 Hz by default); A, plugged first, is the active sensor.
class ZExperimentSettingsTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        mSet = MakeCurrentSet(1);
        mA = &Plug(QStringLiteral("A"), 0.05);
        mB = &Plug(QStringLiteral("B"), 0.1);
        ASSERT_EQ(mSet->GetSensorSettings().size(), 2);
    }

    ZSensorSettings* Of(RateSensor* sensor)
    {
        return static_cast<ZSensorSettings*>(mSet->GetSensorSettings().value(sensor->GetEUID()));
    }
    // "name" for each of the set's events raised from now on.
    void Watch(LvTest::ZEventJournal<QString>& journal)
    {
        journal.Watch(mSet->ActiveSensorChanged,
            [](ISettings&, const SettingsArgs&) { return QStringLiteral("active"); });
        journal.Watch(mSet->HardwareChanged,
            [](ISettings&, const SettingsArgs&) { return QStringLiteral("hardware"); });
        journal.Watch(mSet->CommonSamplingRateChanged,
            [](ISettings&, const SettingsArgs&) { return QStringLiteral("common"); });
    }

    ZExperimentSettings* mSet = nullptr;
    RateSensor* mA = nullptr;
    RateSensor* mB = nullptr;
};

TEST_F(ZExperimentSettingsTest, TheFirstPluggedSensorIsActive)
{
    EXPECT_EQ(mSet->GetActiveSensorSettings(), Of(mA));
    EXPECT_EQ(mSet->GetActiveSensor(), mA);
    EXPECT_FALSE(mSet->GetUseCommonSamplingRate());
}

TEST_F(ZExperimentSettingsTest, ActivatingTheActiveSensorAgainDoesNothing)
{
    LvTest::ZEventJournal<QString> journal;
    Watch(journal);
    Of(mB)->SetSamplingRate(SamplingRate(5.0, Unit::Hertz), false);
    mSet->SetActiveSensor(Of(mA), true);
    EXPECT_TRUE(journal.IsEmpty());
    EXPECT_EQ(Of(mB)->GetSamplingRate().ToDouble(), 5.0);
}

TEST_F(ZExperimentSettingsTest, ActivatingAnotherSensorCanGiveEveryoneTheCommonRate)
{
    mSet->SetCommonSamplingRate(SamplingRate(40.0, Unit::Hertz));
    LvTest::ZEventSpy active(mSet->ActiveSensorChanged);
    mSet->SetActiveSensor(Of(mB), true);
    EXPECT_EQ(mSet->GetActiveSensor(), mB);
    EXPECT_EQ(active.Count(), 1);
    for (RateSensor* sensor : { mA, mB })
        EXPECT_EQ(Of(sensor)->GetSamplingRate().ToDouble(), 40.0);
}

TEST_F(ZExperimentSettingsTest, BackToTheCommonRateTakesTheSensorsSharedRateSilently)
{
    Of(mA)->SetSamplingRate(SamplingRate(25.0, Unit::Hertz), false);
    Of(mB)->SetSamplingRate(SamplingRate(25.0, Unit::Hertz), false);
    LvTest::ZEventJournal<QString> journal;
    Watch(journal);
    mSet->SetActiveSensor(static_cast<ExperimentControls::ISensorSettings*>(nullptr), true);
    EXPECT_TRUE(mSet->GetUseCommonSamplingRate());
    EXPECT_EQ(mSet->GetCommonSamplingRate().ToDouble(), 25.0);
    EXPECT_EQ(journal.Entries(), QList<QString>({ QStringLiteral("active") }));
}

TEST_F(ZExperimentSettingsTest, ActivatingByIdentifier)
{
    RateSensor& stranger = AddSensor(QStringLiteral("not in the set"));
    mSet->SetActiveSensor(stranger.GetEUID(), false);
    EXPECT_EQ(mSet->GetActiveSensor(), mA);
    mSet->SetActiveSensor(ExperimentUID::Null, false);
    EXPECT_TRUE(mSet->GetUseCommonSamplingRate());
    EXPECT_EQ(mSet->GetActiveSensorSettings(), nullptr);
}

TEST_F(ZExperimentSettingsTest, AddingASensorThatHasSettingsIsRefused)
{
    LvTest::ZEventJournal<QString> journal;
    Watch(journal);
    EXPECT_FALSE(mSet->AddActiveSensor(mB->GetEUID()));
    EXPECT_FALSE(mSet->AddActiveSensor(ExperimentUID::Null));
    EXPECT_FALSE(mSet->AddActiveSensor(ExperimentUID(QUuid::createUuid())));
    EXPECT_TRUE(journal.IsEmpty());
    // A hub sensor the set does not follow yet joins and becomes active.
    RateSensor& late = AddSensor(QStringLiteral("C"), 0.2);
    EXPECT_TRUE(mSet->AddActiveSensor(late.GetEUID()));
    EXPECT_EQ(mSet->GetActiveSensor(), &late);
}

TEST_F(ZExperimentSettingsTest, RemovingAllSensorsKeepsOne)
{
    LvTest::ZEventJournal<QString> journal;
    Watch(journal);
    EXPECT_TRUE(mSet->RemoveAllSensors(mB->GetEUID()));
    EXPECT_EQ(mSet->GetSensorSettings().keys(), QList<ExperimentUID>({ mB->GetEUID() }));
    EXPECT_TRUE(mSet->GetUseCommonSamplingRate());
    EXPECT_EQ(journal.Entries(), QList<QString>({ QStringLiteral("active"), QStringLiteral("hardware") }));
    // Nothing left but the kept one: still true.
    EXPECT_TRUE(mSet->RemoveAllSensors(ExperimentUID::Null));
    EXPECT_TRUE(mSet->GetSensorSettings().isEmpty());
    EXPECT_TRUE(mSet->RemoveAllSensors(ExperimentUID::Null));
}

TEST_F(ZExperimentSettingsTest, CalibrationTargetsMustAllHaveSettings)
{
    ASSERT_TRUE(mSet->SetCalibrationTargetSensors({ mA->GetEUID() }));
    EXPECT_FALSE(mSet->SetCalibrationTargetSensors({ mB->GetEUID(), ExperimentUID(QUuid::createUuid()) }));
    EXPECT_EQ(mSet->GetCalibrationTargetSensorSettings().keys(), QList<ExperimentUID>({ mA->GetEUID() }));
}

TEST_F(ZExperimentSettingsTest, CalibrationTargetsTakeTheMiddleValidRateWhenTheCommonOneIsNotValid)
{
    // A allows 5 s to 2 Hz: the valid rates are 5 s, 2 s, 1 Hz and 2 Hz.
    mA->mSlowest = 5.0;
    mA->mFastest = 0.5;
    mSet->SetCommonSamplingRate(SamplingRate(20.0, Unit::Hertz));
    ASSERT_TRUE(mSet->SetCalibrationTargetSensors({ mA->GetEUID() }));
    // 20 Hz is not among them: the entry at index 2 is taken.
    const SamplingRate rate = Of(mA)->GetSamplingRate();
    EXPECT_EQ(rate.GetUnit(), Unit::Hertz);
    EXPECT_EQ(rate.ToDouble(), 1.0);
}

TEST_F(ZExperimentSettingsTest, EachSensorStartsFromTheRateThePreviousOneTook)
{
    mA->mPeriodStep = 0.003;
    mB->mPeriodStep = 0.005;
    Drovek::SensorCollection sensors { mA, mB };
    SamplingRate rate(0.01, Unit::Seconds);
    mSet->SetSamplingRate(sensors, rate);
    ASSERT_EQ(mA->mPeriodsGiven.size(), 1);
    EXPECT_DOUBLE_EQ(mA->mPeriodsGiven.last(), 0.01);
    EXPECT_DOUBLE_EQ(mB->mPeriodsGiven.last(), 0.012);
    EXPECT_DOUBLE_EQ(rate.ToDouble(), 0.015);
    EXPECT_DOUBLE_EQ(SamplingRateOrder::Seconds(Of(mB)->GetSamplingRate()), 0.015);
}

TEST_F(ZExperimentSettingsTest, ARateSetFromItsOwnAnnouncementIsIgnored)
{
    int calls = 0;
    LvTest::ZEventSpy changed(mSet->SamplingRateChanged,
        [&](ExperimentControls::IExperimentControl&, Conditions::ZSensorSamplingRateEventArgs& args) {
            ++calls;
            SamplingRate again(1.0, Unit::Seconds);
            mSet->SetSamplingRate(mA, again);
            return args.mSettings;
        });
    SamplingRate rate(0.02, Unit::Seconds);
    mSet->SetSamplingRate(mA, rate);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(changed.First(), mSet);
    EXPECT_EQ(mA->mPeriodsGiven, QVector<double>({ 0.02 }));
}

TEST_F(ZExperimentSettingsTest, RatesAreLeftAloneWhileTheSetIsNotCurrent)
{
    Engine().SetCurrentSettings(0);
    SamplingRate rate(0.02, Unit::Seconds);
    mSet->SetSamplingRate(mA, rate);
    EXPECT_TRUE(mA->mPeriodsGiven.isEmpty());
}

TEST_F(ZExperimentSettingsTest, TheTextNamesTheModeAndTheActiveSensor)
{
    const QString text = mSet->toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("EC::Settings ID = 1, Common SR = "))) << qPrintable(text);
    EXPECT_TRUE(
        text.contains(QStringLiteral(", UseCommon = 0, Recording mode = Continuous, Active Sensor = A\n")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("[B], SR = "))) << qPrintable(text);
    mSet->SetActiveSensor(ExperimentUID::Null, false);
    mSet->SetRecordingMode(Mode::Enum(7));
    const QString plain = mSet->toString();
    EXPECT_TRUE(plain.contains(QStringLiteral("Recording mode = ***Bad value***\n"))) << qPrintable(plain);
    EXPECT_FALSE(plain.contains(QStringLiteral("Active Sensor"))) << qPrintable(plain);
    EXPECT_EQ(mSet->dump(mSet->GetSensorSettings()).count(QStringLiteral("[ 0 ]\n")), 2);
}

TEST_F(ZExperimentSettingsTest, ACopyStartsItsOwnChoicesAfresh)
{
    mSet->SetTargetSensor(mA->GetEUID());
    mSet->GetStartCondition()->SetBehavior(ZData::TriggerMode::IsAbove);
    ZExperimentSettings copy(*mSet);
    EXPECT_EQ(copy.GetID(), 1u);
    EXPECT_EQ(copy.GetToolMode(), ExperimentControls::ToolMode::Record);
    EXPECT_TRUE(copy.GetTargetSensor().isNull());
    EXPECT_EQ(copy.GetPlaybackSpeed(), 0);
    EXPECT_EQ(copy.GetStartCondition()->GetBehavior(), ZData::TriggerMode::None);
    EXPECT_EQ(copy.GetActiveSensor(), mA);
    EXPECT_EQ(copy.GetSensorSettings().size(), 2);
    EXPECT_NE(copy.GetSensorSettings().value(mA->GetEUID()), Of(mA));
}

TEST_F(ZExperimentSettingsTest, ClearDropsOnlyTheSensorSettings)
{
    mSet->RemoveSensor(mB->GetEUID());
    const SamplingRate common = mSet->GetCommonSamplingRate();
    LvTest::ZEventJournal<QString> journal;
    Watch(journal);
    mSet->Clear();
    EXPECT_TRUE(mSet->GetSensorSettings().isEmpty());
    EXPECT_TRUE(journal.IsEmpty());
    EXPECT_FALSE(mSet->GetUseCommonSamplingRate()); // the active sensor is still named
    EXPECT_TRUE(SamplingRateOrder::Equal(mSet->GetCommonSamplingRate(), common));
    // B's kept settings come back with the sensor.
    mHub.RaiseSensor(mHub.SensorRestored, mB);
    EXPECT_EQ(mSet->GetSensorSettings().keys(), QList<ExperimentUID>({ mB->GetEUID() }));
}

TEST_F(ZExperimentSettingsTest, TriggerChangesAreAnnouncedAsTheSetsTriggersChanging)
{
    LvTest::ZEventSpy triggers(mSet->TriggersChanged);
    Conditions::ICondition* condition = mSet->GetStopCondition();
    mSet->TriggerCreated(condition);
    condition->SetBehavior(ZData::TriggerMode::IsBelow);
    mSet->TriggerDeleted(condition);
    condition->SetBehavior(ZData::TriggerMode::IsAbove);
    EXPECT_EQ(triggers.Count(), 3);
}

// ---- Common sampling rate ----

TEST_F(ZExperimentSettingsTest, ValidCommonRatesLieBetweenTheSensorsLimits)
{
    mA->mFastest = 0.01; // 100 Hz
    mB->mSlowest = 60.0; // 1 min
    mSet->UpdateValidCommonSamplingRates();
    const QVector<SamplingRate>& valid = mSet->GetValidCommonSamplingRates();
    ASSERT_FALSE(valid.isEmpty());
    EXPECT_EQ(valid.first().GetUnit(), Unit::Minutes);
    EXPECT_EQ(valid.first().ToDouble(), 1.0);
    EXPECT_EQ(valid.last().GetUnit(), Unit::Hertz);
    EXPECT_EQ(valid.last().ToDouble(), 100.0);
    // Sensors turned off bound nothing.
    mA->mTurnedOn = false;
    mB->mTurnedOn = false;
    mSet->UpdateValidCommonSamplingRates();
    EXPECT_EQ(mSet->GetValidCommonSamplingRates().size(), 60);
}

TEST_F(ZExperimentSettingsTest, SensorsOfTheUnboundedGroupSetNoFastestRate)
{
    FakeDatasheetManager datasheets;
    mA->mSensorID = 4444;
    mA->mFastest = 1.0;
    datasheets.AddToGroup(4444, 30);
    EXPECT_TRUE(SamplingRateOrder::Equal(
        ZExperimentSettings::getFastestCommonSamplingRate(), SamplingRate(1e-4, Unit::Seconds)));
}

TEST_F(ZExperimentSettingsTest, WithoutEnabledSensorsTheCommonRateStays)
{
    mA->mTurnedOn = false;
    mB->mTurnedOn = false;
    mSet->SetCommonSamplingRate(SamplingRate(5.0, Unit::Hertz));
    LvTest::ZEventSpy common(mSet->CommonSamplingRateChanged);
    mSet->AdjustCommonSamplingRate(ZExperimentSettings::CommonRateAdjustmentReason::SensorAdded, mA);
    EXPECT_EQ(common.Count(), 0);
    EXPECT_EQ(mSet->GetCommonSamplingRate().ToDouble(), 5.0);
}

TEST_F(ZExperimentSettingsTest, SettingTheSameCommonRateStillAnnouncesIt)
{
    LvTest::ZEventSpy common(mSet->CommonSamplingRateChanged);
    mSet->SetCommonSamplingRate(mSet->GetCommonSamplingRate());
    EXPECT_EQ(common.Count(), 1);
}

TEST_F(ZExperimentSettingsTest, LeavingTheCommonRateFlagClearsTargetAndActiveSensor)
{
    mSet->SetActiveSensor(ExperimentUID::Null, false); // flag on
    mSet->SetTargetSensor(mA->GetEUID());
    mSet->SetActiveSensor(Of(mA), false); // active again, flag off
    mSet->_SetUseCommonSamplingRate(true);
    ASSERT_TRUE(mSet->GetTargetSensor().isNull());
    mSet->SetTargetSensor(mB->GetEUID());
    LvTest::ZEventSpy common(mSet->CommonSamplingRateChanged);
    mSet->_SetUseCommonSamplingRate(false);
    EXPECT_EQ(common.Count(), 1);
    EXPECT_TRUE(mSet->GetTargetSensor().isNull());
    EXPECT_EQ(mSet->GetActiveSensorSettings(), nullptr);
}

TEST_F(ZExperimentSettingsTest, OnlyEnteringOrLeavingFastMonitorAdjustsTheCommonRate)
{
    mA->mFastestFastMonitor = 0.1; // 10 Hz in fast monitoring
    mB->mFastestFastMonitor = 0.1;
    mSet->SetActiveSensor(ExperimentUID::Null, false);
    mSet->SetTargetSensor(mA->GetEUID());
    mSet->SetCommonSamplingRate(SamplingRate(50.0, Unit::Hertz));
    LvTest::ZEventSpy common(mSet->CommonSamplingRateChanged);
    LvTest::ZEventSpy modes(mSet->ExperimentSettingsRecordingModeChanged);
    mSet->SetRecordingMode(Mode::Manual);
    EXPECT_EQ(common.Count(), 0);
    mSet->SetRecordingMode(Mode::FastMonitor);
    EXPECT_EQ(common.Count(), 1);
    EXPECT_TRUE(SamplingRateOrder::Equal(mSet->GetCommonSamplingRate(), SamplingRate(10.0, Unit::Hertz)));
    EXPECT_TRUE(mHub.mTriggerState.mFastMonitor);
    ASSERT_EQ(modes.Count(), 2);
    EXPECT_EQ(modes.Last().args.mOldMode, Mode::Manual);
    EXPECT_EQ(modes.Last().args.mNewMode, Mode::FastMonitor);
}

TEST_F(ZExperimentSettingsTest, TheCommonRateCannotBeUsedWhileWaitingOrPlayingBack)
{
    EXPECT_TRUE(mSet->GetCanUseCommonSamplingRate());
    for (State::Enum state : { State::Waiting, State::Playback }) {
        Engine().WriteState(state);
        EXPECT_FALSE(mSet->GetCanUseCommonSamplingRate()) << state;
    }
    Engine().WriteState(State::Idle);
    // One sensor alone uses its own rate while the engine says so.
    mB->mTurnedOn = false;
    EXPECT_FALSE(mSet->GetCanUseCommonSamplingRate());
    Engine().SetDisableCommonSamplingRateForSingleSensor(false);
    EXPECT_TRUE(mSet->GetCanUseCommonSamplingRate());
}

TEST_F(ZExperimentSettingsTest, TheCommonRateStepsOnlyWhileTheActivityLeavesItFree)
{
    mSet->UpdateValidCommonSamplingRates();
    mSet->SetCommonSamplingRate(SamplingRate(20.0, Unit::Hertz));
    EXPECT_TRUE(mSet->CanIncreaseCommonSamplingRate());
    mSet->IncreaseCommonSamplingRate();
    EXPECT_EQ(mSet->GetCommonSamplingRate().ToDouble(), 25.0);
    mSet->DecreaseCommonSamplingRate();
    EXPECT_EQ(mSet->GetCommonSamplingRate().ToDouble(), 20.0);
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Recording));
    EXPECT_FALSE(mSet->CanIncreaseCommonSamplingRate());
    mSet->IncreaseCommonSamplingRate();
    EXPECT_EQ(mSet->GetCommonSamplingRate().ToDouble(), 20.0);
    Engine().StopActivity();
}

TEST_F(ZExperimentSettingsTest, TheTargetSensorMustBeOnTheHubAndTurnedOn)
{
    mB->mTurnedOn = false;
    mSet->SetTargetSensor(mB->GetEUID());
    EXPECT_NE(mSet->GetTargetSensor(), mB->GetEUID());
    mSet->SetTargetSensor(mA->GetEUID());
    EXPECT_EQ(mSet->GetTargetSensor(), mA->GetEUID());
    mSet->SetTargetSensor(ExperimentUID::Null);
    EXPECT_TRUE(mSet->GetTargetSensor().isNull());
}

TEST(ZExperimentSettingsDefaults, ASensorOfOneSecondGivesADefaultRateOfOneHertz)
{
    FakeHub hub;
    hub.Install();
    RateSensor sensor(QStringLiteral("Slow"), 1.0);
    hub.mSensors.append(&sensor);
    const SamplingRate rate = ZExperimentSettings::GetDefaultCommonSamplingRate();
    EXPECT_EQ(rate.GetUnit(), Unit::Hertz);
    EXPECT_EQ(rate.ToDouble(), 1.0);
    hub.mSensors.clear();
    EXPECT_EQ(ZExperimentSettings::GetDefaultCommonSamplingRate().ToDouble(), 20.0);
}

} // namespace ZExperimentSettingsTestNs
