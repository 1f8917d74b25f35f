#include "base/application/ZModuleInstance.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace ResourceManagerTestNs {

QString LanguageFixtures()
{
    return QStringLiteral(LORVANTA_TEST_FIXTURES) + QStringLiteral("/language");
}

// Points the resource folder at root and selects the language code from its string files.
void UseLanguage(const QString& root, const QString& code)
{
    ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    ZModuleInstance::SetResourcePath(QDir(root));
    ZLocaleSettings::SetPreferredLanguagesOverride({ QStringLiteral("en") });
    ZLocaleSettings::sLocaleSettingsInstance.Initialize(code, false);
    ZLocaleSettings::ClearPreferredLanguagesOverride();
}

bool WriteTextFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

const QString kBad = QStringLiteral("bad resource ID");

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.mShowStringIDs = false;
        resources.mShowStringNumbers = false;
    }

    ZResourceManager resources;
};

TEST_F(ResourceManagerTest, ReadsTheStringFileOfTheChosenLanguage)
{
    UseLanguage(LanguageFixtures(), QStringLiteral("enu"));
    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));

    EXPECT_EQ(resources.LoadStringResource(12), QStringLiteral("OK"));

    // Two fields: an empty text that is nevertheless stored.
    EXPECT_TRUE(resources.HasStringResource(13));
    EXPECT_EQ(resources.LoadStringResource(13), QString());
    EXPECT_EQ(resources.StringResourceLength(13), 0);

    // Four fields, a comment and a line of one field are ignored; a line that
    // starts with a blank is no comment.
    EXPECT_FALSE(resources.HasStringResource(14));
    EXPECT_FALSE(resources.HasStringResource(15));
    EXPECT_EQ(resources.LoadStringResource(16), QStringLiteral("Parsed"));

    EXPECT_EQ(resources.LoadStringResource(17), QStringLiteral("A") + QChar(0x200F) + QStringLiteral("B"));
    EXPECT_EQ(resources.LoadStringResource(18), QStringLiteral("A\nB"));
    EXPECT_EQ(resources.StringResourceLength(18), 3);
    EXPECT_EQ(resources.LoadStringResource(110), QStringLiteral("New"));
    EXPECT_EQ(resources.LoadStringResource(0), QStringLiteral("Under zero"));

    // The definition lines are ordinary numbered texts too.
    EXPECT_EQ(resources.LoadStringResource(4), QStringLiteral("enu"));

    EXPECT_EQ(resources.LoadStringResource(4711), kBad);
    EXPECT_FALSE(resources.HasStringResource(4711));
    EXPECT_EQ(resources.StringResourceLength(4711), 0);
    // A number beyond the signed range is looked up unchanged, and is not stored.
    EXPECT_EQ(resources.LoadStringResource(0xFFFFFFFFu), kBad);

    resources.FreeAllResources();
    EXPECT_EQ(resources.LoadStringResource(12), kBad);
}

TEST_F(ResourceManagerTest, TranslatorAidsAppendNameAndNumber)
{
    UseLanguage(LanguageFixtures(), QStringLiteral("enu"));
    resources.mShowStringIDs = true;
    resources.mShowStringNumbers = true;
    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    EXPECT_EQ(resources.LoadStringResource(12), QStringLiteral("OK(STR_OK)(12)"));

    resources.mShowStringIDs = false;
    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    EXPECT_EQ(resources.LoadStringResource(12), QStringLiteral("OK(12)"));
}

TEST_F(ResourceManagerTest, ThaiFileTurnsTildeIntoZeroWidthSpace)
{
    UseLanguage(LanguageFixtures(), QStringLiteral("tha"));
    ASSERT_EQ(ZLocaleSettings::sLocaleSettingsInstance.GetCompleteFilenameSuffix(), QStringLiteral("tha"));
    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    EXPECT_EQ(resources.LoadStringResource(17), QStringLiteral("A") + QChar(0x200B) + QStringLiteral("B"));
}

TEST_F(ResourceManagerTest, MissingStringFileLeavesEveryTextBad)
{
    UseLanguage(LanguageFixtures(), QStringLiteral("enu"));
    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));

    ZLocaleSettings::sLocaleSettingsInstance.ForceLanguageCode(QStringLiteral("xyz"), 0, 0);
    EXPECT_FALSE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    EXPECT_EQ(resources.LoadStringResource(12), kBad);
    EXPECT_EQ(resources.LoadTwoLineStringResource(12, 13, false), kBad);
}

