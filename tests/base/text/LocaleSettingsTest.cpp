#include "base/application/ZModuleInstance.h"
#include "base/text/LocaleSettingsCustomer.h"
#include "base/text/ZAvailableLanguageResource.h"
#include "base/text/ZLocaleSettings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>

namespace LocaleSettingsTestNs {

QStringList gMessages;

void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gMessages.append(message);
}

using Definition = QVector<QPair<QString, QString>>;

// The thirteen required definition entries and the optional group separator,
// in the order the real string files write them.
Definition MakeDefinition(const QString& code, const QString& description,
    const QString& primary = QStringLiteral("9"), const QString& sub = QStringLiteral("1"))
{
    return {
        { QStringLiteral("STR_PRIMARY_LANGUAGE_ID"), primary },
        { QStringLiteral("STR_SUB_LANGUAGE_ID"), sub },
        { QStringLiteral("STR_NATIVE_LANGUAGE_DESCRIPTION"), description },
        { QStringLiteral("STR_NATIVE_LANGUAGE_DESCRIPTION2"), description },
        { QStringLiteral("STR_NATIVE_LANGUAGE_ABBREVIATION"), code },
        { QStringLiteral("STR_DECIMAL_POINT"), QStringLiteral(".") },
        { QStringLiteral("STR_HOURS_MINUTES_SEPARATOR"), QStringLiteral(":") },
        { QStringLiteral("STR_MINUTES_SECONDS_SEPARATOR"), QStringLiteral(":") },
        { QStringLiteral("STR_NUMERIC_DATE_SEPARATOR"), QStringLiteral("/") },
        { QStringLiteral("STR_DEFAULT_DATE_COMPONENT_ORDER"), QStringLiteral("MM_DD_YYYY") },
        { QStringLiteral("STR_24_HOUR_CLOCK_BOOLEAN"), QStringLiteral("False") },
        { QStringLiteral("STR_NUMERIC_SEPERATOR"), QStringLiteral(",") },
        { QStringLiteral("STR_FUNCTION_ARGUMENT_SEPARATOR"), QStringLiteral(",") },
        { QStringLiteral("STR_UI_LAYOUT_RIGHT_TO_LEFT"), QStringLiteral("False") },
    };
}

void SetValue(Definition& definition, const QString& name, const QString& value)
{
    for (auto& entry : definition) {
        if (entry.first == name)
            entry.second = value;
    }
}

void Remove(Definition& definition, const QString& name)
{
    for (int i = definition.size() - 1; i >= 0; --i) {
        if (definition.at(i).first == name)
            definition.removeAt(i);
    }
}

QByteArray ToFileText(const Definition& definition)
{
    QString text = QStringLiteral("// generated\n");
    int number = 0;
    for (const auto& entry : definition)
        text += entry.first + QLatin1Char('\t') + QString::number(number++) + QLatin1Char('\t') + entry.second
            + QLatin1Char('\n');
    return text.toUtf8();
}

bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(content) == content.size();
}

QString FixtureResources()
{
    return QStringLiteral(LORVANTA_TEST_FIXTURES) + QStringLiteral("/language");
}

class RecordingCustomer : public LocaleSettingsCustomer
{
public:
    void LocaleSettingsChanged() override { ++changed; }
    void LocaleSettingsChangeRequested() override { ++requested; }
    int changed = 0;
    int requested = 0;
};

class LocaleSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZModuleInstance::SetModuleName(QStringLiteral("Lorvanta"));
        ZModuleInstance::SetResourcePath(QDir(FixtureResources()));
        ZLocaleSettings::SetPreferredLanguagesOverride({ QStringLiteral("en") });
        ZLocaleSettings::ClearSystemLocaleOverride();
        gMessages.clear();
    }

    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        ZLocaleSettings::ClearPreferredLanguagesOverride();
        ZLocaleSettings::ClearSystemLocaleOverride();
        ZLocaleSettings::sLocaleSettingsInstance.SetReadSavedSensorMeasurementNamesFromFile(mReadSavedNames);
    }

    // Changed by a test on the process's settings; put back for the next test.
    const bool mReadSavedNames
        = ZLocaleSettings::sLocaleSettingsInstance.ReadSavedSensorMeasurementNamesFromFile();

    // A resource folder whose Strings folder holds the given files.
    QString MakeResources(const QVector<QPair<QString, QByteArray>>& files)
    {
        const QString strings = mTemp.path() + QStringLiteral("/Strings");
        EXPECT_TRUE(QDir().mkpath(strings));
        for (const auto& file : files)
            EXPECT_TRUE(WriteFile(strings + QLatin1Char('/') + file.first, file.second));
        ZModuleInstance::SetResourcePath(QDir(mTemp.path()));
        return strings;
    }

    QStringList Codes() const
    {
        QStringList names;
        const int count = (settings.GetAvailablePrimaryLanguageNames(names, false), names.size());
        QStringList codes;
        for (int i = 0; i < count; ++i)
            codes.append(settings.GetLanguageAbbreviation(i));
        return codes;
    }

    ZLocaleSettings& settings = ZLocaleSettings::sLocaleSettingsInstance;
    QTemporaryDir mTemp;
};

