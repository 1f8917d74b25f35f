#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/TestIndependentMeasurement.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZTimeMeasurement.h"
#include "datarepository/storage/IDataStorage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

// The merged time column of one run followed by a time measurement: two
// sensors at unrelated rates (100 Hz and 30 Hz, no multiple of each other),
// 1 million points each, merged into one sorted buffered column of about
// 2 million times. Each iteration builds the column from scratch (a fresh
// measurement, both associations in one batch) and, in the same iteration,
// the baselines over the same times held in plain vectors: a copy of both
// into one buffer (memcpy) and std::merge of the two sorted arrays.
// "memcpy_pct" and "merge_pct" are baseline time / column time x 100;
// "column_per_merge" is column time / std::merge time.

namespace TimeColumnBenchNs {

constexpr int kPoints = 1000000;
constexpr double kFastInterval = 0.01;
constexpr double kSlowInterval = 1.0 / 30.0;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The staging folder, the parameter manager and a repository that holds the
// two sensors, for the whole run.
class TimeColumnWorld
{
public:
    TimeColumnWorld()
    {
        ZModuleInstance::SetExperimentStagingPath(QDir(mFolder.path()));
        ZModuleInstance::CreateStagingSubDirectories();
        ZModuleInstance::SetModuleRequiresHardReset(true);
        ZDataParameterManager::Start();
        mRepository = std::make_unique<ZDataRepository>();
        mFast = AddSensor(kFastInterval);
        mSlow = AddSensor(kSlowInterval);
        for (int i = 0; i < kPoints; ++i) {
            mFastTimes.push_back(i * kFastInterval);
            mSlowTimes.push_back(i * kSlowInterval);
        }
    }

    FollowedTestMeasurement* AddSensor(double interval)
    {
        auto* sensor = new FollowedTestMeasurement(ExperimentUID(QUuid::createUuid()));
        IndependentTestSets::AddRegularSet(*sensor, mRun, 1, 0.0, interval, kPoints);
        mRepository->_AddDataSource(sensor);
        return sensor;
    }
    static ZDataToken TokenOf(ZDataSource& source)
    {
        return ZDataToken(source.GetDataSourceEUID(), ZData::NullSetID, source.GetDataSourceType(),
            ZData::UnitType::NoUnit);
    }

    QTemporaryDir mFolder;
    std::unique_ptr<ZDataRepository> mRepository;
    const ExperimentUID mRun { QUuid::createUuid() };
    FollowedTestMeasurement* mFast = nullptr;
    FollowedTestMeasurement* mSlow = nullptr;
    std::vector<double> mFastTimes;
    std::vector<double> mSlowTimes;
};

TimeColumnWorld& World()
{
    static TimeColumnWorld world;
    return world;
}

void BM_MergedTimeColumnTwoUnrelatedRates(benchmark::State& state)
{
    TimeColumnWorld& world = World();
    std::vector<double> copied(world.mFastTimes.size() + world.mSlowTimes.size());
    std::vector<double> merged(copied.size());
    double columnSeconds = 0.0;
    double copySeconds = 0.0;
    double mergeSeconds = 0.0;
    unsigned int columnSize = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto time = std::make_unique<ZTimeMeasurement>(ExperimentUID(QUuid::createUuid()), false);
        time->BeginBatchAddRemove();
        time->AddAssociation(TimeColumnWorld::TokenOf(*world.mFast));
        time->AddAssociation(TimeColumnWorld::TokenOf(*world.mSlow));
        time->EndBatchAddRemove();
        ZDataSet* column = time->GetDataSet(world.mRun);
        columnSize = column ? column->GetDataSizeFullAccess() : 0;
        const Clock::time_point built = Clock::now();

        std::memcpy(copied.data(), world.mFastTimes.data(), world.mFastTimes.size() * sizeof(double));
        std::memcpy(copied.data() + world.mFastTimes.size(), world.mSlowTimes.data(),
            world.mSlowTimes.size() * sizeof(double));
        benchmark::DoNotOptimize(copied.data());
        const Clock::time_point copiedAt = Clock::now();
        std::merge(world.mFastTimes.begin(), world.mFastTimes.end(), world.mSlowTimes.begin(),
            world.mSlowTimes.end(), merged.begin());
        benchmark::DoNotOptimize(merged.data());
        const Clock::time_point mergedAt = Clock::now();

        columnSeconds += Seconds(start, built);
        copySeconds += Seconds(built, copiedAt);
        mergeSeconds += Seconds(copiedAt, mergedAt);
        state.PauseTiming();
        time.reset();
        state.ResumeTiming();
    }
    state.counters["column_points"] = columnSize;
    state.counters["column_ms"] = columnSeconds * 1000.0 / double(state.iterations());
    state.counters["memcpy_ms"] = copySeconds * 1000.0 / double(state.iterations());
    state.counters["merge_ms"] = mergeSeconds * 1000.0 / double(state.iterations());
    state.counters["memcpy_pct"] = columnSeconds > 0 ? copySeconds / columnSeconds * 100.0 : 0.0;
    state.counters["merge_pct"] = columnSeconds > 0 ? mergeSeconds / columnSeconds * 100.0 : 0.0;
    state.counters["column_per_merge"] = mergeSeconds > 0 ? columnSeconds / mergeSeconds : 0.0;
    state.counters["points_per_s"]
        = benchmark::Counter(double(state.iterations()) * 2.0 * kPoints, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MergedTimeColumnTwoUnrelatedRates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace TimeColumnBenchNs
