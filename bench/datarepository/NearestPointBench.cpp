#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/ZNearestDataPointThread.h"

#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

// The nearest-point search over 10,000,000 x/y points, against a plain
// linear scan of the same numbers (two arrays of doubles, squared distance,
// keep the smallest) in the same iteration. "ratio" is search time / scan
// time.
//
// Paths: 0 the search's comparison over the points in place, slice by slice
// as the worker walks them; 1 the same with every slice first copied into
// the two vectors a bundle's range read fills (what the worker does, less
// the bundle's own read and the pauses between slices).

namespace NearestPointBenchNs {

constexpr int kPoints = 10000000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Points
{
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    std::vector<double> plainX;
    std::vector<double> plainY;
};

const Points& Data()
{
    static const Points points = [] {
        Points p;
        p.xs.resize(kPoints);
        p.ys.resize(kPoints);
        p.plainX.resize(kPoints);
        p.plainY.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double x = i * 0.001;
            const double y = std::sin(x) * 100.0 + ((unsigned(i) * 7919u) % 13u) * 0.1;
            p.xs[i] = ZDataValue(x);
            p.ys[i] = ZDataValue(y);
            p.plainX[size_t(i)] = x;
            p.plainY[size_t(i)] = y;
        }
        return p;
    }();
    return points;
}

int PlainScan(const Points& p, double x, double y, double scaleX, double scaleY)
{
    double best = std::numeric_limits<double>::max();
    int index = -1;
    const double* xs = p.plainX.data();
    const double* ys = p.plainY.data();
    for (int i = 0; i < kPoints; ++i) {
        const double dx = (x - xs[i]) * scaleX;
        const double dy = (y - ys[i]) * scaleY;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

int Search(const Points& p, const ZNearestDataPointThread::Request& request, bool copySlices)
{
    ZNearestDataPointThread::Best best;
    best.mDistance = std::numeric_limits<double>::max();
    best.mSmallestX = std::numeric_limits<double>::max();
    best.mLargestX = -best.mSmallestX;
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    const unsigned int slice = ZNearestDataPointThread::sSliceRows;
    for (unsigned int first = 0; first < unsigned(kPoints); first += slice) {
        const unsigned int count = std::min(slice, unsigned(kPoints) - first);
        const ZDataValue* x = p.xs.constData() + first;
        const ZDataValue* y = p.ys.constData() + first;
        if (copySlices) {
            xs.resize(int(count));
            ys.resize(int(count));
            std::copy(x, x + count, xs.data());
            std::copy(y, y + count, ys.data());
            x = xs.constData();
            y = ys.constData();
        }
        ZNearestDataPointThread::ScanSlice(x, y, first, count, request, true, best);
    }
    return best.mIndex;
}

void BM_NearestPoint(benchmark::State& state)
{
    const bool copySlices = state.range(0) != 0;
    const Points& p = Data();
    ZNearestDataPointThread::Request request;
    request.mX = 4321.0;
    request.mY = 12.0;
    request.mScaleX = 1.0;
    request.mScaleY = 0.01;
    if (Search(p, request, copySlices)
        != PlainScan(p, request.mX, request.mY, request.mScaleX, request.mScaleY)) {
        state.SkipWithError("the search and the plain scan disagree");
        return;
    }
    double searchTotal = 0;
    double plainTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(Search(p, request, copySlices));
        const auto searched = Clock::now();
        benchmark::DoNotOptimize(PlainScan(p, request.mX, request.mY, request.mScaleX, request.mScaleY));
        benchmark::ClobberMemory();
        const auto scanned = Clock::now();
        searchTotal += Seconds(start, searched);
        plainTotal += Seconds(searched, scanned);
        state.SetIterationTime(Seconds(start, searched));
    }
    state.counters["ratio"] = plainTotal > 0 ? searchTotal / plainTotal : 0.0;
    state.counters["plain_ms"] = 1000.0 * plainTotal / double(state.iterations());
    state.counters["points_per_s"]
        = benchmark::Counter(double(state.iterations()) * kPoints, benchmark::Counter::kIsRate);
}

} // namespace NearestPointBenchNs

BENCHMARK(NearestPointBenchNs::BM_NearestPoint)
    ->ArgName("copySlices")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
