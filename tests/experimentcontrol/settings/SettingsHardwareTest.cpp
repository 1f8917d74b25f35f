#include "doubles/EngineFixture.h"
#include "support/ZEventSpy.h"

#include "datacommon/doubles/FakeDatasheetManager.h"
#include "experimentcontrol/api/ConditionEventArgs.h"
#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZSensorSettings.h"

#include <gtest/gtest.h>

namespace SettingsHardwareTestNs {

using Unit = ZData::UnitType;
using State = ExperimentControls::State;

class SettingsHardwareTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        mSet = MakeCurrentSet(1);
    }

    ZExperimentSettings* mSet = nullptr;
};

TEST_F(SettingsHardwareTest, TheOnlySensorSetsTheCommonRateAndBecomesActive)
{
    RateSensor& sensor = Plug(QStringLiteral("Light"), 1.0);
    ASSERT_TRUE(mSet->GetSensorSettings().contains(sensor.GetEUID()));
    const SamplingRate common = mSet->GetCommonSamplingRate();
    EXPECT_EQ(common.GetUnit(), Unit::Hertz);
    EXPECT_EQ(common.ToDouble(), 1.0);
    EXPECT_EQ(mSet->GetTargetSensor(), sensor.GetEUID());
    EXPECT_EQ(mSet->GetActiveSensor(), &sensor);
}

TEST_F(SettingsHardwareTest, AJoiningSensorTakesTheActiveRateWithinItsLimits)
{
    RateSensor& first = Plug(QStringLiteral("first"), 0.001, 1e-5);
    RateSensor& second = Plug(QStringLiteral("second"), 0.1, 0.01);
    ASSERT_EQ(mSet->GetActiveSensor(), &first);
    // The active rate (1 kHz) is faster than the second sensor allows.
    EXPECT_DOUBLE_EQ(
        SamplingRateOrder::Seconds(mSet->GetSensorSettings().value(second.GetEUID())->GetSamplingRate()),
        0.01);
}

TEST_F(SettingsHardwareTest, SensorsOfTheIgnoredGroupGetNothing)
{
    FakeDatasheetManager datasheets;
    datasheets.AddToGroup(321, 30);
    RateSensor& sensor = AddSensor(QStringLiteral("Camera"));
    sensor.mSensorID = 321;
    LvTest::ZEventSpy hardware(mSet->HardwareChanged);
    Announce(sensor);
    EXPECT_TRUE(mSet->GetSensorSettings().isEmpty());
    EXPECT_EQ(hardware.Count(), 0);
}

TEST_F(SettingsHardwareTest, ASensorWithAFixedRateGetsNoSettingsButIsAnnounced)
{
    RateSensor& sensor = AddSensor(QStringLiteral("Fixed"));
    sensor.mCanChangeRate = false;
    LvTest::ZEventSpy hardware(mSet->HardwareChanged);
    Announce(sensor);
    EXPECT_TRUE(mSet->GetSensorSettings().isEmpty());
    EXPECT_EQ(hardware.Count(), 1);
}

TEST_F(SettingsHardwareTest, TheEngineIgnoresSensorsWithoutRatesOfTheirOwn)
{
    for (int id : { 33002, 21000 }) {
        RateSensor& sensor = AddSensor(QStringLiteral("Port"));
        sensor.mSensorID = id;
        Announce(sensor);
        EXPECT_FALSE(mSet->GetSensorSettings().contains(sensor.GetEUID())) << id;
    }
}

TEST_F(SettingsHardwareTest, ARemovedSensorGetsItsSettingsBack)
{
    RateSensor& first = Plug(QStringLiteral("first"));
    RateSensor& second = Plug(QStringLiteral("second"));
    ExperimentControls::ISensorSettings* kept = mSet->GetSensorSettings().value(second.GetEUID());
    kept->SetSamplingRate(SamplingRate(5.0, Unit::Hertz), false);

    mHub.mSensors.removeAll(&second);
    mHub.RaiseSensor(mHub.SensorRemoved, &second);
    EXPECT_FALSE(mSet->GetSensorSettings().contains(second.GetEUID()));
    // One sensor left: it is the active one.
    EXPECT_EQ(mSet->GetActiveSensor(), &first);

    mHub.mSensors.append(&second);
    mHub.RaiseSensor(mHub.SensorRestored, &second);
    EXPECT_EQ(mSet->GetSensorSettings().value(second.GetEUID()), kept);
    EXPECT_EQ(kept->GetSamplingRate().ToDouble(), 5.0);

    // Removed and plugged again (not restored): the same object too.
    mHub.mSensors.removeAll(&second);
    mHub.RaiseSensor(mHub.SensorRemoved, &second);
    mHub.mSensors.append(&second);
    Announce(second);
    EXPECT_EQ(mSet->GetSensorSettings().value(second.GetEUID()), kept);
}

