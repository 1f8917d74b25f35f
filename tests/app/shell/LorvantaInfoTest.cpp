#include "app/shell/LorvantaInfo.h"

#include "base/application/ZModuleInstance.h"
#include "base/settings/ZSettings.h"
#include "support/EnglishTexts.h"
#include "support/FreshSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

class LorvantaInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LvTest::LoadEnglishTexts());
        QCoreApplication::setOrganizationName(QStringLiteral("TALVO Scientific"));
        ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    }
    void TearDown() override { LorvantaInfo::DeleteInstance(); }

    // Each test starts with an empty store and leaves the process's store as it was.
    LvTest::FreshSettings mSettings;

    static QString DefaultDocuments()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QDir::separator()
            + QStringLiteral("Lorvanta");
    }
};

TEST_F(LorvantaInfoTest, FirstRunChoosesStoresAndCreatesTheDocumentsFolder)
{
    EXPECT_FALSE(ZSettings().contains(QStringLiteral("DocumentsPath")));
    LorvantaInfo::Instance();
    EXPECT_EQ(ZSettings().value(QStringLiteral("DocumentsPath")).toString(), DefaultDocuments());
    EXPECT_TRUE(QFileInfo(DefaultDocuments()).isDir());
    // A kind of file without a folder of its own uses the documents folder
    // and stores nothing.
    EXPECT_EQ(LorvantaInfo::GetVideoDocumentsPath(), DefaultDocuments());
    EXPECT_FALSE(ZSettings().contains(QStringLiteral("VideoDocuments")));
    LorvantaInfo::SetVideoDocumentsPath(QStringLiteral("/data/videos"));
    EXPECT_EQ(LorvantaInfo::GetVideoDocumentsPath(), QStringLiteral("/data/videos"));
}

TEST_F(LorvantaInfoTest, StoredDocumentsFolderKeptUnlessWrittenWithoutTexts)
{
    LorvantaInfo::SetDocumentsPath(QStringLiteral("/nowhere/yet"));
    EXPECT_EQ(LorvantaInfo::GetDocumentsPath(), QStringLiteral("/nowhere/yet"));
    LorvantaInfo::SetDocumentsPath(QStringLiteral("/home/u/bad resource ID"));
    EXPECT_EQ(LorvantaInfo::GetDocumentsPath(), DefaultDocuments());
}

TEST_F(LorvantaInfoTest, InterfaceTypeReplacesItsGroup)
{
    EXPECT_EQ(LorvantaInfo::GetInterfaceType(), 0);
    {
        ZSettings settings;
        settings.setValue(QStringLiteral("InterfaceList/Other"), 7);
    }
    LorvantaInfo::SetInterfaceType(3);
    EXPECT_EQ(LorvantaInfo::GetInterfaceType(), 3);
    EXPECT_FALSE(ZSettings().contains(QStringLiteral("InterfaceList/Other")));
}

TEST_F(LorvantaInfoTest, ResourceFoldersLieUnderTheResourceFolder)
{
    LorvantaInfo* info = LorvantaInfo::Instance();
    info->SetThemesPath(QStringLiteral("Themes/"));
    info->SetHelpPath(QStringLiteral("Help/"));
    EXPECT_EQ(info->GetThemesPath(), LorvantaInfo::GetResourceFolder() + QStringLiteral("Themes/"));
    // Without a help page in the interface language the English one is named.
    EXPECT_TRUE(info->GetHelpFilePath().endsWith(QStringLiteral("Help/enu/OnLine/Default.htm")));
}
