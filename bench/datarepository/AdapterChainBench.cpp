#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/ZUnitManager.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZDataSetAdapter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

// Reading a data set of 1,000,000 values through an input's adapter chain,
// against reading the same set directly in the same iteration.
// "direct_pct" is direct time / chain time x 100: the chain's speed as a
// percentage of a direct read; "slowdown" is chain time / direct time.
//
// Paths: 0 the set itself (the baseline against itself), 1 the data-set
// adapter alone, 2 the data-set adapter with two links above it that pass
// every read on (the cost of the links themselves), 3 a bundle input over the
// data-set adapter and one pass-through link (the input's own cost: its
// buffered-storage check under its lock on every read), 4 the chain a bundle
// input typically has over a set: the data-set adapter, a unit converter
// (rank 50, metres to centimetres) and an offset adapter (rank 300), every
// value converted and shifted. Reads are one value per call (Single) or
// blocks of 1,000 values (Range).

namespace AdapterChainBenchNs {

constexpr unsigned int kValues = 1000000;
constexpr unsigned int kBlock = 1000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A link that changes nothing: the base forwards every read upstream.
class PassThroughAdapter : public ZDataAdapter
{
public:
    explicit PassThroughAdapter(unsigned int rank)
        : ZDataAdapter(rank)
    { }
    ZDataAdapter* CopyAdapter() override { return new PassThroughAdapter(mRank); }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return ZData::DataAdapterType::Offset; }
    ZAdapterToken GetAdapterToken() const override { return ZAdapterToken(); }
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }
};

// A private staging folder for the storage files, and one set of kValues
// time/value pairs in two storages, built once for the run.
class BenchData
{
public:
    BenchData()
    {
        ZModuleInstance::SetExperimentStagingPath(QDir(mFolder.path()));
        ZModuleInstance::CreateStagingSubDirectories();
        ZModuleInstance::SetModuleRequiresHardReset(true);

        auto* independent = NewCache();
        auto* dependent = NewCache();
        QVector<ZDataValue> times(kBlock);
        QVector<ZDataValue> values(kBlock);
        for (unsigned int first = 0; first < kValues; first += kBlock) {
            for (unsigned int k = 0; k < kBlock; ++k) {
                times[int(k)] = ZDataValue((first + k) * 0.001);
                values[int(k)] = ZDataValue((first + k) * 0.5);
            }
            independent->AddDataRange(times);
            dependent->AddDataRange(values);
        }
        const unsigned int groupNumber = 1;
        set = std::make_unique<ZDataSet>(ExperimentUID(), groupNumber,
            ZData::DataParameter::DataGroup::NoGroup, false, ZData::IndependentVariableType::Time,
            independent, dependent, nullptr);
    }

    std::unique_ptr<ZDataSet> set;

private:
    static ZDataCache* NewCache()
    {
        auto* cache = new ZDataCache(false);
        cache->SetEpsilon(1e-9);
        cache->SetDeleteFileOnDelete(true);
        cache->Initialize(kValues);
        return cache;
    }

    QTemporaryDir mFolder;
};

BenchData& Data()
{
    static BenchData data;
    return data;
}

constexpr auto kMetres = static_cast<ZData::UnitType::Enum>(0x0500);
constexpr auto kCentimetres = static_cast<ZData::UnitType::Enum>(0x0501);
constexpr double kOffset = 2.5;

// A unit table of one length group, metres and centimetres, set once.
bool LengthUnitsReady()
{
    static const bool ready = [] {
        QDomDocument library;
        library.setContent(
            QStringLiteral("<Datasheets><Units><UnitGroup ID=\"5\" Default=\"m\" USDefault=\"m\">"
                           "<Unit ID=\"0\" Tag=\"m\" Scale=\"1\" Offset=\"0\"/>"
                           "<Unit ID=\"1\" Tag=\"cm\" Scale=\"100\" Offset=\"0\"/>"
                           "</UnitGroup></Units></Datasheets>"));
        ZUnitManager::Initialize(library);
        return ZUnitManager::UnitsAreConvertable(kMetres, kCentimetres);
    }();
    return ready;
}

