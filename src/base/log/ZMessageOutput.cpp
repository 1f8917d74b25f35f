#include "base/log/ZMessageOutput.h"

#include "base/timers/ZSystemUtility.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZMessageOutputNs {

// The lock and the two work strings of the line being written. Allocated once
// and never freed, so that messages logged while static objects are destroyed
// at process exit still find them intact.
struct LineWork
{
    std::mutex lock;
    QString timestamp; // prefix of the line being written
    QString truncated; // the cut message of the line being written
};

LineWork& Work()
{
    static LineWork* const work = new LineWork;
    return *work;
}

const char* FormatFor(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return ZMessageOutput::sDebugMsg;
    case QtInfoMsg:
        return ZMessageOutput::sInfoMsg;
    case QtWarningMsg:
        return ZMessageOutput::sWarningMsg;
    case QtCriticalMsg:
        return ZMessageOutput::sCriticalMsg;
    case QtFatalMsg:
        return ZMessageOutput::sFatalMsg;
    }
    return nullptr;
}

// Writes straight to descriptor 2 rather than through the stdio stream, so a
// library that fixed stderr's orientation to wide characters cannot make the
// narrow writes fail.
void WriteToStandardError(const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // nowhere left to report it
        }
        next += written;
        left -= written;
    }
}

} // namespace ZMessageOutputNs

QString ZMessageOutput::GetLogPathName()
{
    const QString logName = sApplicationName + QStringLiteral(".Log");
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty())
        return logName;

    const QString folder = dataFolder.normalized(QString::NormalizationForm_C) + QStringLiteral("/Talvo/")
        + sApplicationName + QLatin1Char('/');
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder + logName);
}

void ZMessageOutput::initialize(const QString& applicationName)
{
    sApplicationName = applicationName;
    const QByteArray path = QFile::encodeName(GetLogPathName());

    // Owner read/write only: the log names files, folders and devices of the
    // user. Appending keeps lines whole when a child process inherits stderr.
    const int fd
        = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR); // an earlier run's file may carry wider rights
        std::fflush(stderr);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
        std::clearerr(stderr);
    }

    qInstallMessageHandler(&ZMessageOutput::output);

    ZMessageOutputNs::LineWork& work = ZMessageOutputNs::Work();
    const std::lock_guard<std::mutex> guard(work.lock);
    work.truncated.reserve(8192);
    work.timestamp.reserve(24);
}

void ZMessageOutput::exit()
{
    qInstallMessageHandler(nullptr);
}

void ZMessageOutput::output(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    ZMessageOutputNs::LineWork& work = ZMessageOutputNs::Work();
    work.lock.lock();

    const quint64 t = ZSystemUtility::GetWallClockMilliseconds() % 1000000;
    const unsigned long thread = static_cast<unsigned long>(::gettid()) % 10000;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%03ld.%03ld %04ld", static_cast<long>(t / 1000),
        static_cast<long>(t % 1000), static_cast<long>(thread));
    work.timestamp.resize(0);
    work.timestamp.append(QLatin1String(prefix));

    const QString* text = &message;
    if (message.size() >= sTruncateFromLength) {
        work.truncated.resize(0);
        work.truncated.append(message.constData(), sMaxMessageLength);
        text = &work.truncated;
    }

    if (const char* format = ZMessageOutputNs::FormatFor(type)) {
        std::fflush(stderr); // whatever a library left buffered goes first
        ZMessageOutputNs::WriteToStandardError(
            QString::fromLatin1(format).arg(work.timestamp, *text).toUtf8());
    }

    // The last line is on disk; the lock stays held so no other thread writes
    // after it.
    if (type == QtFatalMsg)
        std::abort();

    work.lock.unlock();
}
