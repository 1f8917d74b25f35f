#include "base/crash/CrashpadDatabase.h"

#include "base/application/ZVersion.h"

#include "doubles/FolderCrashReporter.h"
#include "support/OwnProcess.h"

#include <QCoreApplication>
#include <QOperatingSystemVersion>
#include <QStandardPaths>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace CrashReportDatabaseTestNs {

using LvTest::FolderCrashReporter;
using LvTest::FolderCrashReporterLog;
using LvTest::FolderCrashReportFiles;

QString DatabaseFolder(const QString& product)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Talvo/")
        + product;
}

bool Initialize(const char* product = "Lorvanta")
{
    return CrashpadDatabase::InitializeCrashpad(product, "/../Resources/crashpad_handler",
        "https://crash.example.invalid/submit", "/logs/Lorvanta.Log", false);
}

// Installs the folder-backed reporter. The program opens its database once,
// at start-up, and nothing closes it: each test runs in a process of its own
// (RunInOwnProcess), so the database starts out unopened and its folder empty.
class CrashReportDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (LvTest::IsOwnProcess())
            CrashpadDatabase::SetCrashReporter(std::make_unique<FolderCrashReporter>(mLog));
    }

    // Reports of the Lorvanta database in order, as "P" (pending) or "U"
    // (uploaded), with "+" for an upload request.
    QString Layout(const QString& product = QStringLiteral("Lorvanta")) const
    {
        QString layout;
        for (const auto& report : FolderCrashReportFiles::Reports(DatabaseFolder(product)))
            layout += QLatin1String(report.uploaded ? "U" : "P") + QLatin1String(report.requested ? "+" : "");
        return layout;
    }

    std::shared_ptr<FolderCrashReporterLog> mLog = std::make_shared<FolderCrashReporterLog>();
};

} // namespace CrashReportDatabaseTestNs

using CrashReportDatabaseTestNs::CrashReportDatabaseTest;
using CrashReportDatabaseTestNs::DatabaseFolder;
using CrashReportDatabaseTestNs::Initialize;
using LvTest::FolderCrashReporterLog;
using LvTest::FolderCrashReportFiles;

