#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/doubles/RepositorySources.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZDataSource.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <unordered_map>
#include <vector>

// Finding a data source by identifier in a repository of 10,000 sources:
// GetDataSource on identifiers it holds (Hit) and on identifiers it does not
// (Miss), GetDataFromToken on tokens naming a data set of a held source, and
// as baselines a walk over the source list comparing each source's
// identifier (what a lookup costs without the index), a QHash and a
// std::unordered_map from identifier to source. One iteration of each case is
// one lookup; BM_LookupRatios times the repository, the list walk and a
// QHash in the same iteration and reports "walk_over_repository" (how many
// times slower the walk is) and "repository_over_qhash" (the repository's
// cost as a multiple of a bare QHash lookup).

namespace RepositoryLookupBenchNs {

constexpr int kSources = 10000;
constexpr int kProbes = 4096;

using Clock = std::chrono::steady_clock;

struct UuidHasher
{
    std::size_t operator()(const QUuid& id) const { return qHash(id); }
};

// One repository of kSources measurements and the probe identifiers, built
// once for the whole run. It lives until the process ends.
struct LookupWorld
{
    ZDataRepository* repository = nullptr;
    std::vector<ExperimentUID> hits;
    std::vector<ExperimentUID> misses;
    std::vector<ZDataToken> tokens;
    QHash<ExperimentUID, ZDataSource*> qhash;
    std::unordered_map<QUuid, ZDataSource*, UuidHasher> stdMap;

    LookupWorld()
    {
        repository = new ZDataRepository();
        std::vector<ExperimentUID> ids;
        ids.reserve(kSources);
        for (int i = 0; i < kSources; ++i) {
            const ExperimentUID id(QUuid::createUuid());
            auto* source = new TestMeasurementSource(id);
            repository->_AddDataSource(source);
            qhash.insert(id, source);
            stdMap.emplace(id, source);
            ids.push_back(id);
        }
        std::mt19937 random(20261217);
        std::uniform_int_distribution<int> pick(0, kSources - 1);
        for (int i = 0; i < kProbes; ++i) {
            const ExperimentUID id = ids[std::size_t(pick(random))];
            hits.push_back(id);
            misses.push_back(ExperimentUID(QUuid::createUuid()));
            tokens.push_back(ZDataToken(id, ExperimentUID(QUuid::createUuid()),
                ZData::DataSourceType::UserEnteredData, ZData::UnitType::NoUnit));
        }
    }
};

LookupWorld& World()
{
    static LookupWorld* world = new LookupWorld();
    return *world;
}

// The list walk a repository without an index would do.
ZData::IDataSource* WalkList(const QList<ZDataSource*>& list, const ExperimentUID& id)
{
    for (ZDataSource* source : list)
        if (source->GetDataSourceEUID() == id)
            return source->IsDeleted() ? nullptr : source->GetIDataSource();
    return nullptr;
}

void BM_RepositoryGetDataSourceHit(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.repository->GetDataSource(world.hits[i]));
        i = (i + 1) % world.hits.size();
    }
}

void BM_RepositoryGetDataSourceMiss(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.repository->GetDataSource(world.misses[i]));
        i = (i + 1) % world.misses.size();
    }
}

void BM_RepositoryGetDataFromToken(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.repository->GetDataFromToken(world.tokens[i]));
        i = (i + 1) % world.tokens.size();
    }
}

void BM_BaselineListWalkHit(benchmark::State& state)
{
    LookupWorld& world = World();
    const QList<ZDataSource*>& list = world.repository->GetDataSourceList();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WalkList(list, world.hits[i]));
        i = (i + 1) % world.hits.size();
    }
}

void BM_BaselineListWalkMiss(benchmark::State& state)
{
    LookupWorld& world = World();
    const QList<ZDataSource*>& list = world.repository->GetDataSourceList();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WalkList(list, world.misses[i]));
        i = (i + 1) % world.misses.size();
    }
}

void BM_BaselineQHashHit(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.qhash.value(world.hits[i], nullptr));
        i = (i + 1) % world.hits.size();
    }
}

void BM_BaselineUnorderedMapHit(benchmark::State& state)
{
    LookupWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        auto found = world.stdMap.find(world.hits[i]);
        benchmark::DoNotOptimize(found == world.stdMap.end() ? nullptr : found->second);
        i = (i + 1) % world.hits.size();
    }
}

// All probes through the repository, the list walk and a QHash, timed in
// the same iteration.
void BM_LookupRatios(benchmark::State& state)
{
    LookupWorld& world = World();
    const QList<ZDataSource*>& list = world.repository->GetDataSourceList();
    double repositorySeconds = 0;
    double walkSeconds = 0;
    double qhashSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const ExperimentUID& id : world.hits)
            benchmark::DoNotOptimize(world.repository->GetDataSource(id));
        auto t1 = Clock::now();
        for (const ExperimentUID& id : world.hits)
            benchmark::DoNotOptimize(WalkList(list, id));
        auto t2 = Clock::now();
        for (const ExperimentUID& id : world.hits)
            benchmark::DoNotOptimize(world.qhash.value(id, nullptr));
        auto t3 = Clock::now();
        repositorySeconds += std::chrono::duration<double>(t1 - t0).count();
        walkSeconds += std::chrono::duration<double>(t2 - t1).count();
        qhashSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double lookups = double(state.iterations()) * double(world.hits.size());
    state.counters["repository_ns"] = lookups > 0 ? 1e9 * repositorySeconds / lookups : 0.0;
    state.counters["walk_ns"] = lookups > 0 ? 1e9 * walkSeconds / lookups : 0.0;
    state.counters["qhash_ns"] = lookups > 0 ? 1e9 * qhashSeconds / lookups : 0.0;
    state.counters["walk_over_repository"] = repositorySeconds > 0 ? walkSeconds / repositorySeconds : 0.0;
    state.counters["repository_over_qhash"] = qhashSeconds > 0 ? repositorySeconds / qhashSeconds : 0.0;
}

} // namespace RepositoryLookupBenchNs

BENCHMARK(RepositoryLookupBenchNs::BM_RepositoryGetDataSourceHit);
BENCHMARK(RepositoryLookupBenchNs::BM_RepositoryGetDataSourceMiss);
BENCHMARK(RepositoryLookupBenchNs::BM_RepositoryGetDataFromToken);
BENCHMARK(RepositoryLookupBenchNs::BM_BaselineListWalkHit);
BENCHMARK(RepositoryLookupBenchNs::BM_BaselineListWalkMiss);
BENCHMARK(RepositoryLookupBenchNs::BM_BaselineQHashHit);
BENCHMARK(RepositoryLookupBenchNs::BM_BaselineUnorderedMapHit);
BENCHMARK(RepositoryLookupBenchNs::BM_LookupRatios)->Unit(benchmark::kMillisecond);
