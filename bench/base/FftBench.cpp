#include "base/numeric/FastFourierTransform.h"

#include <benchmark/benchmark.h>

#include <kissfft/kissfft.hh>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

// The amplitude spectrum of 2^13 and 2^16 real samples against KissFFT in
// double precision (its real transform, then the same amplitudes), in the
// same iteration. Both sides first copy the samples back into place (one
// memcpy), since ours works in place. Reports ns per transform for both,
// "ratio" (ours / KissFFT) and the largest relative difference of an
// amplitude between the two ("max_rel_diff").

namespace FftBenchNs {

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::nano>(to - from).count();
}

// One-based samples, as the transform takes them: entry 0 is not read.
std::vector<double> MakeSamples(unsigned long n)
{
    std::vector<double> samples(n + 1, 0.0);
    for (unsigned long index = 1; index <= n; ++index)
        samples[index] = std::sin(0.01 * index) + 0.25 * std::cos(0.37 * index) + 0.1 * std::sin(1.7 * index);
    return samples;
}

// KissFFT's real transform of n samples into amplitudes laid out as ours:
// entry 1 the mean's size, entry k (2 ... n/2) bin k - 1, entry n/2 + 1 the
// Nyquist bin.
class KissSpectrum
{
public:
    explicit KissSpectrum(unsigned long n)
        : mN(n)
        , mTransform(n / 2, false)
        , mOut(n / 2)
    { }

    void Compute(const double* samples, double* amplitudes)
    {
        mTransform.transform_real(samples, mOut.data());
        const double count = static_cast<double>(mN);
        amplitudes[1] = std::fabs(mOut[0].real()) / count;
        for (unsigned long k = 2; k <= mN / 2; ++k)
            amplitudes[k] = 2.0 * std::abs(mOut[k - 1]) / count;
        amplitudes[mN / 2 + 1] = 2.0 * std::fabs(mOut[0].imag()) / count;
    }

private:
    unsigned long mN;
    kissfft<double> mTransform;
    std::vector<std::complex<double>> mOut;
};

void BM_AmplitudeSpectrum(benchmark::State& state)
{
    const unsigned long n = static_cast<unsigned long>(state.range(0));
    const std::vector<double> samples = MakeSamples(n);
    std::vector<double> data(samples.size());
    std::vector<double> kissInput(n);
    std::vector<double> kissAmplitudes(n / 2 + 2);
    KissSpectrum kiss(n);

    double oursNs = 0.0;
    double kissNs = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::memcpy(data.data(), samples.data(), samples.size() * sizeof(double));
        FastFourierTransform::ComputeSpectrum(data.data(), n);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
        const auto ours = Clock::now();
        std::memcpy(kissInput.data(), samples.data() + 1, n * sizeof(double));
        kiss.Compute(kissInput.data(), kissAmplitudes.data());
        benchmark::DoNotOptimize(kissAmplitudes.data());
        benchmark::ClobberMemory();
        const auto theirs = Clock::now();
        oursNs += Nanoseconds(start, ours);
        kissNs += Nanoseconds(ours, theirs);
    }
    double largest = 0.0;
    for (unsigned long k = 1; k <= n / 2 + 1; ++k) {
        const double scale = std::max(std::fabs(data[k]), std::fabs(kissAmplitudes[k]));
        if (scale > 0.0)
            largest = std::max(largest, std::fabs(data[k] - kissAmplitudes[k]) / scale);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["transform_ns"] = oursNs / iterations;
    state.counters["kissfft_ns"] = kissNs / iterations;
    state.counters["ratio"] = kissNs > 0 ? oursNs / kissNs : 0.0;
    state.counters["max_rel_diff"] = largest;
}

} // namespace FftBenchNs

BENCHMARK(FftBenchNs::BM_AmplitudeSpectrum)->Arg(8192)->Arg(65536);
