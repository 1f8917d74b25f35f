#include "base/timers/ZHighResolutionTimer.h"

#include "base/log/ZBaseLog.h"
#include "base/timers/ZSystemUtility.h"

#include <QtDebug>

#include <cstdarg>
#include <cstdio>
#include <cstring>

ZHighResolutionTimer::ZHighResolutionTimer() = default;

ZHighResolutionTimer::ZHighResolutionTimer(
    bool startNow, const QString& label, double thresholdMs, bool reportOnDestruction)
    : mReportOnDestruction(reportOnDestruction)
    , mLabel(label)
    , mThresholdMs(thresholdMs)
{
    if (startNow)
        StartTimer();
}

ZHighResolutionTimer::~ZHighResolutionTimer()
{
    if (mReportOnDestruction)
        qCDebug(lcBase, "%s", qUtf8Printable(GetElapsedTimeInMsText(false, true) + QLatin1Char('\n')));
}

void ZHighResolutionTimer::StartTimer()
{
    mStartMicroseconds = ZSystemUtility::GetMonotonicMicroseconds();
    mRunning = true;
}

void ZHighResolutionTimer::StopTimer()
{
    mStopMicroseconds = ZSystemUtility::GetMonotonicMicroseconds();
    mRunning = false;
}

void ZHighResolutionTimer::ResetTimer()
{
    mStartMicroseconds = ZSystemUtility::GetMonotonicMicroseconds();
}

double ZHighResolutionTimer::GetElapsedTimeInMs() const
{
    const quint64 end = mRunning ? ZSystemUtility::GetMonotonicMicroseconds() : mStopMicroseconds;
    // Signed: after ResetTimer on a stopped timer the start lies after the stop.
    const qint64 microseconds = static_cast<qint64>(end - mStartMicroseconds);
    return static_cast<double>(microseconds) / 1000.0;
}

void ZHighResolutionTimer::AccumulateTime()
{
    mAccumulatedMs += GetElapsedTimeInMs();
}

double ZHighResolutionTimer::GetAccumulatedTimeInMs(bool reset)
{
    const double total = mAccumulatedMs;
    if (reset)
        mAccumulatedMs = 0.0;
    return total;
}

double ZHighResolutionTimer::GetCurrentTimeInMs()
{
    const quint64 microseconds = ZSystemUtility::GetWallClockMicroseconds();
    return static_cast<double>(microseconds / 1000000) * 1000.0
        + static_cast<double>(microseconds % 1000000) / 1000.0;
}

QString ZHighResolutionTimer::GetElapsedTimeInMsText(bool withTimestamp, bool withParentheses) const
{
    return BuildElapsedText(withTimestamp, withParentheses, false);
}

QString ZHighResolutionTimer::GetElapsedTimeInSText(bool withTimestamp, bool withParentheses) const
{
    return BuildElapsedText(withTimestamp, withParentheses, true);
}

QString ZHighResolutionTimer::BuildElapsedText(bool withTimestamp, bool withParentheses, bool inSeconds) const
{
    const double scale = inSeconds ? 1000.0 : 1.0;
    const double elapsedMs = GetElapsedTimeInMs();

    QString value;
    if (elapsedMs > mThresholdMs) {
        const QString number = QString::number(elapsedMs / scale, 'f', 0);
        if (inSeconds)
            value = withParentheses ? QStringLiteral("%1(S)").arg(number) : QStringLiteral("%1S").arg(number);
        else
            value
                = withParentheses ? QStringLiteral("%1(MS)").arg(number) : QStringLiteral("%1MS").arg(number);
    } else {
        const QString number = QString::number(mThresholdMs / scale, 'f', 0);
        if (inSeconds)
            value = withParentheses ? QStringLiteral("LESS THAN TOI: %1(S)").arg(number)
                                    : QStringLiteral("LESS THAN TOI: %1S").arg(number);
        else
            value = withParentheses ? QStringLiteral("LESS THAN TOI: %1(MS)").arg(number)
                                    : QStringLiteral("LESS THAN TOI: %1MS").arg(number);
    }

    if (mLabel.isEmpty())
        return value;
    QString text;
    if (withTimestamp)
        text = QString::number(GetCurrentTimeInMs() / scale, 'f', 1);
    return text + mLabel + QLatin1Char(' ') + value;
}

void ZHighResolutionTimer::OutputElapsedTimeInMs(const QString& label) const
{
    // One arg() call with both texts, so a "%" in the label stays literal.
    const QString line
        = QStringLiteral("%1: %2(ms)").arg(label, QString::number(GetElapsedTimeInMs(), 'f', 0));
    qCDebug(lcBase, "%s", qUtf8Printable(line));
}

void ZHighResolutionTimer::PrintDebugMessage(const char* format, ...)
{
    // 998 characters, a line feed and the terminator fit with room to spare.
    constexpr std::size_t kBufferSize = 1024;
    constexpr std::size_t kMaxCharacters = 998;

    char buffer[kBufferSize];
    buffer[0] = '\0';
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        const int written = std::vsnprintf(buffer, kBufferSize, format, arguments);
        va_end(arguments);
        if (written < 0)
            buffer[0] = '\0';
    }
    std::size_t length = std::strlen(buffer);
    if (length > kMaxCharacters)
        length = kMaxCharacters;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    qCDebug(lcBase, "%s", buffer);
}