TEST_F(ResourceManagerTest, JoinsTwoAndThreeLineTexts)
{
    UseLanguage(LanguageFixtures(), QStringLiteral("enu"));
    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    // 100 First, 101 Second, 102 empty, 103 Third; 199 not stored.
    struct Case
    {
        unsigned int first;
        unsigned int second;
        bool blank;
        const char* expected;
    };
    const Case twoLine[] = {
        { 100, 101, true, "First\n\nSecond" },
        { 100, 101, false, "First\nSecond" },
        { 100, 102, true, "First" },
        { 100, 199, true, "First" },
        { 199, 101, false, "bad resource ID" },
    };
    for (const Case& c : twoLine) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(resources.LoadTwoLineStringResource(c.first, c.second, c.blank), QLatin1String(c.expected));
    }

    struct ThreeCase
    {
        unsigned int first;
        unsigned int second;
        unsigned int third;
        const char* expected;
    };
    const ThreeCase threeLine[] = {
        { 100, 101, 103, "First\nSecond\nThird" },
        { 100, 199, 103, "First" }, // second not stored: the third is not looked at
        { 100, 102, 103, "First\nThird" }, // second stored but empty
        { 100, 101, 102, "First\nSecond" },
        { 199, 101, 103, "bad resource ID" },
    };
    for (const ThreeCase& c : threeLine) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(
            resources.LoadThreeLineStringResource(c.first, c.second, c.third), QLatin1String(c.expected));
    }
}

TEST_F(ResourceManagerTest, DateTimePatternFollowsTheDateOrderText)
{
    UseLanguage(LanguageFixtures(), QStringLiteral("enu"));
    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    EXPECT_EQ(resources.GetDateTimeFormatString(), QStringLiteral("ddd MMM d yyyy hh:mm:ss"));

    UseLanguage(LanguageFixtures(), QStringLiteral("dex"));
    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    EXPECT_EQ(resources.GetDateTimeFormatString(), QStringLiteral("ddd d MMM yyyy hh:mm:ss"));
}

TEST_F(ResourceManagerTest, BuildsPathsInTheResourceFolder)
{
    UseLanguage(QStringLiteral("/res"), QString());
    ZLocaleSettings::sLocaleSettingsInstance.ForceLanguageCode(QStringLiteral("dex"), 7, 1);

    EXPECT_EQ(
        resources.GetResourcePath(QStringLiteral("Help/index.html")), QStringLiteral("/res/Help/index.html"));
    EXPECT_EQ(
        resources.GetPathToIconResource(QStringLiteral("open.png")), QStringLiteral("/res/Images/open.png"));
    EXPECT_EQ(resources.GetPathToSplashImageResource(QStringLiteral("s.jpg")),
        QStringLiteral("/res/Images/Splash/s.jpg"));
    EXPECT_EQ(resources.BuildResourceFileName(
                  QStringLiteral("Guide"), QStringLiteral("pdf"), QStringLiteral("frf"), true),
        QStringLiteral("/res/Guide_frf.pdf"));
    EXPECT_EQ(resources.BuildResourceFileName(
                  QStringLiteral("Guide"), QStringLiteral("pdf"), QStringLiteral("frf"), false),
        QStringLiteral("/res/Guide.pdf"));
    EXPECT_EQ(resources.FindAndPickResourceLanguageFile(QStringLiteral("Guide"), QStringLiteral("pdf"), true),
        QStringLiteral("/res/Guide_dex.pdf"));
}

