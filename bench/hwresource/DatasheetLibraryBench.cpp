#include "base/application/ZModuleInstance.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/DatasheetManagerTestAccess.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <random>
#include <vector>

// The datasheet library at start-up and in use, on a generated library of
// 1,000 sensors with 5 measurements each, 40 unit groups and 20 sensor
// groups, with its English strings file.
// BM_LoadLibrary loads it into an empty manager as start-up does (parse,
// checks of the entries, indexes, unit table, strings, summary);
// BM_ParseOnly parses the same file with QDomDocument alone. Freeing a
// document is timed in neither. BM_LoadRatio times both in one iteration
// and reports "load_over_parse".
// BM_LookupBySensorID runs 100,000 lookups of sensor datasheets by ID
// (GetDatasheet); BM_QHashProbe the same 100,000 probes of a bare
// QHash<int, QDomElement>. BM_LookupRatio times both and reports
// "lookup_over_qhash", and "find_over_qhash" for FindSummaryItem, the same
// lookup without handing out the element.

namespace DatasheetLibraryBenchNs {

constexpr int kSensors = 1000;
constexpr int kMeasurements = 5;
constexpr int kLookups = 100000;

using Clock = std::chrono::steady_clock;

QByteArray GenerateLibrary()
{
    QByteArray xml = "<!DOCTYPE Datasheets>\n<Datasheets>\n <Sensors>\n";
    for (int s = 0; s < kSensors; ++s) {
        xml += QStringLiteral(
            "  <Sensor ID=\"%1\" Tag=\"Sensor%1\" Version=\"1.%2\" NumInputs=\"%3\" IconID=\"%4\" "
            "DefaultRate=\"10Hz\" MaxRate=\"1000Hz\" MinRate=\"3600s\">\n")
                   .arg(10000 + s)
                   .arg(s % 100, 2, 10, QLatin1Char('0'))
                   .arg(1 + s % 2)
                   .arg(s % 50)
                   .toUtf8();
        for (int m = 0; m < kMeasurements; ++m)
            xml += QStringLiteral("   <Measurement ID=\"%1\" NameTag=\"Meas%1\" UnitType=\"u%2_%3\" "
                                  "MeasType=\"Generic%2\" Type=\"LinearConv\" Inputs=\"0\" Params=\"0.01,0\" "
                                  "DataSize=\"2\" Visible=\"1\"/>\n")
                       .arg(m)
                       .arg((s + m) % 40)
                       .arg(m)
                       .toUtf8();
        xml += "  </Sensor>\n";
    }
    xml += " </Sensors>\n <Units>\n";
    for (int g = 0; g < 40; ++g) {
        xml += QStringLiteral("  <UnitGroup ID=\"%1\" Tag=\"Group%1\" Default=\"u%1_0\">\n").arg(g).toUtf8();
        for (int u = 0; u < 6; ++u)
            xml += QStringLiteral("   <Unit ID=\"%1\" Tag=\"u%2_%1\" Scale=\"%3\" Offset=\"0\"/>\n")
                       .arg(u)
                       .arg(g)
                       .arg(u + 1)
                       .toUtf8();
        xml += "  </UnitGroup>\n";
    }
    xml += " </Units>\n <GenericMeasurements>\n";
    for (int g = 0; g < 40; ++g)
        xml += QStringLiteral("  <Measurement ID=\"%1\" Tag=\"Generic%1\" UnitGroup=\"Group%1\"/>\n")
                   .arg(g)
                   .toUtf8();
    xml += " </GenericMeasurements>\n <SensorGroups>\n";
    for (int g = 1; g <= 20; ++g)
        xml += QStringLiteral("  <Group ID=\"%1\" SensorIDs=\"%2-%3\"/>\n")
                   .arg(g)
                   .arg(10000 + g * 40)
                   .arg(10000 + g * 40 + 199)
                   .toUtf8();
    xml += " </SensorGroups>\n</Datasheets>\n";
    return xml;
}

QByteArray GenerateStrings()
{
    QByteArray text = "[SensorStrings]\n";
    for (int s = 0; s < kSensors; ++s)
        text += QStringLiteral("Sensor%1=Sensor number %1\n").arg(10000 + s).toUtf8();
    text += "[MeasurementStrings]\n";
    for (int m = 0; m < kMeasurements; ++m)
        text += QStringLiteral("Meas%1=Measurement %1\n").arg(m).toUtf8();
    text += "[UnitStrings]\n";
    for (int g = 0; g < 40; ++g)
        for (int u = 0; u < 6; ++u)
            text += QStringLiteral("u%1_%2=unit %1.%2\n").arg(g).arg(u).toUtf8();
    return text;
}

// The generated library in a temporary common resource folder, for the
// whole run.
struct LibraryWorld
{
    QTemporaryDir folder;
    QString libraryPath;
    std::vector<int> probes;
    QHash<int, QDomElement> reference;

    LibraryWorld()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lorvanta.*=false"));
        QDir(folder.path()).mkpath(QStringLiteral("Sensors"));
        libraryPath = folder.path() + QStringLiteral("/Sensors/datasheets.xml");
        QFile library(libraryPath);
        library.open(QIODevice::WriteOnly);
        library.write(GenerateLibrary());
        library.close();
        QFile strings(folder.path() + QStringLiteral("/Sensors/DatasheetStrings_enu.txt"));
        strings.open(QIODevice::WriteOnly);
        strings.write(GenerateStrings());
        strings.close();
        ZModuleInstance::SetCommonResourcePath(folder.path());

