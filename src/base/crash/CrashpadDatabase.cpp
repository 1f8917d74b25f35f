#include "base/crash/CrashpadDatabase.h"

#include "base/application/ZVersion.h"
#include "base/crash/ICrashReporter.h"
#include "base/crash/ZNoCrashReporter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QStandardPaths>
#include <QSysInfo>

std::unique_ptr<ICrashReporter> CrashpadDatabase::sReporter;
std::unique_ptr<ICrashReportDatabase> CrashpadDatabase::sDatabase;
std::unique_ptr<ICrashReportClient> CrashpadDatabase::sClient;

bool CrashpadDatabase::InitializeCrashpad(const std::string& product, const std::string& handler,
    const std::string& url, const std::string& attachment, bool automaticUploads)
{
    const QString productName = QString::fromStdString(product);
    const QString databasePath
        = QString::fromStdString(getApplicationSupportPath()) + QLatin1Char('/') + productName;

    ZCrashHandlerStart start;
    start.handlerPath = QString::fromStdString(getExecutableDir() + handler);
    start.databasePath = databasePath;
    start.metricsPath = databasePath;
    start.url = QString::fromStdString(url);
    start.annotations.insert(QStringLiteral("format"), QStringLiteral("minidump"));
    start.annotations.insert(QStringLiteral("product"), productName);
    start.annotations.insert(QStringLiteral("database"), productName);
    start.annotations.insert(QStringLiteral("platform"), QOperatingSystemVersion::current().name());
    start.annotations.insert(QStringLiteral("architecture"), QSysInfo::buildCpuArchitecture());
    start.annotations.insert(QStringLiteral("version"), ZVersion::fromResource());
    start.arguments = QStringList { QStringLiteral("--no-rate-limit"), QStringLiteral("--no-upload-gzip") };
    start.restartable = true;
    start.asynchronousStart = true;
    start.attachments = QStringList { QString::fromStdString(attachment) };

    // The database opened before is closed before the folder is opened again.
    sDatabase.reset();
    sDatabase = Reporter().OpenDatabase(databasePath);
    if (!sDatabase)
        return false;
    if (!sDatabase->SetUploadsEnabled(automaticUploads))
        return false;

    sClient = Reporter().CreateClient();
    if (!sClient)
        return false;
    return sClient->StartHandler(start);
}

bool CrashpadDatabase::HasPendnigCrashReport()
{
    if (!sDatabase)
        return false;
    QVector<ZCrashReport> reports;
    if (!sDatabase->GetCompletedReports(reports))
        return false;
    for (const ZCrashReport& report : reports) {
        if (!report.uploaded)
            return true;
        sDatabase->DeleteReport(report.uuid); // sent already; nothing left to ask about
    }
    return false;
}

void CrashpadDatabase::SendPendingCrashreport()
{
    if (!sDatabase || !sClient)
        return;
    QVector<ZCrashReport> reports;
    if (!sDatabase->GetCompletedReports(reports))
        return;
    for (const ZCrashReport& report : reports)
        sDatabase->RequestUpload(report.uuid);
}

void CrashpadDatabase::DeletePendingCrashreport()
{
    if (!sDatabase || !sClient)
        return;
    QVector<ZCrashReport> reports;
    if (!sDatabase->GetCompletedReports(reports))
        return;
    for (const ZCrashReport& report : reports)
        sDatabase->DeleteReport(report.uuid);
}

void CrashpadDatabase::SetAutomaticUploads(bool automaticUploads)
{
    if (sDatabase)
        sDatabase->SetUploadsEnabled(automaticUploads);
}

std::string CrashpadDatabase::getExecutableDir()
{
    QString executable;
    if (QCoreApplication::instance())
        executable = QCoreApplication::applicationFilePath();
    else
        executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const int lastSeparator = executable.lastIndexOf(QLatin1Char('/'));
    return lastSeparator < 0 ? std::string() : executable.left(lastSeparator).toStdString();
}

std::string CrashpadDatabase::getApplicationSupportPath()
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty())
        return std::string();
    return (dataFolder + QStringLiteral("/Talvo")).toStdString();
}

void CrashpadDatabase::SetCrashReporter(std::unique_ptr<ICrashReporter> reporter)
{
    sReporter = std::move(reporter);
}

ICrashReporter& CrashpadDatabase::Reporter()
{
    if (!sReporter)
        sReporter = std::make_unique<ZNoCrashReporter>();
    return *sReporter;
}
