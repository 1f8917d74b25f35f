#include "experimentcontrol/settings/SamplingRateOrder.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace SamplingRateSteppingTestNs {

using Unit = ZData::UnitType;
using Step = std::function<bool(const QVector<SamplingRate>&, SamplingRate&)>;

struct Case
{
    const char* name;
    Step step;
    double value;
    Unit::Enum unit;
    bool moved;
    double expectedValue;
    Unit::Enum expectedUnit;
};

class SamplingRateSteppingTest : public ::testing::Test
{
protected:
    void SetUp() override { ZExperimentSettings::Initialize(); }
    void TearDown() override { ZExperimentSettings::DestroyDefaultSettings(); }
};

TEST_F(SamplingRateSteppingTest, TheStandardTableHoldsSixtyRatesSlowestFirst)
{
    const QVector<SamplingRate>& table = ZExperimentSettings::GetSamplingRates();
    ASSERT_EQ(table.size(), 60);
    EXPECT_EQ(table.first().GetUnit(), Unit::Hours);
    EXPECT_EQ(table.first().ToDouble(), 24.0);
    EXPECT_EQ(table.last().GetUnit(), Unit::GigaHertz);
    for (int i = 1; i < table.size(); ++i)
        EXPECT_TRUE(SamplingRateOrder::IsFaster(table.at(i), table.at(i - 1))) << i;
}

TEST_F(SamplingRateSteppingTest, StepsMoveThroughTheTableByPeriod)
{
    const Case cases[] = {
        { "500 Hz up", &ZExperimentSettings::TryIncreaseSamplingRate, 500, Unit::Hertz, true, 1,
            Unit::KiloHertz },
        { "3 Hz up", &ZExperimentSettings::TryIncreaseSamplingRate, 3, Unit::Hertz, true, 5, Unit::Hertz },
        { "1 GHz up", &ZExperimentSettings::TryIncreaseSamplingRate, 1, Unit::GigaHertz, false, 1,
            Unit::GigaHertz },
        { "48 h up", &ZExperimentSettings::TryIncreaseSamplingRate, 48, Unit::Hours, true, 24, Unit::Hours },
        { "1 kHz down", &ZExperimentSettings::TryDecreaseSamplingRate, 1, Unit::KiloHertz, true, 500,
            Unit::Hertz },
        { "24 h down", &ZExperimentSettings::TryDecreaseSamplingRate, 24, Unit::Hours, false, 24,
            Unit::Hours },
        { "3 Hz down", &ZExperimentSettings::TryDecreaseSamplingRate, 3, Unit::Hertz, true, 2, Unit::Hertz },
        { "2 GHz down", &ZExperimentSettings::TryDecreaseSamplingRate, 2, Unit::GigaHertz, true, 1,
            Unit::GigaHertz },
        { "next of 1000 Hz", &ZExperimentSettings::GetNextSamplingRate, 1000, Unit::Hertz, true, 2,
            Unit::KiloHertz },
        { "next of the last", &ZExperimentSettings::GetNextSamplingRate, 1, Unit::GigaHertz, false, 1,
            Unit::GigaHertz },
        { "previous of the first", &ZExperimentSettings::GetPreviousSamplingRate, 24, Unit::Hours, true, 24,
            Unit::Hours },
        { "floor of 0.3 kHz", &ZExperimentSettings::FloorSamplingRate, 0.3, Unit::KiloHertz, true, 0.25,
            Unit::KiloHertz },
        { "ceiling of 0.3 kHz", &ZExperimentSettings::CeilingSamplingRate, 0.3, Unit::KiloHertz, true, 500,
            Unit::Hertz },
        { "round 30 Hz", &ZExperimentSettings::RoundSamplingRate, 30, Unit::Hertz, true, 25, Unit::Hertz },
        { "round halfway", &ZExperimentSettings::RoundSamplingRate, 32.5, Unit::Hertz, true, 40,
            Unit::Hertz },
    };
    const QVector<SamplingRate> table = ZExperimentSettings::GetSamplingRates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SamplingRate rate(c.value, c.unit);
        EXPECT_EQ(c.step(table, rate), c.moved);
        EXPECT_EQ(rate.GetUnit(), c.expectedUnit);
        EXPECT_NEAR(rate.ToDouble(), c.expectedValue, 1e-12);
    }
}

TEST_F(SamplingRateSteppingTest, EmptyAndOneEntryListsNeverStep)
{
    SamplingRate rate(10.0, Unit::Hertz);
    EXPECT_FALSE(ZExperimentSettings::TryIncreaseSamplingRate({}, rate));
    EXPECT_FALSE(ZExperimentSettings::TryDecreaseSamplingRate({}, rate));
    const QVector<SamplingRate> one { SamplingRate(10.0, Unit::Hertz) };
    EXPECT_FALSE(ZExperimentSettings::GetNextSamplingRate(one, rate));
    EXPECT_FALSE(ZExperimentSettings::CeilingSamplingRate(one, rate));
    EXPECT_EQ(rate.ToDouble(), 10.0);
}

TEST(SamplingRateOrder, RatesCompareByTheirPeriods)
{
    EXPECT_TRUE(
        SamplingRateOrder::Equal(SamplingRate(1000.0, Unit::Hertz), SamplingRate(1.0, Unit::KiloHertz)));
    EXPECT_TRUE(SamplingRateOrder::Equal(SamplingRate(0.5, Unit::Seconds), SamplingRate(2.0, Unit::Hertz)));
    EXPECT_TRUE(
        SamplingRateOrder::IsSlower(SamplingRate(1.0, Unit::Minutes), SamplingRate(30.0, Unit::Seconds)));
    // An empty rate is not ordered against anything.
    const SamplingRate empty;
    EXPECT_FALSE(SamplingRateOrder::Equal(empty, empty));
    EXPECT_FALSE(SamplingRateOrder::IsSlower(empty, SamplingRate(1.0, Unit::Hertz)));
    EXPECT_FALSE(SamplingRateOrder::IsFaster(empty, SamplingRate(1.0, Unit::Hertz)));
    // A period of one second is shown as 1 hertz.
    const SamplingRate second = SamplingRateOrder::FromPeriod(1.0);
    EXPECT_EQ(second.GetUnit(), Unit::Hertz);
    EXPECT_EQ(SamplingRateOrder::FromPeriod(0.5).GetUnit(), Unit::Seconds);
}

} // namespace SamplingRateSteppingTestNs
