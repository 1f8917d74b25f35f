#include "interface/macros/TalvoMacroKinds.h"
#include "interface/macros/TalvoMacroManager.h"
#include "interface/sensors/TalvoMeasurement.h"

#include "doubles/SampleBlocks.h"
#include "hub/HubTestScope.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace TalvoMacroComputedKindsTestNs {

using Attributes = std::vector<std::pair<QString, QString>>;

// Sensor-less macros in a manager: raw double inputs (IDs 1, 2, 3 unless
// told otherwise) and computed measurements over them. Each sample is run
// as one buffer, so every point of the watched macro can be read.
class Chain
{
public:
    Chain& Add(const Attributes& attributes)
    {
        QDomElement element = mDocument.createElement(QStringLiteral("Measurement"));
        for (const auto& attribute : attributes)
            element.setAttribute(attribute.first, attribute.second);
        auto measurement = std::make_unique<TalvoMeasurement>();
        measurement->BuildFromDatasheet(element);
        mMeasurements.push_back(std::move(measurement));
        return *this;
    }
    Chain& Raw(int id)
    {
        return Add({ { "ID", QString::number(id) }, { "Type", "RawDigital" }, { "DataSize", "8" } });
    }
    Chain& Computed(int id, const QString& type, const QString& inputs, const QString& params)
    {
        return Add(
            { { "ID", QString::number(id) }, { "Type", type }, { "Inputs", inputs }, { "Params", params } });
    }
    bool Build()
    {
        QVector<TalvoMeasurement*> list;
        for (const auto& measurement : mMeasurements)
            list.append(measurement.get());
        if (!mManager.BuildMacroList(list))
            return false;
        for (TalvoMeasurementMacro* macro : mManager.Macros())
            macro->SetDataQueueSize(16, true);
        mManager.Reset();
        return true;
    }
    TalvoMeasurementMacro* Macro(int id) const { return mManager.FindMacro(id); }
    // Runs one sample of the raw inputs; the watched macro's point or none.
    std::optional<ZPointEx<double>> Step(
        int id, std::vector<double> inputs, double time, double period, bool discard = false)
    {
        std::vector<unsigned char> bytes(inputs.size() * 8);
        std::memcpy(bytes.data(), inputs.data(), bytes.size());
        mManager.ComputeMacros(bytes.data(), int(bytes.size()), period, time, discard);
        const TalvoMeasurementMacro* macro = Macro(id);
        if (macro == nullptr || !macro->IsValid())
            return std::nullopt;
        return macro->GetPoint();
    }
    std::optional<double> Value(int id, std::vector<double> inputs, double period = 0.1)
    {
        const auto point = Step(id, std::move(inputs), 0.0, period);
        return point ? std::optional<double>(point->y()) : std::nullopt;
    }
    TalvoMacroManager& Manager() { return mManager; }

private:
    QDomDocument mDocument;
    std::vector<std::unique_ptr<TalvoMeasurement>> mMeasurements;
    TalvoMacroManager mManager;
};

} // namespace TalvoMacroComputedKindsTestNs

using TalvoMacroComputedKindsTestNs::Chain;

