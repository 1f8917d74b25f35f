#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/ZHistogramBinning.h"

#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

// Binning 10,000,000 values the way the histogram bundle does (extremes,
// lowest bin, bin count, counting), against a plain loop over the same
// numbers as doubles (min/max pass, then one truncating division per value)
// in the same iteration. "ratio" is binning time / plain time. The argument
// is the bin width.

namespace HistogramBinningBenchNs {

constexpr int kValues = 10000000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Values
{
    QVector<ZDataValue> values;
    std::vector<double> plain;
};

const Values& Data()
{
    static const Values data = [] {
        Values v;
        v.values.resize(kValues);
        v.plain.resize(kValues);
        for (int i = 0; i < kValues; ++i) {
            // A rough bell: the sum of three spread numbers.
            const unsigned int k = unsigned(i) * 2654435761u;
            const double n = double(k % 1000u) + double((k >> 10) % 1000u) + double((k >> 20) % 1000u);
            v.values[i] = ZDataValue(n * 0.01);
            v.plain[size_t(i)] = n * 0.01;
        }
        return v;
    }();
    return data;
}

quint64 Bin(const Values& v, double width, QVector<int>& counts)
{
    double smallest = 0.0;
    double largest = 0.0;
    if (!ZHistogramBinning::FindExtremes(v.values.constData(), v.values.size(), smallest, largest))
        return 0;
    const double lowest = ZHistogramBinning::NaturalLowestBinValue(smallest, width);
    const unsigned int bins = ZHistogramBinning::BinCount(lowest, largest, width);
    counts.fill(0, int(bins));
    return ZHistogramBinning::CountValues(
        v.values.constData(), v.values.size(), lowest, width, counts, nullptr);
}

int PlainBin(const Values& v, double width, std::vector<int>& counts)
{
    const double* x = v.plain.data();
    double smallest = x[0];
    double largest = x[0];
    for (int i = 1; i < kValues; ++i) {
        smallest = std::min(smallest, x[i]);
        largest = std::max(largest, x[i]);
    }
    const double lowest = std::floor(smallest / width) * width;
    const size_t bins = size_t(std::ceil((largest - lowest) / width)) + 1;
    counts.assign(bins, 0);
    for (int i = 0; i < kValues; ++i)
        ++counts[size_t((x[i] - lowest) / width)];
    return counts.front();
}

void BM_HistogramBinning(benchmark::State& state)
{
    const double width = double(state.range(0)) / 10.0;
    const Values& v = Data();
    QVector<int> counts;
    std::vector<int> plainCounts;
    double binTotal = 0;
    double plainTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(Bin(v, width, counts));
        const auto binned = Clock::now();
        benchmark::DoNotOptimize(PlainBin(v, width, plainCounts));
        benchmark::ClobberMemory();
        const auto plain = Clock::now();
        binTotal += Seconds(start, binned);
        plainTotal += Seconds(binned, plain);
        state.SetIterationTime(Seconds(start, binned));
    }
    qint64 total = 0;
    for (int c : counts)
        total += c;
    if (total != kValues)
        state.SkipWithError("not every value was counted");
    state.counters["ratio"] = plainTotal > 0 ? binTotal / plainTotal : 0.0;
    state.counters["plain_ms"] = 1000.0 * plainTotal / double(state.iterations());
    state.counters["bins"] = double(counts.size());
    state.counters["values_per_s"]
        = benchmark::Counter(double(state.iterations()) * kValues, benchmark::Counter::kIsRate);
}

} // namespace HistogramBinningBenchNs

BENCHMARK(HistogramBinningBenchNs::BM_HistogramBinning)
    ->ArgName("width_x10")
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
