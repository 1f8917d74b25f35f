// The log handler and the standard-error redirection are process-wide, so
// every case runs the logging in a child process (this test binary again, in
// child mode) and reads the log file back afterwards.

#include "base/log/ZMessageOutput.h"
#include "base/timers/ZSystemUtility.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <sys/stat.h>

namespace LogTestNs {

const char* const kScenarioVariable = "LORVANTA_LOG_TEST_SCENARIO";
const char* const kAppName = "LogTestApp";
const int kThreadLines = 300;

QString ThreadMessage(char name, int index)
{
    return QStringLiteral("thread %1 line %2 ").arg(QLatin1Char(name)).arg(index)
        + QString(1500, QLatin1Char(name));
}

// A message of the given length: filler characters and a distinct last one.
QString SizedMessage(int length, QChar filler, QChar last)
{
    return QString(length - 1, filler) + last;
}

std::atomic<quint64> gFakeWallClockMicroseconds { 0 };
quint64 FakeWallClock()
{
    return gFakeWallClockMicroseconds.load();
}

// ---- child side ------------------------------------------------------------

void LogEveryKindAndEdge()
{
    qDebug().noquote() << "debug line";
    qInfo().noquote() << "info line";
    qWarning().noquote() << "warning line";
    qCritical().noquote() << "critical line";
    ZMessageOutput::output(
        static_cast<QtMsgType>(99), QMessageLogContext(), QStringLiteral("unknown type line"));

    qDebug().noquote() << SizedMessage(8169, QLatin1Char('a'), QLatin1Char('A'));
    qDebug().noquote() << SizedMessage(8170, QLatin1Char('b'), QLatin1Char('B'));
    qDebug().noquote() << SizedMessage(20000, QLatin1Char('c'), QLatin1Char('C'));
    qDebug().noquote() << QStringLiteral("%1 and %2 stay as written");

    qDebug().noquote() << QString::fromUtf8("temperature 25 \xC2\xB0"
                                            "C, period 3 \xC2\xB5s");
    std::fprintf(stderr, "a library writes to stderr\n");

    std::atomic<int> ready { 0 };
    auto logLines = [&ready](char name) {
        ++ready;
        while (ready.load() < 2) { }
        for (int i = 0; i < kThreadLines; ++i)
            qDebug().noquote() << ThreadMessage(name, i);
    };
    std::thread first(logLines, 'x');
    std::thread second(logLines, 'y');
    first.join();
    second.join();

    // Wall clock of 123,042.317 s, then the last millisecond before and the
    // first after the seconds part wraps.
    ZSystemUtility::SetWallClockSource(&FakeWallClock);
    const quint64 times[] = { 123042317ull * 1000, 123999999ull * 1000, 124000000ull * 1000 };
    for (quint64 t : times) {
        gFakeWallClockMicroseconds = t;
        qDebug().noquote() << QStringLiteral("clock %1").arg(t / 1000);
    }
    ZSystemUtility::SetWallClockSource(nullptr);

    ZMessageOutput::exit();
    qDebug().noquote() << "after exit";
}

} // namespace LogTestNs

// Not a test of its own: the child-mode entry, run only by the cases below.
TEST(LogTestChild, DISABLED_RunScenario)
{
    using namespace LogTestNs;
    const QByteArray scenario = qgetenv(kScenarioVariable);
    ASSERT_FALSE(scenario.isEmpty());

    ZMessageOutput::initialize(QString::fromLatin1(kAppName));
    if (scenario == "lines") {
        LogEveryKindAndEdge();
    } else if (scenario == "second") {
        qDebug().noquote() << "second run";
    } else if (scenario == "fatal") {
        qDebug().noquote() << "before fatal";
        qFatal("fatal end");
    } else {
        FAIL() << "unknown scenario " << scenario.constData();
    }
}

namespace LogTestNs {

// ---- parent side -----------------------------------------------------------

struct ChildResult
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray output;
};

ChildResult RunChild(const char* scenario)
{
    // The child keeps this process's private home; its own temporary folder
    // lives inside it, so nothing is left behind when the child aborts.
    const QString childTemp = QDir::homePath() + QStringLiteral("/child-tmp");
    QDir().mkpath(childTemp);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kScenarioVariable), QString::fromLatin1(scenario));
    environment.insert(QStringLiteral("LORVANTA_TEST_KEEP_HOME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TMPDIR"), childTemp);

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=LogTestChild.DISABLED_RunScenario"),
            QStringLiteral("--gtest_also_run_disabled_tests") });
    ChildResult result;
    result.finished = child.waitForFinished(90000);
    result.status = child.exitStatus();
    result.exitCode = child.exitCode();
    result.output = child.readAll();
    return result;
}

