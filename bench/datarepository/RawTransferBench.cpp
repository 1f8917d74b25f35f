#include "base/application/ZModuleInstance.h"
#include "base/codec/ZBase64Helper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

// A data set's raw records as Base64 text and back (the measurement data
// transport), against the plain Base64 codec on a byte buffer of the same
// size in the same iteration. "ratio" is transfer time / codec time: the
// cost of going through the data set (lock, range checks, the storage's
// mapped memory, review of the written records) on top of the codec itself.
// Both directions carry 100,000 points with their independent values.

namespace RawTransferBenchNs {

constexpr unsigned int kValues = 100000;
constexpr unsigned int kRecord = 12;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

ZDataCache* NewCache(double step)
{
    auto* cache = new ZDataCache(false);
    cache->SetEpsilon(1e-9);
    cache->SetDeleteFileOnDelete(true);
    cache->Initialize(kValues);
    QVector<ZDataValue> values(static_cast<int>(kValues));
    for (unsigned int k = 0; k < kValues; ++k)
        values[int(k)] = ZDataValue(k * step);
    cache->AddDataRange(values);
    return cache;
}

class BenchData
{
public:
    BenchData()
    {
        ZModuleInstance::SetExperimentStagingPath(QDir(mFolder.path()));
        ZModuleInstance::CreateStagingSubDirectories();
        ZModuleInstance::SetModuleRequiresHardReset(true);
        source = NewSet(0.001, 0.5);
        target = NewSet(0.0, 0.0);
        bytes.resize(std::size_t(kValues) * kRecord * 2);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 7u);
    }

    std::unique_ptr<ZDataSet> source;
    std::unique_ptr<ZDataSet> target;
    std::vector<unsigned char> bytes;

private:
    static std::unique_ptr<ZDataSet> NewSet(double timeStep, double valueStep)
    {
        const unsigned int groupNumber = 1;
        return std::make_unique<ZDataSet>(ExperimentUID(), groupNumber,
            ZData::DataParameter::DataGroup::NoGroup, false, ZData::IndependentVariableType::Time,
            NewCache(timeStep), NewCache(valueStep), nullptr);
    }

    QTemporaryDir mFolder;
};

BenchData& Data()
{
    static BenchData data;
    return data;
}

void BM_RawTransferEncode(benchmark::State& state)
{
    BenchData& data = Data();
    std::vector<char> plain(ZBase64Helper::GetBase64EncodedSize(unsigned(data.bytes.size())) + 1);
    double transferTotal = 0;
    double codecTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        char* text = nullptr;
        const ZData::DataError::Enum result
            = data.source->GetBase64EncodedDataRange(0, kValues, 0, true, &text);
        const auto encoded = Clock::now();
        ZBase64Helper::Base64Encode(data.bytes.data(), unsigned(data.bytes.size()), plain.data());
        const auto reference = Clock::now();
        if (result != ZData::DataError::NoError || !text || std::strlen(text) != plain.size() - 1) {
            delete[] text;
            state.SkipWithError("the set did not encode its records");
            return;
        }
        benchmark::DoNotOptimize(text[0]);
        delete[] text;
        transferTotal += Seconds(start, encoded);
        codecTotal += Seconds(encoded, reference);
        state.SetIterationTime(Seconds(start, encoded));
    }
    state.counters["ratio"] = codecTotal > 0 ? transferTotal / codecTotal : 0.0;
    state.counters["points_per_s"]
        = benchmark::Counter(double(state.iterations()) * kValues, benchmark::Counter::kIsRate);
}

void BM_RawTransferDecode(benchmark::State& state)
{
    BenchData& data = Data();
    char* text = nullptr;
    if (data.source->GetBase64EncodedDataRange(0, kValues, 0, true, &text) != ZData::DataError::NoError
        || !text) {
        state.SkipWithError("the set did not encode its records");
        return;
    }
    const unsigned int length = unsigned(std::strlen(text));
    std::vector<unsigned char> plain(ZBase64Helper::GetBase64DecodedSize(length) + 1);
    double transferTotal = 0;
    double codecTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const ZData::DataError::Enum result = data.target->SetBase64DecodedDataRange(0, kValues, true, text);
        const auto decoded = Clock::now();
        benchmark::DoNotOptimize(ZBase64Helper::Base64Decode(text, length, plain.data()));
        const auto reference = Clock::now();
        if (result != ZData::DataError::NoError) {
            state.SkipWithError("the set refused the records");
            break;
        }
        transferTotal += Seconds(start, decoded);
        codecTotal += Seconds(decoded, reference);
        state.SetIterationTime(Seconds(start, decoded));
    }
    delete[] text;
    state.counters["ratio"] = codecTotal > 0 ? transferTotal / codecTotal : 0.0;
    state.counters["points_per_s"]
        = benchmark::Counter(double(state.iterations()) * kValues, benchmark::Counter::kIsRate);
}

} // namespace RawTransferBenchNs

BENCHMARK(RawTransferBenchNs::BM_RawTransferEncode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RawTransferBenchNs::BM_RawTransferDecode)->UseManualTime()->Unit(benchmark::kMillisecond);
