#include "doubles/GrammarTestDriver.h"

#include "calculator/engine/ASTNode.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <random>
#include <string>
#include <vector>

namespace CalcGrammarTestNs {

struct TreeCase
{
    const char* text;
    const char* tree;
};

// Counts in the parser generator's report: states, rules (with the accepting
// rule), the terminals it lists (all but the undefined token) and nonterminals.
struct GrammarReport
{
    int states = 0;
    int rules = 0;
    int terminals = 0;
    int nonterminals = 0;
};

GrammarReport ReadGrammarReport()
{
    GrammarReport report;
    QFile file(QStringLiteral(LORVANTA_CALC_GRAMMAR_REPORT));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return report;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    enum class Section { None, Grammar, Terminals, Nonterminals, States } section = Section::None;
    const QRegularExpression rule(QStringLiteral("^\\s+(\\d+) "));
    const QRegularExpression symbol(QStringLiteral("^    \\S+( <\\w+>)? \\(\\d+\\)"));
    const QRegularExpression state(QStringLiteral("^State \\d+$"));
    for (const QString& line : lines) {
        if (line == QLatin1String("Grammar"))
            section = Section::Grammar;
        else if (line.startsWith(QLatin1String("Terminals, with rules")))
            section = Section::Terminals;
        else if (line.startsWith(QLatin1String("Nonterminals, with rules")))
            section = Section::Nonterminals;
        else if (state.match(line).hasMatch()) {
            section = Section::States;
            ++report.states;
        } else if (section == Section::Grammar) {
            const auto match = rule.match(line);
            if (match.hasMatch())
                report.rules = std::max(report.rules, match.captured(1).toInt() + 1);
        } else if (section == Section::Terminals && symbol.match(line).hasMatch())
            ++report.terminals;
        else if (section == Section::Nonterminals && symbol.match(line).hasMatch())
            ++report.nonterminals;
    }
    return report;
}

TEST(CalcGrammarTest, GeneratedTablesHaveTheGrammarsSize)
{
    const GrammarReport report = ReadGrammarReport();
    EXPECT_EQ(report.rules, 89); // 88 rules and the accepting rule
    EXPECT_EQ(report.terminals, 37); // token kinds 0 to 37 but the undefined token
    EXPECT_EQ(report.nonterminals, 23); // the accepting one included
    EXPECT_EQ(report.states, 161);

    // Token numbers 258 to 292 are kinds 3 to 37.
    using Parser = yy::CalculationParser;
    EXPECT_EQ(static_cast<int>(Parser::YYNTOKENS), 38);
    EXPECT_EQ(Parser::token::TOK_LISTED_TOKEN, 258);
    EXPECT_EQ(Parser::symbol_kind::S_LISTED_TOKEN, 3);
    EXPECT_EQ(Parser::token::TOK_COMPARE, 279);
    EXPECT_EQ(Parser::symbol_kind::S_COMPARE, 24);
    EXPECT_EQ(Parser::token::TOK_REALS, 292);
    EXPECT_EQ(Parser::symbol_kind::S_REALS, 37);
}

TEST(CalcGrammarTest, PrecedenceAndAssociativityGiveTheseTrees)
{
    const std::vector<TreeCase> cases = {
        { "2*x+1", "(+ (* 2 x) 1)" },
        { "a-b-c", "(- (- a b) c)" },
        { "a/b/c", "(/ (/ a b) c)" },
        { "a/b*c", "(* (/ a b) c)" },
        { "a*b/c", "(* a (/ b c))" },
        { "a*b*c", "(* a (* b c))" },
        { "a<b+c", "(+ (< a b) c)" },
        { "a == b", "(== a b)" },
        { "2x+1", "(+ (. 2 x) 1)" },
        { "2x*y", "(. 2 (* x y))" },
        { "x^2 y", "(* (^ x 2) y)" },
        { "x^2 y+z", "(* (^ x 2) (+ y z))" },
        { "x\xC2\xB2 y+z", "(+ (. (sup x 2) y) z)" },
        { "-x+2", "(+ (neg x) 2)" },
        { "-x*y", "(neg (* x y))" },
        { "-2^2", "(neg (^ 2 2))" },
        { "-5", "(neg 5)" },
        { "2 sin(x)", "(. 2 (sin x))" },
        { "(a+b)c", "(. (() (+ a b)) c)" },
        { "2\xE2\x81\xBB\xC2\xB3", "(sup 2 -3)" },
        { "sin(x)\xC2\xB2", "(sup (sin x) 2)" },
        { "a/b^2", "(/ a (^ b 2))" },
        { "a/b c", "(* (/ a b) c)" },
        { "a*b c", "(* a (. b c))" },
        { "90\xC2\xB0 + 1", "(+ 90\xC2\xB0 1)" },
        { "[T (\xC2\xB0"
          "C)] * 2",
            "(* [T (\xC2\xB0"
            "C)] 2)" },
        { "f(,y)", "(f (args empty y))" },
        { "f()", "(f null)" },
        { "f(a,b,c)", "(f (args a (args b c)))" },
        { "f(a;b)", "(f (args a b))" },
        { "f(,)", "(f (args empty null))" },
        { "x = 3", "(= x 3)" },
        { "x = -y", "(= x (neg y))" },
        { "{0 .. 10; 100}", "(range (bounds 0 10) 100)" },
        { "{0 .. 1; +5}", "(range (bounds 0 1) (pos 5))" },
        { "{-1 .. 2x; -3}", "(range (bounds (neg 1) (. 2 x)) (neg 3))" },
        { "{-\xE2\x88\x9E .. \xE2\x88\x9E; \xE2\x84\x9D}",
            "(range (bounds -\xE2\x88\x9E \xE2\x88\x9E) null)" },
        { "{0\xC2\xB0 .. 90\xC2\xB0; 5\xC2\xB0}", "(range (bounds 0\xC2\xB0 90\xC2\xB0) 5\xC2\xB0)" },
        { "{a/2 .. 3b/4; n}", "(range (bounds (/ a 2) (/ (. 3 b) 4)) n)" },
        { "r = {0 .. 1; 10}", "(= r (range (bounds 0 1) 10))" },
        { "{f(x)} = x^2;", "(bad f)" },
        { "{g(x, y)} = {x; y;}", "(bad g)" },
    };
    for (const TreeCase& treeCase : cases) {
        LvTest::GrammarTestDriver driver;
        EXPECT_EQ(driver.Parse(QByteArray(treeCase.text)), 0) << "text: " << treeCase.text;
        EXPECT_EQ(driver.Tree(), treeCase.tree) << "text: " << treeCase.text;
        EXPECT_EQ(driver.completions, 1) << "text: " << treeCase.text;
    }

    LvTest::GrammarTestDriver commaDriver;
    commaDriver.decimalComma = true;
    EXPECT_EQ(commaDriver.Parse(QByteArray("f(1,5; 2)")), 0);
    EXPECT_EQ(commaDriver.Tree(), "(f (args 1,5 2))");
}

TEST(CalcGrammarTest, SyntaxErrorsFailTheParseAndRecordASpan)
{
    const char* texts[] = { "a^b^c", "x^2^3", "a++b", "x=y=z", "+5", "1,5", "(1+2", "a)", "* 2", "sin",
        "x = 1 +", "= 3", "{0 .. 1}", "{0 .. 1; 5} + 2", "a b )", "--5" };
    for (const char* text : texts) {
        LvTest::GrammarTestDriver driver;
        EXPECT_EQ(driver.Parse(QByteArray(text)), 1) << "text: " << text;
        EXPECT_FALSE(driver.errorSpans.empty()) << "text: " << text;
        EXPECT_EQ(driver.completions, 0) << "text: " << text;
    }

    // The span is the offending token's.
    LvTest::GrammarTestDriver driver;
    driver.Parse(QByteArray("a + * b"));
    ASSERT_EQ(driver.errorSpans.size(), 1u);
    EXPECT_EQ(driver.errorSpans[0], std::make_pair(5u, 6u));
}

TEST(CalcGrammarTest, EmptyLineGivesNoTree)
{
    LvTest::GrammarTestDriver driver;
    EXPECT_EQ(driver.Parse(QByteArray("")), 0);
    EXPECT_EQ(driver.completions, 0);
    EXPECT_EQ(driver.Parse(QByteArray("   // only a note")), 0);
    EXPECT_EQ(driver.completions, 0);
}

TEST(CalcGrammarTest, NestingBeyondTheLimitFailsInsteadOfOverflowing)
{
    const int limit = ZCalcParserLib::kMaxExpressionDepth;
    const auto nested = [](int depth) { return QByteArray(depth, '(') + "1" + QByteArray(depth, ')'); };
    LvTest::GrammarTestDriver driver;
    // Each parenthesis adds one quantity node above the number.
    EXPECT_EQ(driver.Parse(nested(limit - 1)), 0);
    EXPECT_EQ(driver.Parse(nested(limit)), 1);
    EXPECT_FALSE(driver.errorSpans.empty());
    EXPECT_EQ(driver.completions, 0);

    // Far deeper texts of every shape fail the same way.
    const QByteArray deepTexts[] = {
        nested(100000),
        QByteArray(100000, '(') + "1",
        "x" + QByteArray("+x").repeated(5000),
        QByteArray("-").repeated(50000) + "1",
        QByteArray("x ").repeated(50000),
        QByteArray("sin(").repeated(20000) + "1" + QByteArray(20000, ')'),
        QByteArray("f(1,").repeated(20000) + "1" + QByteArray(20000, ')'),
    };
    for (const QByteArray& text : deepTexts)
        EXPECT_EQ(driver.Parse(text), 1)
            << "text of " << text.size() << " bytes starting " << text.left(8).constData();
}

TEST(CalcGrammarTest, LongNamesNumbersAndReferencesParse)
{
    LvTest::GrammarTestDriver driver;
    const QByteArray name = "n" + QByteArray(1 << 20, 'b');
    EXPECT_EQ(driver.Parse(name + " + 1"), 0);
    EXPECT_EQ(driver.Parse(QByteArray(1 << 20, '9') + " * 2"), 0);
    EXPECT_EQ(driver.Parse("[" + QByteArray(1 << 20, 'm') + "] / 2"), 0);
    // Unterminated: the reference is a lexical error and the rest is empty.
    EXPECT_EQ(driver.Parse("1 + [" + QByteArray(1 << 20, 'm')), 1);
    ASSERT_FALSE(driver.lexicalErrors.empty());
    EXPECT_EQ(driver.lexicalErrors[0].kind, ZCalcParserLib::kValidityUnterminatedReference);
}

TEST(CalcGrammarTest, RunningOutOfMemoryWhileScanningFailsTheParse)
{
    LvTest::GrammarTestDriver driver;
    driver.throwOnLookup = true;
    EXPECT_EQ(driver.Parse(QByteArray("x + 1")), 1);
    EXPECT_FALSE(driver.errorSpans.empty());
    driver.throwOnLookup = false;
    EXPECT_EQ(driver.Parse(QByteArray("x + 1")), 0);
}

TEST(CalcGrammarTest, RandomAndTruncatedInputsNeverCrash)
{
    const char* fragments[] = { "x", "2", "1.5", "1,5", "e", "sin", "f", "(", ")", "{", "}", "[", "]",
        "[T (m)]", "\"q", "\"", "+", "-", "*", "/", "^", "=", "==", "<", ">=", ",", ";", "..", " ", "\n",
        "\\", "//", "@@@", "\xC2\xB2", "\xE2\x81\xBB", "\xE2\x88\x9E", "\xE2\x84\x9D", "\xC2\xB0", "\xCE\xB1",
        "\xD9\xA3", "\xE2\x88\x92", "\xC2\xAC", "\xE2", "\x80", "\xFF", "\xF0\x9F\x98\x80", "\r", "\t",
        "\xC2\xA0" };
    const int fragmentCount = static_cast<int>(sizeof(fragments) / sizeof(fragments[0]));
    std::mt19937 random(20261217);
    LvTest::GrammarTestDriver driver;
    for (int i = 0; i < 3000; ++i) {
        QByteArray text;
        const int length = static_cast<int>(random() % 24);
        for (int j = 0; j < length; ++j)
            text += fragments[random() % fragmentCount];
        driver.decimalComma = (i % 2) == 1;
        const int result = driver.Parse(text);
        EXPECT_TRUE(result == 0 || result == 1);
        driver.List(text);
    }

    // Every prefix of texts that parse.
    const char* valid[] = { "r = {-1 .. 2x/3; +5}",
        ("y = 2 sin(x)\xC2\xB2 + [T (\xC2\xB0"
         "C), Run 1] / 3"),
        "{f(a, b)} = {a; b;}", "z = -\xE2\x88\x9E < a == b" };
    for (const char* text : valid) {
        const QByteArray whole(text);
        for (int cut = 0; cut <= whole.size(); ++cut) {
            const int result = driver.Parse(whole.left(cut));
            EXPECT_TRUE(result == 0 || result == 1);
        }
    }
}

} // namespace CalcGrammarTestNs
