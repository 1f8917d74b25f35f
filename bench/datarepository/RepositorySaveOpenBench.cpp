#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "datarepository/storage/IDataStorage.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Saving and opening the repository section of an experiment that holds 10
// recorded runs of 1,000,000 points each (one sensor measurement, its values
// in 20 storage files of the staging folder), against copying those storage
// files, which is what saving the experiment costs at the least.
// BM_SaveSection: the repository writes its section into a new document,
// which is then written out as text. BM_OpenSection: the new-experiment
// reset and the sensor measurement the hardware section brings back (not
// timed), then the text is parsed and the section opened, and the last value
// of every run is read. BM_CopyStorageFiles: the baseline.
// BM_SaveOpenRatio times one save, one open and one copy in each iteration
// and reports "copy_over_save" and "copy_over_open".

namespace RepositorySaveOpenBenchNs {

constexpr int kRuns = 10;
constexpr int kPoints = 1000000;

using Clock = std::chrono::steady_clock;

QDomDocument SaveSectionDocument(ZDataRepository& repository)
{
    QDomDocument document;
    QDomElement section = document.createElement(QStringLiteral("DataRepository"));
    document.appendChild(section);
    repository.Save(section);
    return document;
}

// Built once for the whole run; lives until the process ends.
struct SaveOpenWorld
{
    QTemporaryDir staging;
    QTemporaryDir copies;
    ZDataRepository* repository = nullptr;
    ExperimentUID sensorID;
    QByteArray savedText;
    QStringList storageFiles;

    SaveOpenWorld()
    {
        if (!staging.isValid() || !copies.isValid())
            Fail("no temporary folder");
        ZModuleInstance::SetExperimentStagingPath(QDir(staging.path()));
        ZModuleInstance::CreateStagingSubDirectories();
        // The files stay when their storages go: opening finds them again.
        ZModuleInstance::SetModuleRequiresHardReset(false);
        ZDataParameterManager::Start();
        repository = new ZDataRepository();
        repository->Reset();

        sensorID = ExperimentUID(QUuid::createUuid());
        ZDataMeasurement* sensor = AddSensorMeasurement();
        const double epsilon = ZData::MaxMeasurementResolution / 10.0;
        for (int run = 1; run <= kRuns; ++run) {
            const ExperimentUID runID(QUuid::createUuid());
            repository->PrepareNewRunParameters(runID, unsigned(run), QStringLiteral("Run %1").arg(run));
            IDataStorage* independent = ZDataRepository::CreateBufferDataStorage(
                ZData::BufferStorageType::Numeric, kPoints, epsilon, false, false);
            IDataStorage* dependent = ZDataRepository::CreateBufferDataStorage(
                ZData::BufferStorageType::Numeric, kPoints, epsilon, false, false);
            QVector<ZDataValue> times(kPoints);
            QVector<ZDataValue> values(kPoints);
            for (int i = 0; i < kPoints; ++i) {
                times[i] = ZDataValue(i * 0.001);
                values[i] = ZDataValue(run + i * 1e-6);
            }
            if (!independent || !dependent || independent->AddDataRange(times) != ZData::DataError::NoError
                || dependent->AddDataRange(values) != ZData::DataError::NoError)
                Fail("storages could not be filled");
            sensor->AddDataSetToList(new ZDataSet(runID, unsigned(run), ZData::DataParameter::DataGroup::Run,
                false, ZData::IndependentVariableType::Time, independent, dependent, sensor));
        }
        savedText = SaveSectionDocument(*repository).toByteArray();
        const QDir data(staging.path() + QStringLiteral("/")
            + ZModuleInstance::GetStagingSubDirectoryName(ZModuleInstance::StagingData));
        for (const QString& name : data.entryList(QDir::Files))
            storageFiles << data.filePath(name);
        if (storageFiles.size() < 2 * kRuns)
            Fail("fewer storage files than storages");
    }

