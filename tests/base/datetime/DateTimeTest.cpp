#include "base/datetime/ZDateTime.h"
#include "base/format/ZNumberFormatter.h"
#include "base/text/ZLocaleSettings.h"

#include "FormatTestTexts.h"
#include "support/OwnProcess.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace DateTimeTestNs {

std::string DtUtf8(const QString& text)
{
    return text.toStdString();
}

ZDateTime DtAt(int year, int month, int day, int hour, int minute, int second = 0)
{
    return ZDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

// 2024-03-05 14:07:09 UTC.
constexpr double kTuesdayAfternoonUtc = 1709647629.0;

} // namespace DateTimeTestNs

using DateTimeTestNs::DtAt;
using DateTimeTestNs::DtUtf8;

class DateTimeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FormatTestTexts::UseEnglish()); }
    // The display time zone is class-wide: the next test in the process finds it as it was.
    void TearDown() override { ZDateTime::sTimeZone = mTimeZone; }

    const QTimeZone mTimeZone = ZDateTime::sTimeZone;
};

TEST_F(DateTimeTest, FormatCodesWriteDatesAndTimes)
{
    struct Case
    {
        ZDateTime value;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        { DtAt(2024, 3, 5, 14, 7), "dd/MM/yyyy hh:mm a", "05/03/2024 02:07 pm" },
        { DtAt(2024, 3, 5, 14, 7), "dd/MM/yyyy hh:mm", "05/03/2024 14:07" },
        { DtAt(2024, 3, 5, 14, 7, 9), "d.M.yy H:m:s", "5.3.24 14:7:9" },
        { DtAt(2024, 3, 5, 9, 7, 9), "HH:mm:ss A", "09:07:09 AM" },
        { DtAt(2024, 3, 5, 14, 7), "ddd, MMM d", "Tue, Mar 5" },
        { DtAt(2024, 12, 1, 8, 0), "dddd d MMMM yyyy", "Sunday 1 December 2024" },
        { DtAt(2024, 3, 5, 14, 7), "yyy", "24y" },
        { DtAt(2024, 3, 5, 14, 7), "y", "y" },
        { DtAt(2024, 3, 7, 14, 7), "ddddd", "Thursday7" },
        { DtAt(2024, 3, 5, 14, 7), "yyyyy", "2024y" },
        { DtAt(2005, 3, 5, 14, 7), "'yy'", "'05'" }, // no quoting: every code character is a code
        { DtAt(2024, 3, 5, 14, 7), "Time: hh", "Ti7e: 14" },
        // The 12-hour clock shows midnight and noon as 12.
        { DtAt(2024, 3, 5, 0, 30), "h:mm a", "12:30 am" },
        { DtAt(2024, 3, 5, 12, 5), "hh:mm A", "12:05 PM" },
        { DtAt(2024, 3, 5, 13, 0), "h:mm a", "1:00 pm" },
        { DtAt(2024, 3, 5, 0, 30), "h:mm", "0:30" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(DtUtf8(c.value.ToString(QString::fromUtf8(c.format))), c.text);
    }
    EXPECT_EQ(DtUtf8(ZDateTime().ToString(QStringLiteral("dd/MM/yyyy"))), "");
}

TEST(DateTimeParseTest, FormatStringsSplitIntoCodesAndLiterals)
{
    QList<int> codes;
    QMap<int, QString> literals;
    bool hasAmPm = true;
    ZDateTime::ParseFormatString(QStringLiteral("dd/MM yyy hh:mm:ss a"), codes, literals, hasAmPm);
    const QList<int> expected = { ZDateTime::DayTwoDigits, ZDateTime::Literal, ZDateTime::MonthTwoDigits,
        ZDateTime::Literal, ZDateTime::YearTwoDigits, ZDateTime::Literal, ZDateTime::Literal,
        ZDateTime::Hour12TwoDigits, ZDateTime::Literal, ZDateTime::MinuteTwoDigits, ZDateTime::Literal,
        ZDateTime::SecondTwoDigits, ZDateTime::Literal, ZDateTime::AmPmLower };
    EXPECT_EQ(codes, expected);
    EXPECT_TRUE(hasAmPm);
    EXPECT_EQ(literals.value(1), QStringLiteral("/"));
    EXPECT_EQ(literals.value(5), QStringLiteral("y"));
    EXPECT_EQ(literals.value(6), QStringLiteral(" "));
    EXPECT_EQ(literals.size(), 7);

    ZDateTime::ParseFormatString(QStringLiteral("HH"), codes, literals, hasAmPm);
    EXPECT_EQ(codes, QList<int>({ ZDateTime::Hour24TwoDigits }));
    EXPECT_FALSE(hasAmPm);
    EXPECT_TRUE(literals.isEmpty());

    ZDateTime::ParseFormatString(QString(), codes, literals, hasAmPm);
    EXPECT_TRUE(codes.isEmpty());
}

TEST(DateTimeNamesTest, DefaultNamesUntilTheInterfaceTextsReplaceThem)
{
    if (LvTest::RunInOwnProcess())
        return;
    const ZDateTime thursday = DtAt(2024, 3, 7, 9, 0);
    EXPECT_EQ(DtUtf8(thursday.ToString(QStringLiteral("ddd dddd MMM MMMM A a"))),
        "!Thur !Thursday !Mar! !March! !AM! !am!");

    // Only lists of the exact length are taken.
    QStringList months;
    for (int i = 1; i <= 11; ++i)
        months << QStringLiteral("m%1").arg(i);
    ZDateTime::SetMonthShortNames(months);
    EXPECT_EQ(DtUtf8(thursday.ToString(QStringLiteral("MMM"))), "!Mar!");
    months << QStringLiteral("m12");
    ZDateTime::SetMonthShortNames(months);
    EXPECT_EQ(DtUtf8(thursday.ToString(QStringLiteral("MMM"))), "m3");
    ZDateTime::SetDOWLongNames({ QStringLiteral("Sun") });
    EXPECT_EQ(DtUtf8(thursday.ToString(QStringLiteral("dddd"))), "!Thursday");
}

TEST(DateTimeNamesTest, NamesSetBeforeTheFirstValueStayFirst)
{
    if (LvTest::RunInOwnProcess())
        return;
    QStringList days;
    for (int i = 0; i < 7; ++i)
        days << QStringLiteral("D%1").arg(i);
    ZDateTime::SetDOWShortNames(days);
    const ZDateTime sunday = DtAt(2024, 3, 3, 9, 0); // fills the defaults after the names
    EXPECT_EQ(DtUtf8(sunday.ToString(QStringLiteral("ddd"))), "D0");
    EXPECT_EQ(ZDateTime::sDOWShortNames.size(), 14);
}

TEST(DateTimeLanguageTest, NativeDigitsForDayMonthAndYearOnly)
{
    ASSERT_TRUE(
        FormatTestTexts::UseFixtureLanguage(QStringLiteral("arx"), QLocale(QLocale::Arabic, QLocale::Egypt)));
    EXPECT_EQ(
        DtUtf8(DtAt(2024, 3, 5, 14, 7).ToString(QStringLiteral("dd/MM/yyyy hh:mm"))), "٠٥/٠٣/٢٠٢٤ 14:07");
}

TEST_F(DateTimeTest, TimeZoneOffsetAndCounts)
{
    ZDateTime::SetTimeZoneOffset(3600);
    const ZDateTime epoch = ZDateTime::FromSecsSinceEpoch(0);
    EXPECT_EQ(DtUtf8(epoch.ToString(QStringLiteral("yyyy-MM-dd HH:mm"))), "1970-01-01 01:00");
    EXPECT_EQ(epoch.OffsetFromUtc(), 3600);
    EXPECT_EQ(epoch.ToMSecsSinceEpoch(), 0);
    EXPECT_EQ(ZDateTime::FromMSecsSinceEpoch(1500).Time(), QTime(1, 0, 1, 500));
    EXPECT_EQ(epoch.Date(), QDate(1970, 1, 1));

    // A local date-time is viewed in the zone once the zone is set.
    const ZDateTime utcNoon(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(utcNoon.Time(), QTime(13, 0));

    const qint64 before = ZDateTime::CurrentSecsSinceEpoch();
    EXPECT_LE(before, ZDateTime::CurrentMSecsSinceEpoch() / 1000);
    EXPECT_TRUE(ZDateTime::CurrentDateTime().IsValid());
    EXPECT_EQ(ZDateTime::CurrentDateTime().OffsetFromUtc(), 3600);

    // Counts a date-time cannot hold give an invalid value, not an overflow.
    EXPECT_FALSE(ZDateTime::FromSecsSinceEpoch(std::numeric_limits<qint64>::max()).IsValid());
    EXPECT_FALSE(ZDateTime::FromSecsSinceEpoch(std::numeric_limits<qint64>::min()).IsValid());
}

TEST_F(DateTimeTest, LocaleFormatListFollowsTheLanguage)
{
    // English: month first, 12-hour clock.
    const QStringList& formats = ZNumberFormatter::sDateTimeFormatStrings;
    ASSERT_EQ(formats.size(), 9);
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::NoText)), "");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::LocaleDateTime)), "MM/dd/yyyy hh:mm:ss a");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::Year)), "yyyy");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::MonthName)), "MMM");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::WeekdayName)), "ddd");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::LocaleTime)), "hh:mm:ss a");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::MonthNameYear)), "MMM yyyy");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::WeekdayDate)), "ddd MM/dd/yyyy");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::LocaleDate)), "MM/dd/yyyy");

    ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    struct Case
    {
        const char* order;
        const char* separator;
        bool clock24;
        const char* date;
        const char* dateTime;
    };
    const Case cases[] = {
        { "DD_MM_YYYY", ".", true, "dd.MM.yyyy", "dd.MM.yyyy HH:mm:ss" },
        { "MM_dd_yy", "/", true, "MM/dd/yy", "MM/dd/yy HH:mm:ss" },
        { "yyyy_m_d", "-", false, "yyyy-M-d", "yyyy-M-d hh:mm:ss a" },
        { "MM_DD", "/", true, "!MM/dd/yy", "!MM/dd/yy hh:mm:ss a!" }, // two parts only
        { "MM_DD_YYY", "/", true, "!MM/dd/yy", "!MM/dd/yy hh:mm:ss a!" }, // a three-letter year
        { "MM__YYYY", "/", true, "!MM/dd/yy", "!MM/dd/yy hh:mm:ss a!" }, // an empty part
        { "", "/", true, "!MM/dd/yy", "!MM/dd/yy hh:mm:ss a!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        locale.SetApplicationDateComponentOrder(QString::fromUtf8(c.order));
        locale.SetApplicationNumericDateSeparator(QString::fromUtf8(c.separator));
        locale.SetApplication24HourClock(c.clock24);
        ZNumberFormatter::UpdateDateTimeFormatsAndSeparators();
        EXPECT_EQ(DtUtf8(ZNumberFormatter::ConstructDateLocaleDefaultFormatString()), c.date);
        EXPECT_EQ(DtUtf8(ZNumberFormatter::ConstructDateTimeLocaleDefaultFormatString()), c.dateTime);
    }

    // The time separators come from the language too.
    locale.SetApplicationDateComponentOrder(QStringLiteral("MM_DD_YY"));
    locale.SetApplication24HourClock(true);
    locale.SetApplicationHoursMinutesSeparator(QStringLiteral("h"));
    locale.SetApplicationMinutesSecondsSeparator(QStringLiteral("m"));
    ZNumberFormatter::UpdateDateTimeFormatsAndSeparators();
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::LocaleDateTime)), "MM/dd/yy HHhmmmss");
    EXPECT_EQ(DtUtf8(formats.at(DateTimeFormat::LocaleTime)), "HHhmmmss");
    EXPECT_EQ(DtUtf8(ZNumberFormatter::GetTimeSeparator()), "h");
}

