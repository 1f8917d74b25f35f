#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/values/ZDataValue.h"
#include "experimentcontrol/conditions/ZStartCondition.h"

#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// A start or stop condition tests every new value of its measurement: at
// 100 kHz some 5,000 values reach it per 50 ms poll. Each benchmark times
// the condition's test (the engine's virtual Test, the kind's tester and the
// tolerant comparison) and a hand-written loop with the same comparison over
// the same values, and reports the ratio.

namespace ConditionTestBenchNs {

constexpr int kValues = 5000;
// 2^-52, the tolerance of the condition's comparison.
constexpr double kTolerance = 2.220446049250313e-16;

QVector<ZDataValue> Values()
{
    QVector<ZDataValue> values;
    values.reserve(kValues);
    for (int i = 0; i < kValues; ++i)
        values.append(ZDataValue(std::sin(i * 0.01)));
    return values;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A value above the level: never met, so every value is tested.
void BenchKind(benchmark::State& state, ZData::TriggerMode::Enum kind, bool edge)
{
    using namespace std::chrono;
    const QVector<ZDataValue> values = Values();
    const double level = 10.0;
    ZStartCondition condition;
    condition.SetBehavior(kind);
    condition.SetValueThreshold(ZPhysicalQuantity(level, ZData::UnitType::Unitless));
    condition.SetActive(true);
    condition.StartTesting();
    double conditionSeconds = 0.0;
    double loopSeconds = 0.0;
    int passed = 0;
    for (auto _ : state) {
        auto start = steady_clock::now();
        for (const ZDataValue& value : values)
            passed += condition.Test(value) ? 1 : 0;
        conditionSeconds += SecondsSince(start);

        start = steady_clock::now();
        double previous = 0.0;
        bool hasPrevious = false;
        for (const ZDataValue& value : values) {
            const double x = value.ToDouble();
            const bool meets = edge ? hasPrevious && ZDoubleHelper::Compare(previous, level, kTolerance) <= 0
                    && ZDoubleHelper::Compare(level, x, kTolerance) <= 0
                                    : ZDoubleHelper::Compare(x, level, kTolerance) >= 0;
            previous = x;
            hasPrevious = true;
            passed += meets ? 1 : 0;
        }
        loopSeconds += SecondsSince(start);
    }
    benchmark::DoNotOptimize(passed);
    const double tested = static_cast<double>(state.iterations()) * kValues;
    state.counters["condition_ns_per_value"] = conditionSeconds * 1e9 / tested;
    state.counters["loop_ns_per_value"] = loopSeconds * 1e9 / tested;
    state.counters["ratio"] = loopSeconds > 0.0 ? conditionSeconds / loopSeconds : 0.0;
}

} // namespace ConditionTestBenchNs

static void BM_ConditionTestIsAbove(benchmark::State& state)
{
    ConditionTestBenchNs::BenchKind(state, ZData::TriggerMode::IsAbove, false);
}
BENCHMARK(BM_ConditionTestIsAbove);

static void BM_ConditionTestRisingEdge(benchmark::State& state)
{
    ConditionTestBenchNs::BenchKind(state, ZData::TriggerMode::PositiveEdge, true);
}
BENCHMARK(BM_ConditionTestRisingEdge);
