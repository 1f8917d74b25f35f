#include "base/application/ZModuleInstance.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"
#include "interface/api/IDataStreamProvider.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

// One second of samples from raw sensor bytes into data sets, packet by
// packet as the hub's 50 ms data poll hands them over: the sensor decodes
// 2-byte analog counts, calibrates them (factory two-point calibration),
// queues them and its measurement raises NewData per block into a data set.
// The reference, in the same iteration, copies the same raw bytes and appends
// the same finished points to a second data set through a plain provider,
// in the same blocks. "ratio" is path time / reference time.

namespace SamplePathBenchNs {

using Clock = std::chrono::steady_clock;

constexpr int sPollsPerSecond = 20;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A provider that hands over ready points, as a reference.
class PlainProvider : public Drovek::IDataStreamProvider
{
public:
    void Send(ZPointEx<double>* points, int count)
    {
        Drovek::ZNewDataEventArgs args(points, count, nullptr);
        NewData.Fire(*this, args);
    }
};

std::unique_ptr<ZDataSet> NewSet(unsigned int capacity)
{
    auto cache = [capacity]() {
        auto* made = new ZDataCache(false);
        made->SetEpsilon(1e-9);
        made->SetDeleteFileOnDelete(true);
        made->Initialize(capacity);
        return made;
    };
    return std::make_unique<ZDataSet>(ExperimentUID(), 1u, ZData::DataParameter::DataGroup::NoGroup, false,
        ZData::IndependentVariableType::Time, cache(), cache(), nullptr);
}

std::unique_ptr<TalvoSensor> NewSensor(int rate)
{
    QDomDocument document;
    document.setContent(
        QStringLiteral(R"(<Sensor ID="5000" Name="Probe" DefaultRate="%1Hz" MaxRate="100000Hz">
        <Measurement ID="0" Name="Raw" Type="RawAnalog" DataSize="2" Internal="1"/>
        <Measurement ID="1" Name="Potential" Type="FactoryCal" Inputs="0" Params="0,0,10,20" Visible="1"/>
        </Sensor>)")
            .arg(rate));
    QDomElement element = document.documentElement();
    auto sensor = std::make_unique<TalvoSensor>();
    sensor->BuildFromDatasheet(element);
    for (TalvoMeasurement* measurement : sensor->TalvoMeasurements())
        measurement->GetMacro()->SetDataQueueSize(0x4000, true);
    return sensor;
}

void RunSamplePath(benchmark::State& state, int sensorCount, int rate)
{
    QTemporaryDir folder;
    ZModuleInstance::SetExperimentStagingPath(QDir(folder.path()));
    ZModuleInstance::CreateStagingSubDirectories();
    const int perPoll = rate / sPollsPerSecond;
    std::vector<unsigned char> raw(std::size_t(rate) * 2);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<unsigned char>(i * 37u);
    std::vector<unsigned char> copy(raw.size());
    // The finished points the reference appends.
    std::vector<ZPointEx<double>> points(static_cast<std::size_t>(rate));
    for (int k = 0; k < rate; ++k) {
        const int counts = raw[std::size_t(k) * 2] | (raw[std::size_t(k) * 2 + 1] << 8);
        points[std::size_t(k)] = ZPointEx<double>(k / double(rate), counts * 20.0 / 32768.0);
    }

    std::vector<std::unique_ptr<TalvoSensor>> sensors;
    for (int s = 0; s < sensorCount; ++s) {
        sensors.push_back(NewSensor(rate));
        sensors.back()->SetSamplePeriod(1.0 / rate);
    }
    PlainProvider plain;
    double pathTotal = 0;
    double referenceTotal = 0;
    unsigned int stored = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<ZDataSet>> pathSets;
        std::vector<std::unique_ptr<ZDataSet>> referenceSets;
        for (int s = 0; s < sensorCount; ++s) {
            pathSets.push_back(NewSet(unsigned(rate)));
            pathSets.back()->ConnectToProvider(sensors[std::size_t(s)]->FindMeasurement(1));
            sensors[std::size_t(s)]->StartSampling();
            referenceSets.push_back(NewSet(unsigned(rate)));
        }
        const auto start = Clock::now();
        for (int poll = 0; poll < sPollsPerSecond; ++poll)
            for (int s = 0; s < sensorCount; ++s)
                sensors[std::size_t(s)]->ProcessData(
                    raw.data() + std::size_t(poll) * perPoll * 2, perPoll * 2, false);
        const auto pathDone = Clock::now();
        for (int s = 0; s < sensorCount; ++s) {
            referenceSets[std::size_t(s)]->ConnectToProvider(&plain);
            for (int poll = 0; poll < sPollsPerSecond; ++poll) {
                const std::size_t offset = std::size_t(poll) * perPoll;
                std::memcpy(copy.data() + offset * 2, raw.data() + offset * 2, std::size_t(perPoll) * 2);
                plain.Send(points.data() + offset, perPoll);
            }
            referenceSets[std::size_t(s)]->DisconnectFromProvider();
        }
        const auto referenceDone = Clock::now();
        benchmark::DoNotOptimize(copy.data());
        stored = pathSets.front()->GetDataSizeFullAccess();
        if (stored != unsigned(rate) || referenceSets.front()->GetDataSizeFullAccess() != unsigned(rate)) {
            state.SkipWithError("a data set did not receive every sample");
            return;
        }
        pathTotal += Seconds(start, pathDone);
        referenceTotal += Seconds(pathDone, referenceDone);
        state.SetIterationTime(Seconds(start, pathDone));
    }
    state.counters["ratio"] = referenceTotal > 0 ? pathTotal / referenceTotal : 0.0;
    // Share of one core the path takes for one second of data.
    state.counters["core_share"] = state.iterations() > 0 ? pathTotal / double(state.iterations()) : 0.0;
    state.counters["points_per_s"]
        = benchmark::Counter(double(state.iterations()) * rate * sensorCount, benchmark::Counter::kIsRate);
    // What the hardware path holds per channel, whatever the run's length:
    // the measurement queue; the samples themselves live in the data set.
    state.counters["path_bytes_per_channel"] = double(0x4000 * sizeof(ZPointEx<double>));
    state.counters["sample_bytes_per_hour"] = double(rate) * 3600.0 * 2.0;
}

void BM_SamplePath_1x100kHz(benchmark::State& state)
{
    RunSamplePath(state, 1, 100000);
}

void BM_SamplePath_8x10kHz(benchmark::State& state)
{
    RunSamplePath(state, 8, 10000);
}

} // namespace SamplePathBenchNs

BENCHMARK(SamplePathBenchNs::BM_SamplePath_1x100kHz)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SamplePathBenchNs::BM_SamplePath_8x10kHz)->UseManualTime()->Unit(benchmark::kMillisecond);