    [[noreturn]] static void Fail(const char* why)
    {
        std::fprintf(stderr, "RepositorySaveOpenBench: %s\n", why);
        std::abort();
    }

    void Save() { benchmark::DoNotOptimize(SaveSectionDocument(*repository).toByteArray()); }

    // What the hardware section gives the repository before it opens.
    ZDataMeasurement* AddSensorMeasurement()
    {
        auto* sensor = new ZSensorMeasurement(sensorID);
        sensor->SetLongName(QStringLiteral("Force"));
        if (!repository->_AddDataSource(sensor))
            Fail("sensor measurement refused");
        return sensor;
    }

    void ResetRepository()
    {
        repository->Reset();
        AddSensorMeasurement();
    }

    // Opens the saved text and reads the last value of every run.
    void Open()
    {
        QDomDocument document;
        if (!document.setContent(savedText))
            Fail("saved text does not parse");
        QDomElement section = document.documentElement();
        repository->Open(section);
        auto* sensor = dynamic_cast<ZDataMeasurement*>(repository->FindDataSource(sensorID));
        if (!sensor || !repository->GetOpenProblems().isEmpty())
            Fail("open lost the sensor measurement");
        double sum = 0.0;
        QList<ExperimentUID> sets;
        sensor->GetDataSetIDList(sets, ZData::DataSetFilter::All);
        for (const ExperimentUID& id : qAsConst(sets)) {
            ZDataSet* set = sensor->GetDataSet(id);
            ZDataValue value;
            if (set && set->GetDataSizeFullAccess() == unsigned(kPoints))
                set->GetDataAtIndexFullAccess(kPoints - 1, value);
            sum += value.GetNumber();
        }
        if (sets.size() != kRuns)
            Fail("open lost runs");
        benchmark::DoNotOptimize(sum);
    }

    void Copy()
    {
        for (const QString& path : qAsConst(storageFiles)) {
            const QString target = copies.filePath(QFileInfo(path).fileName());
            if (!QFile::copy(path, target))
                Fail("copy failed");
        }
    }

    void RemoveCopies()
    {
        for (const QString& path : qAsConst(storageFiles))
            QFile::remove(copies.filePath(QFileInfo(path).fileName()));
    }
};

SaveOpenWorld& World()
{
    static SaveOpenWorld* world = new SaveOpenWorld();
    return *world;
}

void BM_SaveSection(benchmark::State& state)
{
    SaveOpenWorld& world = World();
    for (auto _ : state)
        world.Save();
}
BENCHMARK(BM_SaveSection)->Unit(benchmark::kMillisecond);

void BM_OpenSection(benchmark::State& state)
{
    SaveOpenWorld& world = World();
    for (auto _ : state) {
        state.PauseTiming();
        world.ResetRepository();
        state.ResumeTiming();
        world.Open();
    }
}
BENCHMARK(BM_OpenSection)->Unit(benchmark::kMillisecond);

void BM_CopyStorageFiles(benchmark::State& state)
{
    SaveOpenWorld& world = World();
    for (auto _ : state) {
        world.Copy();
        state.PauseTiming();
        world.RemoveCopies();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyStorageFiles)->Unit(benchmark::kMillisecond);

void BM_SaveOpenRatio(benchmark::State& state)
{
    SaveOpenWorld& world = World();
    double save = 0.0;
    double open = 0.0;
    double copy = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        world.Save();
        save += std::chrono::duration<double>(Clock::now() - start).count();
        world.ResetRepository();
        start = Clock::now();
        world.Open();
        open += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        world.Copy();
        copy += std::chrono::duration<double>(Clock::now() - start).count();
        world.RemoveCopies();
    }
    state.counters["copy_over_save"] = save > 0.0 ? copy / save : 0.0;
    state.counters["copy_over_open"] = open > 0.0 ? copy / open : 0.0;
}
BENCHMARK(BM_SaveOpenRatio)->Unit(benchmark::kMillisecond);

} // namespace RepositorySaveOpenBenchNs