TEST(TalvoMacroComputedKinds, OneShotKindsComputeFromTheirInputs)
{
    struct Case
    {
        const char* type;
        const char* inputs;
        const char* params;
        std::vector<double> values;
        double expected;
    };
    const std::vector<Case> cases = {
        { "UserCal", "1", "0,1,10,21", { 5 }, 11.0 },
        { "FactoryCal", "1", "0,0,10,20", { 2.5 }, 5.0 },
        { "LinearConv", "1", "2,1", { 3 }, 7.0 },
        { "Absorbance", "1", "", { 100 }, 0.0 },
        { "Absorbance", "1", "", { 10 }, 1.0 },
        { "Absorbance", "1", "", { 0 }, 3.0 },
        { "Absorbance", "1", "", { 200 }, 0.0 },
        { "TwoInputVector", "1,2", "", { 3, 4 }, 5.0 },
        { "ThreeInputVector", "1,2,3", "", { 2, 3, 6 }, 7.0 },
        { "TwoInputCombo", "1,2", "1,1,1,0", { 2, 3 }, 11.0 },
        { "TwoInputCombo", "1,2", "0,1,-2,0", { 2, 3 }, -4.0 },
        { "TwoInputCombo", "1,2", "0,1,-2,1", { 2, 3 }, 4.0 },
        // Half of the divider's full scale: the thermistor's 25 °C point.
        { "Temperature", "1", "5", { 2500 }, 1.0 / 0.0033540154 - 273.15 },
        { "KVTemperature", "1", "0", { 10.0 / 2.3 }, 1.0 / 0.003354 - 273.15 },
        { "KVTemperature", "1", "1", { 1.0 / 36000.0 }, 1.0 / 0.0008253 - 273.15 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.params);
        Chain chain;
        chain.Raw(1).Raw(2).Raw(3).Computed(
            10, QLatin1String(c.type), QLatin1String(c.inputs), QLatin1String(c.params));
        ASSERT_TRUE(chain.Build());
        std::vector<double> values = c.values;
        values.resize(3, 0.0);
        const auto value = chain.Value(10, values);
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, c.expected, 1e-9);
    }
}

TEST(TalvoMacroComputedKinds, AKindWithAnInvalidOrMissingInputYieldsNothing)
{
    Chain chain;
    // Input 3 names no raw measurement: the vector never has its third value.
    chain.Raw(1).Raw(2).Computed(10, "TwoInputVector", "1,2", "").Computed(11, "Absorbance", "20", "");
    EXPECT_FALSE(chain.Build());
    Chain constant;
    constant.Raw(1).Add({ { "ID", "5" }, { "Type", "Constant" }, { "Value", "42" } });
    ASSERT_TRUE(constant.Build());
    EXPECT_EQ(constant.Value(5, { 0 }), 42.0);
}

TEST(TalvoMacroComputedKinds, RateGatesCountsAndReportsLowCountsAsZero)
{
    Chain chain;
    chain.Raw(1).Computed(10, "Rate", "1", "1,1");
    ASSERT_TRUE(chain.Build());
    std::vector<std::optional<double>> values;
    for (double count : { 10.0, 10.0, 10.0, 10.0, 10.0, 2.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0 })
        values.push_back(chain.Value(10, { count }, 0.25));
    // A value every fourth sample: 1 / (40 × 0.25² / 1 / 1) = 0.4; a gate
    // with a count below 3 gives 0.
    const std::vector<std::optional<double>> expected = { std::nullopt, std::nullopt, std::nullopt, 0.4,
        std::nullopt, std::nullopt, std::nullopt, 0.0, std::nullopt, std::nullopt, std::nullopt, 0.4 };
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(values[i].has_value(), expected[i].has_value()) << i;
        if (values[i]) {
            EXPECT_NEAR(*values[i], *expected[i], 1e-12) << i;
        }
    }
}

