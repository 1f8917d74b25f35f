#include "doubles/EngineFixture.h"
#include "support/ZEventSpy.h"

#include "experimentcontrol/settings/SamplingRateOrder.h"

#include <gtest/gtest.h>

namespace HardwareRatesTestNs {

using State = ExperimentControls::State;
using Error = ExperimentControls::Error;
using IEngine = ExperimentControls::IExperimentControl;
using RateArgs = ExperimentControls::ZSamplingRateEventArgs;

SamplingRate Seconds(double period)
{
    return SamplingRate(period, ZData::UnitType::Seconds);
}

class HardwareRatesTest : public EngineFixture
{
};

TEST_F(HardwareRatesTest, TheFastestRateIsThatOfTheShortestPeriod)
{
    EXPECT_EQ(Engine().GetFastestSamplingRate(), SamplingRate::Slowest);
    AddSensor(QStringLiteral("A"), 0.5);
    AddSensor(QStringLiteral("B"), 0.02);
    EXPECT_EQ(Engine().GetFastestSamplingRate(), Seconds(0.02));
}

TEST_F(HardwareRatesTest, EveryConnectedSensorTakesTheRateAndARefusalSkipsOnlyItself)
{
    RateSensor& a = AddSensor(QStringLiteral("A"));
    RateSensor& b = AddSensor(QStringLiteral("B"));
    RateSensor& c = AddSensor(QStringLiteral("C"));
    b.mRefusePeriods = true;
    LvTest::ZEventSpy changed(Engine().HardwareSamplingRateChanged,
        [](IEngine&, RateArgs& args) { return SamplingRateOrder::Seconds(args.mRate); });
    SamplingRate rate = Seconds(0.25);
    int context = 0;
    EXPECT_EQ(Engine().SetSamplingRate(rate, &context), Error::Ok);
    EXPECT_EQ(a.GetSamplePeriod(true), 0.25);
    EXPECT_EQ(b.GetSamplePeriod(true), 0.05);
    EXPECT_EQ(c.GetSamplePeriod(true), 0.25);
    EXPECT_EQ(changed.Count(), 3);
    SamplingRate last;
    Engine().GetLastSamplingRate(ExperimentUID(), last);
    EXPECT_EQ(last, Seconds(0.25));
}

TEST_F(HardwareRatesTest, ChangesAreRefusedWhileRecordingOrWhenCancelled)
{
    RateSensor& a = AddSensor(QStringLiteral("A"));
    LvTest::ZEventSpy changing(Engine().HardwareSamplingRateChanging, [](IEngine&, RateArgs& args) {
        args.mCancel = true;
        return true;
    });
    SamplingRate rate = Seconds(0.25);
    EXPECT_EQ(Engine().SetSamplingRate(&a, rate, true, nullptr), Error::Ignored);
    EXPECT_EQ(a.GetSamplePeriod(true), 0.05);
    Engine().mScripted = true;
    ASSERT_TRUE(Engine().SetState(State::Recording));
    EXPECT_EQ(Engine().SetSamplingRate(rate, nullptr), Error::Ignored);
    EXPECT_EQ(changing.Count(), 1);
}

TEST_F(HardwareRatesTest, TheInternalFormWritesBackWhatTheSensorTook)
{
    RateSensor& a = AddSensor(QStringLiteral("A"));
    a.mPeriodStep = 0.1;
    SamplingRate rate = Seconds(0.25);
    EXPECT_EQ(Engine().InternalSetSamplingRate(&a, rate), Error::Ok);
    EXPECT_NEAR(SamplingRateOrder::Seconds(rate), 0.3, 1e-12);
    a.mRefusePeriods = true;
    EXPECT_EQ(Engine().InternalSetSamplingRate(&a, rate), Error::HardwareError);
}

TEST_F(HardwareRatesTest, AllRatesOfASensorStayWithinItsLimits)
{
    EXPECT_TRUE(Engine().GetAllSamplingRates(nullptr, true).isEmpty());
    RateSensor& slow = AddSensor(QStringLiteral("Slow"), 1.0, 0.01, 86400.0);
    const QVector<SamplingRate> limited = Engine().GetAllSamplingRates(&slow, true);
    ASSERT_FALSE(limited.isEmpty());
    for (const SamplingRate& rate : limited) {
        EXPECT_LE(SamplingRateOrder::Seconds(rate), 3600.0);
        EXPECT_GE(SamplingRateOrder::Seconds(rate), 0.01);
    }
    EXPECT_GT(Engine().GetAllSamplingRates(&slow, false).size(), limited.size());
}

TEST_F(HardwareRatesTest, StepsFollowTheCurrentSetsValidRates)
{
    SamplingRate rate = Seconds(1.0);
    EXPECT_EQ(Engine().IncreaseSamplingRate(rate), Error::ItemDoesNotExist);
    Plug(QStringLiteral("A"));
    ZExperimentSettings* page = MakeCurrentSet(1);
    ASSERT_FALSE(page->GetValidCommonSamplingRates().isEmpty());
    const SamplingRate start = page->GetValidCommonSamplingRates().at(1);
    rate = start;
    EXPECT_EQ(Engine().IncreaseSamplingRate(rate), Error::Ok);
    EXPECT_NE(rate, start);
    EXPECT_EQ(Engine().DecreaseSamplingRate(rate), Error::Ok);
    EXPECT_EQ(rate, start);
}

} // namespace HardwareRatesTestNs
