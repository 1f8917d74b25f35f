#pragma once

#include <QString>
#include <QtGlobal>

// A stopwatch for diagnostics that writes elapsed times to the log. Intervals
// are measured on the monotonic clock, so they never jump when the time of day
// is changed; time stamps in its texts are the time of day.
class ZHighResolutionTimer
{
public:
    ZHighResolutionTimer();
    // thresholdMs is the "TOI": elapsed times at or below it are reported as
    // less than it. With reportOnDestruction the destructor logs the elapsed
    // time.
    ZHighResolutionTimer(bool startNow, const QString& label, double thresholdMs, bool reportOnDestruction);
    ~ZHighResolutionTimer();

    void StartTimer();
    void StopTimer();
    // Records a new start time without changing whether the timer runs.
    void ResetTimer();

    bool IsRunning() const { return mRunning; }

    // From the start to now while running, else to the stop.
    double GetElapsedTimeInMs() const;

    void AccumulateTime();
    double GetAccumulatedTimeInMs(bool reset);

    // The time of day in milliseconds since the epoch.
    static double GetCurrentTimeInMs();

    // "[timestamp]label value", the value either the elapsed time or "LESS
    // THAN TOI: " and the threshold, in milliseconds ("MS") or seconds ("S").
    QString GetElapsedTimeInMsText(bool withTimestamp, bool withParentheses) const;
    QString GetElapsedTimeInSText(bool withTimestamp, bool withParentheses) const;

    // Logs "<label>: <elapsed>(ms)".
    void OutputElapsedTimeInMs(const QString& label) const;

    // Logs a printf-style message, cut to 998 characters, with a line feed.
    static void PrintDebugMessage(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

private:
    QString BuildElapsedText(bool withTimestamp, bool withParentheses, bool inSeconds) const;

    bool mReportOnDestruction = false;
    QString mLabel;
    bool mRunning = false;
    double mThresholdMs = 0.0;
    double mAccumulatedMs = 0.0;
    // Monotonic clock readings in microseconds.
    quint64 mStartMicroseconds = 0;
    quint64 mStopMicroseconds = 0;
};
