#include "doubles/EngineFixture.h"
#include "doubles/ExperimentControlLogCapture.h"

#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZSensorSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace ZSensorSettingsTestNs {

using Unit = ZData::UnitType;
using State = ExperimentControls::State;

class ZSensorSettingsTest : public EngineFixture
{
protected:
    std::unique_ptr<ZSensorSettings> Make(RateSensor& sensor, unsigned int settingsID = 0)
    {
        return std::make_unique<ZSensorSettings>(settingsID, &sensor);
    }
};

TEST_F(ZSensorSettingsTest, TheStartingRateIsTheSensorsDefaultPeriod)
{
    RateSensor& slow = AddSensor(QStringLiteral("slow"), 1.0);
    RateSensor& half = AddSensor(QStringLiteral("half"), 0.5);
    const SamplingRate one = Make(slow)->GetSamplingRate();
    EXPECT_EQ(one.GetUnit(), Unit::Hertz);
    EXPECT_EQ(one.ToDouble(), 1.0);
    const SamplingRate twice = Make(half)->GetSamplingRate();
    EXPECT_EQ(twice.GetUnit(), Unit::Seconds);
    EXPECT_EQ(twice.ToDouble(), 0.5);
}

TEST_F(ZSensorSettingsTest, ValidRatesRunFromTheSlowestToTheFastestPeriod)
{
    RateSensor& unbounded = AddSensor(QStringLiteral("unbounded"), 0.1, 0.001, 0.0);
    std::unique_ptr<ZSensorSettings> settings = Make(unbounded);
    const QVector<SamplingRate>& valid = settings->GetValidSamplingRates();
    ASSERT_FALSE(valid.isEmpty());
    EXPECT_EQ(valid.first().GetUnit(), Unit::Hours);
    EXPECT_EQ(valid.first().ToDouble(), 24.0);
    EXPECT_TRUE(SamplingRateOrder::Equal(valid.last(), SamplingRate(1.0, Unit::KiloHertz)));
    // The fast-monitor limit applies while the current set monitors fast.
    unbounded.mFastestFastMonitor = 0.01;
    ZExperimentSettings::DefaultSettings()->SetRecordingMode(ZData::RecordingMode::FastMonitor);
    settings->UpdateValidSamplingRates();
    EXPECT_TRUE(
        SamplingRateOrder::Equal(settings->GetValidSamplingRates().last(), SamplingRate(100.0, Unit::Hertz)));
}

TEST_F(ZSensorSettingsTest, TruncationStopsAtTheSlowestLimit)
{
    RateSensor& sensor = AddSensor(QStringLiteral("bounded"), 0.1, 0.01, 10.0);
    std::unique_ptr<ZSensorSettings> settings = Make(sensor);
    SamplingRate slow(1.0, Unit::Minutes);
    EXPECT_TRUE(settings->TruncateSamplingRate(slow));
    EXPECT_EQ(SamplingRateOrder::Seconds(slow), 10.0);
    SamplingRate fast(1.0, Unit::KiloHertz);
    EXPECT_TRUE(settings->TruncateSamplingRate(fast));
    EXPECT_DOUBLE_EQ(SamplingRateOrder::Seconds(fast), 0.01);
    SamplingRate inside(5.0, Unit::Hertz);
    settings->TruncateSamplingRate(inside);
    EXPECT_EQ(inside.ToDouble(), 5.0);
}

TEST_F(ZSensorSettingsTest, RelatedSensorsShareTheirRate)
{
    RateSensor& left = AddSensor(QStringLiteral("left"));
    RateSensor& right = AddSensor(QStringLiteral("right"));
    RateSensor& alone = AddSensor(QStringLiteral("alone"));
    left.mAssociated = { &right };
    right.mAssociated = { &left };
    std::unique_ptr<ZSensorSettings> a = Make(left);
    std::unique_ptr<ZSensorSettings> b = Make(right);
    std::unique_ptr<ZSensorSettings> c = Make(alone);
    a->AddRelatedSensor(a.get());
    a->AddRelatedSensor(nullptr);
    a->AddRelatedSensor(c.get());
    EXPECT_TRUE(a->GetRelatedSensors().isEmpty());

    a->SetSamplingRate(SamplingRate(40.0, Unit::Hertz), false);
    a->AddRelatedSensor(b.get());
    EXPECT_EQ(a->GetRelatedSensors().keys(), QList<ExperimentUID>({ right.GetEUID() }));
    EXPECT_EQ(b->GetRelatedSensors().keys(), QList<ExperimentUID>({ left.GetEUID() }));
    EXPECT_EQ(b->GetSamplingRate().ToDouble(), 40.0);

    a->SetSamplingRate(SamplingRate(50.0, Unit::Hertz), false);
    EXPECT_EQ(b->GetSamplingRate().ToDouble(), 50.0);
    // A sensor turned off keeps its rate to itself.
    left.mTurnedOn = false;
    a->SetSamplingRate(SamplingRate(100.0, Unit::Hertz), false);
    EXPECT_EQ(b->GetSamplingRate().ToDouble(), 50.0);

    // Copies start without relations; a destroyed object leaves no pointer.
    std::unique_ptr<ZSensorSettings> copy(a->Clone(4));
    EXPECT_EQ(copy->GetSettingsID(), 4u);
    EXPECT_TRUE(copy->GetRelatedSensors().isEmpty());
    a.reset();
    EXPECT_TRUE(b->GetRelatedSensors().isEmpty());
}