TEST_F(DateTimeTest, DateTimeModesOfTheFormatter)
{
    ZDateTime::SetTimeZoneOffset(0);
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(DateTimeOutput);
    struct Case
    {
        DateTimeFormat::Enum format;
        const char* text;
    };
    const Case cases[] = {
        { DateTimeFormat::NoText, "" },
        { DateTimeFormat::LocaleDateTime, "03/05/2024 02:07:09 pm" },
        { DateTimeFormat::Year, "2024" },
        { DateTimeFormat::MonthName, "Mar" },
        { DateTimeFormat::WeekdayName, "Tue" },
        { DateTimeFormat::LocaleTime, "02:07:09 pm" },
        { DateTimeFormat::MonthNameYear, "Mar 2024" },
        { DateTimeFormat::WeekdayDate, "Tue 03/05/2024" },
        { DateTimeFormat::LocaleDate, "03/05/2024" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        formatter.SetDateTimeFormat(c.format);
        // Fractions of a second are cut.
        EXPECT_EQ(
            DtUtf8(formatter.GetTextualRepresentation(DateTimeTestNs::kTuesdayAfternoonUtc + 0.9)), c.text);
    }

    // Milliseconds mode reads the value as seconds as well.
    formatter.SetNumericOutputFormatMode(DateTimeMillisecondsOutput);
    formatter.SetDateTimeFormat(DateTimeFormat::LocaleDate);
    EXPECT_EQ(DtUtf8(formatter.GetTextualRepresentation(DateTimeTestNs::kTuesdayAfternoonUtc)), "03/05/2024");

    // Formats outside the list and values no date-time can hold print nothing.
    formatter.SetDateTimeFormat(static_cast<DateTimeFormat::Enum>(12));
    EXPECT_EQ(DtUtf8(formatter.GetTextualRepresentation(0.0)), "");
    formatter.SetDateTimeFormat(static_cast<DateTimeFormat::Enum>(-1));
    EXPECT_EQ(DtUtf8(formatter.GetTextualRepresentation(0.0)), "");
    formatter.SetDateTimeFormat(DateTimeFormat::Year);
    EXPECT_EQ(DtUtf8(formatter.GetTextualRepresentation(1e300)), "");
    EXPECT_EQ(DtUtf8(formatter.GetTextualRepresentation(-9.3e18)), "");
    EXPECT_EQ(DtUtf8(formatter.GetTextualRepresentation(std::numeric_limits<double>::quiet_NaN())), "NaN");
}

TEST_F(DateTimeTest, DurationsInDaysHoursAndMinutes)
{
    ZNumberFormatter formatter;
    formatter.SetPerformDateTimeDeltaFormatting(true);
    struct Case
    {
        NumericOutputFormatMode mode;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { DateTimeOutput, 90061, "1d 01:01" },
        { DateTimeOutput, -59, "-00:00" },
        { DateTimeOutput, 3599.5, "01:00" },
        { DateTimeOutput, 86399, "23:59" },
        { DateTimeOutput, 86400 * 400.0 + 60, "400d 00:01" },
        { DateTimeOutput, 1e9, "11574d 01:46" },
        { DateTimeMillisecondsOutput, 5400000, "01:30" },
        { DateTimeMillisecondsOutput, 999, "00:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        formatter.SetNumericOutputFormatMode(c.mode);
        EXPECT_EQ(DtUtf8(formatter.GetTextualRepresentation(c.value)), c.text);
    }
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    EXPECT_EQ(DtUtf8(formatter.ConvertToDateTimeDelta(90061)), "");
}
