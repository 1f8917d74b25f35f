// Time from process start to a shown main window: the application (all
// services up, the first experiment created) against a bare QApplication
// showing an empty QMainWindow, both in child processes of the same run.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace StartupBenchNs {

// Seconds from starting the probe to its "shown" line; negative on failure.
double TimeToShown(const char* mode, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("TMPDIR"), home);
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(LORVANTA_SHELL_PROBE), { QString::fromLatin1(mode) });
    double seconds = -1.0;
    while (process.waitForReadyRead(30000)) {
        if (process.readAllStandardOutput().contains("shown")) {
            seconds = timer.nsecsElapsed() * 1e-9;
            break;
        }
    }
    process.waitForFinished(30000);
    return seconds;
}

void BM_StartupToShownWindow(benchmark::State& state)
{
    QTemporaryDir home;
    double bareTotal = 0;
    double appTotal = 0;
    for (auto _ : state) {
        const double bare = TimeToShown("bare", home.path());
        const double app = TimeToShown("lorvanta", home.path());
        if (bare < 0 || app < 0) {
            state.SkipWithError("the probe did not show its window");
            return;
        }
        bareTotal += bare;
        appTotal += app;
        state.SetIterationTime(app);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = 1000 * bareTotal / n;
    state.counters["lorvanta_ms"] = 1000 * appTotal / n;
    state.counters["ratio"] = appTotal / bareTotal;
}
BENCHMARK(BM_StartupToShownWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace StartupBenchNs
