#include "base/timers/ZSystemUtility.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Baseline: reading std::chrono's steady clock directly.
static void BM_SteadyClockBaseline(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_SteadyClockBaseline);

static void BM_TickCount(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ZSystemUtility::GetTickCountMilliseconds());
}
BENCHMARK(BM_TickCount);
