#pragma once

#include "base/crash/ICrashReporter.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVector>

#include <memory>

namespace LvTest {

// A crash-report database kept as plain files, so tests can lay out earlier
// crashes and read back what the program did with them:
//   <folder>/settings           "uploads=0" or "uploads=1"
//   <folder>/completed/NNNN.report   "<uuid> uploaded=0|1 requested=0|1"
// Reports are listed in file-name order.
class FolderCrashReportFiles
{
public:
    struct Report
    {
        QUuid uuid;
        bool uploaded = false;
        bool requested = false;
    };

    static QUuid AddReport(const QString& folder, bool uploaded)
    {
        QDir().mkpath(folder + QStringLiteral("/completed"));
        const int number = QDir(folder + QStringLiteral("/completed")).entryList(QDir::Files).size();
        Report report { QUuid::createUuid(), uploaded, false };
        Write(QStringLiteral("%1/completed/%2.report").arg(folder).arg(number, 4, 10, QLatin1Char('0')),
            report);
        return report.uuid;
    }

    static QVector<Report> Reports(const QString& folder)
    {
        QVector<Report> reports;
        for (const QString& path : Paths(folder))
            reports.append(Read(path));
        return reports;
    }

    static QStringList Paths(const QString& folder)
    {
        QStringList paths;
        const QDir completed(folder + QStringLiteral("/completed"));
        for (const QString& name :
            completed.entryList({ QStringLiteral("*.report") }, QDir::Files, QDir::Name))
            paths.append(completed.filePath(name));
        return paths;
    }

    static Report Read(const QString& path)
    {
        QFile file(path);
        Report report;
        if (!file.open(QIODevice::ReadOnly))
            return report;
        const QStringList parts = QString::fromUtf8(file.readAll()).split(QLatin1Char(' '));
        if (parts.size() == 3) {
            report.uuid = QUuid(parts[0]);
            report.uploaded = parts[1] == QStringLiteral("uploaded=1");
            report.requested = parts[2] == QStringLiteral("requested=1");
        }
        return report;
    }

    static void Write(const QString& path, const Report& report)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(
                QStringLiteral("%1 uploaded=%2 requested=%3")
                    .arg(report.uuid.toString(), report.uploaded ? QStringLiteral("1") : QStringLiteral("0"),
                        report.requested ? QStringLiteral("1") : QStringLiteral("0"))
                    .toUtf8());
    }

    // "" when the settings file is missing.
    static QString Settings(const QString& folder)
    {
        QFile file(folder + QStringLiteral("/settings"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static void WriteSettings(const QString& folder, const QString& text)
    {
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/settings"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }
};

// What the fake reporter was asked to do, shared with the test after the
// reporter itself has been handed to CrashpadDatabase.
struct FolderCrashReporterLog
{
    // Behaviour.
    bool canOpen = true;
    bool hasSettings = true;
    bool canList = true;
    bool hasClient = true;
    bool handlerStarts = true;
    // Record.
    QStringList openedFolders;
    int databasesClosed = 0;
    int clientsCreated = 0;
    QVector<ZCrashHandlerStart> starts;
};

class FolderCrashReportDatabase : public ICrashReportDatabase
{
public:
    FolderCrashReportDatabase(QString folder, std::shared_ptr<FolderCrashReporterLog> log)
        : mFolder(std::move(folder))
        , mLog(std::move(log))
    {
        QDir().mkpath(mFolder + QStringLiteral("/completed"));
        if (mLog->hasSettings && FolderCrashReportFiles::Settings(mFolder).isEmpty())
            FolderCrashReportFiles::WriteSettings(mFolder, QStringLiteral("uploads=0"));
    }
    ~FolderCrashReportDatabase() override { ++mLog->databasesClosed; }

    bool SetUploadsEnabled(bool enabled) override
    {
        if (!mLog->hasSettings)
            return false;
        FolderCrashReportFiles::WriteSettings(
            mFolder, enabled ? QStringLiteral("uploads=1") : QStringLiteral("uploads=0"));
        return true;
    }

    bool GetCompletedReports(QVector<ZCrashReport>& reports) override
    {
        if (!mLog->canList)
            return false;
        for (const auto& report : FolderCrashReportFiles::Reports(mFolder))
            reports.append(ZCrashReport { report.uuid, report.uploaded });
        return true;
    }

    bool RequestUpload(const QUuid& uuid) override
    {
        for (const QString& path : FolderCrashReportFiles::Paths(mFolder)) {
            auto report = FolderCrashReportFiles::Read(path);
            if (report.uuid == uuid) {
                report.requested = true;
                FolderCrashReportFiles::Write(path, report);
                return true;
            }
        }
        return false;
    }

    bool DeleteReport(const QUuid& uuid) override
    {
        for (const QString& path : FolderCrashReportFiles::Paths(mFolder)) {
            if (FolderCrashReportFiles::Read(path).uuid == uuid)
                return QFile::remove(path);
        }
        return false;
    }

private:
    QString mFolder;
    std::shared_ptr<FolderCrashReporterLog> mLog;
};

class RecordingCrashReportClient : public ICrashReportClient
{
public:
    explicit RecordingCrashReportClient(std::shared_ptr<FolderCrashReporterLog> log)
        : mLog(std::move(log))
    { }

    bool StartHandler(const ZCrashHandlerStart& start) override
    {
        mLog->starts.append(start);
        return mLog->handlerStarts;
    }

private:
    std::shared_ptr<FolderCrashReporterLog> mLog;
};

class FolderCrashReporter : public ICrashReporter
{
public:
    explicit FolderCrashReporter(std::shared_ptr<FolderCrashReporterLog> log)
        : mLog(std::move(log))
    { }

    std::unique_ptr<ICrashReportDatabase> OpenDatabase(const QString& folder) override
    {
        mLog->openedFolders.append(folder);
        if (!mLog->canOpen)
            return nullptr;
        return std::make_unique<FolderCrashReportDatabase>(folder, mLog);
    }

    std::unique_ptr<ICrashReportClient> CreateClient() override
    {
        if (!mLog->hasClient)
            return nullptr;
        ++mLog->clientsCreated;
        return std::make_unique<RecordingCrashReportClient>(mLog);
    }

private:
    std::shared_ptr<FolderCrashReporterLog> mLog;
};

} // namespace LvTest