TEST_F(LocaleSettingsTest, ListsTheStringFilesLanguagesByNativeDescription)
{
    settings.Initialize(QString(), false);

    // The calculator token file matches the name pattern but defines no language.
    EXPECT_EQ(Codes(), (QStringList { "dex", "enu", "frf", "heb", "tha" }));

    QStringList names;
    EXPECT_EQ(settings.GetAvailablePrimaryLanguageNames(names, false), 1);
    const QChar ltr(0x202A);
    const QChar rtl(0x202B);
    EXPECT_EQ(names.at(0), ltr + QStringLiteral("Deutsch"));
    EXPECT_EQ(names.at(1), ltr + QStringLiteral("English"));
    EXPECT_EQ(names.at(3), rtl + QString::fromUtf8("עברית"));

    settings.GetAvailablePrimaryLanguageNames(names, true);
    EXPECT_EQ(names.at(1), ltr + QStringLiteral("English (US)"));

    // A right-to-left interface lists the names without embedding marks.
    ASSERT_TRUE(settings.ChangeSelectedLanguageByAbbreviation(QStringLiteral("heb")));
    EXPECT_EQ(settings.GetAvailablePrimaryLanguageNames(names, false), 3);
    EXPECT_EQ(names.at(0), QStringLiteral("Deutsch"));
}

TEST_F(LocaleSettingsTest, SortsByDescriptionNotByFileNameAndKeepsFileOrderForTies)
{
    Definition english = MakeDefinition(QStringLiteral("enu"), QStringLiteral("English"));
    Definition german = MakeDefinition(QStringLiteral("dex"), QStringLiteral("Deutsch"), QStringLiteral("7"));
    Definition tieFirst = MakeDefinition(QStringLiteral("zzz"), QStringLiteral("Same"), QStringLiteral("1"));
    Definition tieSecond = MakeDefinition(QStringLiteral("aaa"), QStringLiteral("Same"), QStringLiteral("2"));
    MakeResources({ { QStringLiteral("Lorvanta_aaa.txt"), ToFileText(english) },
        { QStringLiteral("Lorvanta_m1.txt"), ToFileText(tieFirst) },
        { QStringLiteral("Lorvanta_m2.txt"), ToFileText(tieSecond) },
        { QStringLiteral("Lorvanta_zzz.txt"), ToFileText(german) },
        { QStringLiteral("Other_xyz.txt"), ToFileText(german) } });

    settings.Initialize(QString(), false);
    EXPECT_EQ(Codes(), (QStringList { "dex", "enu", "zzz", "aaa" }));
}

TEST_F(LocaleSettingsTest, SelectsRequestedCodeElseBestMatchForTheSystem)
{
    struct Case
    {
        QStringList preferred;
        const char* requested;
        const char* expected;
    };
    const Case cases[] = {
        { { "de" }, "xyz", "dex" }, // unknown request: the system's language
        { { "en" }, "frf", "frf" }, // a defined request wins
        { { "ja" }, "", "enu" }, // system language not in the table: English
        { { "de-DE", "de" }, "", "dex" }, // the locale environment's region form
        { { "fr-CA" }, "", "frf" }, // no "frc" file: same two letters
        { { "pt-BR" }, "", "enu" }, // no Portuguese at all
        { {}, "", "enu" }, // no preferred languages
        { { "xx-YY" }, "", "enu" }, // a tag Qt does not know
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            (c.expected + QStringLiteral(" for ") + c.preferred.join(QLatin1Char(','))).toStdString());
        // A fresh object: the system record of an earlier case must not linger.
        ZLocaleSettings fresh;
        ZLocaleSettings::SetPreferredLanguagesOverride(c.preferred);
        fresh.Initialize(QLatin1String(c.requested), false);
        EXPECT_EQ(fresh.GetApplicationLanguageAbbreviation(), QLatin1String(c.expected));
    }
}

TEST_F(LocaleSettingsTest, FallsBackToTheFirstLanguageWithoutEnglish)
{
    Definition german = MakeDefinition(QStringLiteral("dex"), QStringLiteral("Deutsch"), QStringLiteral("7"));
    Definition french
        = MakeDefinition(QStringLiteral("frf"), QStringLiteral("Fran\u00e7ais"), QStringLiteral("C"));
    MakeResources({ { QStringLiteral("Lorvanta_frf.txt"), ToFileText(french) },
        { QStringLiteral("Lorvanta_dex.txt"), ToFileText(german) } });
    ZLocaleSettings::SetPreferredLanguagesOverride({ QStringLiteral("ja") });

    settings.Initialize(QString(), false);
    EXPECT_EQ(settings.GetApplicationLanguageAbbreviation(), QStringLiteral("dex"));
    QStringList names;
    EXPECT_EQ(settings.GetAvailablePrimaryLanguageNames(names, false), 0);
}