QString ExpectedLogPath()
{
    const QString app = QString::fromLatin1(kAppName);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Talvo/")
        + app + QLatin1Char('/') + app + QStringLiteral(".Log");
}

QByteArray ReadLog()
{
    QFile file(ExpectedLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList LogLines()
{
    QStringList lines = QString::fromUtf8(ReadLog()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct LogLine
{
    QString seconds;
    QString milliseconds;
    QString thread;
    QString type;
    QString message;
};

// Splits a handler line into its parts; false for any other line.
bool ParseLine(const QString& line, LogLine& parsed)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{3})\\.(\\d{3}) (\\d{4}) (Debug|Warning|Critical|Fatal|Info): (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return false;
    parsed
        = { match.captured(1), match.captured(2), match.captured(3), match.captured(4), match.captured(5) };
    return true;
}

QList<LogLine> ParsedLines(const QStringList& lines)
{
    QList<LogLine> parsed;
    for (const QString& line : lines) {
        LogLine entry;
        if (ParseLine(line, entry))
            parsed.append(entry);
    }
    return parsed;
}

class LogTest : public ::testing::Test
{
protected:
    void RunLinesChild()
    {
        const ChildResult child = RunChild("lines");
        ASSERT_TRUE(child.finished) << child.output.constData();
        ASSERT_EQ(child.status, QProcess::NormalExit) << child.output.constData();
        ASSERT_EQ(child.exitCode, 0) << child.output.constData();
        mLines = LogLines();
        ASSERT_FALSE(mLines.isEmpty());
    }

    QStringList mLines;
};

} // namespace LogTestNs

using LogTestNs::LogTest;

TEST_F(LogTest, EachTypeGivesOneLineInItsFormat)
{
    ASSERT_NO_FATAL_FAILURE(RunLinesChild());
    // Only the info line has two blanks after its colon.
    const QRegularExpression prefix(QStringLiteral("^\\d{3}\\.\\d{3} \\d{4} "));
    const struct
    {
        const char* tail;
    } cases[] = { { "Debug: debug line" }, { "Info:  info line" }, { "Warning: warning line" },
        { "Critical: critical line" }, { "Debug: %1 and %2 stay as written" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        int count = 0;
        for (const QString& line : mLines) {
            if (line.endsWith(QLatin1String(c.tail))) {
                ++count;
                EXPECT_EQ(line.size(), 13 + static_cast<int>(qstrlen(c.tail))) << line.toStdString();
                EXPECT_TRUE(prefix.match(line).hasMatch()) << line.toStdString();
            }
        }
        EXPECT_EQ(count, 1);
    }
    for (const QString& line : mLines) {
        EXPECT_FALSE(line.contains(QLatin1String("unknown type line")));
        EXPECT_FALSE(line.contains(QLatin1String(" Debug: after exit")));
    }
}

TEST_F(LogTest, LongMessagesAreCutTo8169Characters)
{
    ASSERT_NO_FATAL_FAILURE(RunLinesChild());
    const struct
    {
        QChar filler;
        QString expected;
    } cases[] = {
        { QLatin1Char('a'), LogTestNs::SizedMessage(8169, QLatin1Char('a'), QLatin1Char('A')) },
        { QLatin1Char('b'), QString(8169, QLatin1Char('b')) },
        { QLatin1Char('c'), QString(8169, QLatin1Char('c')) },
    };
    const QList<LogTestNs::LogLine> parsed = LogTestNs::ParsedLines(mLines);
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.filler).toStdString());
        int count = 0;
        for (const LogTestNs::LogLine& line : parsed) {
            if (line.message.startsWith(QString(10, c.filler))) {
                ++count;
                EXPECT_EQ(line.message.size(), c.expected.size());
                EXPECT_TRUE(line.message == c.expected);
            }
        }
        EXPECT_EQ(count, 1);
    }
}

