#include "base/application/QDirHelper.h"
#include "base/application/ZApplicationFolders.h"
#include "base/application/ZModuleInstance.h"
#include "base/application/ZStagingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace ApplicationFoldersTestNs {

bool WriteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write("x", 1) == 1;
}

// root/a.txt, root/one/b.txt, root/one/two/c.txt, root/one/two/three/d.txt,
// root/empty/
bool MakeTree(const QString& root)
{
    QDir dir(root);
    return dir.mkpath(QStringLiteral("one/two/three")) && dir.mkpath(QStringLiteral("empty"))
        && WriteFile(root + QStringLiteral("/a.txt")) && WriteFile(root + QStringLiteral("/one/b.txt"))
        && WriteFile(root + QStringLiteral("/one/two/c.txt"))
        && WriteFile(root + QStringLiteral("/one/two/three/d.txt"));
}

QStringList Entries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

mode_t ModeOf(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

} // namespace ApplicationFoldersTestNs

namespace Aft = ApplicationFoldersTestNs;

TEST(ClearDirectoryTest, RemovesEveryFileAndSubFolderButKeepsTheFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(Aft::MakeTree(root.path()));

    EXPECT_TRUE(QDirHelper::ClearDirectory(root.path()));
    EXPECT_TRUE(QFileInfo(root.path()).isDir());
    EXPECT_TRUE(Aft::Entries(root.path()).isEmpty())
        << Aft::Entries(root.path()).join(QLatin1Char(' ')).toStdString();
}

TEST(ClearDirectoryTest, HiddenFileKeepsItsFolderAndParentsAndFails)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(Aft::MakeTree(root.path()));
    ASSERT_TRUE(Aft::WriteFile(root.path() + QStringLiteral("/one/two/.hidden")));

    EXPECT_FALSE(QDirHelper::ClearDirectory(root.path()));
    EXPECT_TRUE(QFileInfo::exists(root.path() + QStringLiteral("/one/two/.hidden")));
    // Everything else went.
    EXPECT_EQ(Aft::Entries(root.path()), QStringList { QStringLiteral("one") });
    EXPECT_EQ(Aft::Entries(root.path() + QStringLiteral("/one")), QStringList { QStringLiteral("two") });
    EXPECT_EQ(
        Aft::Entries(root.path() + QStringLiteral("/one/two")), QStringList { QStringLiteral(".hidden") });
}

TEST(ClearDirectoryTest, LinksAreRemovedWithoutTouchingTheirTargets)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    ASSERT_TRUE(root.isValid() && outside.isValid());
    ASSERT_TRUE(Aft::WriteFile(outside.path() + QStringLiteral("/precious.txt")));
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(outside.path(), root.path() + QStringLiteral("/folderlink")));
    ASSERT_TRUE(QFile::link(
        outside.path() + QStringLiteral("/precious.txt"), root.path() + QStringLiteral("/sub/filelink")));
    ASSERT_TRUE(
        QFile::link(root.path() + QStringLiteral("/gone"), root.path() + QStringLiteral("/brokenlink")));

    EXPECT_TRUE(QDirHelper::ClearDirectory(root.path()));
    EXPECT_TRUE(Aft::Entries(root.path()).isEmpty())
        << Aft::Entries(root.path()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/precious.txt")));
}

TEST(ClearDirectoryTest, FailureToRemoveOneEntryStillRemovesTheOthers)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder rights do not bind the superuser";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(Aft::MakeTree(root.path()));
    const QString locked = root.path() + QStringLiteral("/one/two/three");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);

    EXPECT_FALSE(QDirHelper::ClearDirectory(root.path()));
    ::chmod(QFile::encodeName(locked).constData(), 0700);

    EXPECT_TRUE(QFileInfo::exists(locked + QStringLiteral("/d.txt")));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/one/two/c.txt")));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/empty")));
}

TEST(ClearDirectoryTest, MissingFolderHasNothingToRemove)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    EXPECT_TRUE(QDirHelper::ClearDirectory(root.path() + QStringLiteral("/absent")));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/absent")));
}

