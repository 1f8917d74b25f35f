#include "app/shell/document/LorvantaDocument.h"
#include "base/application/ZModuleInstance.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "datarepository/storage/IDataStorage.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Saving and opening an experiment of 10 recorded runs of 1,000,000 samples
// each (10 million samples, one sensor measurement, 20 storage files)
// through the experiment document, against zipping and unzipping the same
// files with QuaZip at the same compression level in the same run.
// BM_ExperimentFileSaveOpen reports "save_over_zip" and "open_over_unzip"
// (the goal is 1.5 or less) and the milliseconds of each part per
// iteration. Saving includes the section XML, flushing the archive to disk
// and the rename into place; opening includes the checks of every entry,
// parsing main.xml and opening the repository section.

namespace ExperimentFileBenchNs {

constexpr int kRuns = 10;
constexpr int kPoints = 1000000;

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* why)
{
    std::fprintf(stderr, "ExperimentFileBench: %s\n", why);
    std::abort();
}

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The staging files relative to the staging folder.
QStringList StagingFiles()
{
    const QString root = ZModuleInstance::GetExperimentStagingPath().absolutePath();
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    return files;
}

// The reference: QuaZip's plain zipping of the same files, default level.
void ZipPlain(const QString& archive, const QStringList& files)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdCreate))
        Fail("reference archive not created");
    std::vector<char> buffer(65536);
    for (const QString& name : files) {
        QFile source(ZModuleInstance::GetAbsoluteStagingFilePath(name));
        QuaZipFile entry(&zip);
        if (!source.open(QIODevice::ReadOnly) || !entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            Fail("reference entry not written");
        for (qint64 got; (got = source.read(buffer.data(), qint64(buffer.size()))) > 0;)
            entry.write(buffer.data(), got);
        entry.close();
    }
    zip.close();
}

void UnzipPlain(const QString& archive, const QString& folder)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        Fail("reference archive not opened");
    std::vector<char> buffer(65536);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString target = folder + QLatin1Char('/') + zip.getCurrentFileName();
        QDir().mkpath(QFileInfo(target).absolutePath());
        QuaZipFile entry(&zip);
        QFile output(target);
        if (!entry.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
            Fail("reference entry not read");
        for (qint64 got; (got = entry.read(buffer.data(), qint64(buffer.size()))) > 0;)
            output.write(buffer.data(), got);
        entry.close();
    }
}

struct World
{
    QTemporaryDir files;
    LorvantaDocument document;
    ZDataRepository* repository = nullptr;
    ExperimentUID sensorID { QUuid::createUuid() };

    World()
    {
        if (!files.isValid() || document.GetStagingPath().isEmpty())
            Fail("no temporary folder");
        ZDataParameterManager::Start();
        repository = new ZDataRepository();
        repository->Reset();
        document.NewDocument();
        ZSensorMeasurement* sensor = AddSensor();
        const double epsilon = ZData::MaxMeasurementResolution / 10.0;
        for (int run = 1; run <= kRuns; ++run) {
            QVector<ZDataValue> times(kPoints);
            QVector<ZDataValue> values(kPoints);
            const ExperimentUID runID(QUuid::createUuid());
            repository->PrepareNewRunParameters(runID, unsigned(run), QStringLiteral("Run %1").arg(run));
            IDataStorage* independent = ZDataRepository::CreateBufferDataStorage(
                ZData::BufferStorageType::Numeric, kPoints, epsilon, false, false);
            IDataStorage* dependent = ZDataRepository::CreateBufferDataStorage(
                ZData::BufferStorageType::Numeric, kPoints, epsilon, false, false);
            // A sampled signal: regular times, a slowly varying value with
            // noise in its last digits, as sensors deliver.
            for (int i = 0; i < kPoints; ++i) {
                times[i] = ZDataValue(i * 0.001);
                values[i] = ZDataValue(run + 0.5 * ((qint64(i) * 7919) % 1000) * 1e-3 + i * 1e-6);
            }
            if (!independent || !dependent || independent->AddDataRange(times) != ZData::DataError::NoError
                || dependent->AddDataRange(values) != ZData::DataError::NoError)
                Fail("storages could not be filled");
            sensor->AddDataSetToList(new ZDataSet(runID, unsigned(run), ZData::DataParameter::DataGroup::Run,
                false, ZData::IndependentVariableType::Time, independent, dependent, sensor));
        }
    }

    ZSensorMeasurement* AddSensor()
    {
        auto* sensor = new ZSensorMeasurement(sensorID);
        sensor->SetLongName(QStringLiteral("Force"));
        if (!repository->_AddDataSource(sensor))
            Fail("sensor measurement refused");
        return sensor;
    }

    void CheckOpened()
    {
        auto* sensor = dynamic_cast<ZDataMeasurement*>(repository->FindDataSource(sensorID));
        QList<ExperimentUID> sets;
        if (sensor)
            sensor->GetDataSetIDList(sets, ZData::DataSetFilter::All);
        if (sets.size() != kRuns)
            Fail("open lost runs");
        ZDataSet* set = sensor->GetDataSet(sets.last());
        if (!set || set->GetDataSizeFullAccess() != unsigned(kPoints))
            Fail("open lost samples");
    }
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

void BM_ExperimentFileSaveOpen(benchmark::State& state)
{
    World& world = TheWorld();
    const QString path = world.files.filePath(QStringLiteral("Run.lvw"));
    const QString reference = world.files.filePath(QStringLiteral("reference.zip"));
    const QString unpacked = world.files.filePath(QStringLiteral("unpacked"));
    double save = 0, open = 0, zip = 0, unzip = 0;
    for (auto _ : state) {
        world.document.SetPathName(path);
        auto start = Clock::now();
        world.document.Save();
        save += Since(start);

        const QStringList files = StagingFiles();
        start = Clock::now();
        ZipPlain(reference, files);
        zip += Since(start);
        start = Clock::now();
        UnzipPlain(reference, unpacked);
        unzip += Since(start);
        QDir(unpacked).removeRecursively();
        QFile::remove(reference);

        world.repository->Reset();
        world.document.NewDocument();
        world.AddSensor();
        start = Clock::now();
        if (!world.document.Open(path, false, 0))
            Fail("experiment not opened");
        open += Since(start);
        world.CheckOpened();
    }
    const double n = double(state.iterations());
    state.counters["save_ms"] = save / n;
    state.counters["zip_ms"] = zip / n;
    state.counters["open_ms"] = open / n;
    state.counters["unzip_ms"] = unzip / n;
    state.counters["save_over_zip"] = zip > 0 ? save / zip : 0;
    state.counters["open_over_unzip"] = unzip > 0 ? open / unzip : 0;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_ExperimentFileSaveOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace ExperimentFileBenchNs