TEST_F(LogTest, TwoThreadsGiveWholeLinesWithTheirOwnDigits)
{
    ASSERT_NO_FATAL_FAILURE(RunLinesChild());
    const QList<LogTestNs::LogLine> parsed = LogTestNs::ParsedLines(mLines);
    QString threadDigits[2];
    for (int t = 0; t < 2; ++t) {
        const char name = t == 0 ? 'x' : 'y';
        SCOPED_TRACE(name);
        int next = 0;
        for (const LogTestNs::LogLine& line : parsed) {
            if (!line.message.startsWith(QStringLiteral("thread %1 ").arg(QLatin1Char(name))))
                continue;
            ASSERT_LT(next, LogTestNs::kThreadLines);
            // Whole, in order, and nothing of the other thread mixed in.
            EXPECT_TRUE(line.message == LogTestNs::ThreadMessage(name, next))
                << line.message.left(40).toStdString();
            EXPECT_EQ(line.type, QStringLiteral("Debug"));
            if (next == 0)
                threadDigits[t] = line.thread;
            EXPECT_EQ(line.thread, threadDigits[t]);
            ++next;
        }
        EXPECT_EQ(next, LogTestNs::kThreadLines);
    }
    EXPECT_NE(threadDigits[0], threadDigits[1]);
    // Every line of the file is a whole line of its own.
    for (const QString& line : mLines) {
        LogTestNs::LogLine entry;
        if (line.contains(QLatin1String("thread "))) {
            EXPECT_TRUE(LogTestNs::ParseLine(line, entry)) << line.left(60).toStdString();
        }
    }
}

TEST_F(LogTest, NonAsciiTextAndLibraryOutputLandInTheFileAsUtf8)
{
    ASSERT_NO_FATAL_FAILURE(RunLinesChild());
    const QByteArray bytes = LogTestNs::ReadLog();
    EXPECT_TRUE(bytes.contains(" Debug: temperature 25 \xC2\xB0"
                               "C, period 3 \xC2\xB5s\n"));
    EXPECT_TRUE(bytes.contains("\na library writes to stderr\n"));
}

TEST_F(LogTest, PrefixShowsWallClockSecondsAndMillisecondsAndWraps)
{
    ASSERT_NO_FATAL_FAILURE(RunLinesChild());
    const struct
    {
        const char* message;
        const char* seconds;
        const char* milliseconds;
    } cases[] = { { "clock 123042317", "042", "317" }, { "clock 123999999", "999", "999" },
        { "clock 124000000", "000", "000" } };
    const QList<LogTestNs::LogLine> parsed = LogTestNs::ParsedLines(mLines);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        int count = 0;
        for (const LogTestNs::LogLine& line : parsed) {
            if (line.message == QLatin1String(c.message)) {
                ++count;
                EXPECT_EQ(line.seconds, QLatin1String(c.seconds));
                EXPECT_EQ(line.milliseconds, QLatin1String(c.milliseconds));
            }
        }
        EXPECT_EQ(count, 1);
    }
}

TEST_F(LogTest, SecondRunStartsAnEmptyOwnerOnlyLog)
{
    ASSERT_NO_FATAL_FAILURE(RunLinesChild());
    // Wider rights left on an earlier run's file are taken back.
    ASSERT_EQ(::chmod(QFile::encodeName(LogTestNs::ExpectedLogPath()).constData(), 0644), 0);

    const LogTestNs::ChildResult child = LogTestNs::RunChild("second");
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.output.constData();

    const QStringList lines = LogTestNs::LogLines();
    ASSERT_FALSE(lines.isEmpty());
    LogTestNs::LogLine first;
    ASSERT_TRUE(LogTestNs::ParseLine(lines.first(), first)) << lines.first().toStdString();
    EXPECT_EQ(first.message, QStringLiteral("second run"));
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QLatin1String("debug line")));

    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(LogTestNs::ExpectedLogPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(LogTest, NewLogFileIsOwnerReadWriteOnly)
{
    QFile::remove(LogTestNs::ExpectedLogPath());
    const LogTestNs::ChildResult child = LogTestNs::RunChild("second");
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.output.constData();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(LogTestNs::ExpectedLogPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(LogTest, FatalLineIsTheLastLineBeforeTheProcessAborts)
{
    const LogTestNs::ChildResult child = LogTestNs::RunChild("fatal");
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.status, QProcess::CrashExit);

    const QStringList lines = LogTestNs::LogLines();
    ASSERT_GE(lines.size(), 2);
    LogTestNs::LogLine before;
    LogTestNs::LogLine last;
    ASSERT_TRUE(LogTestNs::ParseLine(lines.at(lines.size() - 2), before));
    ASSERT_TRUE(LogTestNs::ParseLine(lines.last(), last)) << lines.last().toStdString();
    EXPECT_EQ(before.message, QStringLiteral("before fatal"));
    EXPECT_EQ(last.type, QStringLiteral("Fatal"));
    EXPECT_EQ(last.message, QStringLiteral("fatal end"));
}

TEST(LogPathTest, LogLivesInTheMakersFolderOfTheUserDataFolder)
{
    // Before initialize the application is "UndefinedApp"; the folder is made.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Talvo/UndefinedApp");
    EXPECT_EQ(ZMessageOutput::GetLogPathName(), folder + QStringLiteral("/UndefinedApp.Log"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