TEST(StagingFolderTest, IsPrivateUniqueAndBecomesTheStagingPath)
{
    QString path;
    {
        ZStagingFolder staging;
        ASSERT_TRUE(staging.IsValid());
        path = staging.GetPath();
        const QFileInfo info(path);
        EXPECT_TRUE(info.isDir());
        EXPECT_TRUE(info.isAbsolute());
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("TALVO scientific-Lorvanta-Experiment_%1-")
                                                   .arg(QCoreApplication::applicationPid())))
            << info.fileName().toStdString();
        EXPECT_EQ(Aft::ModeOf(path), 0700u);
        EXPECT_EQ(ZModuleInstance::GetExperimentStagingPath().absolutePath(), path);

        ZStagingFolder other;
        ASSERT_TRUE(other.IsValid());
        EXPECT_NE(other.GetPath(), path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(StagingFolderTest, ResetEmptiesTheFolderAndMakesTheSubFolders)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(Aft::WriteFile(outside.path() + QStringLiteral("/precious.txt")));

    ZStagingFolder staging;
    ASSERT_TRUE(staging.IsValid());
    const QString root = staging.GetPath();
    ASSERT_TRUE(Aft::MakeTree(root));
    ASSERT_TRUE(Aft::WriteFile(root + QStringLiteral("/main.xml")));
    ASSERT_TRUE(QFile::link(outside.path(), root + QStringLiteral("/linked")));

    EXPECT_TRUE(staging.Reset());
    QStringList expected { QStringLiteral("data"), QStringLiteral("images"), QStringLiteral("sprites"),
        QStringLiteral("videos") };
    QStringList entries = Aft::Entries(root);
    entries.sort();
    EXPECT_EQ(entries, expected);
    for (const QString& name : expected)
        EXPECT_TRUE(Aft::Entries(root + QLatin1Char('/') + name).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/precious.txt")));

    // A second experiment starts from the same empty layout.
    ASSERT_TRUE(Aft::WriteFile(root + QStringLiteral("/images/photo1.png")));
    EXPECT_TRUE(staging.Reset());
    entries = Aft::Entries(root);
    entries.sort();
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(Aft::Entries(root + QStringLiteral("/images")).isEmpty());
}

TEST(ApplicationFoldersTest, InitializeSetsNameCommonFolderAndResources)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    qputenv("LORVANTA_RESOURCE_DIR", QFile::encodeName(resources.path()));

    EXPECT_TRUE(ZApplicationFolders::Initialize(QStringLiteral("FolderTestApp")));

    EXPECT_EQ(ZModuleInstance::GetModuleName(), QStringLiteral("FolderTestApp"));
    const QString common = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Talvo/FolderTestApp");
    EXPECT_TRUE(QFileInfo(common).isDir());
    EXPECT_EQ(ZModuleInstance::GetCommonAppPath().absolutePath(), common);
    EXPECT_EQ(ZModuleInstance::GetResourcePath().absolutePath(), resources.path());
    EXPECT_EQ(ZModuleInstance::GetCommonResourcePath(), resources.path());
    qunsetenv("LORVANTA_RESOURCE_DIR");
}

TEST(ApplicationFoldersTest, ResourceFolderIsLookedForInOrder)
{
    qputenv("LORVANTA_RESOURCE_DIR", "/no/such/folder");
    const QStringList candidates = ZApplicationFolders::ResourceFolderCandidates();
    qunsetenv("LORVANTA_RESOURCE_DIR");
    ASSERT_EQ(candidates.size(), 3);
    EXPECT_EQ(candidates.at(0), QStringLiteral("/no/such/folder"));
    EXPECT_EQ(
        candidates.at(1), QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lorvanta"));
    EXPECT_EQ(QDir::cleanPath(candidates.at(2)), QStringLiteral(LORVANTA_SOURCE_DIR "/resources"));

    // A folder named in the environment that does not exist is passed over.
    qputenv("LORVANTA_RESOURCE_DIR", "/no/such/folder");
    ZApplicationFolders::Initialize(QStringLiteral("FolderTestApp"));
    qunsetenv("LORVANTA_RESOURCE_DIR");
    EXPECT_NE(ZModuleInstance::GetResourcePath().absolutePath(), QStringLiteral("/no/such/folder"));
}
