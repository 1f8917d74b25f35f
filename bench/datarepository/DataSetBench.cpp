#include "base/application/ZModuleInstance.h"
#include "base/types/ZPointEx.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "interface/api/IDataStreamProvider.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

// A data set on the live path against its bare storages, timed in the same
// iteration. The set has a numeric dependent storage and an interval
// independent storage and takes its samples from a data-stream provider; the
// baseline appends the same raw blocks straight to a ZDataCache and a
// ZIntervalCache (AddRawDataRange) and reads them back with GetDataRange.
//
// 10,000,000 samples arrive in blocks of 50 ms at 10 kHz, i.e. 500 samples a
// block (the hub's shortest poll at a fast sensor rate). Reads take all values
// back, dependent and independent, in ranges of 1,000 and of 100,000.
// "ratio" is data-set time / bare-storage time: the cost of the set's lock,
// segment routing and events over the storages themselves. The reads also
// report "memcpy_ratio": data-set time / a memcpy of the same bytes in the
// same ranges.

namespace DataSetBenchNs {

constexpr unsigned int kSamples = 10000000;
constexpr int kBlock = 500;
constexpr double kPeriod = 1e-4; // 10 kHz

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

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

ZDataCache* NewNumericStorage()
{
    auto* cache = new ZDataCache(false);
    cache->SetEpsilon(1e-9);
    cache->SetDeleteFileOnDelete(true);
    cache->Initialize(kBlock);
    return cache;
}

ZIntervalCache* NewIntervalStorage()
{
    auto* cache = new ZIntervalCache(kPeriod);
    cache->SetEpsilon(1e-9);
    return cache;
}

// Sends one prepared block of (time, value) samples per call, as the hub's
// data poll does; the block is the same every time so that both sides copy
// the same memory.
class BlockSender : public Drovek::IDataStreamProvider
{
public:
    BlockSender()
    {
        for (int k = 0; k < kBlock; ++k)
            mPoints[std::size_t(k)] = ZPointEx<double>(k * kPeriod, k * 0.5);
    }
    void SendBlock()
    {
        Drovek::ZNewDataEventArgs args(mPoints.data(), kBlock, nullptr);
        NewData.Fire(*this, args);
    }
    double* Doubles() { return reinterpret_cast<double*>(mPoints.data()); }

private:
    static_assert(sizeof(ZPointEx<double>) == 2 * sizeof(double), "a sample is two doubles");
    std::vector<ZPointEx<double>> mPoints = std::vector<ZPointEx<double>>(kBlock);
};

std::unique_ptr<ZDataSet> NewDataSet()
{
    return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
        ZData::DataParameter::DataGroup::NoGroup, false, ZData::IndependentVariableType::Time,
        NewIntervalStorage(), NewNumericStorage(), nullptr);
}

struct BareStorages
{
    std::unique_ptr<ZIntervalCache> independent { NewIntervalStorage() };
    std::unique_ptr<ZDataCache> dependent { NewNumericStorage() };

    void Append(BlockSender& sender)
    {
        double* first = sender.Doubles();
        double* end = first + 2 * kBlock;
        for (unsigned int block = 0; block < kSamples / kBlock; ++block) {
            independent->AddRawDataRange(first, end, kBlock, 2, 0);
            dependent->AddRawDataRange(first + 1, end, kBlock, 2, 0);
        }
    }
};

void AppendThroughProvider(ZDataSet& set, BlockSender& sender)
{
    set.ConnectToProvider(&sender);
    for (unsigned int block = 0; block < kSamples / kBlock; ++block)
        sender.SendBlock();
    set.DisconnectFromProvider();
}

void Report(benchmark::State& state, double setSeconds, double bareSeconds)
{
    const double iterations = double(state.iterations());
    state.counters["bare_ms"] = iterations > 0 ? 1000.0 * bareSeconds / iterations : 0.0;
    state.counters["ratio"] = bareSeconds > 0 ? setSeconds / bareSeconds : 0.0;
    state.counters["values_per_s"] = benchmark::Counter(iterations * kSamples, benchmark::Counter::kIsRate);
}

