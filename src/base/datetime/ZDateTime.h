#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

// The program's date-time value: a Qt date-time viewed in one process-wide
// time zone (local time until SetTimeZoneOffset is called) and written with
// its own small set of format codes, with weekday, month and am/pm names in
// the interface language.
//
// The name lists and the time zone are process-wide; the application sets
// them on the main thread at start-up and everything else only reads them.
class ZDateTime
{
public:
    // Code numbers of the format codes, as ParseFormatString reports them.
    enum FormatCode {
        Literal = 0,
        Day = 1,
        DayTwoDigits = 2,
        WeekdayShort = 3,
        WeekdayLong = 4,
        Month = 5,
        MonthTwoDigits = 6,
        MonthShort = 7,
        MonthLong = 8,
        YearTwoDigits = 9,
        Year = 10,
        Hour12 = 11,
        Hour12TwoDigits = 12,
        Hour24 = 13,
        Hour24TwoDigits = 14,
        Minute = 15,
        MinuteTwoDigits = 16,
        Second = 17,
        SecondTwoDigits = 18,
        AmPmUpper = 19,
        AmPmLower = 20
    };

    static inline QTimeZone sTimeZone;
    // The format characters, in this order (indexes 0 to 8).
    static inline const QString sValidExpressionChars { QStringLiteral("dMyhHmsAa") };
    // Per format character: the longest run that forms one code, and the code
    // number of the shortest run. Filled by InitializeDefaultStrings.
    static inline QList<int> sExpressionCharMaxOccurance;
    static inline QList<int> sExpressionCharBase;
    // Sunday first; January first.
    static inline QStringList sDOWShortNames;
    static inline QStringList sDOWLongNames;
    static inline QStringList sMonthShortNames;
    static inline QStringList sMonthLongNames;
    static inline QString sAMStringLC { QStringLiteral("!am!") };
    static inline QString sAMStringUC { QStringLiteral("!AM!") };
    static inline QString sPMStringLC { QStringLiteral("!pm!") };
    static inline QString sPMStringUC { QStringLiteral("!PM!") };

    ZDateTime();
    ZDateTime(const QDateTime& dateTime);
    ZDateTime(const ZDateTime& other);
    ZDateTime& operator=(const ZDateTime& other);
    ZDateTime& operator=(const QDateTime& dateTime);

    static ZDateTime CurrentDateTime();
    static qint64 CurrentMSecsSinceEpoch();
    static qint64 CurrentSecsSinceEpoch();
    // A count beyond what a date-time can hold gives an invalid value.
    static ZDateTime FromSecsSinceEpoch(qint64 seconds);
    static ZDateTime FromMSecsSinceEpoch(qint64 milliseconds);
    // From now on every view converts to UTC plus this offset.
    static void SetTimeZoneOffset(int seconds);

    // Views of the held value in the process-wide time zone when it is set.
    bool IsValid() const { return mDateTime.isValid(); }
    QDateTime GetQDateTime() const { return mDateTime; }
    qint64 ToMSecsSinceEpoch() const;
    QDate Date() const;
    QTime Time() const;
    int OffsetFromUtc() const;
    Qt::TimeSpec TimeSpec() const;
    QString TimeZoneAbbreviation() const;

    // The held value written with the format codes; empty when invalid.
    QString ToString(const QString& format) const;
    // Splits a format into code numbers; literals are stored under their
    // position in the code list.
    static void ParseFormatString(
        const QString& format, QList<int>& codes, QMap<int, QString>& literals, bool& hasAmPm);

    // Each replaces the whole list, and only with a list of exactly 7
    // weekday or 12 month names; any other length is ignored.
    static void SetDOWShortNames(const QStringList& names);
    static void SetDOWLongNames(const QStringList& names);
    static void SetMonthShortNames(const QStringList& names);
    static void SetMonthLongNames(const QStringList& names);
    static void SetAMStringLC(const QString& text) { sAMStringLC = text; }
    static void SetAMStringUC(const QString& text) { sAMStringUC = text; }
    static void SetPMStringLC(const QString& text) { sPMStringLC = text; }
    static void SetPMStringUC(const QString& text) { sPMStringUC = text; }

    static void InitializeDefaultStrings();
    // Replaces the weekday and month names and the am/pm markers with the
    // interface language's numbered texts; called once at start-up after the
    // texts are loaded.
    static void LoadInterfaceNames();

private:
    QDateTime View() const;

    QDateTime mDateTime;
};