TEST_F(CrashReportDatabaseTest, InitializeStartsTheHandlerOnTheProductsDatabase)
{
    if (LvTest::RunInOwnProcess())
        return;
    const QString folder = DatabaseFolder(QStringLiteral("Lorvanta"));
    FolderCrashReportFiles::WriteSettings(folder, QStringLiteral("uploads=1"));

    EXPECT_TRUE(Initialize());
    EXPECT_EQ(mLog->openedFolders, QStringList { folder });
    EXPECT_EQ(FolderCrashReportFiles::Settings(folder), QStringLiteral("uploads=0"));
    ASSERT_EQ(mLog->starts.size(), 1);

    const ZCrashHandlerStart& start = mLog->starts.first();
    EXPECT_EQ(start.handlerPath,
        QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/crashpad_handler"));
    EXPECT_EQ(start.databasePath, folder);
    EXPECT_EQ(start.metricsPath, folder);
    EXPECT_EQ(start.url, QStringLiteral("https://crash.example.invalid/submit"));
    EXPECT_EQ(start.arguments,
        (QStringList { QStringLiteral("--no-rate-limit"), QStringLiteral("--no-upload-gzip") }));
    EXPECT_TRUE(start.restartable);
    EXPECT_TRUE(start.asynchronousStart);
    EXPECT_EQ(start.attachments, QStringList { QStringLiteral("/logs/Lorvanta.Log") });

    QMap<QString, QString> annotations;
    annotations.insert(QStringLiteral("format"), QStringLiteral("minidump"));
    annotations.insert(QStringLiteral("product"), QStringLiteral("Lorvanta"));
    annotations.insert(QStringLiteral("database"), QStringLiteral("Lorvanta"));
    annotations.insert(QStringLiteral("platform"), QOperatingSystemVersion::current().name());
    annotations.insert(QStringLiteral("architecture"), QSysInfo::buildCpuArchitecture());
    annotations.insert(QStringLiteral("version"), ZVersion::fromResource());
    EXPECT_EQ(start.annotations, annotations);

    CrashpadDatabase::SetAutomaticUploads(true);
    EXPECT_EQ(FolderCrashReportFiles::Settings(folder), QStringLiteral("uploads=1"));
}

TEST_F(CrashReportDatabaseTest, HasPendingReportDeletesUploadedReportsUpToTheFirstPendingOne)
{
    if (LvTest::RunInOwnProcess())
        return;
    struct Case
    {
        const char* product;
        const char* before;
        bool pending;
        const char* after;
    };
    const Case cases[] = {
        { "NoCrash", "", false, "" },
        { "UploadedThenPending", "UUP", true, "P" },
        { "OnlyUploaded", "UU", false, "" },
        { "PendingFirst", "PU", true, "PU" },
        { "UploadedBetween", "UPUP", true, "PUP" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        for (const char* kind = c.before; *kind; ++kind)
            FolderCrashReportFiles::AddReport(DatabaseFolder(QString::fromLatin1(c.product)), *kind == 'U');
        ASSERT_TRUE(Initialize(c.product));
        EXPECT_EQ(CrashpadDatabase::HasPendnigCrashReport(), c.pending);
        EXPECT_EQ(Layout(QString::fromLatin1(c.product)), QString::fromLatin1(c.after));
    }
}

TEST_F(CrashReportDatabaseTest, SendRequestsEveryUploadAndDeleteRemovesEveryReport)
{
    if (LvTest::RunInOwnProcess())
        return;
    const QString folder = DatabaseFolder(QStringLiteral("Lorvanta"));
    const QUuid first = FolderCrashReportFiles::AddReport(folder, false);
    FolderCrashReportFiles::AddReport(folder, false);
    ASSERT_TRUE(Initialize());

    EXPECT_TRUE(CrashpadDatabase::HasPendnigCrashReport());
    CrashpadDatabase::SendPendingCrashreport();
    EXPECT_EQ(Layout(), QStringLiteral("P+P+"));
    EXPECT_EQ(FolderCrashReportFiles::Reports(folder).first().uuid, first);

    CrashpadDatabase::DeletePendingCrashreport();
    EXPECT_EQ(Layout(), QString());
    EXPECT_FALSE(CrashpadDatabase::HasPendnigCrashReport());
}

TEST_F(CrashReportDatabaseTest, BeforeInitializeEveryOperationDoesNothing)
{
    if (LvTest::RunInOwnProcess())
        return;
    const QString folder = DatabaseFolder(QStringLiteral("Lorvanta"));
    FolderCrashReportFiles::AddReport(folder, true);
    FolderCrashReportFiles::AddReport(folder, false);
    FolderCrashReportFiles::WriteSettings(folder, QStringLiteral("uploads=0"));

    EXPECT_FALSE(CrashpadDatabase::HasPendnigCrashReport());
    CrashpadDatabase::SendPendingCrashreport();
    CrashpadDatabase::DeletePendingCrashreport();
    CrashpadDatabase::SetAutomaticUploads(true);
    EXPECT_EQ(Layout(), QStringLiteral("UP"));
    EXPECT_EQ(FolderCrashReportFiles::Settings(folder), QStringLiteral("uploads=0"));
    EXPECT_TRUE(mLog->openedFolders.isEmpty());
}

TEST_F(CrashReportDatabaseTest, InitializeFailsWithoutDatabaseSettingsClientOrHandler)
{
    if (LvTest::RunInOwnProcess())
        return;
    struct Case
    {
        const char* what;
        bool canOpen;
        bool hasSettings;
        bool hasClient;
        bool handlerStarts;
        int starts;
    };
    const Case cases[] = {
        { "no database", false, true, true, true, 0 },
        { "no settings", true, false, true, true, 0 },
        { "no client", true, true, false, true, 0 },
        { "handler fails", true, true, true, false, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *mLog = FolderCrashReporterLog();
        mLog->canOpen = c.canOpen;
        mLog->hasSettings = c.hasSettings;
        mLog->hasClient = c.hasClient;
        mLog->handlerStarts = c.handlerStarts;
        EXPECT_FALSE(Initialize(c.what));
        EXPECT_EQ(mLog->starts.size(), c.starts);
    }

    // Without a client nothing is sent or deleted, though the database is open.
    *mLog = FolderCrashReporterLog();
    mLog->hasClient = false;
    FolderCrashReportFiles::AddReport(DatabaseFolder(QStringLiteral("Lorvanta")), false);
    EXPECT_FALSE(Initialize());
    EXPECT_TRUE(CrashpadDatabase::HasPendnigCrashReport());
    CrashpadDatabase::SendPendingCrashreport();
    CrashpadDatabase::DeletePendingCrashreport();
    EXPECT_EQ(Layout(), QStringLiteral("P"));

    // A database whose reports cannot be listed has nothing pending.
    mLog->canList = false;
    EXPECT_FALSE(CrashpadDatabase::HasPendnigCrashReport());
}

TEST_F(CrashReportDatabaseTest, SecondInitializeReplacesTheDatabaseAndStartsAnotherClient)
{
    if (LvTest::RunInOwnProcess())
        return;
    FolderCrashReportFiles::AddReport(DatabaseFolder(QStringLiteral("First")), false);
    ASSERT_TRUE(Initialize("First"));
    EXPECT_TRUE(CrashpadDatabase::HasPendnigCrashReport());

    ASSERT_TRUE(Initialize("Second"));
    EXPECT_EQ(mLog->databasesClosed, 1);
    EXPECT_EQ(mLog->clientsCreated, 2);
    EXPECT_FALSE(CrashpadDatabase::HasPendnigCrashReport());
    EXPECT_EQ(Layout(QStringLiteral("First")), QStringLiteral("P"));
}

// The default reporter stands for a platform without a crash client: it
// records nothing and no report is ever pending.
TEST(CrashReportDatabaseDefaultTest, WithoutACrashClientNothingIsRecorded)
{
    if (LvTest::RunInOwnProcess())
        return;
    const QString folder = DatabaseFolder(QStringLiteral("Lorvanta"));
    FolderCrashReportFiles::AddReport(folder, false);

    CrashpadDatabase::SetCrashReporter(nullptr);
    EXPECT_FALSE(Initialize());
    EXPECT_FALSE(CrashpadDatabase::HasPendnigCrashReport());
    CrashpadDatabase::SendPendingCrashreport();
    CrashpadDatabase::DeletePendingCrashreport();
    EXPECT_EQ(FolderCrashReportFiles::Reports(folder).size(), 1);
    EXPECT_TRUE(FolderCrashReportFiles::Settings(folder).isEmpty());
}

TEST(CrashReportDatabaseDefaultTest, PathsNameTheExecutableAndTheMakersDataFolder)
{
    EXPECT_EQ(
        QString::fromStdString(CrashpadDatabase::getExecutableDir()), QCoreApplication::applicationDirPath());
    EXPECT_EQ(QString::fromStdString(CrashpadDatabase::getApplicationSupportPath()),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Talvo"));
}
