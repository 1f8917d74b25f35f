#include "base/application/ZModuleInstance.h"
#include "base/text/QStringHelper.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"

#include "support/EnglishTexts.h"

#include <QDir>
#include <QLatin1Char>

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace StringHelperTestNs {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace StringHelperTestNs

using StringHelperTestNs::Text;

// Sets the format texts the way the application fills them and empties them
// again afterwards, so each case states the formats it relies on.
class StringHelperFormatTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearFormats(); }
    void TearDown() override { ClearFormats(); }

    static void ClearFormats()
    {
        QStringHelper::mDelimitedUnitFormat.clear();
        QStringHelper::mNameUnitsFormat.clear();
        QStringHelper::mMLNameUnitsFormat.clear();
        QStringHelper::mMeasNameWithPortFormat.clear();
        QStringHelper::mMeasNameWithChannelFormat.clear();
        QStringHelper::mMeasSymbolWithChannelFormat.clear();
        QStringHelper::mMeasNameWithSymbolNameFormat.clear();
        QStringHelper::mVideoAnalysisObjectNameFormat.clear();
    }

    static void SetEnglishUnitFormats()
    {
        QStringHelper::mDelimitedUnitFormat = Text("(%1)");
        QStringHelper::mNameUnitsFormat = Text("%1 (%2)");
        QStringHelper::mMLNameUnitsFormat = Text("%1\n(%2)");
    }
};

TEST(StringHelperTest, FileNameParts)
{
    using Op = std::function<QString(const QString&)>;
    const Op stripExtension = [](const QString& t) { return QStringHelper::StripFileExtension(t); };
    const Op stripSeparators = [](const QString& t) { return QStringHelper::StripTerminalSeparators(t); };
    const Op ensureSeparator = [](const QString& t) { return QStringHelper::EnsureTerminalSeparator(t); };
    const Op extension = [](const QString& t) { return QStringHelper::GetFileExtension(t); };
    const Op nameOnly = [](const QString& t) { return QStringHelper::GetFileName(t, false); };
    const Op nameWithExtension = [](const QString& t) { return QStringHelper::GetFileName(t, true); };

    struct Case
    {
        const char* label;
        Op op;
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        { "strip ext, last dot only", stripExtension, "archive.tar.gz", "archive.tar" },
        { "strip ext, no dot", stripExtension, "README", "" },
        { "strip separators, mixed", stripSeparators, "/data/run//\\", "/data/run" },
        { "strip separators, root", stripSeparators, "/", "" },
        { "strip separators, none", stripSeparators, "a/b", "a/b" },
        { "ensure, backslash kept", ensureSeparator, "C:\\data\\", "C:\\data\\" },
        { "ensure, slash kept", ensureSeparator, "/data/", "/data/" },
        { "ensure, appended", ensureSeparator, "/data", "/data/" },
        { "extension", extension, "a/b/c.tar.gz", ".gz" },
        { "extension, none", extension, "a/b/c", "" },
        { "extension, dot only in a folder", extension, "a/my.data/file", "" },
        { "name without extension", nameOnly, "a/b/c.txt", "c" },
        { "name with extension", nameWithExtension, "a/b/c.txt", "c.txt" },
        { "name, no separator", nameOnly, "c.txt", "" },
        { "name, trailing separator", nameWithExtension, "a/b/", "" },
        { "name, only the last extension goes", nameOnly, "a/data.txt.bak.txt", "data.txt.bak" },
        { "name, extension text inside the name kept", nameOnly, "a/my.txtfile.txt", "my.txtfile" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.op(Text(c.input)), Text(c.expected));
    }

    EXPECT_EQ(QStringHelper::GetByteLength(Text("ab€")), 6);
    EXPECT_EQ(QStringHelper::GetByteLength(QString()), 0);
}

