#include "base/application/ZModuleInstance.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/calculations/ICalculationThreadOwner.h"
#include "datarepository/calculations/ZCalculationThread.h"
#include "datarepository/calculations/ZCalculationWorkPlan.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/PointwiseCalculationExpression.h"
#include "datarepository/storage/ZDataCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

// Recomputing a calculated column of 1,000,000 points from two inputs after
// one of them changed: the change is planned into work orders (cut at
// 500,000 points), evaluated on the calculation thread and written into the
// calculated data set on the main thread. The baseline evaluates the same
// expression over the same indices in a plain loop into two vectors, with no
// thread, queue or data set. "ratio" is recompute time / plain-loop time;
// "landing_ms" is the longest the main thread was held by one landing order
// (the stall a user would feel), "raw_ratio" compares with a + b summed in a
// plain loop without the expression.

namespace CalculationBenchNs {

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

class CountingOwner : public ICalculationThreadOwner
{
public:
    bool OnWorkOrderCompleted(
        ZData::IDataBundlenD*, ZDataSet*, ZData::ZDataIndex, ZData::ZDataIndex end) override
    {
        lastEnd = end;
        ++completed;
        return false;
    }
    unsigned int lastEnd = 0;
    int completed = 0;
};

std::unique_ptr<ZDataSet> NewDataSet()
{
    return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
        ZData::DataParameter::DataGroup::NoGroup, true, ZData::IndependentVariableType::None,
        new ZDataCache(true), new ZDataCache(true), nullptr);
}

QVector<double> Column(double first, double step)
{
    QVector<double> values(static_cast<int>(kPoints));
    for (int i = 0; i < int(kPoints); ++i)
        values[i] = first + step * i;
    return values;
}

// Runs the main thread's events until the owner has seen `orders` more
// completed orders; answers the longest single pass.
double LandOrders(CountingOwner& owner, int orders)
{
    const int target = owner.completed + orders;
    double longest = 0.0;
    while (owner.completed < target) {
        const Clock::time_point from = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, Seconds(from, Clock::now()));
    }
    return longest;
}

void BM_RecomputeCalculatedColumn(benchmark::State& state)
{
    static std::unique_ptr<QCoreApplication> application(EnsureApplication());
    _ThreadWithMessageQueueQT mainQueue;
    mainQueue.AdoptThread(QThread::currentThread());
    QTemporaryDir staging;
    ZModuleInstance::SetExperimentStagingPath(QDir(staging.path()));
    ZModuleInstance::CreateStagingSubDirectories();

    PointwiseCalculationExpression expression;
    expression.mA = Column(0.0, 1.0);
    expression.mB = Column(5.0, 0.5);
    expression.mCombine = [](double a, double b) { return a * 2.0 + b; };
    std::unique_ptr<ZDataSet> set = NewDataSet();
    CountingOwner owner;
    ZCalculationThread thread(QStringLiteral("bench"), false, &owner);

    // The first computation fills the column.
    const int firstOrders
        = ZCalculationWorkPlan::CutRange(ZData::DataValueChangeAction::Appended, 0, kPoints - 1).size();
    thread.StartWorkerThread(&expression, nullptr, {}, set.get());
    ZCalculationWorkPlan::SendChange(
        thread, ZData::DataValueChangeAction::Appended, 0, kPoints - 1, 0, 0, false, false);
    LandOrders(owner, firstOrders);

    double recompute = 0.0;
    double plain = 0.0;
    double raw = 0.0;
    double landing = 0.0;
    double flip = 1.0;
    for (auto _ : state) {
        // Input a changed everywhere; the worker must have ended first, as
        // the measurement only changes inputs through the bundle.
        state.PauseTiming();
        while (thread.GetCalcInProgress())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        flip = -flip;
        for (int i = 0; i < int(kPoints); ++i)
            expression.mA[i] = flip * i;
        state.ResumeTiming();

        Clock::time_point from = Clock::now();
        const int orders
            = ZCalculationWorkPlan::CutRange(ZData::DataValueChangeAction::Modified, 0, kPoints - 1).size();
        thread.StartWorkerThread(&expression, nullptr, {}, set.get());
        ZCalculationWorkPlan::SendChange(
            thread, ZData::DataValueChangeAction::Modified, 0, kPoints - 1, 0, kPoints - 1, false, false);
        landing = std::max(landing, LandOrders(owner, orders));
        recompute += Seconds(from, Clock::now());

        from = Clock::now();
        QVector<ZDataValue> xs;
        QVector<ZDataValue> ys;
        xs.reserve(int(kPoints));
        ys.reserve(int(kPoints));
        QVector<ZDataValue> noValues;
        for (unsigned int i = 0; i < kPoints; ++i) {
            ZDataPoint2D point;
            if (expression.OnEvaluate(ExperimentUID(), i, nullptr, &noValues, false, point) == 0) {
                xs.append(point.x);
                ys.append(point.y);
            }
        }
        benchmark::DoNotOptimize(ys.data());
        plain += Seconds(from, Clock::now());

        from = Clock::now();
        std::vector<double> sums(kPoints);
        for (unsigned int i = 0; i < kPoints; ++i)
            sums[i] = expression.mA[int(i)] * 2.0 + expression.mB[int(i)];
        benchmark::DoNotOptimize(sums.data());
        raw += Seconds(from, Clock::now());
    }
    ZDataValue check;
    set->GetDataAtIndex(kPoints - 1, check);
    if (set->GetDataSize() != kPoints
        || check.GetNumber() != flip * (kPoints - 1) * 2.0 + 5.0 + 0.5 * (kPoints - 1))
        state.SkipWithError("recomputed column is wrong");
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["recompute_ms"] = 1000.0 * recompute / iterations;
    state.counters["plain_ms"] = 1000.0 * plain / iterations;
    state.counters["ratio"] = plain > 0 ? recompute / plain : 0.0;
    state.counters["raw_ratio"] = raw > 0 ? recompute / raw : 0.0;
    state.counters["landing_ms"] = 1000.0 * landing;
}

BENCHMARK(BM_RecomputeCalculatedColumn)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace CalculationBenchNs
