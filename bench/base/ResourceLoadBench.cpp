#include "base/application/ZModuleInstance.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <chrono>

namespace ResourceLoadBenchNs {

constexpr int kTextLines = 5000;

// A string file of the size of the real English one, written once per run.
class GeneratedStringFile
{
public:
    GeneratedStringFile()
    {
        QDir(mDir.path()).mkpath(QStringLiteral("Strings"));
        mPath = mDir.path() + QStringLiteral("/Strings/Lorvanta_enu.txt");
        QFile file(mPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return;
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << "// generated interface texts\n";
        for (int i = 0; i < kTextLines; ++i) {
            out << "STR_GENERATED_TEXT_" << i << '\t' << (10000 + i) << '\t' << "Interface text number " << i
                << " with a unit (%1) and a mark~here\n";
        }
    }

    const QString& Path() const { return mPath; }
    QString Root() const { return mDir.path(); }

private:
    QTemporaryDir mDir;
    QString mPath;
};

GeneratedStringFile& StringFile()
{
    static GeneratedStringFile file;
    return file;
}

// The baseline: reading the same lines with QTextStream and nothing else.
int ReadLinesOnly(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    int lines = 0;
    QString line;
    while (stream.readLineInto(&line))
        ++lines;
    return lines;
}

void UseGeneratedFile()
{
    ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    ZModuleInstance::SetResourcePath(QDir(StringFile().Root()));
    ZLocaleSettings::sLocaleSettingsInstance.ForceLanguageCode(QStringLiteral("enu"), 9, 1);
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace ResourceLoadBenchNs

static void BM_StringFileReadLinesBaseline(benchmark::State& state)
{
    const QString path = ResourceLoadBenchNs::StringFile().Path();
    for (auto _ : state)
        benchmark::DoNotOptimize(ResourceLoadBenchNs::ReadLinesOnly(path));
}
BENCHMARK(BM_StringFileReadLinesBaseline)->Unit(benchmark::kMicrosecond);

static void BM_LoadLanguageResources(benchmark::State& state)
{
    ResourceLoadBenchNs::UseGeneratedFile();
    ZResourceManager resources;
    for (auto _ : state)
        benchmark::DoNotOptimize(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    if (resources.StringResourceLength(10000) == 0)
        state.SkipWithError("generated string file was not read");
}
BENCHMARK(BM_LoadLanguageResources)->Unit(benchmark::kMicrosecond);

// Both in one loop, so that the ratio compares runs under the same conditions.
static void BM_LoadLanguageResourcesVsReadLines(benchmark::State& state)
{
    ResourceLoadBenchNs::UseGeneratedFile();
    const QString path = ResourceLoadBenchNs::StringFile().Path();
    ZResourceManager resources;
    double baselineSeconds = 0.0;
    double loadSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ResourceLoadBenchNs::ReadLinesOnly(path));
        baselineSeconds += ResourceLoadBenchNs::SecondsSince(start);

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
        loadSeconds += ResourceLoadBenchNs::SecondsSince(start);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = baselineSeconds / iterations * 1e6;
    state.counters["load_us"] = loadSeconds / iterations * 1e6;
    state.counters["ratio"] = baselineSeconds > 0.0 ? loadSeconds / baselineSeconds : 0.0;
}
BENCHMARK(BM_LoadLanguageResourcesVsReadLines)->Unit(benchmark::kMicrosecond);