// The chain of one path over the set; returns the link to read from.
struct Chain
{
    explicit Chain(int path, ZDataSet* set)
    {
        if (path == 0)
            return;
        if (path == 3) {
            // The input owns its links and deletes them when it goes.
            input = std::make_unique<ZDataInput>(nullptr);
            input->AddUpstreamAdapter(new ZDataSetAdapter(set));
            input->AddUpstreamAdapter(new PassThroughAdapter(50));
            top = input.get();
            return;
        }
        root = std::make_unique<ZDataSetAdapter>(set);
        top = root.get();
        if (path == 4) {
            converter = std::make_unique<ZUnitConverterAdapter>();
            converter->mUnitConverter.SetInUnit(kMetres);
            converter->mUnitConverter.SetOutUnit(kCentimetres);
            offset = std::make_unique<ZAdapterOffset>(ZData::DataAdapterType::Offset, kOffset);
            offset->AddUpstreamAdapter(root.get());
            offset->AddUpstreamAdapter(converter.get());
            top = offset.get();
        }
        if (path == 2) {
            upper = std::make_unique<PassThroughAdapter>(300);
            lower = std::make_unique<PassThroughAdapter>(50);
            upper->AddUpstreamAdapter(root.get());
            upper->AddUpstreamAdapter(lower.get());
            top = upper.get();
        }
    }
    ~Chain()
    {
        if (lower)
            lower->RemoveAdapter();
        if (converter)
            converter->RemoveAdapter();
        if (root)
            root->RemoveAdapter();
    }

    std::unique_ptr<ZDataSetAdapter> root;
    std::unique_ptr<PassThroughAdapter> lower;
    std::unique_ptr<PassThroughAdapter> upper;
    std::unique_ptr<ZUnitConverterAdapter> converter;
    std::unique_ptr<ZAdapterOffset> offset;
    std::unique_ptr<ZDataInput> input;
    ZDataAdapter* top = nullptr;
};

double ReadSingle(ZData::IDataRead& read)
{
    ZDataValue value;
    double sum = 0;
    for (unsigned int index = 0; index < kValues; ++index) {
        read.GetDataAtIndex(index, value);
        sum += value.GetNumber();
    }
    return sum;
}

double ReadRange(ZData::IDataRead& read)
{
    QVector<ZDataValue> values;
    double sum = 0;
    for (unsigned int first = 0; first < kValues; first += kBlock) {
        unsigned int count = kBlock;
        read.GetDataRangeAtIndex(first, count, values);
        sum += values.isEmpty() ? 0.0 : values.last().GetNumber();
    }
    return sum;
}

void BM_AdapterChainRead(benchmark::State& state)
{
    const int path = int(state.range(0));
    const bool range = state.range(1) != 0;
    ZDataSet& set = *Data().set;
    if (set.GetDataSize() != kValues) {
        state.SkipWithError("the data set does not hold the values");
        return;
    }
    if (path == 4 && !LengthUnitsReady()) {
        state.SkipWithError("metres and centimetres are not convertible");
        return;
    }
    Chain chain(path, &set);
    ZData::IDataRead& read = chain.top ? static_cast<ZData::IDataRead&>(*chain.top) : set;
    if (path == 4) {
        // Value 2 is 1 m: 100 cm, shifted by the offset.
        ZDataValue check;
        if (read.GetDataAtIndex(2, check) != ZData::DataError::NoError
            || check.GetNumber() != 100.0 + kOffset) {
            state.SkipWithError("the converting chain does not convert and shift");
            return;
        }
    }
    double chainTotal = 0;
    double directTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(range ? ReadRange(read) : ReadSingle(read));
        const auto throughChain = Clock::now();
        benchmark::DoNotOptimize(range ? ReadRange(set) : ReadSingle(set));
        const auto direct = Clock::now();
        chainTotal += Seconds(start, throughChain);
        directTotal += Seconds(throughChain, direct);
        state.SetIterationTime(Seconds(start, throughChain));
    }
    state.counters["direct_pct"] = chainTotal > 0 ? 100.0 * directTotal / chainTotal : 0.0;
    state.counters["slowdown"] = directTotal > 0 ? chainTotal / directTotal : 0.0;
    state.counters["values_per_s"]
        = benchmark::Counter(double(state.iterations()) * kValues, benchmark::Counter::kIsRate);
}

} // namespace AdapterChainBenchNs

BENCHMARK(AdapterChainBenchNs::BM_AdapterChainRead)
    ->ArgNames({ "path", "range" })
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