TEST(TalvoMacroComputedKinds, UltrasonicPositionTakesTheSpeedOfSoundAndAveragesFastEchoes)
{
    Chain chain;
    // Measurement 1 is the position; measurement 100 the speed of sound.
    chain.Raw(2)
        .Computed(1, "USoundPos", "2", "0")
        .Add({ { "ID", "100" }, { "Type", "Constant" }, { "Value", "343" } });
    ASSERT_TRUE(chain.Build());
    // The manager's reset copies the speed before the run.
    chain.Value(100, { 0 });
    chain.Manager().Reset();
    EXPECT_EQ(chain.Macro(1)->GetParam(0), 343.0);

    // Slow rate: the echo's own time and distance.
    auto slow = chain.Step(1, { 5800 }, 3.0, 0.5);
    ASSERT_TRUE(slow.has_value());
    EXPECT_DOUBLE_EQ(slow->x(), 3.0);
    EXPECT_NEAR(slow->y(), 0.9947, 1e-12);
    // A single read is not averaged: half the echo time later.
    auto single = chain.Step(1, { 5800 }, 3.0, 0.05, true);
    ASSERT_TRUE(single.has_value());
    EXPECT_NEAR(single->x(), 3.0029, 1e-12);
    EXPECT_NEAR(single->y(), 0.9947, 1e-12);
    // Fast rate: the first echo is held; the next gives the held time and
    // the held echo corrected by the change.
    EXPECT_FALSE(chain.Step(1, { 5800 }, 0.0, 0.05).has_value());
    auto fast = chain.Step(1, { 6000 }, 0.05, 0.05);
    ASSERT_TRUE(fast.has_value());
    EXPECT_DOUBLE_EQ(fast->x(), 0.0);
    const double h = 0.0058;
    const double l = 0.006;
    EXPECT_NEAR(fast->y(), (1 - (l - h) / (0.1 + l - h)) * (0.5 * h * 343), 1e-12);
}

TEST(TalvoMacroComputedKinds, RotaryPositionAccumulatesAndZeroesOnStart)
{
    Chain chain;
    chain.Raw(1).Computed(10, "RotaryPos", "1", "1,2");
    ASSERT_TRUE(chain.Build());
    EXPECT_EQ(chain.Value(10, { 1 }), 0.5);
    // Not event-driven: a zero count is a sample too.
    EXPECT_EQ(chain.Value(10, { 0 }), 0.5);
    EXPECT_EQ(chain.Value(10, { 2 }), 1.5);
    EXPECT_TRUE(chain.Macro(10)->HasRegularTimeInterval());
    chain.Manager().SetZeroOnStart(false);
    EXPECT_FALSE(chain.Manager().GetZeroOnStart());
    chain.Manager().Reset();
    EXPECT_EQ(chain.Value(10, { 1 }), 2.0);
    chain.Manager().SetZeroOnStart(true);
    chain.Manager().Reset();
    EXPECT_EQ(chain.Value(10, { 1 }), 0.5);
}

TEST(TalvoMacroComputedKinds, DerivativeFollowsItsInputAndIsDrainedAtTheEnd)
{
    // The hub's settings: Savitzky-Golay over 9 points, not adaptive.
    HubTestScope scope;
    scope.Hub().GetDerivativeSettings().SetAlgorithm(1);
    scope.Hub().GetDerivativeSettings().SetSpan(9);
    scope.Hub().GetDerivativeSettings().SetIsAdaptive(false);
    Chain chain;
    chain.Raw(1).Computed(10, "Derivative", "1", "1");
    ASSERT_TRUE(chain.Build());
    auto* derivative = dynamic_cast<TalvoMacroDerivative*>(chain.Macro(10));
    ASSERT_NE(derivative, nullptr);
    int produced = 0;
    for (int i = 0; i < 20; ++i) {
        const double t = 0.1 * i;
        if (auto point = chain.Step(10, { 3.0 * t + 1.0 }, t, 0.1)) {
            EXPECT_NEAR(point->y(), 3.0, 1e-9);
            ++produced;
        }
    }
    // Finalize drains what the engine still holds into the queue: together
    // one point per input point.
    auto blocks = SampleBlocks::WatchBlocks(*derivative->GetMeasurement());
    chain.Manager().Finalize();
    int drained = 0;
    for (const auto& block : *blocks)
        for (const auto& point : block) {
            EXPECT_NEAR(point.y(), 3.0, 1e-9);
            ++drained;
        }
    EXPECT_GT(drained, 0);
    EXPECT_LT(produced + drained, 20);
    EXPECT_GT(produced, 0);

    // An invisible derivative is never computed; an acceleration is built
    // like any derivative.
    Chain hidden;
    hidden.Raw(1).Add({ { "ID", "10" }, { "Type", "Derivative" }, { "Inputs", "1" }, { "Visible", "0" } });
    ASSERT_TRUE(hidden.Build());
    EXPECT_EQ(dynamic_cast<TalvoMacroDerivative*>(hidden.Macro(10)), nullptr);
}

