#include "app/shell/LorvantaCommandLine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace LorvantaCommandLineTestNs {

LorvantaCommandLine Parse(
    const QStringList& switches, const QString& program = QStringLiteral("/usr/bin/lorvanta"))
{
    return LorvantaCommandLine::Parse(QStringList { program } + switches);
}

} // namespace LorvantaCommandLineTestNs

TEST(LorvantaCommandLine, SwitchesAreWholeArguments)
{
    using LorvantaCommandLineTestNs::Parse;
    EXPECT_TRUE(Parse({ "runmode" }).mRunMode);
    EXPECT_TRUE(Parse({ "RUNMODE" }).mRunMode);
    EXPECT_FALSE(Parse({ "noSplash" }).mShowSplash == false);
    EXPECT_FALSE(Parse({ "NoSplash" }).mShowSplash);
    EXPECT_TRUE(Parse({ "UseNMNames" }).mUseNMNames);
    EXPECT_TRUE(Parse({ "StringID", "StringNum" }).mShowStringIDs);
    EXPECT_TRUE(Parse({ "StringID", "StringNum" }).mShowStringNumbers);
    EXPECT_TRUE(Parse({ "disable-software-updates" }).mDisableSoftwareUpdates);

    // A path that merely holds a switch name is no switch.
    const LorvantaCommandLine paths = Parse({ "/home/u/RunMode tests/a.lvw", "/home/u/lang-lab/run.lvw",
        "/srv/NoSplash/x", "/opt/Installer/data" });
    EXPECT_FALSE(paths.mRunMode);
    EXPECT_TRUE(paths.mShowSplash);
    EXPECT_TRUE(paths.mLanguageCode.isEmpty());
    EXPECT_FALSE(paths.mInstallMode);
}

TEST(LorvantaCommandLine, InstallRunOnlyByItsSwitch)
{
    using LorvantaCommandLineTestNs::Parse;
    EXPECT_FALSE(Parse({}, QStringLiteral("/opt/Installer/lorvanta")).mInstallMode);
    EXPECT_FALSE(Parse({ "reinstall-notes" }).mInstallMode);
    EXPECT_TRUE(Parse({ "--install" }).mInstallMode);
    EXPECT_TRUE(Parse({ "Install" }).mInstallMode);
}

TEST(LorvantaCommandLine, LanguageSwitch)
{
    struct Case
    {
        const char* argument;
        const char* code;
        bool languageFormats;
    };
    const Case cases[] = {
        { "lang-enu", "enu", true },
        { "lang-enu!", "enu", false },
        { "lang-enu?", "enu", true },
        { "lang-en", "", true },
        { "lang-enus!", "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const LorvantaCommandLine options
            = LorvantaCommandLineTestNs::Parse({ QString::fromLatin1(c.argument) });
        EXPECT_EQ(options.mLanguageCode, QString::fromLatin1(c.code));
        EXPECT_EQ(options.mUseLanguageFormats, c.languageFormats);
    }
}

TEST(LorvantaCommandLine, FileToOpenMustExistAndBeAnExperiment)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString experiment = folder.filePath(QStringLiteral("exp.LVW"));
    const QString backup = folder.filePath(QStringLiteral("exp.lvw.bak"));
    for (const QString& path : { experiment, backup }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    using LorvantaCommandLineTestNs::Parse;
    EXPECT_EQ(Parse({ QStringLiteral("-Open:") + experiment }).mFileToOpen, experiment);
    EXPECT_EQ(Parse({ experiment }).mFileToOpen, experiment);
    EXPECT_TRUE(Parse({ backup }).mFileToOpen.isEmpty());
    EXPECT_TRUE(Parse({ folder.filePath(QStringLiteral("missing.lvw")) }).mFileToOpen.isEmpty());
}

TEST(LorvantaCommandLine, EarlyActionFirstSwitchWins)
{
    using Action = LorvantaCommandLine::EarlyAction;
    const QString program = QStringLiteral("/home/-h/lorvanta");
    EXPECT_EQ(LorvantaCommandLine::FindEarlyAction({ program }), Action::None);
    EXPECT_EQ(LorvantaCommandLine::FindEarlyAction({ program, "-Help" }), Action::Help);
    EXPECT_EQ(LorvantaCommandLine::FindEarlyAction({ program, "--HELP" }), Action::Help);
    EXPECT_EQ(LorvantaCommandLine::FindEarlyAction({ program, "-?" }), Action::Help);
    EXPECT_EQ(LorvantaCommandLine::FindEarlyAction({ program, "--version", "-h" }), Action::Version);
    EXPECT_EQ(LorvantaCommandLine::FindEarlyAction({ program, "Install", "-V" }), Action::Version);
    EXPECT_EQ(LorvantaCommandLine::FindEarlyAction({ program, "/data/-help.lvw" }), Action::None);
}

TEST(LorvantaCommandLine, DescribeArguments)
{
    EXPECT_EQ(
        LorvantaCommandLine::DescribeArguments({ "a", "b" }), QStringLiteral("2 arguments: \"a\", \"b\""));
    EXPECT_EQ(LorvantaCommandLine::DescribeArguments({ "a" }), QStringLiteral("1 argument: \"a\""));
}
