#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVector>

#include <memory>

// The small layer between CrashpadDatabase and a crash-reporting client: a
// report database in a folder and a handler process that writes reports into
// it when the program crashes. A platform without a client uses
// ZNoCrashReporter, which records nothing.

// A report the handler has finished with.
struct ZCrashReport
{
    QUuid uuid;
    bool uploaded = false;
};

// What the crash handler is started with.
struct ZCrashHandlerStart
{
    QString handlerPath;
    QString databasePath;
    QString metricsPath;
    QString url; // the crash-report upload endpoint
    QMap<QString, QString> annotations; // recorded with every report
    QStringList arguments;
    bool restartable = false;
    bool asynchronousStart = false;
    QStringList attachments; // files sent with every report
};

// An open report database; closed when destroyed.
class ICrashReportDatabase
{
public:
    virtual ~ICrashReportDatabase() = default;

    // Sets the uploads-enabled flag of the database's settings; false when
    // the settings cannot be read.
    virtual bool SetUploadsEnabled(bool enabled) = 0;
    // The completed reports (uploaded or not) in the database's order; false
    // when they cannot be listed.
    virtual bool GetCompletedReports(QVector<ZCrashReport>& reports) = 0;
    // Asks the handler to upload the report even with uploads disabled.
    virtual bool RequestUpload(const QUuid& uuid) = 0;
    virtual bool DeleteReport(const QUuid& uuid) = 0;
};

// The client that starts the handler process.
class ICrashReportClient
{
public:
    virtual ~ICrashReportClient() = default;

    virtual bool StartHandler(const ZCrashHandlerStart& start) = 0;
};

// A crash-reporting client implementation.
class ICrashReporter
{
public:
    virtual ~ICrashReporter() = default;

    // Opens (creating when needed) the database in folder; null when none.
    virtual std::unique_ptr<ICrashReportDatabase> OpenDatabase(const QString& folder) = 0;
    // Null when there is no client.
    virtual std::unique_ptr<ICrashReportClient> CreateClient() = 0;
};
