// The program and the application object in processes of their own, with
// HOME and the XDG folders in a temporary folder.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LorvantaAppProcessTestNs {

struct Run
{
    int exitCode = -1;
    QString output;
};

// Runs the program with HOME, the XDG folders and the temporary folder in
// home.
Run RunProgramIn(
    const QTemporaryDir& home, const QString& program, const QStringList& arguments, bool withDisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (withDisplay)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

Run RunProgram(const QString& program, const QStringList& arguments, bool withDisplay)
{
    QTemporaryDir home;
    return RunProgramIn(home, program, arguments, withDisplay);
}

} // namespace LorvantaAppProcessTestNs

TEST(LorvantaAppProcess, StartsAndQuitsTwiceInOneProcess)
{
    const auto run = LorvantaAppProcessTestNs::RunProgram(
        QStringLiteral(LORVANTA_SHELL_PROBE), { QStringLiteral("start-quit") }, true);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("round 1 ok"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("round 2 ok"))) << run.output.toStdString();
}

TEST(LorvantaAppProcess, HelpAndVersionAnswerWithoutDisplay)
{
    const auto help
        = LorvantaAppProcessTestNs::RunProgram(QStringLiteral(LORVANTA_PROGRAM), { "--help" }, false);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains(QStringLiteral("Lorvanta Command Line Arguments:")))
        << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("RunMode")));

    const auto version
        = LorvantaAppProcessTestNs::RunProgram(QStringLiteral(LORVANTA_PROGRAM), { "-v" }, false);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.contains(QRegularExpression(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"))))
        << version.output.toStdString();
}

TEST(LorvantaAppProcess, InstallRunEndsByItself)
{
    const auto run
        = LorvantaAppProcessTestNs::RunProgram(QStringLiteral(LORVANTA_PROGRAM), { "--install" }, true);
    EXPECT_EQ(run.exitCode, 0);
}

// Start the program, connect a scripted sensor, record a run through the
// engine, save, close, reopen and compare every sample, the run list, the
// sampling rate and the saved sections; then a damaged file is refused with
// one message and leaves a new, untitled experiment (the probe's checks).
TEST(LorvantaAppProcess, RecordedExperimentSurvivesSaveCloseAndReopen)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString files = home.filePath(QStringLiteral("experiments"));
    ASSERT_TRUE(QDir().mkpath(files));
    const auto run = LorvantaAppProcessTestNs::RunProgramIn(
        home, QStringLiteral(LORVANTA_DOCUMENT_PROBE), { files }, true);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("roundtrip ok"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("FAILED: "))) << run.output.toStdString();
}