        std::mt19937 random(20261217);
        std::uniform_int_distribution<int> pick(10000, 10000 + kSensors - 1);
        for (int i = 0; i < kLookups; ++i)
            probes.push_back(pick(random));
    }

    // Forgets the loaded library; start-up has nothing to forget, so the
    // load benchmarks keep this out of their timing.
    static void Forget()
    {
        DatasheetManagerTestAccess::Reset();
        TidyHeap();
    }

    // Consolidates what a freed document left in the allocator, so that the
    // next timed allocation does not pay for it.
    static void TidyHeap() { malloc_trim(0); }

    // Loads the library into an empty manager, as start-up does.
    static void Load() { DatasheetManager::instance()->SummarizeSensors(); }

    // The bare-QHash baseline: sensor ID to its library element.
    void BuildReference()
    {
        reference.clear();
        for (const DatasheetSummaryItem& item : DatasheetManager::instance()->GetSummaryItems())
            reference.insert(item.mID, item.mElement);
    }

    // Parses into an empty document; the caller frees it outside the timing,
    // as the load's previous library is freed outside its timing.
    int ParseInto(QDomDocument& document) const
    {
        QFile file(libraryPath);
        file.open(QIODevice::ReadOnly);
        document.setContent(&file);
        return document.documentElement().childNodes().count();
    }
};

LibraryWorld& World()
{
    static LibraryWorld* world = new LibraryWorld();
    return *world;
}

void BM_LoadLibrary(benchmark::State& state)
{
    LibraryWorld& world = World();
    for (auto _ : state) {
        state.PauseTiming();
        world.Forget();
        state.ResumeTiming();
        world.Load();
        benchmark::DoNotOptimize(DatasheetManager::instance()->GetSummaryItems().size());
    }
}

void BM_ParseOnly(benchmark::State& state)
{
    LibraryWorld& world = World();
    for (auto _ : state) {
        state.PauseTiming();
        QDomDocument document;
        state.ResumeTiming();
        benchmark::DoNotOptimize(world.ParseInto(document));
        state.PauseTiming();
        document.clear();
        LibraryWorld::TidyHeap();
        state.ResumeTiming();
    }
}

void BM_LoadRatio(benchmark::State& state)
{
    LibraryWorld& world = World();
    double load = 0;
    double parse = 0;
    for (auto _ : state) {
        world.Forget();
        QDomDocument document;
        LibraryWorld::TidyHeap();
        const auto t0 = Clock::now();
        world.Load();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(world.ParseInto(document));
        const auto t2 = Clock::now();
        load += std::chrono::duration<double>(t1 - t0).count();
        parse += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["load_ms"] = 1000.0 * load / state.iterations();
    state.counters["parse_ms"] = 1000.0 * parse / state.iterations();
    state.counters["load_over_parse"] = load / parse;
}

int LookUpAll(const LibraryWorld& world)
{
    DatasheetManager* manager = DatasheetManager::instance();
    QDomElement element;
    int found = 0;
    for (int id : world.probes)
        found += manager->GetDatasheet(id, element) ? 1 : 0;
    return found;
}

// The summary item alone, without handing out the element.
int FindAll(const LibraryWorld& world)
{
    DatasheetManager* manager = DatasheetManager::instance();
    int found = 0;
    for (int id : world.probes)
        found += manager->FindSummaryItem(id) != nullptr ? 1 : 0;
    return found;
}

int ProbeAll(const LibraryWorld& world)
{
    int found = 0;
    for (int id : world.probes) {
        const auto it = world.reference.constFind(id);
        found += it != world.reference.constEnd() ? 1 : 0;
        if (it != world.reference.constEnd())
            benchmark::DoNotOptimize(*it);
    }
    return found;
}

void BM_LookupBySensorID(benchmark::State& state)
{
    LibraryWorld& world = World();
    world.Load();
    for (auto _ : state)
        benchmark::DoNotOptimize(LookUpAll(world));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_QHashProbe(benchmark::State& state)
{
    LibraryWorld& world = World();
    world.Load();
    world.BuildReference();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProbeAll(world));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_LookupRatio(benchmark::State& state)
{
    LibraryWorld& world = World();
    world.Load();
    world.BuildReference();
    double library = 0;
    double find = 0;
    double hash = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(LookUpAll(world));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(FindAll(world));
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(ProbeAll(world));
        const auto t3 = Clock::now();
        library += std::chrono::duration<double>(t1 - t0).count();
        find += std::chrono::duration<double>(t2 - t1).count();
        hash += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["lookups_ms"] = 1000.0 * library / state.iterations();
    state.counters["qhash_ms"] = 1000.0 * hash / state.iterations();
    state.counters["lookup_over_qhash"] = library / hash;
    state.counters["find_over_qhash"] = find / hash;
}

BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupBySensorID)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QHashProbe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupRatio)->Unit(benchmark::kMillisecond);

} // namespace DatasheetLibraryBenchNs