TEST_F(LocaleSettingsTest, ReportsTheConventionsOfTheChosenLanguage)
{
    settings.Initialize(QStringLiteral("dex"), false);
    EXPECT_EQ(settings.GetApplicationLanguageAbbreviation(), QStringLiteral("dex"));
    EXPECT_EQ(settings.GetCompleteFilenameSuffix(), QStringLiteral("dex"));
    EXPECT_EQ(settings.GetPrimaryLanguageFilenameSuffix(), QStringLiteral("de"));
    EXPECT_EQ(settings.GetSubLanguageFilenameSuffix(), QStringLiteral("x"));
    EXPECT_EQ(settings.GetApplicationPrimaryLanguageID(), 7);
    EXPECT_EQ(settings.GetApplicationSubLanguageID(), 1);
    EXPECT_EQ(settings.GetApplicationLanguageID(), 0x0407);
    EXPECT_EQ(settings.GetLanguageResourceFileName(),
        FixtureResources() + QStringLiteral("/Strings/Lorvanta_dex.txt"));
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral(","));
    EXPECT_EQ(settings.GetApplicationNumericSeperator(), QStringLiteral("."));
    EXPECT_EQ(settings.GetApplicationArgumentSeparator(), QStringLiteral(";"));
    EXPECT_EQ(settings.GetApplicationHoursMinutesSeparator(), QStringLiteral(":"));
    EXPECT_EQ(settings.GetApplicationMinutesSecondsSeparator(), QStringLiteral(":"));
    EXPECT_EQ(settings.GetApplicationNumericDateSeparator(), QStringLiteral("."));
    EXPECT_EQ(settings.GetApplicationDateComponentOrder(), QStringLiteral("DD_MM_YYYY"));
    EXPECT_TRUE(settings.GetApplication24HourClock());
    EXPECT_TRUE(settings.GetApplicationUsesEuropeanNumerals());
    EXPECT_TRUE(settings.GetApplicationNonEuropeanNumerals().isEmpty());
    EXPECT_FALSE(settings.GetApplicationUsesRightToLeftLayout());
    EXPECT_FALSE(settings.SupportsTangentLineMethod());
    EXPECT_EQ(settings.GetQtSpecificLanguageAbbreviation(), QStringLiteral("de"));

    // French: the group separator equal to the decimal point becomes a blank.
    ASSERT_TRUE(settings.ChangeSelectedLanguageByPrimaryLanguageName(QStringLiteral("Fran\u00e7ais")));
    EXPECT_EQ(settings.GetApplicationNumericSeperator(), QStringLiteral(" "));
    EXPECT_EQ(settings.GetApplicationLanguageID(), 0x040C);
    EXPECT_TRUE(settings.SupportsTangentLineMethod());

    ASSERT_TRUE(settings.ChangeSelectedLanguageByAbbreviation(QStringLiteral("heb")));
    EXPECT_TRUE(settings.GetApplicationUsesRightToLeftLayout());

    ASSERT_TRUE(settings.ChangeSelectedLanguageByAbbreviation(QStringLiteral("enu")));
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral("."));
    EXPECT_EQ(settings.GetApplicationNumericSeperator(), QStringLiteral(","));
    EXPECT_EQ(settings.GetApplicationArgumentSeparator(), QStringLiteral(","));
    EXPECT_EQ(settings.GetApplicationNumericDateSeparator(), QStringLiteral("/"));
    EXPECT_EQ(settings.GetApplicationDateComponentOrder(), QStringLiteral("MM_DD_YYYY"));
    EXPECT_FALSE(settings.GetApplication24HourClock());
    EXPECT_EQ(settings.GetApplicationLanguageID(), 0x0409);

    EXPECT_FALSE(settings.ChangeSelectedLanguageByIndex(5));
    EXPECT_FALSE(settings.ChangeSelectedLanguageByIndex(-1));
    EXPECT_FALSE(settings.ChangeSelectedLanguageByAbbreviation(QStringLiteral("ENU")));
    EXPECT_EQ(settings.GetApplicationLanguageAbbreviation(), QStringLiteral("enu"));
}

TEST_F(LocaleSettingsTest, SystemNumberConventionsReplaceTheLanguagesOnRequest)
{
    // The test process runs in the C locale: decimal point ".".
    settings.Initialize(QStringLiteral("dex"), true);
    EXPECT_EQ(settings.GetApplicationLanguageAbbreviation(), QStringLiteral("dex"));
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral("."));
    EXPECT_EQ(settings.GetApplicationArgumentSeparator(), QStringLiteral(","));
    EXPECT_EQ(settings.GetApplicationNumericSeperator(), QStringLiteral(","));
    EXPECT_EQ(settings.GetApplicationNumericDateSeparator(), QStringLiteral("."));

    ZLocaleSettings::SetSystemLocaleOverride(QLocale(QLocale::German, QLocale::Germany));
    settings.Initialize(QStringLiteral("enu"), true);
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral(","));
    EXPECT_EQ(settings.GetApplicationArgumentSeparator(), QStringLiteral(";"));
    EXPECT_EQ(settings.GetApplicationNumericSeperator(), QStringLiteral("."));

    // Without the flag the language's own conventions stay.
    settings.Initialize(QStringLiteral("enu"), false);
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral("."));
}