TEST_F(ZSensorSettingsTest, ARateOfZeroIsLoggedAnEmptyOneIsNot)
{
    RateSensor& sensor = AddSensor(QStringLiteral("sensor"));
    std::unique_ptr<ZSensorSettings> settings = Make(sensor);
    LvTest::ExperimentControlLogCapture log;
    settings->SetSamplingRate(SamplingRate(), false);
    EXPECT_FALSE(log.Contains(QStringLiteral("SetSamplingRate")));
    EXPECT_TRUE(settings->GetSamplingRate().IsEmpty());
    settings->SetSamplingRate(SamplingRate(0.0, Unit::Seconds), false);
    EXPECT_TRUE(log.Contains(QStringLiteral("SetSamplingRate")));
}

TEST_F(ZSensorSettingsTest, TheInternalRateGoesThroughTheHardware)
{
    RateSensor& sensor = AddSensor(QStringLiteral("sensor"), 0.1, 0.01);
    sensor.mPeriodStep = 0.03;
    std::unique_ptr<ZSensorSettings> settings = Make(sensor);
    settings->InternalSetSamplingRate(SamplingRate(1.0, Unit::KiloHertz), true);
    // Clamped to 100 Hz, then rounded by the sensor to 30 ms.
    EXPECT_DOUBLE_EQ(sensor.mPeriodsGiven.last(), 0.01);
    EXPECT_DOUBLE_EQ(SamplingRateOrder::Seconds(settings->GetSamplingRate()), 0.03);
    settings->InternalSetSamplingRate(SamplingRate(5.0, Unit::Hertz), false);
    EXPECT_EQ(sensor.mPeriodsGiven.size(), 1);
}

TEST_F(ZSensorSettingsTest, SteppingGoesThroughTheOwningSetAndStopsAtTheEnds)
{
    ZExperimentSettings* set = MakeCurrentSet(2);
    RateSensor& sensor = Plug(QStringLiteral("sensor"), 0.01, 0.01, 0.0);
    auto* settings = static_cast<ZSensorSettings*>(set->GetSensorSettings().value(sensor.GetEUID()));
    ASSERT_NE(settings, nullptr);
    // At its fastest valid rate (100 Hz) it cannot go faster.
    EXPECT_FALSE(settings->CanIncreaseSamplingRate());
    EXPECT_TRUE(settings->CanDecreaseSamplingRate());
    settings->DecreaseSamplingRate();
    EXPECT_DOUBLE_EQ(sensor.mPeriodsGiven.last(), 0.02);
    EXPECT_EQ(settings->GetSamplingRate().ToDouble(), 0.02);
    EXPECT_TRUE(settings->CanIncreaseSamplingRate());
    // Not while the set records.
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Recording));
    EXPECT_FALSE(settings->CanIncreaseSamplingRate());
    EXPECT_FALSE(settings->CanDecreaseSamplingRate());
    Engine().StopActivity();
}

TEST_F(ZSensorSettingsTest, ZeroingNeedsTheHubsSensor)
{
    RateSensor& sensor = AddSensor(QStringLiteral("force"));
    std::unique_ptr<ZSensorSettings> settings = Make(sensor);
    EXPECT_TRUE(settings->GetCanZeroSensor());
    EXPECT_TRUE(settings->ZeroSensor());
    EXPECT_EQ(sensor.mZeroCount, 1);
    mHub.mSensors.clear();
    EXPECT_FALSE(settings->GetCanZeroSensor());
    EXPECT_FALSE(settings->ZeroSensor());
    EXPECT_EQ(sensor.mZeroCount, 1);
}

TEST_F(ZSensorSettingsTest, ConnectionIsAskedOfTheSensor)
{
    RateSensor& sensor = AddSensor(QStringLiteral("sensor"));
    std::unique_ptr<ZSensorSettings> settings = Make(sensor);
    settings->SetIsConnected(false);
    EXPECT_TRUE(settings->GetIsConnected());
    sensor.mConnected = false;
    EXPECT_FALSE(settings->GetIsConnected());
    EXPECT_EQ(
        settings->toString(), QStringLiteral("[sensor], SR = ") + settings->GetSamplingRate().ToString());
}

} // namespace ZSensorSettingsTestNs
