#include "datacommon/enums/StatisticType.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZPhysicalQuantity.h"
#include "datarepository/statistics/ZDataStatsCalculation.h"
#include "doubles/FakeDataRead.h"

#include <QList>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

// Statistics (minimum, maximum, mean, standard deviation, count) of
// 10,000,000 values, as the statistics thread computes them: read through a
// data read in blocks of 10,000 points, each point tested for exclusion,
// preview and usability, the running state merged per block. The reference
// is one plain loop over the same array in the same iteration (the usable
// test, minimum, maximum, sum and sum of squares). "slowdown" is statistics
// time / plain loop time; the goal is at most 2.

namespace StatisticsBenchNs {

constexpr int kValues = 10000000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Plain
{
    double minimum;
    double maximum;
    double mean;
    double deviation;
    double count;
};

Plain PlainLoop(const QVector<ZDataValue>& values)
{
    double minimum = std::numeric_limits<double>::max();
    double maximum = -minimum;
    double sum = 0.0;
    double squares = 0.0;
    double count = 0.0;
    for (const ZDataValue& value : values) {
        if (!value.IsUsableNumber())
            continue;
        const double y = value.GetNumber();
        minimum = std::min(minimum, y);
        maximum = std::max(maximum, y);
        sum += y;
        squares += y * y;
        count += 1.0;
    }
    const double mean = sum / count;
    return { minimum, maximum, mean, std::sqrt((squares - sum * mean) / (count - 1.0)), count };
}

void BM_Statistics(benchmark::State& state)
{
    FakeDataRead read;
    read.values.resize(kValues);
    for (int i = 0; i < kValues; ++i)
        read.values[i] = ZDataValue(std::sin(i * 0.001) * 100.0 + (i % 13) * 0.1);
    QList<ZPhysicalQuantity> starting;
    ZDataStatsCalculation::CreateIntermediateStats(starting);

    double plainTotal = 0.0;
    double statisticsTotal = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const Plain plain = PlainLoop(read.values);
        const Clock::time_point looped = Clock::now();
        ZDataStatsCalculation calculation(QStringLiteral("bench"));
        calculation.SetInputs(&read, 0, nullptr);
        calculation.BuildStats(starting);
        calculation.ResetStats();
        const Clock::time_point ready = Clock::now();
        calculation.CalculateStats();
        const Clock::time_point done = Clock::now();
        benchmark::DoNotOptimize(plain);
        const double count = calculation.GetStatValue(ZData::StatisticType::Count).GetNumber();
        if (count != plain.count) {
            state.SkipWithError("the statistics count differs from the plain loop");
            return;
        }
        plainTotal += Seconds(start, looped);
        statisticsTotal += Seconds(ready, done);
        state.SetIterationTime(Seconds(ready, done));
    }
    state.counters["plain_ms"] = 1000.0 * plainTotal / double(state.iterations());
    state.counters["statistics_ms"] = 1000.0 * statisticsTotal / double(state.iterations());
    state.counters["slowdown"] = plainTotal > 0 ? statisticsTotal / plainTotal : 0.0;
}

} // namespace StatisticsBenchNs

BENCHMARK(StatisticsBenchNs::BM_Statistics)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
