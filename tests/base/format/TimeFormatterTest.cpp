// The formatter follows the system locale, which Qt reads once per process
// from the environment. Each locale is therefore tried in a child process
// (this test binary again, in child mode) started with LC_TIME and LC_NUMERIC
// set; the child writes its texts to standard output.

#include "base/format/ZTimeFormatter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace TimeFormatterTestNs {

const char* const kChildVariable = "LORVANTA_TIME_FORMATTER_CHILD";

struct Case
{
    ZTimeFormatter::IncludeHours includeHours;
    int fractionDigits;
    qint64 milliseconds;
    bool secondsForm;
    const char* textInCLocale;
};

constexpr auto kWhenNeeded = ZTimeFormatter::IncludeHoursWhenNeeded;
constexpr auto kAlways = ZTimeFormatter::AlwaysIncludeHours;

const Case kCases[] = {
    { kWhenNeeded, 2, 83456, false, "01:23.45" },
    { kWhenNeeded, 2, 3723456, false, "01:02:03.45" },
    { kWhenNeeded, 2, -83456, false, "-01:23.45" },
    { kAlways, 2, 83456, false, "00:01:23.45" },
    { kWhenNeeded, 3, 5007, false, "00:05.007" },
    { kAlways, 2, 360000000, false, "100:00:00.00" },
    { kWhenNeeded, 2, 3599999, false, "59:59.99" }, // truncated, never rounded up
    { kWhenNeeded, 2, 3600000, false, "01:00:00.00" },
    { kWhenNeeded, 1, 83456, false, "01:23.4" },
    { kWhenNeeded, 0, 83999, false, "01:23.0" }, // no fraction digits still ends in 0
    { kWhenNeeded, 5, 5007, false, "00:05.00007" }, // milliseconds, padded to the digits
    { ZTimeFormatter::IncludeHours(7), 2, 83456, false, "00:01:23.45" }, // any other value: always
    { kWhenNeeded, 2, -5, false, "-00:00.00" },
    { kWhenNeeded, 3, std::numeric_limits<qint64>::min(), false, "-2562047788015:12:55.808" },
    { kWhenNeeded, 2, 5049, true, "05.0" },
    { kWhenNeeded, 2, 125300, true, "125.3" }, // seconds are not turned into minutes
    { kWhenNeeded, 2, -5049, true, "-05.0" },
    { kWhenNeeded, 2, 0, true, "00.0" },
};
constexpr int kCaseCount = int(sizeof kCases / sizeof kCases[0]);

// The texts of every case under the given locale categories, or an empty
// list with the child's output in `failure`.
QStringList TextsUnder(const QString& timeLocale, const QString& numericLocale, QString& failure)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("LC_TIME"), timeLocale);
    environment.insert(QStringLiteral("LC_NUMERIC"), numericLocale);
    environment.insert(QStringLiteral("LORVANTA_TEST_KEEP_LOCALE"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=TimeFormatterTestChild.DISABLED_WriteTexts"),
            QStringLiteral("--gtest_also_run_disabled_tests") });
    const bool finished = child.waitForFinished(60000);
    const QByteArray output = child.readAllStandardOutput();
    QStringList texts;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("TEXT "))
            texts.append(QString::fromUtf8(QByteArray::fromHex(line.mid(5))));
    }
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || texts.size() != kCaseCount) {
        failure = QString::fromUtf8(output + child.readAllStandardError());
        return QStringList();
    }
    return texts;
}

} // namespace TimeFormatterTestNs

// Not a test of its own: the child-mode entry, run only by the cases below.
TEST(TimeFormatterTestChild, DISABLED_WriteTexts)
{
    using namespace TimeFormatterTestNs;
    ASSERT_FALSE(qgetenv(kChildVariable).isEmpty());
    for (const Case& c : kCases) {
        ZTimeFormatter formatter(c.includeHours, c.fractionDigits);
        const QString text = c.secondsForm ? formatter.GetSecondsFormattedTimeString(c.milliseconds)
                                           : formatter.GetFormattedTimeString(c.milliseconds);
        std::printf("TEXT %s\n", text.toUtf8().toHex().constData());
    }
    std::fflush(stdout);
}

