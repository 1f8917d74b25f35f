#include "datarepository/doubles/FakeRepository.h"
#include "doubles/RunControlRepository.h"
#include "interface/doubles/FakeHub.h"

#include "datacommon/naming/ZNumberedObjectID.h"
#include "experimentcontrol/engine/ZExperimentControl.h"

#include <QCoreApplication>
#include <QSet>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

// The engine's run list with 200 runs. UpdateRunList moves the runs without
// data (every second one) out of the list and, called again once they hold
// data, brings them back, with the run events and undo bookkeeping of each
// run; DeleteAllRuns recycles all 200, highest first. The repository is a
// quiet double, so the figures are the engine's own (the run numbers, the
// events, the settings sets' reactions).
//
// The reference, in the same iteration, does the same moves on plain lists:
// numbers checked against a hash set and moved between two vectors.
// "ratio" is engine time / reference time.

namespace RunListBenchNs {

using Clock = std::chrono::steady_clock;

constexpr unsigned int kRuns = 200;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

QCoreApplication* EnsureApplication()
{
    static int argc = 1;
    static char name[] = "experimentcontrol_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        return new QCoreApplication(argc, argv);
    return nullptr;
}

// The run control without the text journal of the tests' double.
class QuietRunControl : public RunControlRepository
{
public:
    QSet<unsigned int> mWithData;

    void DeleteDataRun(
        ZData::DataParameter::DataGroup::Enum, unsigned int, bool, ZData::DeleteRunReason::Enum) override
    { }
    void RecoverDataRun(const ExperimentUID&) override { }
    void CreateRun(ZData::DataParameter::DataGroup::Enum, unsigned int, const QString&) override { }
    bool DoesRunDataSetExist(ZData::DataParameter::DataGroup::Enum, unsigned int number) const override
    {
        return mWithData.contains(number);
    }
    bool DoesRunDataExistInAnySet(ZData::DataParameter::DataGroup::Enum, unsigned int number) const override
    {
        return mWithData.contains(number);
    }
};

// An engine with one settings set and no runs.
class EngineScope
{
public:
    EngineScope()
    {
        mHub.Install();
        mEngine = ZExperimentControl::Instance();
        mEngine->Startup();
        mEngine->CreateSettings(1, false);
        mEngine->SetCurrentSettings(1);
    }
    ~EngineScope()
    {
        mEngine->Shutdown();
        Namespaces::ZNumberedObjectID::Reset();
    }
    void MakeRuns()
    {
        for (unsigned int i = 0; i < kRuns; ++i)
            mEngine->CreateEmptyRun();
    }

    FakeHub mHub;
    QuietRunControl mRepository;
    ZExperimentControl* mEngine = nullptr;
};

// Moves the numbers without data to the recycled list, then back.
void ReferenceUpdate(std::vector<unsigned int>& live, std::vector<unsigned int>& recycled,
    const QSet<unsigned int>& withData, const QSet<unsigned int>& allWithData)
{
    for (auto it = live.begin(); it != live.end();) {
        if (!withData.contains(*it)) {
            recycled.push_back(*it);
            it = live.erase(it);
        } else {
            ++it;
        }
    }
    for (unsigned int number : recycled)
        if (allWithData.contains(number))
            live.insert(std::lower_bound(live.begin(), live.end(), number), number);
    recycled.clear();
}

void BM_UpdateRunList_200Runs(benchmark::State& state)
{
    static std::unique_ptr<QCoreApplication> application(EnsureApplication());
    EngineScope scope;
    scope.MakeRuns();
    QSet<unsigned int> even;
    QSet<unsigned int> all;
    for (unsigned int i = 1; i <= kRuns; ++i) {
        all.insert(i);
        if (i % 2 == 0)
            even.insert(i);
    }
    std::vector<unsigned int> live;
    std::vector<unsigned int> recycled;
    double engineTotal = 0.0;
    double referenceTotal = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QMap<unsigned int, ExperimentUID> ids;
        scope.mRepository.mWithData = even;
        scope.mEngine->UpdateRunList(false, &ids);
        const int left = scope.mEngine->GetRunIDs().size();
        scope.mRepository.mWithData = all;
        scope.mEngine->UpdateRunList(true, &ids);
        const auto engineDone = Clock::now();

        live.clear();
        for (unsigned int i = 1; i <= kRuns; ++i)
            live.push_back(i);
        ReferenceUpdate(live, recycled, even, all);
        const auto referenceDone = Clock::now();
        benchmark::DoNotOptimize(live.data());
        if (left != int(kRuns / 2) || scope.mEngine->GetRunIDs().size() != int(kRuns)
            || live.size() != kRuns) {
            state.SkipWithError("the run list did not move as expected");
            break;
        }
        engineTotal += Seconds(start, engineDone);
        referenceTotal += Seconds(engineDone, referenceDone);
        state.SetIterationTime(Seconds(start, engineDone));
    }
    const double iterations = double(state.iterations());
    state.counters["ratio"] = referenceTotal > 0.0 ? engineTotal / referenceTotal : 0.0;
    state.counters["engine_us"] = iterations > 0 ? engineTotal * 1e6 / iterations : 0.0;
    state.counters["reference_us"] = iterations > 0 ? referenceTotal * 1e6 / iterations : 0.0;
}

void BM_DeleteAllRuns_200Runs(benchmark::State& state)
{
    static std::unique_ptr<QCoreApplication> application(EnsureApplication());
    std::vector<unsigned int> live;
    std::vector<unsigned int> recycled;
    double engineTotal = 0.0;
    double referenceTotal = 0.0;
    for (auto _ : state) {
        auto scope = std::make_unique<EngineScope>();
        scope->MakeRuns();
        const auto start = Clock::now();
        scope->mEngine->DeleteAllRuns(true, ZData::DeleteRunReason::UserDeletedRun);
        const auto engineDone = Clock::now();

        live.clear();
        for (unsigned int i = 1; i <= kRuns; ++i)
            live.push_back(i);
        while (!live.empty()) {
            recycled.push_back(live.back());
            live.pop_back();
        }
        const auto referenceDone = Clock::now();
        benchmark::DoNotOptimize(recycled.data());
        recycled.clear();
        const bool emptied = scope->mEngine->GetRunIDs().isEmpty();
        scope.reset();
        if (!emptied) {
            state.SkipWithError("runs were left");
            break;
        }
        engineTotal += Seconds(start, engineDone);
        referenceTotal += Seconds(engineDone, referenceDone);
        state.SetIterationTime(Seconds(start, engineDone));
    }
    const double iterations = double(state.iterations());
    state.counters["ratio"] = referenceTotal > 0.0 ? engineTotal / referenceTotal : 0.0;
    state.counters["engine_us"] = iterations > 0 ? engineTotal * 1e6 / iterations : 0.0;
    state.counters["reference_us"] = iterations > 0 ? referenceTotal * 1e6 / iterations : 0.0;
}

} // namespace RunListBenchNs

BENCHMARK(RunListBenchNs::BM_UpdateRunList_200Runs)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RunListBenchNs::BM_DeleteAllRuns_200Runs)->UseManualTime()->Unit(benchmark::kMicrosecond);
