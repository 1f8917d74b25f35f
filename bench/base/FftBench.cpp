#include "base/numeric/FastFourierTransform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

// The amplitude spectrum of 8,192 samples against a plain loop that makes as
// many sine and cosine calls as a transform of that size has butterfly
// stages times points (n log2 n): the cost a textbook transform that
// evaluates every twiddle factor directly would pay for its trigonometry
// alone. Each transform first copies the samples back into place (one
// 64 KiB memcpy), since it works in place. Reports ns per transform, the
// baseline's ns and their ratio.

namespace FftBenchNs {

constexpr unsigned long kPoints = 8192;
constexpr unsigned long kLog2Points = 13;

std::vector<double> MakeSamples()
{
    std::vector<double> samples(kPoints + 1, 0.0);
    for (unsigned long index = 1; index <= kPoints; ++index)
        samples[index] = std::sin(0.01 * index) + 0.25 * std::cos(0.37 * index);
    return samples;
}

double TrigonometryLoop()
{
    constexpr unsigned long calls = kPoints * kLog2Points;
    const double step = 6.283185307179586 / static_cast<double>(kPoints);
    double sum = 0.0;
    for (unsigned long index = 0; index < calls; ++index) {
        const double angle = step * static_cast<double>(index % kPoints);
        sum += std::sin(angle) + std::cos(angle);
    }
    return sum;
}

double BaselineNanoseconds()
{
    constexpr int kRounds = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        double sum = TrigonometryLoop();
        benchmark::DoNotOptimize(sum);
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kRounds;
}

void BM_TrigonometryLoopBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        double sum = TrigonometryLoop();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_AmplitudeSpectrum8192(benchmark::State& state)
{
    const std::vector<double> samples = MakeSamples();
    std::vector<double> data(samples.size());

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(data.data(), samples.data(), samples.size() * sizeof(double));
        FastFourierTransform::ComputeSpectrum(data.data(), kPoints);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double transformNs = elapsed.count() / static_cast<double>(state.iterations());
    const double baselineNs = BaselineNanoseconds();
    state.counters["transform_ns"] = transformNs;
    state.counters["baseline_ns"] = baselineNs;
    state.counters["ratio"] = baselineNs > 0 ? transformNs / baselineNs : 0.0;
}

} // namespace FftBenchNs

BENCHMARK(FftBenchNs::BM_TrigonometryLoopBaseline);
BENCHMARK(FftBenchNs::BM_AmplitudeSpectrum8192);
