#include "base/application/ZModuleInstance.h"
#include "base/settings/ZSettings.h"
#include "support/OwnProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Every case runs in a process of its own, also when the binary runs whole: the
// once-per-process redirection and Qt's settings paths start fresh in each.
namespace SettingsTestNs {

QStringList& CapturedLines()
{
    static QStringList lines;
    return lines;
}

void CaptureSettingsLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    CapturedLines().append(message);
}

// Only the lines this store writes; Qt may log other things meanwhile.
QStringList SettingsLines()
{
    QStringList lines;
    for (const QString& line : CapturedLines()) {
        if (line.startsWith(QStringLiteral("Default settings file: "))
            || line.startsWith(QStringLiteral("Using external settings file: "))
            || line.startsWith(QStringLiteral("External settings file ")))
            lines.append(line);
    }
    return lines;
}

struct SettingsRedirectCase
{
    const char* label;
    const char* baseFolder; // below the private home folder
    const char* storedSuffix; // what the user's setting adds after it
};

void PrintTo(const SettingsRedirectCase& redirectCase, std::ostream* stream)
{
    *stream << redirectCase.label;
}

} // namespace SettingsTestNs

using SettingsTestNs::SettingsRedirectCase;

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!LvTest::IsOwnProcess())
            return;
        QCoreApplication::setOrganizationName(QStringLiteral("Talvo"));
        ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
        mConfigHome = QDir::cleanPath(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")));
        mPreviousHandler = qInstallMessageHandler(SettingsTestNs::CaptureSettingsLog);
    }

    void TearDown() override
    {
        if (LvTest::IsOwnProcess())
            qInstallMessageHandler(mPreviousHandler);
    }

    QString DefaultFile() const { return mConfigHome + QStringLiteral("/Talvo/Lorvanta.ini"); }

    static void StoreRedirection(bool use, const QString& folder)
    {
        ZSettings settings;
        settings.setValue(QStringLiteral("UseExternalIni"), use);
        settings.setValue(QStringLiteral("ExternalIniPath"), folder);
    }

    // A shared file as another installation would have left it.
    static void CreateExternalFile(const QString& baseFolder)
    {
        ASSERT_TRUE(QDir().mkpath(baseFolder + QStringLiteral("/Talvo")));
        QFile file(baseFolder + QStringLiteral("/Talvo/Lorvanta.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nSharedValue=42\n");
    }

    QString mConfigHome;
    QtMessageHandler mPreviousHandler = nullptr;
};

TEST_F(SettingsTest, DefaultStoreIsTheUsersIniFileAndSharesWrites)
{
    if (LvTest::RunInOwnProcess())
        return;
    {
        ZSettings settings;
        EXPECT_EQ(settings.format(), QSettings::IniFormat);
        EXPECT_EQ(settings.scope(), QSettings::UserScope);
        EXPECT_EQ(settings.fileName(), DefaultFile());
        EXPECT_EQ(settings.GetDefaultPath(), mConfigHome);
        EXPECT_EQ(settings.GetCurrentPath(), settings.GetDefaultPath());
        EXPECT_FALSE(settings.IsUsingExternalIniFile());
        settings.setValue(QStringLiteral("Group/Key"), 7);
    }
    ZSettings later;
    EXPECT_EQ(later.value(QStringLiteral("Group/Key")).toInt(), 7);
}

TEST_F(SettingsTest, DefaultPathFollowsQtWhenXdgConfigHomeIsElsewhere)
{
    if (LvTest::RunInOwnProcess())
        return;
    // Must happen before the first store: Qt reads the variable once.
    const QString elsewhere = QDir::homePath() + QStringLiteral("/elsewhere/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(elsewhere + QStringLiteral("/")));

    ZSettings settings;
    EXPECT_EQ(settings.fileName(), elsewhere + QStringLiteral("/Talvo/Lorvanta.ini"));
    EXPECT_EQ(settings.GetDefaultPath(), elsewhere);
    EXPECT_EQ(settings.GetCurrentPath(), elsewhere);
    EXPECT_FALSE(settings.IsUsingExternalIniFile());
}

TEST_F(SettingsTest, InitWithoutRedirectionLogsTheDefaultFileOnlyOnce)
{
    if (LvTest::RunInOwnProcess())
        return;
    ZSettings::InitExternalIniFile();
    EXPECT_EQ(SettingsTestNs::SettingsLines(),
        QStringList { QStringLiteral("Default settings file: ") + QDir::toNativeSeparators(DefaultFile()) });

    ZSettings::InitExternalIniFile();
    EXPECT_EQ(SettingsTestNs::SettingsLines().size(), 1);
    EXPECT_EQ(ZSettings().fileName(), DefaultFile());
}

TEST_F(SettingsTest, EmptyExternalPathKeepsTheDefaultFile)
{
    if (LvTest::RunInOwnProcess())
        return;
    StoreRedirection(true, QString());
    QString path = QStringLiteral("untouched");
    EXPECT_FALSE(ZSettings::FindExternalIniFile(path));
    EXPECT_EQ(path, QStringLiteral("untouched"));

    ZSettings::InitExternalIniFile();
    const QStringList lines = SettingsTestNs::SettingsLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(1), QStringLiteral("External settings file   not found.)"));
    ZSettings settings;
    EXPECT_EQ(settings.fileName(), DefaultFile());
    EXPECT_FALSE(settings.IsUsingExternalIniFile());
}

