#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Writes an elapsed time in milliseconds as clock-like text, "[-][hh:]mm:ss.f",
// with the separators and decimal point of the operating system's locale
// (QLocale::system, not the interface language). The range sliders of the
// property editors own one each; a second form writes seconds with one
// decimal. Nothing is rounded: every field is truncated.
class ZTimeFormatter
{
public:
    // Whether hours are written. Any value other than IncludeHoursWhenNeeded
    // means always, so the type is fixed to int to hold such values.
    enum IncludeHours : int {
        AlwaysIncludeHours = 0,
        IncludeHoursWhenNeeded = 1 // hours only from one hour on
    };

    ZTimeFormatter(IncludeHours includeHours, int fractionDigits);
    virtual ~ZTimeFormatter();

    // Re-reads the separators from the system locale's long time format (the
    // character before its first "m" and before its first "s"; a separator
    // that is not found keeps its value, U+0000 at first) and the decimal
    // point.
    void UpdateCurrentLocaleSettings();

    void SetNumericValue(qint64 milliseconds);

    // Hours (at least two digits), minutes and seconds (two digits each) and
    // the fraction: hundredths for 2 fraction digits, tenths for 1, "0" for 0,
    // milliseconds padded to the fraction digits for 3 or more.
    QString GetFormattedTimeString();
    QString GetFormattedTimeString(qint64 milliseconds);

    // Whole seconds (at least two digits, never turned into minutes), the
    // decimal point and the tenths: 125,300 ms gives "125.3".
    QString GetSecondsFormattedTimeString();
    QString GetSecondsFormattedTimeString(qint64 milliseconds);

    // Records the current date-time as the start time.
    void SetStartTime();

    // Writes one debug line to the log: the local date-time
    // "yyyy-MM-dd hh:mm:ss:zzz", the tag, and the message.
    static void sTimestampMsg(const QString& message);

private:
    QChar mMinutesSecondsSeparator;
    QChar mHoursMinutesSeparator;
    QString mDecimalPoint;
    QDateTime mStartTime;
    qint64 mStartTimeMilliseconds = 0;
    qint64 mValue = 0;
    int mFractionDigits;
    IncludeHours mIncludeHours;
};
