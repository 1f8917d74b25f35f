#include "base/application/ZModuleInstance.h"
#include "support/OwnProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ModuleInstanceTestNs {

QStringList gMessages;

void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gMessages.append(message);
}

} // namespace ModuleInstanceTestNs

TEST(ModuleInstanceTest, StagingPathsFollowTheKindTable)
{
    ZModuleInstance::SetExperimentStagingPath(QDir(QStringLiteral("/stage")));
    EXPECT_EQ(
        ZModuleInstance::GetRelativeStagingFilePath(ZModuleInstance::StagingData, QStringLiteral("x.tmp")),
        QStringLiteral("data/x.tmp"));
    EXPECT_EQ(ZModuleInstance::GetAbsoluteStagingFilePath(QStringLiteral("data/x.tmp")),
        QStringLiteral("/stage/data/x.tmp"));
    EXPECT_TRUE(ZModuleInstance::GetStagingSubDirectoryName(7).isEmpty());
    EXPECT_TRUE(ZModuleInstance::GetModuleRequiresHardReset());

    const struct
    {
        ZModuleInstance::StagingDirectory kind;
        const char* name;
        const char* folder;
    } cases[] = {
        { ZModuleInstance::StagingRoot, "", "/stage" },
        { ZModuleInstance::StagingImages, "images", "/stage/images" },
        { ZModuleInstance::StagingData, "data", "/stage/data" },
        { ZModuleInstance::StagingVideos, "videos", "/stage/videos" },
        { ZModuleInstance::StagingSprites, "sprites", "/stage/sprites" },
        { static_cast<ZModuleInstance::StagingDirectory>(7), "", "/stage" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ZModuleInstance::GetStagingSubDirectoryName(c.kind), QLatin1String(c.name));
        EXPECT_EQ(ZModuleInstance::GetExperimentStagingPath(c.kind).path(), QLatin1String(c.folder));
    }
}

TEST(ModuleInstanceTest, RootFilesStayInsideTheStagingFolder)
{
    ZModuleInstance::SetExperimentStagingPath(QDir(QStringLiteral("/stage")));
    const QString relative = ZModuleInstance::GetRelativeStagingFilePath(
        ZModuleInstance::StagingRoot, QStringLiteral("main.xml"));
    EXPECT_EQ(relative, QStringLiteral("main.xml"));
    EXPECT_EQ(ZModuleInstance::GetAbsoluteStagingFilePath(relative), QStringLiteral("/stage/main.xml"));
    // An absolute path is returned as it is.
    EXPECT_EQ(ZModuleInstance::GetAbsoluteStagingFilePath(QStringLiteral("/elsewhere/a.png")),
        QStringLiteral("/elsewhere/a.png"));
}

TEST(ModuleInstanceTest, UnsetStagingPathIsTheWorkingFolder)
{
    ZModuleInstance::SetExperimentStagingPath(QDir(QString()));
    EXPECT_EQ(ZModuleInstance::GetAbsoluteStagingFilePath(QStringLiteral("data/x.tmp")),
        QDir::current().absoluteFilePath(QStringLiteral("data/x.tmp")));
    EXPECT_EQ(ZModuleInstance::GetExperimentStagingPath(ZModuleInstance::StagingImages).path(),
        QDir::current().absolutePath() + QStringLiteral("/images"));
}

TEST(ModuleInstanceTest, CreatesTheFourSubFoldersAndKeepsExistingOnes)
{
    QTemporaryDir stage;
    ASSERT_TRUE(stage.isValid());
    ASSERT_TRUE(QDir(stage.path()).mkdir(QStringLiteral("images")));
    QFile kept(stage.path() + QStringLiteral("/images/kept.png"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();

    ZModuleInstance::SetExperimentStagingPath(QDir(stage.path()));
    ZModuleInstance::CreateStagingSubDirectories();

    for (const char* name : { "data", "images", "videos", "sprites" })
        EXPECT_TRUE(QFileInfo(stage.path() + QLatin1Char('/') + QLatin1String(name)).isDir()) << name;
    EXPECT_TRUE(QFileInfo::exists(kept.fileName()));
    EXPECT_EQ(QDir(stage.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
}

TEST(ModuleInstanceTest, SettersLogTheirPaths)
{
    ModuleInstanceTestNs::gMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&ModuleInstanceTestNs::CaptureMessage);
    ZModuleInstance::SetCommonAppPath(QDir(QStringLiteral("/common/app")));
    ZModuleInstance::SetResourcePath(QDir(QStringLiteral("/res")));
    ZModuleInstance::SetCommonResourcePath(QStringLiteral("/common/res"));
    ZModuleInstance::SetExperimentStagingPath(QDir(QStringLiteral("/stage")));
    ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    qInstallMessageHandler(previous);

    const QStringList& messages = ModuleInstanceTestNs::gMessages;
    ASSERT_EQ(messages.size(), 4);
    const struct
    {
        const char* label;
        const char* path;
    } cases[] = { { "Common App Path ", "/common/app" }, { "Resource Path", "/res" },
        { "Common Resource Path", "/common/res" }, { "Experiment Staging Path", "/stage" } };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_TRUE(messages.at(i).startsWith(QLatin1String(cases[i].label))) << messages.at(i).toStdString();
        EXPECT_TRUE(messages.at(i).contains(QLatin1String(cases[i].path))) << messages.at(i).toStdString();
    }

    EXPECT_EQ(ZModuleInstance::GetCommonAppPath().path(), QStringLiteral("/common/app"));
    EXPECT_EQ(ZModuleInstance::GetResourcePath().path(), QStringLiteral("/res"));
    EXPECT_EQ(ZModuleInstance::GetCommonResourcePath(), QStringLiteral("/common/res"));
    EXPECT_EQ(ZModuleInstance::GetModuleName(), QStringLiteral("Lorvanta"));
}

// The flags start with the process: the test runs in a process of its own.
TEST(ModuleInstanceTest, FlagsStartAsDocumentedAndKeepWhatIsSet)
{
    if (LvTest::RunInOwnProcess())
        return;
    EXPECT_TRUE(ZModuleInstance::GetModuleRequiresHardReset());
    EXPECT_FALSE(ZModuleInstance::GetAnotherInstanceIsRunning());
    ZModuleInstance::SetModuleRequiresHardReset(false);
    ZModuleInstance::SetAnotherInstanceIsRunning(true);
    EXPECT_FALSE(ZModuleInstance::GetModuleRequiresHardReset());
    EXPECT_TRUE(ZModuleInstance::GetAnotherInstanceIsRunning());
}
