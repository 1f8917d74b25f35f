// The process entry of the desktop program.

#include "app/shell/LorvantaApp.h"
#include "app/shell/LorvantaCommandLine.h"
#include "base/crash/CrashpadDatabase.h"
#include "base/log/ZMessageOutput.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <sys/resource.h>

namespace MainNs {

QStringList DecodeArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void WriteBanner()
{
    const QString rule(88, QLatin1Char('-'));
    qDebug() << "";
    qDebug().noquote() << rule;
    qDebug() << "TALVO Lorvanta Started " << QDateTime::currentDateTime().toString(Qt::TextDate);
    qDebug() << "App Revision: " << LorvantaApp::VersionText();
    qDebug() << "Generic build.";
    qDebug() << "";
    qDebug().noquote() << rule;
    qDebug() << "";
    qDebug().noquote() << "Using Qt" << qVersion();
    qDebug() << "Main thread ID" << static_cast<void*>(QThread::currentThreadId());
    qDebug() << "Log file at " << ZMessageOutput::GetLogPathName();
}

// Many memory-mapped storage files need more descriptors than the usual 1024.
void RaiseOpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted = 10240;
    limit.rlim_cur = (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > wanted) ? wanted : limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        qDebug() << "Failed to set the resource limit for file descriptors.";
}

} // namespace MainNs

int main(int argc, char** argv)
{
    // Help and version answer before anything exists, display included.
    const QStringList arguments = MainNs::DecodeArguments(argc, argv);
    int switchIndex = 0;
    switch (LorvantaCommandLine::FindEarlyAction(arguments, &switchIndex)) {
    case LorvantaCommandLine::EarlyAction::Help:
        qDebug() << "main : " << arguments.value(switchIndex);
        LorvantaApp::DumpCommandArgs();
        return 0;
    case LorvantaCommandLine::EarlyAction::Version:
        LorvantaApp::DumpVersion();
        return 0;
    case LorvantaCommandLine::EarlyAction::None:
        break;
    }

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    ZMessageOutput::initialize(QStringLiteral("Lorvanta"));
    MainNs::WriteBanner();

    int result = 0;
    {
        LorvantaApp app(argc, argv);
        if (app.IsInstallMode())
            qDebug() << "Install mode detected.";
        if (!app.IsInstallMode()) {
            // No crash-report server is configured: the handler records
            // locally at most and uploads only after the user agrees.
            const bool started
                = CrashpadDatabase::InitializeCrashpad("Lorvanta", "/../Resources/crashpad_handler",
                    std::string(), ZMessageOutput::GetLogPathName().toStdString(), false);
            qDebug() << "Crashpad status =" << started;
        }
        MainNs::RaiseOpenFileLimit();
        // Plug-ins shipped beside the program are searched first; Qt's own
        // folders stay on the list.
        const QString plugins
            = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Plugins"));
        if (QFileInfo(plugins).isDir())
            QCoreApplication::addLibraryPath(QDir::cleanPath(plugins));

        if (app.IsInstallMode()) {
            result = app.exec();
        } else {
            app.InitInstance();
            result = app.exec();
            app.ExitInstance();
        }
        ZMessageOutput::exit();
    }
    return result;
}
