#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// The log file of one application run. initialize() installs output() as Qt's
// message handler and points the process's standard error at the same file, so
// every qDebug ... qFatal line of every thread and anything a library prints
// to stderr end up in one file. The program entry calls initialize() before
// anything is logged and exit() when the run ends. Static members only.
//
// Each line is "<prefix> <Type>: <message>\n" in UTF-8, where the prefix is
// "sss.mmm tttt": seconds and milliseconds of the wall clock (wrapping every
// 1,000 s) and four digits of the calling thread's kernel id.
class ZMessageOutput
{
public:
    // Messages of this many characters or more are cut to sMaxMessageLength.
    static constexpr int sTruncateFromLength = 8170;
    static constexpr int sMaxMessageLength = 8169;

    // The line formats: %1 the prefix, %2 the message.
    static constexpr const char* sDebugMsg = "%1 Debug: %2\n";
    static constexpr const char* sInfoMsg = "%1 Info:  %2\n";
    static constexpr const char* sWarningMsg = "%1 Warning: %2\n";
    static constexpr const char* sCriticalMsg = "%1 Critical: %2\n";
    static constexpr const char* sFatalMsg = "%1 Fatal: %2\n";

    // <per-user data folder>/Talvo/<application>/<application>.Log; creates
    // the folder. The bare file name when the data folder is unknown.
    static QString GetLogPathName();

    // Empties (or creates, owner read/write only) the log file, redirects
    // standard error into it and installs the message handler.
    static void initialize(const QString& applicationName);

    // Removes the message handler; Qt's default handling applies again.
    static void exit();

    // The message handler. Writes one whole line under a process-wide lock and
    // flushes it; a fatal message is written, then the process aborts.
    static void output(QtMsgType type, const QMessageLogContext& context, const QString& message);

private:
    static inline QString sApplicationName = QStringLiteral("UndefinedApp");
};