TEST_F(LocaleSettingsTest, ArabicSystemBringsNativeDigitsToEveryLanguage)
{
    ZLocaleSettings::SetSystemLocaleOverride(QLocale(QLocale::Arabic, QLocale::Egypt));
    settings.Initialize(QStringLiteral("enu"), false);

    EXPECT_FALSE(settings.GetApplicationUsesEuropeanNumerals());
    const QString arabicDigits = QString::fromUtf8("٠١٢٣٤٥٦٧٨٩");
    EXPECT_EQ(settings.GetApplicationNonEuropeanNumerals(), arabicDigits);

    const QString pi(QChar(0x03C0));
    struct Case
    {
        QString text;
        const char* digits;
        bool skipBeforePi;
        QString expected;
    };
    const Case cases[] = {
        { QStringLiteral("2") + pi, "2", true, QStringLiteral("2") + pi },
        { QStringLiteral("2") + pi, "2", false, QString(arabicDigits.at(2)) + pi },
        { QStringLiteral("12+2") + pi + QStringLiteral("+2"), "2", true,
            QStringLiteral("1") + arabicDigits.at(2) + QStringLiteral("+2") + pi + QStringLiteral("+")
                + arabicDigits.at(2) },
        { QStringLiteral("x10 10"), "10", false,
            QStringLiteral("x") + arabicDigits.at(1) + arabicDigits.at(0) + QStringLiteral(" ")
                + arabicDigits.at(1) + arabicDigits.at(0) },
        { QStringLiteral("abc"), "1", false, QStringLiteral("abc") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        const bool changed
            = settings.ReplaceEuropeanNumeralsWithNativeDigits(text, QLatin1String(c.digits), c.skipBeforePi);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(changed, c.text != c.expected);
    }

    // The Arabic decimal separator is neither "." nor ",": arguments take ",".
    settings.Initialize(QStringLiteral("enu"), true);
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QString(QChar(0x066B)));
    EXPECT_EQ(settings.GetApplicationArgumentSeparator(), QStringLiteral(","));

    // Read again on a system with European digits: the Arabic digits go.
    ZLocaleSettings::SetSystemLocaleOverride(QLocale(QLocale::English, QLocale::UnitedStates));
    settings.Initialize(QStringLiteral("enu"), false);
    EXPECT_TRUE(settings.GetApplicationUsesEuropeanNumerals());
    EXPECT_TRUE(settings.GetApplicationNonEuropeanNumerals().isEmpty());
}