TEST_F(ResourceManagerTest, PicksTheCandidateFileOfTheLanguage)
{
    UseLanguage(QStringLiteral("/res"), QString());
    ZLocaleSettings::sLocaleSettingsInstance.ForceLanguageCode(QStringLiteral("dex"), 7, 1);
    struct Case
    {
        QStringList candidates;
        const char* expected;
    };
    const Case cases[] = {
        { { "/h/guide_enu.pdf", "/h/guide_dex.pdf", "/h/other_dex.pdf" }, "/h/guide_dex.pdf" },
        { { "/h/dex/guide.pdf", "/h/guide_de.pdf" }, "/h/dex/guide.pdf" }, // folder path counts
        { { "/h/de/a.pdf", "/h/de/b.pdf", "/h/en/c.pdf" }, "/h/de/b.pdf" }, // last with the primary suffix
        { { "/h/en/a.pdf", "/h/fr/b.pdf" }, "/h/en/a.pdf" }, // none: the first
        { { "/h/DEX/a.pdf", "/h/b.pdf" }, "/h/DEX/a.pdf" }, // no match is case-blind: the first
        { {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(resources.PickResourceLanguageFile(c.candidates), QLatin1String(c.expected));
    }
}

TEST_F(ResourceManagerTest, ReadsCalculatorTokensPerLanguageColumn)
{
    UseLanguage(LanguageFixtures(), QStringLiteral("enu"));
    ASSERT_TRUE(resources.LoadCalculatorTokenResources(QStringLiteral("Lorvanta")));

    // "bad" is no pair and adds no column.
    EXPECT_EQ(resources.GetLanguageIDList(), (QList<unsigned short> { 0x0409, 0x0407, 0x040C }));
    EXPECT_EQ(resources.GetNumCalculatorTokenLanguages(), 3);
    EXPECT_EQ(
        resources.GetNumCalculatorTokenIDs(), 3); // 11, 12, 14; before the header and short lines ignored

    EXPECT_EQ(resources.GetCalculatorTokenListByID(12), (QStringList { "sqrt", "wurzel", "wurzel" }));
    EXPECT_EQ(resources.GetCalculatorTokenListByID(14), (QStringList { "abs", "betrag", "abs" }));
    EXPECT_TRUE(resources.GetCalculatorTokenListByID(99).isEmpty());
    EXPECT_TRUE(resources.GetCalculatorTokenListByID(15).isEmpty());

    QList<unsigned int> visited;
    for (int i = 0; i < resources.GetNumCalculatorTokenIDs(); ++i) {
        unsigned int id = 0;
        EXPECT_EQ(resources.GetCalculatorTokenListByIndex(i, id).size(), 3);
        visited.append(id);
    }
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, (QList<unsigned int> { 11, 12, 14 }));
    unsigned int unchanged = 1234;
    EXPECT_TRUE(resources.GetCalculatorTokenListByIndex(3, unchanged).isEmpty());
    EXPECT_TRUE(resources.GetCalculatorTokenListByIndex(-1, unchanged).isEmpty());
    EXPECT_EQ(unchanged, 1234u);

    unsigned int id = 99;
    EXPECT_EQ(resources.GetCalculatorTokenListByName(QStringLiteral("wurzel"), 0x0407, id),
        (QStringList { "sqrt", "wurzel" }));
    EXPECT_EQ(id, 12u);
    id = 99;
    // Token 12 has no French name: no match there.
    EXPECT_TRUE(resources.GetCalculatorTokenListByName(QStringLiteral("wurzel"), 0x040C, id).isEmpty());
    EXPECT_EQ(id, 0u);
    id = 99;
    EXPECT_TRUE(resources.GetCalculatorTokenListByName(QStringLiteral("sin"), 0x0416, id).isEmpty());
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(resources.GetCalculatorTokenListByName(QStringLiteral("SIN"), 0x0409, id).isEmpty());

    // Legacy names: empty fields and fields beyond the last column add nothing.
    EXPECT_EQ(resources.GetNumCalculatorLegacyTokens(), 3);
    QString standard;
    unsigned short language = 0;
    QString legacy;
    ASSERT_TRUE(resources.GetCalculatorLegacyTokenByIndex(1, standard, language, legacy));
    EXPECT_EQ(standard, QStringLiteral("sqrt"));
    EXPECT_EQ(language, 0x0407);
    EXPECT_EQ(legacy, QStringLiteral("WURZEL"));
    // Token 77 has legacy names but no names of its own.
    EXPECT_FALSE(resources.GetCalculatorLegacyTokenByIndex(2, standard, language, legacy));
    EXPECT_FALSE(resources.GetCalculatorLegacyTokenByIndex(3, standard, language, legacy));

    QStringList names { QStringLiteral("kept") };
    QList<unsigned short> languages;
    EXPECT_TRUE(resources.GetCalculatorLegacyTokensByResource(12, names, languages));
    EXPECT_EQ(names, (QStringList { "kept", "SQRT", "WURZEL" }));
    EXPECT_EQ(languages, (QList<unsigned short> { 0x0409, 0x0407 }));
    EXPECT_FALSE(resources.GetCalculatorLegacyTokensByResource(11, names, languages));
}

TEST_F(ResourceManagerTest, TokenFileWithoutUsableHeaderIsRefused)
{
    QTemporaryDir temp;
    ASSERT_TRUE(QDir().mkpath(temp.path() + QStringLiteral("/Strings")));
    UseLanguage(temp.path(), QString());
    const QString path = temp.path() + QStringLiteral("/Strings/Lorvanta_calc_tokens.txt");

    EXPECT_FALSE(resources.LoadCalculatorTokenResources(QStringLiteral("Lorvanta")));

    ASSERT_TRUE(WriteTextFile(path, "STR_CALCULATOR_FUNCTION_TOKEN_SIN\t11\tsin\n"));
    EXPECT_FALSE(resources.LoadCalculatorTokenResources(QStringLiteral("Lorvanta")));

    ASSERT_TRUE(WriteTextFile(path, "LanguagePairs\nSTR_CALCULATOR_FUNCTION_TOKEN_SIN\t11\tsin\n"));
    EXPECT_FALSE(resources.LoadCalculatorTokenResources(QStringLiteral("Lorvanta")));
    EXPECT_EQ(resources.GetNumCalculatorTokenIDs(), 0);

    // Loading does not empty earlier tables: a second file adds its columns.
    ASSERT_TRUE(WriteTextFile(path, "LanguagePairs\t9,1\nSTR_CALCULATOR_FUNCTION_TOKEN_SIN\t11\tsin\n"));
    EXPECT_TRUE(resources.LoadCalculatorTokenResources(QStringLiteral("Lorvanta")));
    EXPECT_TRUE(resources.LoadCalculatorTokenResources(QStringLiteral("Lorvanta")));
    EXPECT_EQ(resources.GetNumCalculatorTokenLanguages(), 2);
    EXPECT_EQ(resources.GetNumCalculatorTokenIDs(), 1);
}

TEST_F(ResourceManagerTest, EnglishStringFileDefinesEnglishAndTheNameFormats)
{
    ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
    ZModuleInstance::SetResourcePath(
        QDir(QStringLiteral(LORVANTA_SOURCE_DIR) + QStringLiteral("/resources")));
    ZLocaleSettings::SetPreferredLanguagesOverride({ QStringLiteral("en-US") });
    ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    locale.Initialize(QString(), false);
    ZLocaleSettings::ClearPreferredLanguagesOverride();

    EXPECT_EQ(locale.GetApplicationLanguageAbbreviation(), QStringLiteral("enu"));
    EXPECT_EQ(locale.GetApplicationLanguageID(), 0x0409);
    EXPECT_EQ(locale.GetApplicationDecimalPoint(), QStringLiteral("."));
    EXPECT_EQ(locale.GetApplicationNumericSeperator(), QStringLiteral(","));
    EXPECT_EQ(locale.GetApplicationArgumentSeparator(), QStringLiteral(","));
    EXPECT_EQ(locale.GetApplicationHoursMinutesSeparator(), QStringLiteral(":"));
    EXPECT_EQ(locale.GetApplicationMinutesSecondsSeparator(), QStringLiteral(":"));
    EXPECT_EQ(locale.GetApplicationNumericDateSeparator(), QStringLiteral("/"));
    EXPECT_EQ(locale.GetApplicationDateComponentOrder(), QStringLiteral("MM_DD_YYYY"));
    EXPECT_FALSE(locale.GetApplication24HourClock());
    EXPECT_FALSE(locale.GetApplicationUsesRightToLeftLayout());

    ASSERT_TRUE(resources.LoadLanguageResources(QStringLiteral("Lorvanta")));
    // Texts 0 and 1 give the language identifier in hexadecimal.
    EXPECT_EQ(resources.LoadStringResource(0).toUInt(nullptr, 16), 9u);
    EXPECT_EQ(resources.LoadStringResource(1).toUInt(nullptr, 16), 1u);
    EXPECT_EQ(resources.LoadStringResource(7), QStringLiteral(":"));
    EXPECT_EQ(resources.LoadStringResource(9), QStringLiteral("MM_DD_YYYY"));
    EXPECT_EQ(resources.GetDateTimeFormatString(), QStringLiteral("ddd MMM d yyyy hh:mm:ss"));

    EXPECT_EQ(resources.LoadStringResource(10153), QStringLiteral("(%1)"));
    EXPECT_EQ(resources.LoadStringResource(10156), QStringLiteral("%1 (%2)"));
    EXPECT_EQ(resources.LoadTwoLineStringResource(13234, 13235, false), QStringLiteral("%1\n(%2)"));
    EXPECT_EQ(resources.LoadStringResource(15000), QStringLiteral("All Runs"));
    for (unsigned int id : { 42201u, 10155u, 10154u, 11991u, 16543u }) {
        const QString format = resources.LoadStringResource(id);
        EXPECT_TRUE(format.contains(QLatin1String("%1")) && format.contains(QLatin1String("%2"))) << id;
    }
}

} // namespace ResourceManagerTestNs
