#include "doubles/GrammarTestDriver.h"

#include "calculator/parser/ZCalcLanguage.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <string>
#include <vector>

namespace CalcScannerTestNs {

using Token = LvTest::GrammarTestDriver::ScannedToken;

struct ScanCase
{
    const char* text;
    bool decimalComma;
    std::vector<Token> tokens;
};

std::string Describe(const std::vector<Token>& tokens)
{
    std::string out;
    for (const Token& token : tokens)
        out += std::to_string(token.number) + "'" + token.text + "'"
            + (token.compare ? std::to_string(token.compare) : "") + " ";
    return out;
}

Token T(int number, const char* text = "")
{
    return { number, text, 0 };
}
Token Cmp(int kind)
{
    return { 279, "", kind };
}

TEST(CalcScannerTest, TokensFollowLongestMatchRuleOrderAndClasses)
{
    const std::vector<ScanCase> cases = {
        // Longest match and rule order.
        { "3x", false, { T(259, "3"), T(263, "x") } },
        { "\xD9\xA3x", false, { T(263, "\xD9\xA3x") } }, // Arabic-Indic three then x: one name
        { "a..b", false, { T(263, "a..b") } },
        { "1..2", false, { T(259, "1..2") } },
        { "{0 .. 10; 100}", false,
            { T(271), T(259, "0"), T(291), T(259, "10"), T(290), T(259, "100"), T(272) } },
        { "1.5e-3.4", false, { T(259, "1.5e-3.4") } },
        { "1e", false, { T(259, "1"), T(263, "e") } },
        { "2E+5", false, { T(259, "2E+5") } },
        { "\xEF\xBC\x91\xEF\xBC\x92", false, { T(259, "\xEF\xBC\x91\xEF\xBC\x92") } }, // full-width 12
        { "\xD9\xA3\xD9\xAB\xD9\xA5", false, { T(259, "\xD9\xA3\xD9\xAB\xD9\xA5") } }, // Arabic 3.5
        { "x_1.2", false, { T(263, "x_1.2") } },
        // Decimal comma.
        { "f(1,5)", false, { T(265, "f"), T(267), T(259, "1"), T(289), T(259, "5"), T(268) } },
        { "1,5", true, { T(259, "1,5") } },
        { ",5", true, { T(259, ",5") } },
        { "12", true, { T(259, "12") } },
        { "a,b", true, { T(263, "a"), T(263, "b") } },
        { "1.5", true, { T(259, "1"), T(259, "5") } }, // "." is invalid under the comma
        { "1,5\xC2\xB0", true, { T(260, "1,5\xC2\xB0") } },
        // Degrees.
        { "90\xC2\xB0", false, { T(260, "90\xC2\xB0") } },
        { "x\xC2\xB0", false, { T(263, "x\xC2\xB0") } },
        { "\xC2\xB0"
          "C",
            false,
            { T(263,
                "\xC2\xB0"
                "C") } },
        // Superscripts.
        { "x\xC2\xB2", false, { T(263, "x"), T(261, "2") } },
        { "x\xE2\x81\xBB\xC2\xB9", false, { T(263, "x"), T(261, "-1") } },
        { "2\xE2\x81\xBB\xC2\xB3", false, { T(259, "2"), T(261, "-3") } },
        { "\xE2\x81\xBA", false, {} }, // superscript plus alone: invalid
        // Signs and infinity.
        { "-5", false, { T(287), T(259, "5") } },
        { "\xE2\x88\x92"
          "5",
            false, { T(287), T(259, "5") } },
        { "+5", false, { T(281), T(259, "5") } },
        { "{0 .. 1; +5}", false,
            { T(271), T(259, "0"), T(291), T(259, "1"), T(290), T(286), T(259, "5"), T(272) } },
        { "a-b", false, { T(263, "a"), T(282), T(263, "b") } },
        { "a - -b", false, { T(263, "a"), T(282), T(287), T(263, "b") } },
        { "+\xE2\x88\x9E", false, { T(262, "+\xE2\x88\x9E") } },
        { "-\xE2\x88\x9E", false, { T(262, "-\xE2\x88\x9E") } },
        { "\xE2\x88\x92\xE2\x88\x9E", false, { T(287), T(262, "\xE2\x88\x9E") } },
        // Operators and comparisons with their symbols.
        { "*\xC3\x97\xE2\x9C\x95\xE2\x9C\x96", false, { T(284), T(284), T(284), T(284) } },
        { "/\xC3\xB7\xE2\x81\x84\xE2\x88\x95", false, { T(285), T(285), T(285), T(285) } },
        { "a^2", false, { T(263, "a"), T(288), T(259, "2") } },
        { "= == <> <= >= < >", false, { T(280), Cmp(18), Cmp(17), Cmp(20), Cmp(19), Cmp(16), Cmp(15) } },
        { "\xE2\x89\xA4\xE2\x89\xA5\xE2\x89\xA0\xE2\x89\xA1", false, { Cmp(20), Cmp(19), Cmp(17), Cmp(18) } },
        { "\xE2\x84\x9D", false, { T(292) } },
        { "\xE2\x84\x9Dx", false, { T(263, "\xE2\x84\x9Dx") } },
        // Name characters, Greek letters and invalid characters.
        { "\xE2\x82\xAC \xE2\x86\x92 \xC2\xBD \xC2\xB5 \xCE\x94", false,
            { T(263, "\xE2\x82\xAC"), T(263, "\xE2\x86\x92"), T(263, "\xC2\xBD"), T(263, "\xC2\xB5"),
                T(263, "\xCE\x94") } },
        { "\xCE\xB1\xCE\xB2 \xCE\xB8x", false, { T(263, "\xCE\xB1\xCE\xB2"), T(263, "\xCE\xB8x") } },
        { "\xC2\xAC", false, {} },
        { "a\xE2\x9C\x93"
          "b",
            false, { T(263, "a"), T(263, "b") } },
        { "a\xF0\x9F\x98\x80"
          "b",
            false, { T(263, "a"), T(263, "b") } }, // beyond the basic plane: invalid bytes
        { "a\xC2\xA0"
          "b",
            false, { T(263, "a"), T(263, "b") } }, // no-break space is a blank
        { "sin", false, { T(264, "sin") } },
        // Bracketed references and quoted names.
        { "[Temperature (\xC2\xB0"
          "C)]",
            false,
            { T(266,
                "[Temperature (\xC2\xB0"
                "C)]") } },
        { "[a\nb]", false, { T(266, "[a\nb]") } },
        { "[abc\n", false, { T(273) } },
        { "\"a b\"", false, { T(263, "\"a b\"") } },
        { "\"ab\n", false, { T(273) } },
        // Comments, continuation lines, and the listing marker as plain text.
        { "a // note\nb", false, { T(263, "a"), T(273), T(263, "b") } },
        { "a\\\nb", false, { T(263, "a"), T(263, "b") } },
        { "@@@x", false, { T(263, "x") } },
    };
    for (const ScanCase& scanCase : cases) {
        LvTest::GrammarTestDriver driver;
        driver.decimalComma = scanCase.decimalComma;
        const std::vector<Token> tokens = driver.Scan(QByteArray(scanCase.text));
        EXPECT_EQ(Describe(tokens), Describe(scanCase.tokens)) << "text: " << scanCase.text;
    }
}

TEST(CalcScannerTest, LexicalErrorsAreReportedWithTheirSpans)
{
    struct ErrorCase
    {
        const char* text;
        std::vector<int> validities;
    };
    const std::vector<ErrorCase> cases = {
        { "[abc\n", { 31 } },
        { "\"abc\n", { 30 } },
        { "\xC2\xAC", { 32, 32 } },
        { "\xE2\x9C\x93", { 32, 32, 32 } },
        { "\xE2\x81\xBA", { 32, 32, 32 } },
        { "@@@", { 32, 32, 32 } },
        { "a\r", { 32 } },
    };
    for (const ErrorCase& errorCase : cases) {
        LvTest::GrammarTestDriver driver;
        driver.Scan(QByteArray(errorCase.text));
        std::vector<int> validities;
        for (const auto& report : driver.lexicalErrors)
            validities.push_back(report.kind);
        EXPECT_EQ(validities, errorCase.validities) << "text: " << errorCase.text;
    }

    // Skipped bytes do not move the span's begin: each report covers all
    // bytes since the last token; a blank moves it.
    LvTest::GrammarTestDriver driver;
    driver.Scan(QByteArray("ab \xC2\xAC"));
    ASSERT_EQ(driver.lexicalErrors.size(), 2u);
    EXPECT_EQ(driver.lexicalErrors[0].beginColumn, 4u);
    EXPECT_EQ(driver.lexicalErrors[0].endColumn, 5u);
    EXPECT_EQ(driver.lexicalErrors[1].beginColumn, 4u);
    EXPECT_EQ(driver.lexicalErrors[1].endColumn, 6u);
    // The unterminated reference's text stops before the line break.
    driver.Scan(QByteArray("[ab\n"));
    ASSERT_EQ(driver.lexicalErrors.size(), 1u);
    EXPECT_EQ(driver.lexicalErrors[0].text, "[ab");
}

TEST(CalcScannerTest, NamesNumbersAndReferencesRecordTheirSpans)
{
    LvTest::GrammarTestDriver driver;
    driver.Scan(QByteArray("1 + abc"));
    EXPECT_EQ(driver.lastLocationSpan, std::make_pair(5u, 8u));
    driver.Scan(QByteArray("[m] "));
    EXPECT_EQ(driver.lastLocationSpan, std::make_pair(1u, 4u));
}

TEST(CalcScannerTest, UnbalancedCloseParenthesisIsReportedAtItsColumn)
{
    LvTest::GrammarTestDriver driver;
    driver.Scan(QByteArray("(a)) "));
    ASSERT_EQ(driver.unbalancedCloseColumns.size(), 1u);
    EXPECT_EQ(driver.unbalancedCloseColumns[0], 4);
}

TEST(CalcScannerTest, ListingReportsEveryTokenWithItsPosition)
{
    LvTest::GrammarTestDriver driver;
    const auto listed = driver.List(QByteArray("x = sin(1,5) - [a"));
    const std::vector<std::pair<int, int>> expected = { { 263, 0 }, { 280, 2 }, { 264, 4 }, { 267, 7 },
        { 259, 8 }, { 289, 9 }, { 259, 10 }, { 268, 11 }, { 282, 13 }, { 269, 15 }, { 263, 16 } };
    std::vector<std::pair<int, int>> actual;
    for (const auto& entry : listed)
        actual.emplace_back(entry.kind, entry.position);
    EXPECT_EQ(actual, expected);

    // A comma is listed as a comma whatever the setting; numbers follow it.
    driver.decimalComma = true;
    const auto withComma = driver.List(QByteArray("1,5 , +"));
    ASSERT_EQ(withComma.size(), 3u);
    EXPECT_EQ(withComma[0].kind, 259);
    EXPECT_EQ(withComma[0].text, "1,5");
    EXPECT_EQ(withComma[1].kind, 289);
    EXPECT_EQ(withComma[2].kind, 281);

    // The marker in a listed text is plain invalid input, never a switch.
    const auto marker = driver.List(QByteArray("a@@@b"));
    std::vector<int> kinds;
    for (const auto& entry : marker)
        kinds.push_back(entry.kind);
    EXPECT_EQ(kinds, (std::vector<int> { 263, 258, 258, 258, 263 }));
}

TEST(CalcScannerTest, EveryInputStartsInTheNormalState)
{
    LvTest::GrammarTestDriver driver;
    driver.List(QByteArray("a b"));
    EXPECT_EQ(driver.Parse(QByteArray("x + 1")), 0);
    EXPECT_EQ(driver.Tree(), "(+ x 1)");
    // A user's text holding the marker does not change how later texts scan.
    driver.Parse(QByteArray("a @@@ b"));
    EXPECT_EQ(driver.Parse(QByteArray("y - 2")), 0);
    EXPECT_EQ(driver.Tree(), "(- y 2)");
}

TEST(CalcScannerTest, LongTextsScanInOneToken)
{
    LvTest::GrammarTestDriver driver;
    const QByteArray name = "n" + QByteArray(1 << 20, 'a');
    const QByteArray number = QByteArray(1 << 20, '7');
    const QByteArray reference = "[" + QByteArray(1 << 20, 'r') + "]";
    for (const QByteArray& text : { name, number, reference }) {
        const auto tokens = driver.Scan(text);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].text.size(), static_cast<size_t>(text.size()));
    }
    // Many unclosed brackets and quotes: each search for the closing byte
    // starts where the last one ended, so this stays linear.
    const auto listed = driver.List(QByteArray(200000, '['));
    EXPECT_EQ(listed.size(), 200000u);
    const auto quotes = driver.Scan(QByteArray(200000, '"'));
    EXPECT_EQ(quotes.size(), 100000u);
}

TEST(CalcScannerTest, SharedOperatorTextsScanAsTheirTokens)
{
    LvTest::GrammarTestDriver driver;
    const auto scanOne = [&](const QString& text) {
        const auto tokens = driver.Scan(text.toUtf8());
        return tokens.size() == 1 ? tokens[0] : Token {};
    };
    EXPECT_EQ(scanOne(ZCalcLanguage::EqualText()), Cmp(18));
    EXPECT_EQ(scanOne(ZCalcLanguage::NotEqualText()), Cmp(17));
    EXPECT_EQ(scanOne(ZCalcLanguage::LessEqualText()), Cmp(20));
    EXPECT_EQ(scanOne(ZCalcLanguage::GreaterEqualText()), Cmp(19));
    EXPECT_EQ(scanOne(ZCalcLanguage::RangeText()), T(291));
    EXPECT_EQ(ZCalcLanguage::BracketsText(), QStringLiteral("[]"));
    EXPECT_EQ(ZCalcLanguage::ReservedCharacters(), QStringLiteral("[]()+-*/^=..."));
}

} // namespace CalcScannerTestNs