TEST_F(SettingsTest, MissingExternalFileKeepsTheDefaultFile)
{
    if (LvTest::RunInOwnProcess())
        return;
    const QString folder = QDir::homePath() + QStringLiteral("/shared/cfg");
    const QString expectedPath = QDir::toNativeSeparators(folder + QStringLiteral("/Talvo/Lorvanta.ini"));
    StoreRedirection(true, folder);

    QString path;
    EXPECT_FALSE(ZSettings::FindExternalIniFile(path));
    EXPECT_EQ(path, expectedPath);

    ZSettings::InitExternalIniFile();
    EXPECT_TRUE(SettingsTestNs::SettingsLines().contains(
        QStringLiteral("External settings file  %1 not found.)").arg(expectedPath)));
    EXPECT_EQ(ZSettings().fileName(), DefaultFile());
}

TEST_F(SettingsTest, FolderWhereTheFileShouldBeIsNotUsed)
{
    if (LvTest::RunInOwnProcess())
        return;
    const QString folder = QDir::homePath() + QStringLiteral("/shared/cfg");
    const QString filePath = folder + QStringLiteral("/Talvo/Lorvanta.ini");
    ASSERT_TRUE(QDir().mkpath(filePath));
    StoreRedirection(true, folder);

    QString path;
    EXPECT_TRUE(ZSettings::FindExternalIniFile(path));

    ZSettings::InitExternalIniFile();
    EXPECT_TRUE(SettingsTestNs::SettingsLines().contains(
        QStringLiteral("External settings file  %1 not found.)").arg(QDir::toNativeSeparators(filePath))));
    ZSettings settings;
    EXPECT_EQ(settings.fileName(), DefaultFile());
    EXPECT_FALSE(settings.IsUsingExternalIniFile());
}

TEST_F(SettingsTest, RedirectionNeedsUseExternalIni)
{
    if (LvTest::RunInOwnProcess())
        return;
    const QString folder = QDir::homePath() + QStringLiteral("/shared/cfg");
    CreateExternalFile(folder);
    StoreRedirection(false, folder);

    ZSettings::InitExternalIniFile();
    EXPECT_EQ(SettingsTestNs::SettingsLines().size(), 1);
    EXPECT_EQ(ZSettings().fileName(), DefaultFile());
}

class SettingsRedirectTest : public SettingsTest, public ::testing::WithParamInterface<SettingsRedirectCase>
{
};

TEST_P(SettingsRedirectTest, LaterStoresUseTheExternalFile)
{
    if (LvTest::RunInOwnProcess())
        return;
    const QString folder = QDir::homePath() + QLatin1Char('/') + QString::fromUtf8(GetParam().baseFolder);
    const QString externalFile = folder + QStringLiteral("/Talvo/Lorvanta.ini");
    CreateExternalFile(folder);
    StoreRedirection(true, folder + QString::fromUtf8(GetParam().storedSuffix));

    ZSettings openedBefore;
    ZSettings::InitExternalIniFile();

    EXPECT_EQ(openedBefore.fileName(), DefaultFile());
    EXPECT_TRUE(SettingsTestNs::SettingsLines().contains(
        QStringLiteral("Using external settings file: ") + QDir::toNativeSeparators(externalFile)));

    ZSettings settings;
    EXPECT_EQ(settings.fileName(), externalFile);
    EXPECT_EQ(settings.value(QStringLiteral("SharedValue")).toInt(), 42);
    EXPECT_TRUE(settings.value(QStringLiteral("UseExternalIni")).toBool());
    EXPECT_EQ(settings.value(QStringLiteral("ExternalIniPath")).toString(), folder);
    EXPECT_EQ(settings.GetCurrentPath(), folder);
    EXPECT_TRUE(settings.IsUsingExternalIniFile());

    // The shared file itself now carries the redirection.
    settings.sync();
    QSettings onDisk(externalFile, QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("ExternalIniPath")).toString(), folder);
}

// The last case has the organisation's name inside the user's own folder,
// which must survive.
INSTANTIATE_TEST_SUITE_P(Folders, SettingsRedirectTest,
    ::testing::Values(SettingsRedirectCase { "PlainFolder", "shared/cfg", "" },
        SettingsRedirectCase { "TrailingSeparator", "shared/cfg", "/" },
        SettingsRedirectCase { "OrganisationInFolder", "srv/Talvo share/Talvo", "" }),
    [](const ::testing::TestParamInfo<SettingsRedirectCase>& info) { return std::string(info.param.label); });
