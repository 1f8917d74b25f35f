#include "base/application/ZModuleInstance.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/storage/ZDataCache.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// The numeric storage against a plain memcpy of the same bytes, timed in the
// same iteration. "memcpy_pct" is memcpy time / storage time x 100: the
// storage's speed as a percentage of memcpy's (goals: appends >= 25, range
// reads >= 50).
//
// An append to a growing storage writes into memory the process has never
// touched, so its memcpy baseline copies the same blocks into a freshly
// allocated buffer of the same size ("memcpy_pct"). "warm_memcpy_pct" compares
// with copies into a buffer whose pages are already present, and the Reused
// cases append into a storage whose pages are already mapped: together they
// separate the cost of the code path from the cost of new pages.

namespace StorageBenchNs {

constexpr unsigned int kValues = 10000000;
constexpr unsigned int kBlock = 1000;
constexpr std::size_t kRecord = 12;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A private staging folder for the storage files of the run.
class BenchStaging
{
public:
    BenchStaging()
    {
        ZModuleInstance::SetExperimentStagingPath(QDir(mFolder.path()));
        ZModuleInstance::CreateStagingSubDirectories();
        ZModuleInstance::SetModuleRequiresHardReset(true);
    }

private:
    QTemporaryDir mFolder;
};

BenchStaging& Staging()
{
    static BenchStaging staging;
    return staging;
}

std::unique_ptr<ZDataCache> NewCache()
{
    auto cache = std::make_unique<ZDataCache>(false);
    cache->SetEpsilon(1e-9);
    cache->SetDeleteFileOnDelete(true);
    cache->Initialize(kBlock);
    return cache;
}

void Report(benchmark::State& state, double storageSeconds, double memcpySeconds)
{
    state.counters["memcpy_pct"] = storageSeconds > 0 ? 100.0 * memcpySeconds / storageSeconds : 0.0;
    state.counters["values_per_s"]
        = benchmark::Counter(double(state.iterations()) * kValues, benchmark::Counter::kIsRate);
}

// Copies blocks of records into target, block after block.
void CopyBlocks(unsigned char* target, const void* block, std::size_t blockBytes)
{
    for (unsigned int index = 0; index < kValues / kBlock; ++index)
        std::memcpy(target + std::size_t(index) * blockBytes, block, blockBytes);
    benchmark::DoNotOptimize(target);
}

template<typename AppendBlocks>
void RunAppendBench(benchmark::State& state, const void* block, bool reuseStorage, AppendBlocks appendBlocks)
{
    Staging();
    const std::size_t bytes = std::size_t(kValues) * kRecord;
    std::vector<unsigned char> warmTarget(bytes, 1);
    std::unique_ptr<ZDataCache> reused;
    if (reuseStorage) {
        // Twice: pages first written before the last growth are faulted in
        // again under the final mapping.
        reused = NewCache();
        appendBlocks(*reused);
        reused->ClearCache();
        appendBlocks(*reused);
    }
    double storageTotal = 0;
    double freshTotal = 0;
    double warmTotal = 0;
    for (auto _ : state) {
        std::unique_ptr<ZDataCache> fresh;
        if (reuseStorage)
            reused->ClearCache();
        else
            fresh = NewCache();
        ZDataCache& cache = reuseStorage ? *reused : *fresh;
        const auto start = Clock::now();
        appendBlocks(cache);
        const auto stored = Clock::now();
        auto* freshTarget = static_cast<unsigned char*>(std::malloc(bytes));
        const auto allocated = Clock::now();
        CopyBlocks(freshTarget, block, kBlock * kRecord);
        const auto copiedFresh = Clock::now();
        std::free(freshTarget);
        const auto warmStart = Clock::now();
        CopyBlocks(warmTarget.data(), block, kBlock * kRecord);
        const auto copiedWarm = Clock::now();
        if (cache.GetDataSize() != kValues)
            state.SkipWithError("append failed");
        storageTotal += Seconds(start, stored);
        freshTotal += Seconds(allocated, copiedFresh);
        warmTotal += Seconds(warmStart, copiedWarm);
        state.SetIterationTime(Seconds(start, stored));
    }
    Report(state, storageTotal, reuseStorage ? warmTotal : freshTotal);
    state.counters["warm_memcpy_pct"] = storageTotal > 0 ? 100.0 * warmTotal / storageTotal : 0.0;
}

struct RawPairs
{
    std::vector<double> pairs = std::vector<double>(2 * kBlock);
    std::vector<unsigned char> records = std::vector<unsigned char>(kBlock * kRecord);
    RawPairs()
    {
        for (unsigned int k = 0; k < kBlock; ++k) {
            pairs[2 * k] = k * 0.001;
            pairs[2 * k + 1] = k * 0.5;
            ZDataValue::StoreValueInBuffer(records.data() + k * kRecord, pairs[2 * k + 1], 0);
        }
    }
    void operator()(ZDataCache& cache)
    {
        for (unsigned int block = 0; block < kValues / kBlock; ++block)
            cache.AddRawDataRange(pairs.data() + 1, pairs.data() + pairs.size(), kBlock, 2, 0);
    }
};

struct ValueBlocks
{
    QVector<ZDataValue> values = QVector<ZDataValue>(kBlock);
    ValueBlocks()
    {
        for (unsigned int k = 0; k < kBlock; ++k)
            values[int(k)] = ZDataValue(k * 0.5);
    }
    void operator()(ZDataCache& cache)
    {
        for (unsigned int block = 0; block < kValues / kBlock; ++block)
            cache.AddDataRange(values);
    }
};

// The live path: blocks of (t, y) pairs, y appended with step 2.
void BM_AppendRawPairs(benchmark::State& state)
{
    RawPairs pairs;
    RunAppendBench(state, pairs.records.data(), false, std::ref(pairs));
}
BENCHMARK(BM_AppendRawPairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AppendRawPairsReused(benchmark::State& state)
{
    RawPairs pairs;
    RunAppendBench(state, pairs.records.data(), true, std::ref(pairs));
}
BENCHMARK(BM_AppendRawPairsReused)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AppendValueBlocks(benchmark::State& state)
{
    ValueBlocks blocks;
    RunAppendBench(state, blocks.values.constData(), false, std::ref(blocks));
}
BENCHMARK(BM_AppendValueBlocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AppendValueBlocksReused(benchmark::State& state)
{
    ValueBlocks blocks;
    RunAppendBench(state, blocks.values.constData(), true, std::ref(blocks));
}
BENCHMARK(BM_AppendValueBlocksReused)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Reads all 10 million values in ranges of state.range(0).
void BM_ReadRanges(benchmark::State& state)
{
    Staging();
    static std::unique_ptr<ZDataCache> cache;
    if (!cache) {
        cache = NewCache();
        std::vector<double> numbers(kBlock);
        for (unsigned int block = 0; block < kValues / kBlock; ++block) {
            for (unsigned int k = 0; k < kBlock; ++k)
                numbers[k] = double(block) * kBlock + k;
            cache->AddRawDataRange(numbers.data(), numbers.data() + kBlock, kBlock, 1, 0);
        }
    }
    const unsigned int range = static_cast<unsigned int>(state.range(0));
    std::vector<unsigned char> source(std::size_t(kValues) * kRecord);
    std::memcpy(source.data(), cache->GetDataPtr(0), source.size());
    std::vector<unsigned char> target(std::size_t(range) * kRecord);
    QVector<ZDataValue> values;

    double storageTotal = 0;
    double memcpyTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        double sum = 0;
        for (unsigned int first = 0; first < kValues; first += range) {
            unsigned int count = range;
            cache->GetDataRangeAtIndex(first, count, values);
            sum += values[0].GetNumber();
        }
        benchmark::DoNotOptimize(sum);
        const auto read = Clock::now();
        for (unsigned int first = 0; first < kValues; first += range) {
            std::memcpy(
                target.data(), source.data() + std::size_t(first) * kRecord, std::size_t(range) * kRecord);
            benchmark::DoNotOptimize(target.data());
        }
        const auto copied = Clock::now();
        storageTotal += Seconds(start, read);
        memcpyTotal += Seconds(read, copied);
        state.SetIterationTime(Seconds(start, read));
    }
    Report(state, storageTotal, memcpyTotal);
}
BENCHMARK(BM_ReadRanges)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace StorageBenchNs