namespace TimeFormatterTestNs {

TEST(TimeFormatterTest, ClockTextsWithColonsAndAFullStop)
{
    QString failure;
    const QStringList texts = TextsUnder(QStringLiteral("C"), QStringLiteral("C"), failure);
    ASSERT_EQ(texts.size(), kCaseCount) << failure.toStdString();
    for (int i = 0; i < kCaseCount; ++i) {
        SCOPED_TRACE(kCases[i].milliseconds);
        EXPECT_EQ(texts[i], QString::fromLatin1(kCases[i].textInCLocale));
    }
}

TEST(TimeFormatterTest, SeparatorsComeFromTheSystemTimeFormatAndThePointFromItsNumbers)
{
    struct LocaleCase
    {
        const char* time;
        const char* numeric;
        // Cases 0 (01:23.45), 1 (01:02:03.45) and 14 (05.0) in that locale.
        const char* texts[3];
    };
    const LocaleCase locales[] = {
        { "fi_FI.UTF-8", "fi_FI.UTF-8", { "01.23,45", "01.02.03,45", "05,0" } }, // "H.mm.ss"
        { "fi_FI.UTF-8", "C", { "01.23.45", "01.02.03.45", "05.0" } },
        { "C", "de_DE.UTF-8", { "01:23,45", "01:02:03,45", "05,0" } },
        // "AP h시 m분 s초": the characters before the first "m" and "s" are blanks.
        { "ko_KR.UTF-8", "C", { "01 23.45", "01 02 03.45", "05.0" } },
    };
    const int picked[3] = { 0, 1, 14 };
    for (const LocaleCase& locale : locales) {
        SCOPED_TRACE(std::string(locale.time) + " / " + locale.numeric);
        QString failure;
        const QStringList texts
            = TextsUnder(QString::fromLatin1(locale.time), QString::fromLatin1(locale.numeric), failure);
        ASSERT_EQ(texts.size(), kCaseCount) << failure.toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(texts[picked[i]], QString::fromUtf8(locale.texts[i]));
    }
}

TEST(TimeFormatterTest, TheStoredValueServesBothForms)
{
    ZTimeFormatter formatter(ZTimeFormatter::IncludeHoursWhenNeeded, 2);
    ZTimeFormatter reference(ZTimeFormatter::IncludeHoursWhenNeeded, 2);
    formatter.SetNumericValue(3723456);
    EXPECT_EQ(formatter.GetFormattedTimeString(), reference.GetFormattedTimeString(3723456));
    EXPECT_EQ(formatter.GetSecondsFormattedTimeString(), reference.GetSecondsFormattedTimeString(3723456));

    // The one-argument forms keep their value for later calls.
    formatter.GetSecondsFormattedTimeString(5049);
    EXPECT_EQ(formatter.GetFormattedTimeString(), reference.GetFormattedTimeString(5049));

    // A fresh formatter holds 0.
    ZTimeFormatter fresh(ZTimeFormatter::IncludeHoursWhenNeeded, 2);
    EXPECT_EQ(fresh.GetFormattedTimeString(), reference.GetFormattedTimeString(0));
}

QStringList sTimestampLines;

void CaptureTimestampDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        sTimestampLines.append(message);
}

TEST(TimeFormatterTest, TimestampLineCarriesDateTimeTagAndMessage)
{
    sTimestampLines.clear();
    const QDateTime before = QDateTime::currentDateTime();
    const QtMessageHandler previous = qInstallMessageHandler(&CaptureTimestampDebug);
    ZTimeFormatter::sTimestampMsg(QString::fromUtf8("probe 50 \xC2\xB5s"));
    qInstallMessageHandler(previous);
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_EQ(sTimestampLines.size(), 1);
    const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}) TalvoLib\\[0:0\\] (.*)$"));
    const QRegularExpressionMatch match = pattern.match(sTimestampLines.first());
    ASSERT_TRUE(match.hasMatch()) << sTimestampLines.first().toStdString();
    EXPECT_EQ(match.captured(2), QString::fromUtf8("probe 50 \xC2\xB5s")); // UTF-8 kept
    const QDateTime stamped
        = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"));
    ASSERT_TRUE(stamped.isValid());
    EXPECT_GE(stamped, before.addMSecs(-1));
    EXPECT_LE(stamped, after.addMSecs(1));
}

} // namespace TimeFormatterTestNs
