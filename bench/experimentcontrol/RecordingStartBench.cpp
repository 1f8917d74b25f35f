#include "hub/HubTestScope.h"

#include "base/application/ZStagingFolder.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "datarepository/storage/ZDataCache.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"
#include "interface/api/IDataStreamProvider.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QCoreApplication>
#include <QDomDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

// From the Record press to the first sample in the run: the engine copies
// the settings, sets every sensor's period, creates the run, the repository
// opens one data set per measurement and the hub starts its devices; then
// each scripted device delivers its first sample on the next data poll and
// the sample goes through the sensor into its data set. 1, 4 and 8 sensors,
// each on its own device. Stopping and deleting the run lie outside the
// timing.
//
// The reference, in the same iteration, does the least a first sample needs
// without the engine, the hub or the repository's run: one new data set per
// sensor that takes the finished point from a plain provider. "ratio" is
// record-press time / reference time.

namespace RecordingStartBenchNs {

using Clock = std::chrono::steady_clock;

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

const char* const sProbe = R"(
<Sensor ID="5000" Name="Probe" DefaultRate="20Hz" MaxRate="100000Hz" Model="TP-1">
  <Measurement ID="0" Name="Raw" Type="RawAnalog" DataSize="2" Internal="1"/>
  <Measurement ID="1" Name="Potential" Type="FactoryCal" Inputs="0" Params="0,0,10,20" Visible="1"/>
</Sensor>)";

TalvoSensor* BuildProbe()
{
    QDomDocument document;
    document.setContent(QString::fromLatin1(sProbe));
    QDomElement element = document.documentElement();
    auto* sensor = new TalvoSensor();
    sensor->BuildFromDatasheet(element);
    return sensor;
}

class PlainProvider : public Drovek::IDataStreamProvider
{
public:
    void Send(ZPointEx<double>* points, int count)
    {
        Drovek::ZNewDataEventArgs args(points, count, nullptr);
        NewData.Fire(*this, args);
    }
};

std::unique_ptr<ZDataSet> NewSet()
{
    auto cache = []() {
        auto* made = new ZDataCache(false);
        made->SetEpsilon(1e-9);
        made->SetDeleteFileOnDelete(true);
        made->Initialize(64);
        return made;
    };
    return std::make_unique<ZDataSet>(ExperimentUID(), 1u, ZData::DataParameter::DataGroup::NoGroup, false,
        ZData::IndependentVariableType::Time, cache(), cache(), nullptr);
}

struct Probe
{
    TalvoSensor* sensor = nullptr;
    ZSensorMeasurement* source = nullptr;
    ScriptedInterface* device = nullptr;
    std::vector<unsigned char> pending;
};

void RunRecordPress(benchmark::State& state, int sensorCount)
{
    static std::unique_ptr<QCoreApplication> application(EnsureApplication());
    ZStagingFolder staging;
    if (!staging.IsValid()) {
        state.SkipWithError("no staging folder");
        return;
    }
    staging.Reset();
    double pathTotal = 0.0;
    double referenceTotal = 0.0;
    {
        HubTestScope scope;
        TalvoHardware& hub = scope.Hub();
        ZDataParameterManager::Start();
        ZData::StartRepository();
        ZExperimentControl* engine = ZExperimentControl::Instance();
        engine->Startup();

        std::vector<Probe> probes(static_cast<std::size_t>(sensorCount));
        for (int i = 0; i < sensorCount; ++i) {
            Probe& probe = probes[std::size_t(i)];
            probe.device = scope.AddScripted(13, QStringLiteral("probe port %1").arg(i));
            probe.sensor = BuildProbe();
            probe.device->PlaceSensor(probe.sensor);
            probe.sensor->SendSensorAndMeasurementAddedEvents();
            probe.source
                = dynamic_cast<ZSensorMeasurement*>(ZDataRepository::Instance()->GetSensorMeasurement(
                    probe.sensor->FindMeasurement(1)->GetEUID()));
            probe.device->mOnPollForData = [&probe]() {
                probe.sensor->ProcessData(probe.pending.data(), int(probe.pending.size()), false);
                probe.pending.clear();
            };
        }
        engine->CreateSettings(1, false);
        engine->SetCurrentSettings(1);
        engine->CurrentSettings()->SetCommonSamplingRate(SamplingRate(10.0, ZData::UnitType::Hertz));

        PlainProvider plain;
        ZPointEx<double> point(0.0, 1.25);
        for (auto _ : state) {
            const auto start = Clock::now();
            Namespaces::ZNumberedObjectID run;
            if (!engine->StartRecording(run)) {
                state.SkipWithError("the recording did not start");
                break;
            }
            for (Probe& probe : probes) {
                probe.sensor->StartSampling();
                probe.pending = { 0x20, 0x03 };
            }
            scope.Advance(100);
            hub.PollForData();
            const auto pathDone = Clock::now();

            std::vector<std::unique_ptr<ZDataSet>> sets;
            for (int i = 0; i < sensorCount; ++i) {
                sets.push_back(NewSet());
                sets.back()->ConnectToProvider(&plain);
                plain.Send(&point, 1);
                sets.back()->DisconnectFromProvider();
            }
            const auto referenceDone = Clock::now();

            const ExperimentUID runID
                = ZDataParameterManager::Instance()->GetUniqueRunGroupID(run.GetValue());
            for (const Probe& probe : probes) {
                ZDataSet* set = probe.source != nullptr ? probe.source->GetDataSet(runID) : nullptr;
                if (set == nullptr || set->GetDataSizeFullAccess() < 1) {
                    state.SkipWithError("a sensor's first sample did not reach its run");
                    break;
                }
            }
            engine->StopActivity();
            engine->DeleteRun(run, false, ZData::DeleteRunReason::UserDeletedRun, ExperimentUID::Null);
            pathTotal += Seconds(start, pathDone);
            referenceTotal += Seconds(pathDone, referenceDone);
            state.SetIterationTime(Seconds(start, pathDone));
        }
        for (Probe& probe : probes) {
            probe.device->mOnPollForData = nullptr;
            probe.sensor->RemoveAllMeasurements(false);
        }
        engine->Shutdown();
        ZData::StopRepository();
        ZDataParameterManager::Stop();
        Namespaces::ZNumberedObjectID::Reset();
    }
    const double iterations = double(state.iterations());
    state.counters["ratio"] = referenceTotal > 0.0 ? pathTotal / referenceTotal : 0.0;
    state.counters["record_press_us"] = iterations > 0 ? pathTotal * 1e6 / iterations : 0.0;
    state.counters["reference_us"] = iterations > 0 ? referenceTotal * 1e6 / iterations : 0.0;
}

void BM_RecordPressToFirstSample_1Sensor(benchmark::State& state)
{
    RunRecordPress(state, 1);
}

void BM_RecordPressToFirstSample_4Sensors(benchmark::State& state)
{
    RunRecordPress(state, 4);
}

void BM_RecordPressToFirstSample_8Sensors(benchmark::State& state)
{
    RunRecordPress(state, 8);
}

} // namespace RecordingStartBenchNs

BENCHMARK(RecordingStartBenchNs::BM_RecordPressToFirstSample_1Sensor)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordingStartBenchNs::BM_RecordPressToFirstSample_4Sensors)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordingStartBenchNs::BM_RecordPressToFirstSample_8Sensors)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