// Each iteration times both sides; which goes first alternates, so neither
// gains from running second (warm caches, settled clock).
void BM_DataSetAppendFromProvider(benchmark::State& state)
{
    Staging();
    BlockSender sender;
    double setTotal = 0;
    double bareTotal = 0;
    bool setFirst = true;
    for (auto _ : state) {
        double setSeconds = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == setFirst) {
                auto set = NewDataSet();
                const auto start = Clock::now();
                AppendThroughProvider(*set, sender);
                setSeconds = Seconds(start, Clock::now());
                if (set->GetDataSizeFullAccess() != kSamples)
                    state.SkipWithError("data-set append lost samples");
            } else {
                BareStorages bare;
                const auto start = Clock::now();
                bare.Append(sender);
                bareTotal += Seconds(start, Clock::now());
                if (bare.dependent->GetDataSize() != kSamples || bare.independent->GetDataSize() != kSamples)
                    state.SkipWithError("storage append lost samples");
            }
        }
        setFirst = !setFirst;
        setTotal += setSeconds;
        state.SetIterationTime(setSeconds);
    }
    Report(state, setTotal, bareTotal);
}
BENCHMARK(BM_DataSetAppendFromProvider)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// Reads everything back in ranges of state.range(0), dependent and
// independent values alike.
void BM_DataSetReadRanges(benchmark::State& state)
{
    Staging();
    static std::unique_ptr<ZDataSet> set;
    static std::unique_ptr<BareStorages> bare;
    if (!set) {
        BlockSender sender;
        set = NewDataSet();
        AppendThroughProvider(*set, sender);
        bare = std::make_unique<BareStorages>();
        bare->Append(sender);
    }
    const unsigned int range = static_cast<unsigned int>(state.range(0));
    QVector<ZDataValue> dependents;
    QVector<ZDataValue> independents;
    // The plain reference: the same bytes (two 12-byte records a sample)
    // copied in the same ranges with memcpy.
    static std::vector<unsigned char> source;
    if (source.empty())
        source.assign(std::size_t(kSamples) * 2 * ZDataValue::kRecordLength, 1);
    std::vector<unsigned char> target(std::size_t(range) * 2 * ZDataValue::kRecordLength);
    double sum = 0;
    auto readSet = [&] {
        for (unsigned int first = 0; first < kSamples; first += range) {
            unsigned int count = range;
            set->GetDataRangeAtIndex(first, count, dependents);
            count = range;
            set->GetIndependentDataRangeAtIndex(first, count, independents);
            sum += dependents[0].GetNumber() + independents[0].GetNumber();
        }
    };
    auto readBare = [&] {
        for (unsigned int first = 0; first < kSamples; first += range) {
            unsigned int count = range;
            bare->dependent->GetDataRangeAtIndex(first, count, dependents);
            count = range;
            bare->independent->GetDataRangeAtIndex(first, count, independents);
            sum += dependents[0].GetNumber() + independents[0].GetNumber();
        }
    };
    auto copyPlain = [&] {
        const std::size_t half = std::size_t(range) * ZDataValue::kRecordLength;
        for (unsigned int first = 0; first < kSamples; first += range) {
            const unsigned char* from = source.data() + std::size_t(first) * 2 * ZDataValue::kRecordLength;
            std::memcpy(target.data(), from, half);
            std::memcpy(target.data() + half, from + half, half);
            benchmark::DoNotOptimize(target.data());
        }
    };
    double setTotal = 0;
    double bareTotal = 0;
    double memcpyTotal = 0;
    bool setFirst = true;
    for (auto _ : state) {
        double setSeconds = 0;
        for (int side = 0; side < 2; ++side) {
            const bool setSide = (side == 0) == setFirst;
            const auto start = Clock::now();
            if (setSide)
                readSet();
            else
                readBare();
            const double seconds = Seconds(start, Clock::now());
            if (setSide)
                setSeconds = seconds;
            else
                bareTotal += seconds;
        }
        const auto copyStart = Clock::now();
        copyPlain();
        memcpyTotal += Seconds(copyStart, Clock::now());
        setFirst = !setFirst;
        setTotal += setSeconds;
        state.SetIterationTime(setSeconds);
    }
    benchmark::DoNotOptimize(sum);
    Report(state, setTotal, bareTotal);
    const double iterations = double(state.iterations());
    state.counters["memcpy_ms"] = iterations > 0 ? 1000.0 * memcpyTotal / iterations : 0.0;
    state.counters["memcpy_ratio"] = memcpyTotal > 0 ? setTotal / memcpyTotal : 0.0;
}
BENCHMARK(BM_DataSetReadRanges)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

} // namespace DataSetBenchNs