TEST_F(StringHelperFormatTest, MeasurementUnitNameWithAndWithoutFormats)
{
    struct Case
    {
        bool formatsSet;
        const char* name;
        const char* unit;
        bool multiLine;
        bool force;
        const char* expected;
    };
    const Case cases[] = {
        { false, "Position", "m", false, false, "Position (m)" },
        { false, "Position", "", false, false, "Position" },
        { false, "Position", "", false, true, "Position ()" },
        { false, "Position", "m", true, false, "Position\n(m)" },
        { true, "Position", "m", false, false, "Position (m)" },
        { true, "Position", "m", true, false, "Position\n(m)" },
        { true, "Position", "", true, false, "Position" },
        // A placeholder typed inside a name is the user's text, not a slot.
        { true, "Tank%2", "L", false, false, "Tank%2 (L)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.unit + "|" + (c.formatsSet ? "formats" : "fallback"));
        if (c.formatsSet)
            SetEnglishUnitFormats();
        else
            ClearFormats();
        EXPECT_EQ(QStringHelper::BuildMeasurementUnitName(Text(c.name), Text(c.unit), c.multiLine, c.force),
            Text(c.expected));
    }

    // A translation may put the unit first.
    QStringHelper::mNameUnitsFormat = Text("%2 : %1");
    EXPECT_EQ(QStringHelper::BuildMeasurementUnitName(Text("Position"), Text("m")), Text("m : Position"));
}

TEST_F(StringHelperFormatTest, DividerBetweenNameAndUnit)
{
    struct Case
    {
        const char* format;
        bool flagBefore;
        const char* divider;
        bool flagAfter;
    };
    const Case cases[] = {
        { "%1 (%2)", false, " (", true },
        { "%1%2", false, "", true },
        { "[%2] %1", true, "", false }, // unit first: flag cleared, no divider
        { "%2 %1", true, "", true }, // "%2" at the start: flag untouched
        { "%1 only", true, "", true }, // "%2" missing: flag untouched
        { "", false, "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        QStringHelper::mNameUnitsFormat = Text(c.format);
        bool nameFirst = c.flagBefore;
        EXPECT_EQ(QStringHelper::GetMeasurementUnitNameDivider(false, nameFirst), Text(c.divider));
        EXPECT_EQ(nameFirst, c.flagAfter);
    }

    QStringHelper::mMLNameUnitsFormat = Text("%1\n(%2)");
    bool nameFirst = false;
    EXPECT_EQ(QStringHelper::GetMeasurementUnitNameDivider(true, nameFirst), Text("\n("));
    EXPECT_TRUE(nameFirst);
}

TEST_F(StringHelperFormatTest, UnitPositionsInADisplayedName)
{
    SetEnglishUnitFormats();
    struct Case
    {
        const char* displayName;
        bool multiLine;
        bool fromEnd;
        bool found;
        int start;
        int end;
    };
    const Case cases[] = {
        { "Position (m)", false, false, true, 10, 11 },
        { "Position (m)", false, true, true, 10, 11 },
        { "Speed (x) avg (m/s)", false, false, true, 7, 8 },
        { "Speed (x) avg (m/s)", false, true, true, 15, 18 },
        { "Position\n(m)", true, false, true, 10, 11 },
        { "Position ()", false, false, false, 10, 10 },
        { "Position", false, false, false, -1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayName);
        int start = 99;
        int end = 99;
        EXPECT_EQ(
            QStringHelper::GetUnitNamePositions(Text(c.displayName), c.multiLine, c.fromEnd, start, end),
            c.found);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST_F(StringHelperFormatTest, UnitPositionsNeedTheFormats)
{
    int start = 0;
    int end = 0;
    int position = 0;
    // Nothing loaded yet: nothing is found, not a match at position 0.
    EXPECT_FALSE(
        QStringHelper::GetMeasurementUnitNameDividerPos(Text("Position (m)"), false, false, position));
    EXPECT_EQ(position, -1);
    QStringHelper::mNameUnitsFormat = Text("%1 (%2)");
    EXPECT_FALSE(QStringHelper::GetUnitNamePositions(Text("Position (m)"), false, false, start, end));
    QStringHelper::mDelimitedUnitFormat = Text("(%1)");
    EXPECT_TRUE(QStringHelper::GetUnitNamePositions(Text("Position (m)"), false, false, start, end));
}

TEST_F(StringHelperFormatTest, PrefixFormsShiftPositions)
{
    SetEnglishUnitFormats();
    const QString prefix = Text("Run 1: ");
    int start = 0;
    int end = 0;
    EXPECT_TRUE(
        QStringHelper::GetUnitNamePositions(Text("Run 1: Position (m)"), prefix, false, false, start, end));
    EXPECT_EQ(start, 17);
    EXPECT_EQ(end, 18);

    int position = 0;
    EXPECT_TRUE(QStringHelper::GetMeasurementUnitNameDividerPos(
        Text("Run 1: Position (m)"), prefix, false, false, position));
    EXPECT_EQ(position, 15);
    // Not found after the prefix: -1 is shifted as well.
    EXPECT_FALSE(QStringHelper::GetMeasurementUnitNameDividerPos(
        Text("Run 1: Position"), prefix, false, false, position));
    EXPECT_EQ(position, -1 + prefix.size());
    // Without the prefix the whole name is searched.
    EXPECT_TRUE(QStringHelper::GetUnitNamePositions(Text("Position (m)"), prefix, false, false, start, end));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 11);
}

TEST_F(StringHelperFormatTest, DataNamesWithChannelPortSymbolAndUnits)
{
    struct Case
    {
        bool formatsSet;
        const char* channel;
        const char* units;
        bool symbol;
        bool port;
        const char* expected;
    };
    const Case cases[] = {
        { true, "", "", false, false, "Force" },
        { true, "CH 1", "", false, false, "Force CH 1" },
        { true, "CH 1", "", true, false, "Force_CH 1" },
        { true, "P2", "", true, true, "Force @ P2" },
        { true, "CH 1", "N", false, false, "Force CH 1 (N)" },
        { true, "", "N", false, false, "Force (N)" },
        { false, "CH 1", "N", false, false, "Force" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ClearFormats();
        if (c.formatsSet) {
            QStringHelper::mMeasNameWithChannelFormat = Text("%1 %2");
            QStringHelper::mMeasSymbolWithChannelFormat = Text("%1_%2");
            QStringHelper::mMeasNameWithPortFormat = Text("%1 @ %2");
            QStringHelper::mNameUnitsFormat = Text("%1 (%2)");
        }
        EXPECT_EQ(
            QStringHelper::BuildDataName(Text("Force"), Text(c.channel), Text(c.units), c.symbol, c.port),
            Text(c.expected));
        if (c.units[0] == '\0') {
            EXPECT_EQ(QStringHelper::BuildDataName(Text("Force"), Text(c.channel), c.symbol, c.port),
                Text(c.expected));
        }
    }
}

TEST_F(StringHelperFormatTest, SymbolAndVideoObjectNames)
{
    EXPECT_EQ(QStringHelper::BuildDataNameWithSymbol(Text("Angle"), Text("θ"), false), Text("Angle"));
    QStringHelper::mMeasNameWithSymbolNameFormat = Text("%1 {%2}");
    EXPECT_EQ(QStringHelper::BuildDataNameWithSymbol(Text("Angle"), Text("θ"), false), Text("Angle {θ}"));
    EXPECT_EQ(QStringHelper::BuildDataNameWithSymbol(Text("Angle"), Text("θ"), true), Text("Angle"));
    EXPECT_EQ(QStringHelper::BuildDataNameWithSymbol(Text("Angle"), QString(), false), Text("Angle"));

    QStringHelper::mVideoAnalysisObjectNameFormat = Text("%1 - %2");
    EXPECT_EQ(
        QStringHelper::BuildVideoAnalysisObjectName(Text("Ball%2"), Text("Point")), Text("Ball%2 - Point"));
}

TEST(StringHelperTest, CalculatorTokenValidity)
{
    struct Case
    {
        const char* text;
        bool emptyAllowed;
        bool invalid;
    };
    const Case cases[] = {
        { "x₁", false, false },
        { "v_max", false, false },
        { "Δt", false, false },
        { "a.b", false, false },
        { "é1", false, false }, // letter above U+007F first
        { "a٣", false, false }, // decimal digit of another script
        { "a₊ᵢ", false, false }, // subscript sign and letter
        { "1x", false, true },
        { "_a", false, true },
        { ".a", false, true },
        { "a-b", false, true },
        { "a b", false, true },
        { "a°", false, true },
        { "a→", false, true },
        { "", false, true },
        { "", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QStringHelper::StringIsNotValidCalculatorToken(Text(c.text), c.emptyAllowed), c.invalid);
    }

    struct CharCase
    {
        char16_t character;
        bool invalidLettersOnly;
        bool invalidAny;
    };
    const CharCase charCases[] = {
        { u'q', false, false },
        { u'Z', false, false },
        { u'é', false, false },
        { u'1', true, false },
        { u'.', true, false },
        { u'_', true, false },
        { u'-', true, true },
        { u'\u2081', true, false },
        { u'\u1D6A', false, false },
        { u'\u0663', true, false },
        { u'\u00B2', true, true },
    };
    for (const auto& c : charCases) {
        SCOPED_TRACE(static_cast<int>(c.character));
        EXPECT_EQ(QStringHelper::IsNotValidCalculatorTokenCharacter(QChar(c.character), true),
            c.invalidLettersOnly);
        EXPECT_EQ(QStringHelper::IsNotValidCalculatorTokenCharacter(QChar(c.character), false), c.invalidAny);
    }
}

TEST(StringHelperTest, ForcingAValidCalculatorToken)
{
    struct Case
    {
        const char* text;
        const char* result;
        bool dropped;
    };
    const Case cases[] = {
        { "2x", "x", true },
        { "12", "", true }, // no letter: nothing usable remains
        { "", "", false },
        { "Δt", "Δt", false },
        { "v max", "vmax", true },
        { "_1a.b-2", "a.b2", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString result;
        EXPECT_EQ(QStringHelper::ForceStringToValidCalculatorToken(Text(c.text), result), c.dropped);
        EXPECT_EQ(result, Text(c.result));
        EXPECT_FALSE(QStringHelper::StringIsNotValidCalculatorToken(result, true));
    }

    QString existing = Text("k");
    EXPECT_FALSE(QStringHelper::ForceStringToValidCalculatorToken(Text("x"), existing));
    EXPECT_EQ(existing, Text("kx"));
}

TEST(StringHelperTest, DigitAndCharacterSearches)
{
    EXPECT_TRUE(QStringHelper::StringContainsEnglishDigits(Text("run7")));
    EXPECT_FALSE(QStringHelper::StringContainsEnglishDigits(Text("run")));
    EXPECT_FALSE(QStringHelper::StringContainsEnglishDigits(Text("a٣₁")));

    EXPECT_TRUE(QStringHelper::StringContainsAnySpecifiedChar(Text("a+b"), Text("*+")));
    EXPECT_FALSE(QStringHelper::StringContainsAnySpecifiedChar(Text("a+b"), Text("*/")));
    EXPECT_FALSE(QStringHelper::StringContainsAnySpecifiedChar(Text("a+b"), QString()));
    EXPECT_FALSE(QStringHelper::StringContainsAnySpecifiedChar(Text("A"), Text("a")));
}

TEST(StringHelperTest, FontPointSizesBecomePixelSizes)
{
    struct Case
    {
        int dpi;
        const char* style;
        const char* expected;
    };
    const Case cases[] = {
        { 96, "font-size:12pt;", "font-size:16px;" },
        { 96, "color:red; font-size:10.5pt; b {font-size:12pt;}",
            "color:red; font-size:14px; b {font-size:16px;}" },
        { 96, "font-size:.5pt;", "font-size:0px;" },
        { 96, "font-size:pt;", "font-size:0px;" },
        { 96, "font-size:12px; font-size: 12pt;", "font-size:12px; font-size: 12pt;" },
        { 120, "font-size:147pt;", "font-size:245px;" },
        { 72, "font-size:12pt;", "font-size:12pt;" },
        // Pasted text is outside input: a huge size clamps, it does not overflow.
        { 96, "font-size:99999999999999999999pt;", "font-size:2147483647px;" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        QString style = Text(c.style);
        QStringHelper::ConvertFontPointSizeToPixelSize(style, c.dpi);
        EXPECT_EQ(style, Text(c.expected));
    }
}

TEST(StringHelperTest, QtDateFormatFromDateOrder)
{
    struct Case
    {
        const char* order;
        const char* separator;
        bool twoDigitDay;
        bool twoDigitMonth;
        bool fourDigitYear;
        const char* expected;
    };
    const Case cases[] = {
        { "DD_MM_YYYY", "/", true, true, true, "dd/MM/yyyy" },
        { "DD_MM_YYYY", "/", false, false, false, "d/M/yy" },
        { "YYYY_MM_DD", "-", true, false, true, "yyyy-M-dd" },
        { "MM__X_DD", ".", true, true, true, "MM...dd" }, // unknown and empty parts still get separators
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(QStringHelper::BuildQtDateFormat(
                      Text(c.order), Text(c.separator), c.twoDigitDay, c.twoDigitMonth, c.fourDigitYear),
            Text(c.expected));
    }
}

TEST_F(StringHelperFormatTest, FormatTextsComeFromTheEnglishStringFile)
{
    ASSERT_TRUE(LvTest::LoadEnglishTexts());

    EXPECT_EQ(QStringHelper::mUnitFormatDelimiter, QLatin1Char('('));
    EXPECT_EQ(QStringHelper::BuildMeasurementUnitName(QStringLiteral("Position"), QStringLiteral("m")),
        QStringLiteral("Position (m)"));
    EXPECT_EQ(QStringHelper::BuildMeasurementUnitName(QStringLiteral("Position"), QStringLiteral("m"), true),
        QStringLiteral("Position\n(m)"));
    EXPECT_EQ(QStringHelper::BuildDataName(QStringLiteral("Voltage"), QStringLiteral("Ch 1"), false, false),
        QStringLiteral("Voltage (Ch 1)"));
    EXPECT_EQ(QStringHelper::mRunParamReferenceDataSetName, QStringLiteral("All Runs"));
    EXPECT_EQ(QStringHelper::mTrialParamReferenceDataSetName, QStringLiteral("All Trials"));
}