TEST_F(LocaleSettingsTest, DefinitionLinesDecideWhetherAFileDefinesALanguage)
{
    const QString strings = MakeResources({});
    struct Case
    {
        const char* what;
        std::function<void(Definition&)> edit;
        bool defines;
        std::function<void(const ZAvailableLanguageResource&)> check;
    };
    const QString sep = QStringLiteral("STR_NUMERIC_SEPERATOR");
    const Case cases[] = {
        { "complete", [](Definition&) {}, true,
            [](const ZAvailableLanguageResource& r) {
                EXPECT_EQ(r.GetNumericSeparator(), QStringLiteral(","));
                EXPECT_EQ(r.GetPrimaryLanguageID(), 9);
                EXPECT_EQ(r.GetSubLanguageID(), 1);
            } },
        { "no group separator", [&](Definition& d) { Remove(d, sep); }, true,
            [](const ZAvailableLanguageResource& r) { EXPECT_EQ(r.GetNumericSeparator(), QString()); } },
        { "no layout direction",
            [](Definition& d) { Remove(d, QStringLiteral("STR_UI_LAYOUT_RIGHT_TO_LEFT")); }, false, nullptr },
        { "no description 2",
            [](Definition& d) { Remove(d, QStringLiteral("STR_NATIVE_LANGUAGE_DESCRIPTION2")); }, false,
            nullptr },
        { "clock in small letters",
            [](Definition& d) {
                SetValue(d, QStringLiteral("STR_24_HOUR_CLOCK_BOOLEAN"), QStringLiteral("true"));
            },
            true, [](const ZAvailableLanguageResource& r) { EXPECT_FALSE(r.Get24HourClock()); } },
        { "clock True",
            [](Definition& d) {
                SetValue(d, QStringLiteral("STR_24_HOUR_CLOCK_BOOLEAN"), QStringLiteral("True"));
            },
            true, [](const ZAvailableLanguageResource& r) { EXPECT_TRUE(r.Get24HourClock()); } },
        { "right to left in capitals",
            [](Definition& d) {
                SetValue(d, QStringLiteral("STR_UI_LAYOUT_RIGHT_TO_LEFT"), QStringLiteral("TRUE"));
            },
            true, [](const ZAvailableLanguageResource& r) { EXPECT_TRUE(r.GetUsesRightToLeftLayout()); } },
        { "hexadecimal numbers",
            [](Definition& d) {
                SetValue(d, QStringLiteral("STR_PRIMARY_LANGUAGE_ID"), QStringLiteral("1E"));
                SetValue(d, QStringLiteral("STR_SUB_LANGUAGE_ID"), QStringLiteral("x"));
            },
            true,
            [](const ZAvailableLanguageResource& r) {
                EXPECT_EQ(r.GetPrimaryLanguageID(), 30);
                EXPECT_EQ(r.GetSubLanguageID(), 0);
                EXPECT_EQ(r.GetCombinedLanguageID(), 30u);
            } },
        { "group separator equal to the decimal point, after it",
            [&](Definition& d) {
                SetValue(d, QStringLiteral("STR_DECIMAL_POINT"), QStringLiteral(","));
                SetValue(d, sep, QStringLiteral(","));
            },
            true,
            [](const ZAvailableLanguageResource& r) {
                EXPECT_EQ(r.GetNumericSeparator(), QStringLiteral(" "));
            } },
        { "group separator equal to the decimal point, before it",
            [&](Definition& d) {
                Remove(d, sep);
                d.prepend({ sep, QStringLiteral(",") });
                SetValue(d, QStringLiteral("STR_DECIMAL_POINT"), QStringLiteral(","));
            },
            true,
            [](const ZAvailableLanguageResource& r) {
                EXPECT_EQ(r.GetNumericSeparator(), QStringLiteral(","));
            } },
        { "group separator after the last required entry is not read",
            [&](Definition& d) {
                Remove(d, sep);
                d.append({ sep, QStringLiteral("'") });
            },
            true,
            [](const ZAvailableLanguageResource& r) { EXPECT_EQ(r.GetNumericSeparator(), QString()); } },
    };

    int fileNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Definition definition = MakeDefinition(QStringLiteral("enu"), QStringLiteral("English"));
        c.edit(definition);
        const QString path = strings + QStringLiteral("/case%1.txt").arg(fileNumber++);
        ASSERT_TRUE(WriteFile(path, ToFileText(definition)));
        ZAvailableLanguageResource record;
        EXPECT_EQ(ZLocaleSettings::ExtractLanguageDefinitionFromFile(path, record), c.defines);
        if (c.defines) {
            EXPECT_EQ(record.GetResourceFileName(), path);
            c.check(record);
        } else {
            EXPECT_TRUE(record.GetResourceFileName().isEmpty());
        }
    }

    // Lines of other than three fields, and names in other letter case, do not count.
    {
        QByteArray text = ToFileText(MakeDefinition(QStringLiteral("enu"), QStringLiteral("English")));
        text.replace("STR_DECIMAL_POINT\t5\t.", "STR_DECIMAL_POINT\t5\t.\textra");
        ZAvailableLanguageResource record;
        const QString path = strings + QStringLiteral("/fourfields.txt");
        ASSERT_TRUE(WriteFile(path, text));
        EXPECT_FALSE(ZLocaleSettings::ExtractLanguageDefinitionFromFile(path, record));

        text = ToFileText(MakeDefinition(QStringLiteral("enu"), QStringLiteral("English")));
        text.replace("STR_DECIMAL_POINT", "str_decimal_point");
        ASSERT_TRUE(WriteFile(path, text));
        EXPECT_FALSE(ZLocaleSettings::ExtractLanguageDefinitionFromFile(path, record));
    }

    ZAvailableLanguageResource record;
    EXPECT_FALSE(
        ZLocaleSettings::ExtractLanguageDefinitionFromFile(strings + QStringLiteral("/missing.txt"), record));
}

TEST_F(LocaleSettingsTest, ReadsAUtf16FileByItsByteOrderMark)
{
    const QString strings = MakeResources({});
    const QString text
        = QString::fromUtf8(ToFileText(MakeDefinition(QStringLiteral("tha"), QString::fromUtf8("ไทย"))));
    QTextCodec* codec = QTextCodec::codecForName("UTF-16LE");
    ASSERT_NE(codec, nullptr);
    const QByteArray bytes = QByteArray("\xFF\xFE", 2) + codec->fromUnicode(text);
    const QString path = strings + QStringLiteral("/Lorvanta_tha.txt");
    ASSERT_TRUE(WriteFile(path, bytes));

    ZAvailableLanguageResource record;
    ASSERT_TRUE(ZLocaleSettings::ExtractLanguageDefinitionFromFile(path, record));
    EXPECT_EQ(record.GetNativeDescription(), QString::fromUtf8("ไทย"));
    EXPECT_EQ(record.GetLanguageAbbreviation(), QStringLiteral("tha"));
}

TEST_F(LocaleSettingsTest, EachFileStartsFromAFreshRecord)
{
    Definition first = MakeDefinition(QStringLiteral("aaa"), QStringLiteral("A"), QStringLiteral("1"));
    SetValue(first, QStringLiteral("STR_NUMERIC_SEPERATOR"), QStringLiteral("'"));
    Definition second = MakeDefinition(QStringLiteral("bbb"), QStringLiteral("B"), QStringLiteral("2"));
    Remove(second, QStringLiteral("STR_NUMERIC_SEPERATOR"));
    MakeResources({ { QStringLiteral("Lorvanta_1.txt"), ToFileText(first) },
        { QStringLiteral("Lorvanta_2.txt"), ToFileText(second) } });

    settings.Initialize(QStringLiteral("bbb"), false);
    EXPECT_EQ(settings.GetApplicationLanguageAbbreviation(), QStringLiteral("bbb"));
    EXPECT_EQ(settings.GetApplicationNumericSeperator(), QString());
}

