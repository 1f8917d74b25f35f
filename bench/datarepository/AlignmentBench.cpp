#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/TestDataBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

// Aligning two inputs of 1,000,000 points each by time (interpolated mode,
// common rows), against a plain copy of the same 2,000,000 values in the
// same iteration. "copy_pct" is copy time / alignment time x 100; "slowdown"
// is alignment time / copy time. The first iteration also makes and faults in
// the aligned storage; its alignment time is "first_align_ms", and enough
// iterations run that the figures show the steady state.
//
// Argument 0: both inputs sampled at the same times (every row found).
// Argument 1: the second input sampled half a step later (every row of it
// interpolated).
//
// The FiledSources cases are the same with the inputs' runs on the storages a
// recording makes (12-byte records in mapped files) instead of the tests'
// in-memory doubles.

namespace AlignmentBenchNs {

constexpr unsigned int kPoints = 1000000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

QCoreApplication* EnsureApplication()
{
    static int argc = 1;
    static char name[] = "datarepository_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        return new QCoreApplication(argc, argv);
    return nullptr;
}

QVector<ZDataValue> Line(double first, double step, double slope)
{
    QVector<ZDataValue> values;
    values.reserve(int(kPoints));
    for (unsigned int i = 0; i < kPoints; ++i)
        values.append(ZDataValue(slope * (first + step * i)));
    return values;
}

void AlignTwoInputs(benchmark::State& state, bool filedSources)
{
    static std::unique_ptr<QCoreApplication> application(EnsureApplication());
    QTemporaryDir staging;
    ZModuleInstance::SetExperimentStagingPath(QDir(staging.path()));
    ZModuleInstance::CreateStagingSubDirectories();

    const double offset = state.range(0) == 0 ? 0.0 : 0.5;
    const ExperimentUID run(QUuid::createUuid());
    BundleMeasurement first;
    BundleMeasurement second;
    ZDataSet* firstSet = filedSources
        ? first.AddFiledRunSet(1, Line(0.0, 1.0, 1.0), Line(0.0, 1.0, 10.0), run)
        : first.AddTimedRunSet(1, Line(0.0, 1.0, 1.0), Line(0.0, 1.0, 10.0), run);
    ZDataSet* secondSet = filedSources
        ? second.AddFiledRunSet(1, Line(offset, 1.0, 1.0), Line(offset, 1.0, 2.0), run)
        : second.AddTimedRunSet(1, Line(offset, 1.0, 1.0), Line(offset, 1.0, 2.0), run);

    TestDataBundle bundle;
    bundle.AddDataInput(ZDataToken());
    bundle.AddDataInput(ZDataToken());
    bundle.ConnectInputToData(
        bundle.GetInput(0), &first, firstSet->GetDataSetID(), true, false, false, false);
    bundle.ConnectInputToData(
        bundle.GetInput(1), &second, secondSet->GetDataSetID(), true, false, false, false);
    bundle.SetAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);

    const QVector<ZDataValue> sourceA = Line(0.0, 1.0, 10.0);
    const QVector<ZDataValue> sourceB = Line(offset, 1.0, 2.0);
    std::vector<ZDataValue> copy(2 * kPoints);

    double alignSeconds = 0.0;
    double copySeconds = 0.0;
    double firstAlignSeconds = -1.0;
    unsigned int rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bundle.ClearAligningTasks();
        bundle.ResetAlignment(
            ZData::BundleDataChangeAction::UserRequested, ZData::DataValueChangeAction::Undefined, false);
        bundle.CompleteScheduledAlignement();
        const auto aligned = Clock::now();
        std::copy(sourceA.cbegin(), sourceA.cend(), copy.begin());
        std::copy(sourceB.cbegin(), sourceB.cend(), copy.begin() + kPoints);
        benchmark::DoNotOptimize(copy.data());
        const auto copied = Clock::now();
        alignSeconds += Seconds(start, aligned);
        if (firstAlignSeconds < 0.0)
            firstAlignSeconds = Seconds(start, aligned);
        copySeconds += Seconds(aligned, copied);
        rows = bundle.GetAlignedDataSize();
    }
    state.counters["rows"] = rows;
    state.counters["align_ms"] = 1000.0 * alignSeconds / double(state.iterations());
    state.counters["first_align_ms"] = 1000.0 * firstAlignSeconds;
    state.counters["copy_ms"] = 1000.0 * copySeconds / double(state.iterations());
    state.counters["copy_pct"] = alignSeconds > 0 ? 100.0 * copySeconds / alignSeconds : 0.0;
    state.counters["slowdown"] = copySeconds > 0 ? alignSeconds / copySeconds : 0.0;
}

void BM_AlignTwoInputsByTime(benchmark::State& state)
{
    AlignTwoInputs(state, false);
}

// The same with the inputs' runs on the storages a recording uses.
void BM_AlignTwoInputsByTimeFiledSources(benchmark::State& state)
{
    AlignTwoInputs(state, true);
}

BENCHMARK(BM_AlignTwoInputsByTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AlignTwoInputsByTimeFiledSources)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace AlignmentBenchNs