TEST_F(SettingsHardwareTest, RemovingTheLastSensorReturnsToTheCommonRate)
{
    RateSensor& only = Plug(QStringLiteral("only"));
    mHub.mSensors.clear();
    mHub.RaiseSensor(mHub.SensorRemoved, &only);
    EXPECT_TRUE(mSet->GetSensorSettings().isEmpty());
    EXPECT_TRUE(mSet->GetUseCommonSamplingRate());
}

TEST_F(SettingsHardwareTest, SetsWithoutAnIdAreNotTold)
{
    RateSensor& sensor = Plug(QStringLiteral("sensor"));
    EXPECT_TRUE(ZExperimentSettings::DefaultSettings()->GetSensorSettings().isEmpty());
    EXPECT_TRUE(mSet->GetSensorSettings().contains(sensor.GetEUID()));
}

TEST_F(SettingsHardwareTest, TurningTheOnlyOtherSensorOffMakesTheRemainingOneTheTarget)
{
    RateSensor& first = Plug(QStringLiteral("first"));
    RateSensor& second = Plug(QStringLiteral("second"));
    mSet->SetActiveSensor(ExperimentUID::Null, false);
    second.mTurnedOn = false;
    mHub.RaiseSensor(mHub.SensorTurnedOff, &second);
    EXPECT_EQ(mSet->GetTargetSensor(), first.GetEUID());
    EXPECT_EQ(mSet->GetActiveSensor(), &first);
}

TEST_F(SettingsHardwareTest, TheHubsNewPeriodReachesTheCurrentSet)
{
    RateSensor& sensor = Plug(QStringLiteral("sensor"), 0.05);
    sensor.mSamplePeriod = 0.002;
    LvTest::ZEventSpy hardware(mSet->HardwareChanged);
    mHub.RaiseSensor(mHub.SensorSamplePeriodChanged, &sensor);
    const SamplingRate rate = mSet->GetSensorSettings().value(sensor.GetEUID())->GetSamplingRate();
    // In the unit the settings held their rate in.
    EXPECT_EQ(rate.GetUnit(), Unit::Seconds);
    EXPECT_DOUBLE_EQ(rate.ToDouble(), 0.002);
    EXPECT_EQ(hardware.Count(), 1);
}

TEST_F(SettingsHardwareTest, RateChangesAreRefusedWhileTheActiveSetRecordsUntriggered)
{
    Plug(QStringLiteral("sensor"));
    Conditions::ZSensorSamplingRateEventArgs args(
        ExperimentUID::Null, SamplingRate(10.0, Unit::Hertz), SamplingRate(20.0, Unit::Hertz), mSet);
    mSet->OnSensorSamplingRateChanging(Engine(), args);
    EXPECT_FALSE(args.mCancel);
    EXPECT_TRUE(args.mSecondFlag);

    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Recording));
    Conditions::ZSensorSamplingRateEventArgs recording(
        ExperimentUID::Null, SamplingRate(10.0, Unit::Hertz), SamplingRate(20.0, Unit::Hertz), mSet);
    mSet->OnSensorSamplingRateChanging(Engine(), recording);
    EXPECT_TRUE(recording.mCancel);
    Engine().StopActivity();
}

TEST_F(SettingsHardwareTest, ChannelAndDigitalEventsAreAnnouncedAsHardwareChanges)
{
    LvTest::ZEventSpy hardware(mSet->HardwareChanged);
    auto* channel = reinterpret_cast<Drovek::IInterfaceChannel*>(0x20);
    Drovek::ChannelEventArgs args(channel);
    mHub.ChannelPlugged.Fire(mHub, args);
    mHub.ChannelUnplugged.Fire(mHub, args);
    EXPECT_EQ(hardware.Count(), 2);
}

} // namespace SettingsHardwareTestNs