TEST_F(LocaleSettingsTest, WarnsWhenNoLanguageCanBeFound)
{
    qInstallMessageHandler(CaptureMessage);
    MakeResources({});
    settings.Initialize(QStringLiteral("enu"), false);
    EXPECT_TRUE(gMessages.contains(QStringLiteral("WARNING: No candidate resource string files found!")));
    EXPECT_TRUE(gMessages.contains(QStringLiteral("WARNING: No language resource string files found!")));
    EXPECT_TRUE(gMessages.contains(QStringLiteral("WARNING: Language resource string file did not load!")));
    // The application record keeps the system's record.
    EXPECT_EQ(settings.GetApplicationLanguageAbbreviation(), QStringLiteral("enu"));
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral("."));
    EXPECT_TRUE(settings.GetLanguageResourceFileName().isEmpty());

    gMessages.clear();
    MakeResources({ { QStringLiteral("Lorvanta_calc_tokens.txt"), QByteArray("LanguagePairs\t9,1\n") } });
    settings.Initialize(QString(), false);
    EXPECT_FALSE(gMessages.contains(QStringLiteral("WARNING: No candidate resource string files found!")));
    EXPECT_TRUE(gMessages.contains(QStringLiteral("WARNING: No language resource string files found!")));
}

TEST_F(LocaleSettingsTest, LooksUpLanguagesByNumbers)
{
    MakeResources({
        { QStringLiteral("Lorvanta_esx.txt"),
            ToFileText(MakeDefinition(QStringLiteral("esx"), QStringLiteral("Espa\u00f1ol (Espa\u00f1a)"),
                QStringLiteral("A"), QStringLiteral("3"))) },
        { QStringLiteral("Lorvanta_esl.txt"),
            ToFileText(
                MakeDefinition(QStringLiteral("esl"), QStringLiteral("Espa\u00f1ol (Latinoam\u00e9rica)"),
                    QStringLiteral("A"), QStringLiteral("15"))) },
        { QStringLiteral("Lorvanta_enu.txt"),
            ToFileText(MakeDefinition(QStringLiteral("enu"), QStringLiteral("English"))) },
    });
    settings.Initialize(QString(), false);
    ASSERT_EQ(Codes(), (QStringList { "enu", "esx", "esl" }));

    EXPECT_EQ(settings.GetLanguageAbbreviation(10, 3), QStringLiteral("esx"));
    EXPECT_EQ(settings.GetLanguageAbbreviation(10, 21), QStringLiteral("esl"));
    EXPECT_EQ(settings.GetLanguageAbbreviation(10, 5), QStringLiteral("esl"));
    EXPECT_EQ(settings.GetLanguageAbbreviation(7, 1), QString());
    EXPECT_EQ(settings.GetLanguageAbbreviation(3), QString());
    EXPECT_EQ(settings.GetLanguageAbbreviation(-1), QString());

    const ZAvailableLanguageResource* resource = nullptr;
    ASSERT_TRUE(settings.GetLanguageResource(10, 21, resource));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetLanguageAbbreviation(), QStringLiteral("esl"));
    EXPECT_FALSE(settings.GetLanguageResource(10, 5, resource));
    EXPECT_EQ(resource, nullptr);

    ZAvailableLanguageResource probe;
    probe.SetPrimaryLanguageID(ZAvailableLanguageResource::LangSpanish);
    probe.SetSubLanguageID(ZAvailableLanguageResource::SubLangSpanishModern);
    EXPECT_TRUE(settings.IsLanguageAlreadyDefined(probe));
    probe.SetSubLanguageID(ZAvailableLanguageResource::SubLangSpanishMexican);
    EXPECT_FALSE(settings.IsLanguageAlreadyDefined(probe));

    EXPECT_EQ(settings.GetSpecifiedLanguageDescriptiveName(0), QStringLiteral("English"));
    EXPECT_EQ(settings.GetSpecifiedLanguageDescriptiveName(99),
        QStringLiteral("Espa\u00f1ol (Latinoam\u00e9rica)"));
    int sub = -1;
    EXPECT_EQ(settings.GetSpecifiedLanguagePrimaryID(99, &sub), 10);
    EXPECT_EQ(sub, 21);
    EXPECT_EQ(settings.GetSpecifiedLanguagePrimaryID(0), 9);
}

