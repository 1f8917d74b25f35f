#include "calculator/transforms/ZCalcFunctionTransforms.h"

#include <benchmark/benchmark.h>

#include <QVector>

#include <chrono>
#include <cmath>
#include <vector>

// The data-set transforms over whole columns: a derivative (span 5) and a
// moving Savitzky-Golay window (span 7) over 1,000,000 points, each against
// a hand-written loop over the same plain array in the same run; "ratio" is
// transform time over loop time (the goal is at most 3).

namespace TransformBenchNs {

constexpr unsigned int kRows = 1000000;

struct Columns
{
    Columns()
    {
        for (unsigned int i = 0; i < kRows; ++i) {
            const double t = 0.01 * i;
            time.push_back(t);
            value.push_back(std::sin(t) + 0.001 * (i % 7));
            x.push_back(ZDataValue(t));
            y.push_back(ZDataValue(value.back()));
        }
    }
    std::vector<double> time;
    std::vector<double> value;
    std::vector<ZDataValue> x;
    std::vector<ZDataValue> y;
};

const Columns& Data()
{
    static const Columns columns;
    return columns;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The averaging derivative over five points, written out.
double ReferenceDerivative(
    const std::vector<double>& t, const std::vector<double>& v, std::vector<double>& out)
{
    double check = 0.0;
    for (std::size_t i = 4; i < v.size(); ++i) {
        const double later = v[i - 2] + v[i - 1] + v[i];
        const double earlier = v[i - 4] + v[i - 3] + v[i - 2];
        out[i] = (later / 3 - earlier / 3) / (2 * (t[i] - t[i - 4]) / 4);
        check += out[i];
    }
    return check;
}

void BM_DerivativeColumn(benchmark::State& state)
{
    const Columns& data = Data();
    std::vector<ZDataPoint2D> out(kRows);
    std::vector<int32_t> codes(kRows);
    std::vector<double> reference(kRows);
    double transformSeconds = 0.0;
    double loopSeconds = 0.0;
    for (auto _ : state) {
        ZCalcParserLib::ZCalcDerivativeTransform derivative(5);
        auto start = std::chrono::steady_clock::now();
        derivative.EvaluateTransformBlock(
            0, kRows, data.x.data(), data.y.data(), data.x.data(), out.data(), codes.data());
        benchmark::DoNotOptimize(out.data());
        transformSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReferenceDerivative(data.time, data.value, reference));
        loopSeconds += Seconds(start);
    }
    state.counters["ns_per_point"] = 1e9 * transformSeconds / (double(kRows) * state.iterations());
    state.counters["loop_ns_per_point"] = 1e9 * loopSeconds / (double(kRows) * state.iterations());
    state.counters["ratio"] = transformSeconds / loopSeconds;
}
BENCHMARK(BM_DerivativeColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same derivative handed row by row, as the evaluator hands rows.
void BM_DerivativeRows(benchmark::State& state)
{
    const Columns& data = Data();
    std::vector<double> reference(kRows);
    double transformSeconds = 0.0;
    double loopSeconds = 0.0;
    for (auto _ : state) {
        ZCalcParserLib::ZCalcDerivativeTransform derivative(5);
        ZCalcParserLib::ZCalcFunctionBaseTransform& base = derivative;
        ZDataPoint2D out;
        double check = 0.0;
        auto start = std::chrono::steady_clock::now();
        for (unsigned int i = 0; i < kRows; ++i)
            if (base.EvaluateTransform(i, data.x[i], ZDataPoint2D(data.x[i], data.y[i]), out) == 0)
                check += out.y.GetNumber();
        benchmark::DoNotOptimize(check);
        transformSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReferenceDerivative(data.time, data.value, reference));
        loopSeconds += Seconds(start);
    }
    state.counters["ns_per_point"] = 1e9 * transformSeconds / (double(kRows) * state.iterations());
    state.counters["loop_ns_per_point"] = 1e9 * loopSeconds / (double(kRows) * state.iterations());
    state.counters["ratio"] = transformSeconds / loopSeconds;
}
BENCHMARK(BM_DerivativeRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Savitzky-Golay over seven points (order 4), written out for the interior.
double ReferenceSmooth(const std::vector<double>& v, std::vector<double>& out)
{
    static const double c[7]
        = { 5.0 / 231, -30.0 / 231, 75.0 / 231, 131.0 / 231, 75.0 / 231, -30.0 / 231, 5.0 / 231 };
    double check = 0.0;
    for (std::size_t i = 3; i + 3 < v.size(); ++i) {
        double sum = 0.0;
        for (int j = 0; j < 7; ++j)
            sum += c[j] * v[i - 3 + j];
        out[i] = sum;
        check += sum;
    }
    return check;
}

void BM_SmoothColumn(benchmark::State& state)
{
    const Columns& data = Data();
    std::vector<ZDataValue> out(kRows);
    std::vector<double> reference(kRows);
    double transformSeconds = 0.0;
    double loopSeconds = 0.0;
    for (auto _ : state) {
        ZCalcParserLib::ZCalcSmoothTransform smooth(7);
        auto start = std::chrono::steady_clock::now();
        smooth.SmoothColumn(data.y.data(), kRows, 0, kRows, out.data());
        benchmark::DoNotOptimize(out.data());
        transformSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReferenceSmooth(data.value, reference));
        loopSeconds += Seconds(start);
    }
    state.counters["ns_per_point"] = 1e9 * transformSeconds / (double(kRows) * state.iterations());
    state.counters["loop_ns_per_point"] = 1e9 * loopSeconds / (double(kRows) * state.iterations());
    state.counters["ratio"] = transformSeconds / loopSeconds;
}
BENCHMARK(BM_SmoothColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace TransformBenchNs
