#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

// Firing an event with N subscribers against the plain baseline of calling the
// same member functions through a std::vector of pointers. Each case also
// times the baseline in the same run and reports eventNs / baselineNs as
// "ratio".

namespace EventBenchNs {

class BenchEventArgs : public ZEventArgs
{
public:
    long mValue = 0;
};

class BenchSender
{
public:
    ZEvent<BenchSender&, BenchEventArgs&> Changed;
};

class BenchHandler : public ZEventHandlerHost
{
public:
    void OnChanged(BenchSender&, BenchEventArgs& args) { args.mValue += ++mCalls; }
    long mCalls = 0;
};

using BenchDelegate = ZTwoArgDelegate<BenchHandler, BenchHandler, BenchSender&, BenchEventArgs&>;

std::vector<std::unique_ptr<BenchHandler>> MakeHandlers(int count)
{
    std::vector<std::unique_ptr<BenchHandler>> handlers;
    for (int index = 0; index < count; ++index)
        handlers.push_back(std::make_unique<BenchHandler>());
    return handlers;
}

double BaselineNanosecondsPerFiring(int subscribers)
{
    auto handlers = MakeHandlers(subscribers);
    std::vector<BenchHandler*> pointers;
    for (auto& handler : handlers)
        pointers.push_back(handler.get());
    BenchSender sender;
    BenchEventArgs args;

    constexpr int kRounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (BenchHandler* handler : pointers)
            handler->OnChanged(sender, args);
        benchmark::DoNotOptimize(args.mValue);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kRounds;
}

void BM_EventFire(benchmark::State& state)
{
    const int subscribers = static_cast<int>(state.range(0));
    auto handlers = MakeHandlers(subscribers);
    BenchSender sender;
    for (auto& handler : handlers)
        sender.Changed.AddDelegate(BenchDelegate(handler.get(), &BenchHandler::OnChanged));
    BenchEventArgs args;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sender.Changed.Fire(sender, args);
        benchmark::DoNotOptimize(args.mValue);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double eventNs = elapsed.count() / static_cast<double>(state.iterations());
    const double baselineNs = BaselineNanosecondsPerFiring(subscribers);
    state.counters["baseline_ns"] = baselineNs;
    state.counters["ratio"] = baselineNs > 0 ? eventNs / baselineNs : 0.0;
}

void BM_VectorCallBaseline(benchmark::State& state)
{
    const int subscribers = static_cast<int>(state.range(0));
    auto handlers = MakeHandlers(subscribers);
    std::vector<BenchHandler*> pointers;
    for (auto& handler : handlers)
        pointers.push_back(handler.get());
    BenchSender sender;
    BenchEventArgs args;
    for (auto _ : state) {
        for (BenchHandler* handler : pointers)
            handler->OnChanged(sender, args);
        benchmark::DoNotOptimize(args.mValue);
        benchmark::ClobberMemory();
    }
}

// Firing without subscribers should cost no more than the count test.
void BM_EventFireWithoutSubscribers(benchmark::State& state)
{
    BenchSender sender;
    BenchEventArgs args;
    for (auto _ : state) {
        sender.Changed.Fire(sender, args);
        benchmark::ClobberMemory();
    }
}

} // namespace EventBenchNs

BENCHMARK(EventBenchNs::BM_VectorCallBaseline)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(EventBenchNs::BM_EventFire)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(EventBenchNs::BM_EventFireWithoutSubscribers);