TEST_F(LocaleSettingsTest, CustomersHearNotificationsAndRequests)
{
    settings.Initialize(QStringLiteral("enu"), false);
    RecordingCustomer first;
    RecordingCustomer second;
    settings.AddCustomer(&first);
    settings.AddCustomer(&second);

    for (int value : { 0, 1, 2 })
        settings.NotifyCustomers(static_cast<ZLocaleSettings::LocaleSettingsCustomerNotification>(value));
    settings.NotifyCustomers(ZLocaleSettings::LocaleSettingsChanged);
    settings.NotifyCustomers(static_cast<ZLocaleSettings::LocaleSettingsCustomerNotification>(9));
    EXPECT_EQ(first.requested, 3);
    EXPECT_EQ(first.changed, 1);

    // A request tells the customers and leaves the selection alone.
    EXPECT_TRUE(settings.RequestChangeSelectedLanguageByAbbreviation(QStringLiteral("dex")));
    EXPECT_TRUE(settings.RequestChangeSelectedLanguageByIndex(0));
    EXPECT_FALSE(settings.RequestChangeSelectedLanguageByIndex(5));
    EXPECT_FALSE(settings.RequestChangeSelectedLanguageByAbbreviation(QStringLiteral("xyz")));
    EXPECT_EQ(first.requested, 5);
    EXPECT_EQ(settings.GetApplicationLanguageAbbreviation(), QStringLiteral("enu"));

    settings.RemoveCustomer(&first);
    settings.NotifyCustomers(ZLocaleSettings::LocaleSettingsChanged);
    EXPECT_EQ(first.changed, 1);
    EXPECT_EQ(second.changed, 2);
    settings.RemoveCustomer(&second);
}

TEST_F(LocaleSettingsTest, SettersAndForcedCodeChangeOnlyTheApplicationRecord)
{
    settings.Initialize(QStringLiteral("enu"), false);
    settings.SetApplicationDecimalPoint(QStringLiteral(","));
    settings.SetApplicationArgumentSeparator(QStringLiteral(";"));
    settings.SetApplicationDateComponentOrder(QStringLiteral("YYYY_MM_DD"));
    settings.SetApplication24HourClock(true);
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral(","));
    EXPECT_EQ(settings.GetApplicationArgumentSeparator(), QStringLiteral(";"));
    EXPECT_TRUE(settings.GetApplication24HourClock());

    const ZAvailableLanguageResource* english = nullptr;
    ASSERT_TRUE(settings.GetLanguageResource(9, 1, english));
    EXPECT_EQ(english->GetDecimalPoint(), QStringLiteral("."));
    EXPECT_EQ(english->GetArgumentSeparator(), QStringLiteral(","));

    settings.ForceLanguageCode(QStringLiteral("arx"), 1, 1);
    EXPECT_EQ(settings.GetApplicationLanguageAbbreviation(), QStringLiteral("arx"));
    EXPECT_EQ(settings.GetApplicationLanguageID(), 0x0401);
    EXPECT_TRUE(settings.GetApplicationUsesX10ExponentialNotationOnly());
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral(","));

    settings.ForceDecimalSeparator(QStringLiteral("."));
    EXPECT_EQ(settings.GetApplicationDecimalPoint(), QStringLiteral("."));

    EXPECT_TRUE(settings.ReadSavedSensorMeasurementNamesFromFile());
    settings.SetReadSavedSensorMeasurementNamesFromFile(false);
    EXPECT_FALSE(settings.ReadSavedSensorMeasurementNamesFromFile());
}