TEST(TalvoMacroComputedKinds, DerivativeSpanFollowsTheSampleRateAndTheSettingsAlgorithm)
{
    TalvoMacroDerivative derivative;
    struct Span
    {
        double rate;
        bool wide;
        int span;
    };
    for (const Span& s :
        std::vector<Span> { { 500, true, 13 }, { 500, false, 9 }, { 250, true, 11 }, { 250, false, 9 },
            { 249.9, true, 9 }, { 100, false, 5 }, { 99.9, false, 3 }, { 99.9, true, 5 } })
        EXPECT_EQ(derivative.GetDynamicSpan(s.rate, s.wide), s.span) << s.rate << " " << s.wide;
    // No measurement, no sensor: 50 per second.
    EXPECT_EQ(derivative.GetSensorSampleRate(), 50.0);
    EXPECT_EQ(GetZDAlgorithm(1), ZDerivativeAlgorithm::SavitskyGolay);
    EXPECT_EQ(GetZDAlgorithm(2), ZDerivativeAlgorithm::Duvazud);
    EXPECT_EQ(GetZDAlgorithm(3), ZDerivativeAlgorithm::Legacy);
    EXPECT_EQ(GetZDAlgorithm(4), ZDerivativeAlgorithm::CalculatorLegacy);
    EXPECT_EQ(GetZDAlgorithm(0), ZDerivativeAlgorithm::Averaging);
    EXPECT_EQ(GetZDAlgorithm(7), ZDerivativeAlgorithm::Averaging);
}

TEST(TalvoMacroComputedKinds, PeriodWaitsForItsWindowThenMeasuresPeakToPeak)
{
    Chain chain;
    chain.Raw(1).Computed(10, "Period", "1", "10,10,2,1");
    ASSERT_TRUE(chain.Build());
    const double pi = std::acos(-1.0);
    std::vector<ZPointEx<double>> points;
    for (int i = 0; i < 400; ++i) {
        const double t = 0.01 * i;
        if (auto point = chain.Step(10, { std::sin(2 * pi * t / 0.5) }, t, 0.01))
            points.push_back(*point);
        if (i == 0) {
            auto* period = dynamic_cast<TalvoMacroPeriod*>(chain.Macro(10));
            ASSERT_NE(period, nullptr);
            EXPECT_EQ(period->RingSize(), 200);
        }
    }
    ASSERT_FALSE(points.empty());
    for (const auto& point : points) {
        EXPECT_GT(point.x(), 2.0);
        // p3 / period: 2 per second.
        EXPECT_NEAR(point.y(), 2.0, 0.05);
    }
}

TEST(TalvoMacroComputedKinds, SelectPassesTheChosenInputOnly)
{
    Chain chain;
    chain.Raw(1).Raw(2).Computed(10, "Select", "1,2", "");
    ASSERT_TRUE(chain.Build());
    auto* select = dynamic_cast<TalvoMacroSelect*>(chain.Macro(10));
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(chain.Value(10, { 1, 2 }).has_value());
    select->SetIndex(1);
    EXPECT_EQ(chain.Value(10, { 1, 2 }), 2.0);
    select->SetIndex(2);
    select->SetIndex(-1);
    EXPECT_EQ(select->GetIndex(), 1);
    // A trigger level on the selection reaches the selected raw input.
    double scale = 0;
    double offset = 1;
    EXPECT_EQ(select->GetRootMeasurement(&scale, &offset), chain.Macro(2)->GetMeasurement());
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(offset, 0.0);
}
