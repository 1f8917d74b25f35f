#include "base/application/ZModuleInstance.h"
#include "base/numeric/FastFourierTransform.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datarepository/bundles/ZDataBundleFFT.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/TestBundleOwner.h"
#include "datarepository/doubles/TestDataBundle.h"
#include "datarepository/doubles/TestRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// An 8,192-point spectrum through the FFT bundle (the window read from its
// source bundle, transformed, and written as 4,094 rows with their events)
// against the bare transform of the same 8,192 samples (one memcpy into
// place, then FastFourierTransform::ComputeSpectrum), in the same iteration.
// "ratio" is bundle time / bare time. The second case reads the window from
// the storages a recording makes instead of the tests' in-memory double.

namespace FFTBundleBenchNs {

constexpr unsigned int kPoints = 8192;
constexpr double kRate = 100.0;

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::nano>(to - from).count();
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

double Sample(unsigned int i)
{
    const double t = i / kRate;
    return 2.5 * std::sin(2.0 * M_PI * 3.125 * t) + 0.5 * std::sin(2.0 * M_PI * 17.0 * t) + 1.0;
}

// With filedStorages the source's run keeps its samples in the storages a
// recording makes (12-byte records in a mapped file) rather than in the
// tests' in-memory double.
void SpectrumThroughBundle(benchmark::State& state, bool filedStorages)
{
    static std::unique_ptr<QCoreApplication> application(EnsureApplication());
    QTemporaryDir staging;
    ZModuleInstance::SetExperimentStagingPath(QDir(staging.path()));
    ZModuleInstance::CreateStagingSubDirectories();
    _ThreadWithMessageQueueQT mainQueue;
    mainQueue.AdoptThread(QThread::currentThread());

    double bundleNs = 0.0;
    double bareNs = 0.0;
    unsigned int rows = 0;
    {
        RepositoryTestScope scope;
        auto* time = new BundleTimeMeasurement();
        scope.Repository().InstallMaster(TestRepository::Master::Time, time);
        // One more sample than the window, as a recording that runs on has.
        QVector<ZDataValue> times;
        QVector<ZDataValue> values;
        for (unsigned int i = 0; i <= kPoints; ++i) {
            times.append(ZDataValue(i / kRate));
            values.append(ZDataValue(Sample(i)));
        }
        const ExperimentUID run(QUuid::createUuid());
        time->AddTimedRunSet(1, times, times, run);
        auto* sensor = new BundleMeasurement();
        scope.Repository().Install(sensor);
        if (filedStorages)
            sensor->AddFiledRunSet(1, times, values, run);
        else
            sensor->AddTimedRunSet(1, times, values, run);

        TestBundleOwner owner;
        auto* fft = dynamic_cast<ZDataBundleFFT*>(
            scope.Repository().CreateDataBundle(ZData::BundleType::FFT, &owner));
        if (!fft) {
            state.SkipWithError("no FFT bundle");
            return;
        }
        fft->ConnectInputToData(1, sensor->Token(run));
        // The source aligns on its worker: wait for its rows.
        QElapsedTimer waited;
        waited.start();
        while (fft->GetSourceBundle()->GetAlignedDataSize() < kPoints + 1 && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!fft->SetBinCount(kPoints)) {
            state.SkipWithError("the bundle refused 8192 points");
            scope.Repository().ReleaseBundleInterface(fft);
            return;
        }

        std::vector<double> samples(kPoints + 1, 0.0);
        for (unsigned int i = 0; i < kPoints; ++i)
            samples[i + 1] = Sample(i + 1);
        std::vector<double> buffer(samples.size());

        for (auto _ : state) {
            const auto start = Clock::now();
            fft->ResetBufferCounters();
            const auto bundled = Clock::now();
            std::memcpy(buffer.data(), samples.data(), samples.size() * sizeof(double));
            FastFourierTransform::ComputeSpectrum(buffer.data(), kPoints);
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
            const auto bare = Clock::now();
            bundleNs += Nanoseconds(start, bundled);
            bareNs += Nanoseconds(bundled, bare);
        }
        rows = fft->GetAlignedDataSize();
        scope.Repository().ReleaseBundleInterface(fft);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["bundle_us"] = bundleNs / iterations / 1000.0;
    state.counters["bare_us"] = bareNs / iterations / 1000.0;
    state.counters["ratio"] = bareNs > 0 ? bundleNs / bareNs : 0.0;
}

void BM_FFTBundleSpectrum8192(benchmark::State& state)
{
    SpectrumThroughBundle(state, false);
}

// The same with the source on the storages a recording uses.
void BM_FFTBundleSpectrum8192FiledSource(benchmark::State& state)
{
    SpectrumThroughBundle(state, true);
}

BENCHMARK(BM_FFTBundleSpectrum8192)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_FFTBundleSpectrum8192FiledSource)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace FFTBundleBenchNs