TEST_F(LocaleSettingsTest, QtTranslationCodes)
{
    const struct
    {
        const char* code;
        const char* qt;
    } cases[] = { { "chx", "zh_TW" }, { "CHZ", "zh_CN" }, { "ces", "cs" }, { "Jpn", "ja" }, { "pol", "pl" },
        { "dex", "de" }, { "e", "" }, { "", "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        settings.ForceLanguageCode(QLatin1String(c.code), 0, 0);
        EXPECT_EQ(settings.GetQtSpecificLanguageAbbreviation(), QLatin1String(c.qt));
    }
}

TEST(LocaleSettingsTables, AndroidTagsMapToLanguageCodes)
{
    const struct
    {
        const char* tag;
        const char* code;
    } cases[] = {
        { "ar-EG", "arx" },
        { "zh-Hans", "chz" },
        { "ug-CN", "chz" },
        { "zh-Hant-MO", "chx" },
        { "zh-HK", "enu" },
        { "en-GB", "enu" },
        { "es-MX", "esm" },
        { "ca-ES", "esx" },
        { "es-AR", "esl" },
        { "cs-CZ", "ces" },
        { "sv-FI", "fin" },
        { "sv-SE", "sve" },
        { "fr-CA", "frc" },
        { "fr-BE", "frf" },
        { "nn", "nor" },
        { "no-NO", "nor" },
        { "pt-BR", "ptb" },
        { "pt-AO", "ptp" },
        { "el", "gre" },
        { "uk-UA", "ukr" },
        { "EN", "enu" },
        { "De", "enu" },
        { "", "enu" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(ZLocaleSettings::ConvertAndroidLanguageTag(QLatin1String(c.tag)), QLatin1String(c.code));
    }
}

TEST(LocaleSettingsTables, LanguageAbbreviationsNamesAndDescriptionFiles)
{
    const struct
    {
        int primary;
        int sub;
        const char* code;
        const char* name;
    } cases[] = {
        { 4, 1, "chx", "&#20013;&#25991; (&#32321;&#39636;)" },
        { 4, 2, "chz", "&#20013;&#25991; (&#31616;&#20307;)" },
        { 10, 2, "esm", "Espa&#241;ol (M&#233;xico)" },
        { 10, 7, "esl", "Espa&#241;ol (Am&#233rica Latina)" },
        { 12, 3, "frc", "Fran&#231;ais (Canada)" },
        { 22, 1, "ptb", "Portugu&#234;s (Brasil)" },
        { 25, 0, "rux", "Pycck&#1080;&#1081" },
        { 42, 0, "vix", "Ti&#x1EBF;ng Vi&#xEA;&#x323;t" },
        { 99, 0, "enu", "English" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QString code;
        QString file;
        QString name;
        ZLocaleSettings::FindLanguageAbbreviation(c.primary, c.sub, code, file, name);
        EXPECT_EQ(code, QLatin1String(c.code));
        EXPECT_EQ(name, QLatin1String(c.name));
        EXPECT_EQ(file, QStringLiteral("Fulgo_") + QLatin1String(c.code) + QStringLiteral(".json"));
    }
    EXPECT_EQ(
        ZLocaleSettings::GetTalvoRecognizedLanguageDescriptiveName(9, 1), QStringLiteral("Not Implemented"));
}

TEST(LocaleSettingsTables, WindowsLocaleIdentifiers)
{
    int primary = -1;
    int sub = -1;
    ZLocaleSettings::GetPrimaryAndSubLanguageIDFromLocaleID(3082, primary, sub);
    EXPECT_EQ(primary, 10);
    EXPECT_EQ(sub, 3);
    ZLocaleSettings::GetPrimaryAndSubLanguageIDFromLocaleID(21514, primary, sub);
    EXPECT_EQ(primary, 10);
    EXPECT_EQ(sub, 21);
    ZLocaleSettings::GetPrimaryAndSubLanguageIDFromLocaleID(1034, primary, sub);
    EXPECT_EQ(primary, 10);
    EXPECT_EQ(sub, 21);
}

TEST(LocaleSettingsTables, RecognizedLanguageNumbers)
{
    for (int primary : { 1, 22, 45, 47, 54, 101, 119 })
        EXPECT_TRUE(ZAvailableLanguageResource::IsPrimaryLanguageRecognized(primary)) << primary;
    for (int primary : { 0, 23, 40, 48, 53, 66, 85, 100, 102, 118, 120 })
        EXPECT_FALSE(ZAvailableLanguageResource::IsPrimaryLanguageRecognized(primary)) << primary;

    const struct
    {
        int primary;
        int sub;
        bool recognized;
    } subCases[] = { { 1, 16, true }, { 1, 17, false }, { 7, 5, true }, { 7, 6, false }, { 9, 13, true },
        { 9, 14, false }, { 10, 21, true }, { 10, 22, false }, { 12, 6, true }, { 12, 7, false },
        { 39, 2, false }, { 26, 1, false }, { 26, 3, true }, { 97, 1, false }, { 97, 2, true },
        { 30, 2, true }, { 30, 3, false } };
    for (const auto& c : subCases)
        EXPECT_EQ(ZAvailableLanguageResource::IsSubLanguageRecognized(c.primary, c.sub), c.recognized)
            << c.primary << "/" << c.sub;

    ZAvailableLanguageResource french;
    french.SetPrimaryLanguageID(ZAvailableLanguageResource::LangFrench);
    french.SetSubLanguageID(ZAvailableLanguageResource::SubLangFrenchCanadian);
    EXPECT_EQ(french.GetCombinedLanguageID(), 0x0C0Cu);
    ZAvailableLanguageResource other;
    other.SetPrimaryLanguageID(ZAvailableLanguageResource::LangFrench);
    EXPECT_TRUE(french.IsPrimaryIDMatch(other));
    EXPECT_FALSE(french.IsExactLanguageIDMatch(other));

    other.SetDecimalPoint(QStringLiteral(","));
    other.SetNumericSeparator(QStringLiteral(" "));
    other.SetArgumentSeparator(QStringLiteral(";"));
    other.SetUsesEuropeanNumerals(false);
    other.SetNonEuropeanNumerals(QStringLiteral("0123456789"));
    other.SetDateComponentOrder(QStringLiteral("DD_MM_YYYY"));
    EXPECT_TRUE(french.CopyLocaleFormatStrings(other));
    EXPECT_EQ(french.GetDecimalPoint(), QStringLiteral(","));
    EXPECT_EQ(french.GetNumericSeparator(), QStringLiteral(" "));
    EXPECT_EQ(french.GetArgumentSeparator(), QStringLiteral(";"));
    EXPECT_FALSE(french.GetUsesEuropeanNumerals());
    EXPECT_EQ(french.GetNonEuropeanNumerals(), QStringLiteral("0123456789"));
    EXPECT_TRUE(french.GetDateComponentOrder().isEmpty());
}

} // namespace LocaleSettingsTestNs
