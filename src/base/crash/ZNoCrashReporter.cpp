#include "base/crash/ZNoCrashReporter.h"

#include "base/log/ZBaseLog.h"

#include <QDebug>

std::unique_ptr<ICrashReportDatabase> ZNoCrashReporter::OpenDatabase(const QString&)
{
    qCInfo(lcBase) << "No crash-reporting client on this platform; crashes are not recorded.";
    return nullptr;
}

std::unique_ptr<ICrashReportClient> ZNoCrashReporter::CreateClient()
{
    return nullptr;
}
