#include "base/format/ZTimeFormatter.h"

#include "base/log/ZBaseLog.h"

#include <QByteArray>
#include <QLatin1Char>
#include <QLocale>

namespace ZTimeFormatterNs {

constexpr quint64 kMillisecondsPerHour = 3600000;
constexpr quint64 kMillisecondsPerMinute = 60000;
constexpr quint64 kMillisecondsPerSecond = 1000;

// |value| without the overflow of negating the smallest qint64.
quint64 Magnitude(qint64 value)
{
    return value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
}

QString Padded(quint64 number, int width)
{
    return QStringLiteral("%1").arg(number, qMax(width, 0), 10, QLatin1Char('0'));
}

// The character before the first occurrence of letter, when there is one.
void ReadSeparatorBefore(const QString& format, QChar letter, QChar& separator)
{
    const int position = format.indexOf(letter);
    if (position > 0)
        separator = format.at(position - 1);
}

} // namespace ZTimeFormatterNs

ZTimeFormatter::ZTimeFormatter(IncludeHours includeHours, int fractionDigits)
    : mMinutesSecondsSeparator(QChar(0))
    , mHoursMinutesSeparator(QChar(0))
    , mFractionDigits(fractionDigits)
    , mIncludeHours(includeHours)
{
    UpdateCurrentLocaleSettings();
}

ZTimeFormatter::~ZTimeFormatter() = default;

void ZTimeFormatter::UpdateCurrentLocaleSettings()
{
    const QLocale system = QLocale::system();
    const QString timeFormat = system.timeFormat(QLocale::LongFormat);
    ZTimeFormatterNs::ReadSeparatorBefore(timeFormat, QLatin1Char('m'), mHoursMinutesSeparator);
    ZTimeFormatterNs::ReadSeparatorBefore(timeFormat, QLatin1Char('s'), mMinutesSecondsSeparator);
    mDecimalPoint = QString(system.decimalPoint());
}

void ZTimeFormatter::SetNumericValue(qint64 milliseconds)
{
    mValue = milliseconds;
}

QString ZTimeFormatter::GetFormattedTimeString(qint64 milliseconds)
{
    SetNumericValue(milliseconds);
    return GetFormattedTimeString();
}

QString ZTimeFormatter::GetFormattedTimeString()
{
    using namespace ZTimeFormatterNs;
    const quint64 t = Magnitude(mValue);
    const quint64 hours = t / kMillisecondsPerHour;
    const quint64 minutes = (t % kMillisecondsPerHour) / kMillisecondsPerMinute;
    const quint64 seconds = (t % kMillisecondsPerMinute) / kMillisecondsPerSecond;
    quint64 fraction = t % kMillisecondsPerSecond;
    if (mFractionDigits <= 2) {
        // Two digits: hundredths, one: tenths, none: 0.
        const qint64 divisions = qMax<qint64>(1, 3 - qint64(mFractionDigits));
        for (qint64 i = 0; i < divisions && fraction != 0; ++i)
            fraction /= 10;
    }

    const bool withHours = mIncludeHours != IncludeHoursWhenNeeded || t >= kMillisecondsPerHour;
    const QString pattern = mValue < 0 ? QStringLiteral("-%1%2%3%4%5%6%7") : QStringLiteral("%1%2%3%4%5%6%7");
    return pattern.arg(withHours ? Padded(hours, 2) : QString(),
        withHours ? QString(mHoursMinutesSeparator) : QString(), Padded(minutes, 2),
        QString(mMinutesSecondsSeparator), Padded(seconds, 2), mDecimalPoint,
        Padded(fraction, mFractionDigits));
}

QString ZTimeFormatter::GetSecondsFormattedTimeString(qint64 milliseconds)
{
    SetNumericValue(milliseconds);
    return GetSecondsFormattedTimeString();
}

QString ZTimeFormatter::GetSecondsFormattedTimeString()
{
    using namespace ZTimeFormatterNs;
    const quint64 t = Magnitude(mValue);
    const quint64 seconds = t / kMillisecondsPerSecond;
    const quint64 tenths = (t % kMillisecondsPerSecond) / 100;
    const QString pattern = mValue < 0 ? QStringLiteral("-%1%2%3") : QStringLiteral("%1%2%3");
    return pattern.arg(Padded(seconds, 2), mDecimalPoint, QString::number(tenths));
}

void ZTimeFormatter::SetStartTime()
{
    mStartTime = QDateTime::currentDateTime();
    mStartTimeMilliseconds = mStartTime.toMSecsSinceEpoch();
}

void ZTimeFormatter::sTimestampMsg(const QString& message)
{
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"))
        + QStringLiteral(" TalvoLib[0:0] ") + message;
    qCDebug(lcBase, "%s", line.toUtf8().constData());
}
