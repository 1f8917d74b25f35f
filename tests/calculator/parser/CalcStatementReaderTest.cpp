#include "doubles/FakeCalcSymbolLookup.h"

#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ZCalcParser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The statement reader and the grammar must stage the same outcome for every
// text: each text is parsed by two drivers set up alike, one reading with the
// grammar alone, and everything a caller can see of the outcome is compared.

namespace CalcStatementReaderTestNs {

using namespace ZCalcParserLib;

// One driver with its own tables: the standard functions, measurements with
// units and runs, a constant and a user function in the calculator scope.
struct Side
{
    explicit Side(bool reader)
    {
        parser.SetFunctionInfo(&functionInfo);
        parser.AddStandardFunctions();
        parser.SetSymbolLookup(&lookup);
        parser.SetCurrentScope(kScopeCalculator);
        parser.SetUsesStatementReader(reader);
        auto& temperature = lookup.AddMeasurement("Temperature");
        temperature.units = { { "\xC2\xB0"
                                "C",
                                  7 },
            { "K", 8 } };
        temperature.defaultUnit = 7;
        temperature.runs["Run 2"] = run2;
        temperature.groups[run2] = { 1, 2 };
        auto& position = lookup.AddMeasurement("Position");
        position.runs["Run 1"] = run1;
        position.groups[run1] = { 1, 1 };
        lookup.AddMeasurement("v").units = { { "m/s (avg)", 9 } };
        lookup.AddConstant("g0", 9.81);
        lookup.AddScopeSymbol("myf", kScopeCalculator, kSymbolUserFunction);
        lookup.AddScopeSymbol("k", kScopeCalculator, kSymbolUserEntered)->value = 4.0;
    }

    // Both sides use the same run identities.
    static ExperimentUID run1;
    static ExperimentUID run2;
    ZCalcFunctionInfo functionInfo;
    LvTest::FakeCalcSymbolLookup lookup;
    ZCalcParser parser;
};

ExperimentUID Side::run1 = ExperimentUID(QUuid::createUuid());
ExperimentUID Side::run2 = ExperimentUID(QUuid::createUuid());

std::string Number(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string SymbolText(const symbol* sym)
{
    if (!sym)
        return "<null>";
    return std::string(sym->name ? sym->name : "<unnamed>") + "#" + std::to_string(sym->symbolType) + "/"
        + std::to_string(sym->scope);
}

std::string Text(const char* text)
{
    return text ? "\"" + std::string(text) + "\"" : "<null>";
}

// Every field of every node, children in prefix order.
void Dump(const ASTNode* node, std::string& out, int depth = 0)
{
    if (depth > 5000) {
        out += "<too deep>";
        return;
    }
    if (!node) {
        out += "-";
        return;
    }
    out += "(" + std::to_string(node->nodeType) + " e" + std::to_string(node->evalState) + " v"
        + Number(node->value) + " s" + std::to_string(node->spacing[0]) + "."
        + std::to_string(node->spacing[1]) + "." + std::to_string(node->spacing[2]) + "."
        + std::to_string(node->spacing[3]) + " d" + std::to_string(node->parseDepth) + " ";
    switch (node->nodeType) {
    case kNodeNumber:
    case kNodeDegreeNumber:
        out += Number(node->left.number) + " " + Text(node->right.text);
        break;
    case kNodeReference:
        out += SymbolText(node->left.sym) + " ";
        if (node->left.sym)
            Dump(node->right.node, out, depth + 1);
        else
            out += Text(node->right.text);
        break;
    case kNodeRunQualifier:
        out += std::to_string(node->left.integer) + " ";
        Dump(node->right.node, out, depth + 1);
        break;
    case kNodeDataGroupQualifier:
        out += std::to_string(node->left.integer) + " " + std::to_string(node->right.integer);
        break;
    case kNodeFunctionCall:
    case kNodeUserFunctionCall:
    case kNodeFunctionDeclaration:
    case kNodeAssignment:
    case kNodeBadAssignment:
        out += SymbolText(node->left.sym) + " ";
        Dump(node->right.node, out, depth + 1);
        break;
    case kNodeTransform:
        out += SymbolText(node->left.transform ? node->left.transform->GetFunctionSymbol() : nullptr) + " ";
        Dump(node->right.node, out, depth + 1);
        break;
    case kNodeQuantity:
        Dump(node->left.node, out, depth + 1);
        out += " " + std::to_string(node->right.integer);
        break;
    case kNodeExpressionString:
        out += Text(node->left.text) + " " + std::to_string(node->right.integer);
        break;
    case kNodeInfinity:
        out += std::to_string(node->left.sign) + " " + Text(node->right.text);
        break;
    default:
        if (UsesLeftNode(node))
            Dump(node->left.node, out, depth + 1);
        out += " ";
        if (UsesRightNode(node))
            Dump(node->right.node, out, depth + 1);
        break;
    }
    out += ")";
}

// What a caller sees of the staged outcome of the last parse.
std::string Outcome(ZCalcParser& parser)
{
    std::string out;
    const ExpressionResultInfo info = parser.GetStagedExpressionResultInfo();
    const ExpressionResultInfo current = parser.GetExpressionResultInfo();
    for (const ExpressionResultInfo* each : { &info, &current }) {
        out += "info " + std::to_string(each->validity) + " " + std::to_string(each->resultType) + " "
            + Number(each->resultValue) + " " + std::to_string(each->behaviorFlags) + " "
            + std::to_string(each->measurementFlags) + " " + std::to_string(each->dataSpan) + " "
            + std::to_string(each->leadingLoss) + " " + std::to_string(each->trailingLoss) + " "
            + each->functionText.toStdString() + "\n";
    }
    int beginLine = 0;
    int beginColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    parser.GetErrorSpan(beginLine, beginColumn, endLine, endColumn);
    out += "span " + std::to_string(beginLine) + "." + std::to_string(beginColumn) + "-"
        + std::to_string(endLine) + "." + std::to_string(endColumn) + "\n";
    out += "type " + std::to_string(parser.GetStagedExpressionType()) + " passed "
        + std::to_string(parser.GetLastValidationPassed()) + " target "
        + SymbolText(parser.GetStagedExpressionAssignmentSymbol()) + "\n";
    QStringList undefined;
    parser.GetUndefinedSymbols(undefined);
    out += "undefined " + undefined.join(QLatin1Char('|')).toStdString() + "\n";
    // The map is ordered by symbol address, which differs between drivers.
    std::vector<std::string> aliases;
    for (auto it = parser.GetSymbolAliasMap().cbegin(); it != parser.GetSymbolAliasMap().cend(); ++it)
        aliases.push_back("alias " + SymbolText(it.key()) + " " + Text(it.value()) + "\n");
    std::sort(aliases.begin(), aliases.end());
    for (const std::string& alias : aliases)
        out += alias;
    out += "tree ";
    Dump(parser.GetStagedRoot(), out);
    QString infix;
    parser.GenerateString(infix);
    out += "\ninfix " + infix.toStdString() + "\n";
    return out;
}

// Texts as written in the fixture: "\\" a backslash, "\xHH" a byte.
std::vector<std::string> FixtureTexts(const char* name)
{
    std::vector<std::string> texts;
    QFile file(QStringLiteral(LORVANTA_TEST_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.startsWith('#'))
            continue;
        std::string text;
        for (int i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') {
                text += '\\';
                ++i;
            } else if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
                text += static_cast<char>(line.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                text += line[i];
            }
        }
        texts.push_back(text);
    }
    return texts;
}

// Random texts from the language's pieces: well-formed expressions of every
// operator, and token soup with errors mixed in.
class TextMaker
{
public:
    explicit TextMaker(unsigned seed)
        : mRandom(seed)
    { }

    std::string Statement()
    {
        const int form = Pick(10);
        if (form == 0)
            return Soup();
        std::string text = Expression(0);
        if (form <= 4)
            text = Pick({ "y", "x", "k", "my var", "[Position]", "\"q r\"", "sin", "alpha", "y y" }) + Blank()
                + "=" + Blank() + text;
        if (Pick(12) == 0)
            text += Pick({ ")", "(", "]", "[", "\"", "$", "\xFF", ",", "=", "\n2", "..", "\xE2\x82\xAC" });
        if (Pick(15) == 0)
            text.insert(static_cast<size_t>(Pick(static_cast<int>(text.size()) + 1)),
                Pick({ ")", "(", "*", "^", "\xC2\xB2", " ", "+", "[", "\xCE" }));
        return text;
    }

private:
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(mRandom); }
    std::string Pick(std::initializer_list<const char*> options)
    {
        return *(options.begin() + Pick(static_cast<int>(options.size())));
    }
    std::string Blank() { return Pick(3) == 0 ? Pick({ " ", "  ", "\t" }) : ""; }

    std::string Operand()
    {
        switch (Pick(6)) {
        case 0:
            return Pick({ "2", "0", "1.5", ".5", "1e3", "1.25e-3", "2,5", "007", "3.", "12345678901234567890",
                "90\xC2\xB0", "1,5\xC2\xB0", "\xD9\xA3", "2E+2" });
        case 1:
            return Pick({ "a", "b", "x", "y", "k", "alpha", "Beta", "pi", "g0", "\"my var\"", "\xCE\xB1", "e",
                "abc1", "_u" });
        case 2:
            return Pick({ "[Temperature]", "[Temperature (K)]", "[Position, Run 1]", "[Nothing]",
                "[Temperature (\xC2\xB0"
                "C), Run 2]",
                "[v (m/s (avg))]", "[Temperature, Run 9]" });
        case 3:
            return Pick({ "sin", "max", "abs", "sqrt", "exp", "ln", "SIN", "myf", "avg", "min" }) + Blank()
                + "(" + Arguments() + ")" + (Pick(6) == 0 ? Superscript() : "");
        case 4:
            return "(" + Blank() + Expression(mDepth + 1) + Blank() + ")";
        default:
            return Pick({ "2", "x", "b", "1.5" }) + Superscript();
        }
    }
    std::string Superscript()
    {
        return Pick(
            { "\xC2\xB2", "\xC2\xB3", "\xE2\x81\xBB\xC2\xB9", "\xC2\xB9\xE2\x81\xB0", "\xE2\x81\xB0" });
    }
    std::string Arguments()
    {
        std::string text;
        const int count = Pick(4);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += Pick({ ",", ";", ", ", " ; " });
            if (Pick(8) != 0)
                text += Expression(mDepth + 1);
        }
        return text;
    }
    std::string Expression(int depth)
    {
        mDepth = depth;
        if (depth > 4)
            return Operand();
        std::string text;
        const int count = 1 + Pick(depth == 0 ? 6 : 3);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += Blank()
                    + Pick({ "+", "-", "*", "/", "^", " ", "", "<", ">", "<=", ">=", "<>",
                        "==", "\xE2\x89\xA0", "\xE2\x89\xA4", "\xE2\x89\xA5", "*-", "/-", "^-", "- -", "+-" })
                    + Blank();
            else if (Pick(5) == 0)
                text += Pick({ "-", "+", "--", "-+" });
            mDepth = depth;
            text += Operand();
        }
        return text;
    }
    std::string Soup()
    {
        std::string text;
        const int count = 1 + Pick(12);
        for (int i = 0; i < count; ++i)
            text += Pick({ "a", "2", "(", ")", "+", "-", "*", "/", "^", "=", ",", ";", "{", "}", "..", "sin",
                        "[Temperature]", "\xC2\xB2", "if", "then", "else", "\xE2\x88\x9E", "reals", "<", " ",
                        "[", "\"", "myf", "90\xC2\xB0", "x", "# note", "\\", "'" })
                + Blank();
        return text;
    }

    std::mt19937 mRandom;
    int mDepth = 0;
};

class CalcStatementReaderTest : public ::testing::Test
{
protected:
    // Parses the text on both sides; the first difference, or "" when none.
    std::string Difference(const std::string& text)
    {
        grammar.parser.ParseFromString(text.c_str(), false);
        reader.parser.ParseFromString(text.c_str(), false);
        const std::string expected = Outcome(grammar.parser);
        const std::string actual = Outcome(reader.parser);
        if (expected == actual)
            return std::string();
        return "text: " + text + "\ngrammar:\n" + expected + "reader:\n" + actual;
    }
    void SetBoth(bool decimalComma, bool degrees)
    {
        for (Side* side : { &grammar, &reader }) {
            side->parser.SetUsesDecimalComma(decimalComma);
            side->parser.SetUsesDegrees(degrees);
        }
    }

    Side grammar { false };
    Side reader { true };
};

TEST_F(CalcStatementReaderTest, CommonStatementsAreReadWithTheGrammarsTrees)
{
    // Each shape the reader takes on, and its neighbours that the grammar
    // reads its own way.
    const char* const texts[] = {
        "y = 2.5*sin(alpha*[Temperature (K)]) + max(a, b)^2 - sqrt(abs(c - 1.25e3))/(1 + exp(-d/4)) + "
        "avg([Position, Run 1])*ln(10) - 3x\xC2\xB2 + cos(beta)*tan(gamma) + (e + f)*(g - h)/(k + 1) - "
        "0.5*m*v^2 + q + 1.5",
        "a*b*c",
        "a*b+c",
        "a/b/c",
        "a/b*c",
        "a/b c + d",
        "a*b/c",
        "-a*b+c",
        "-2^2",
        "-2x",
        "-(2+x)",
        "a^2 b + c",
        "(x)\xC2\xB2 y + 1",
        "x\xC2\xB2 y + 1",
        "2\xC2\xB2\xC2\xB3",
        "(a)\xC2\xB2\xC2\xB3",
        "a^b^c",
        "a^-b",
        "a^-b^c",
        "a/-b^2 c",
        "a/-2",
        "2 a b + c",
        "a < b + c",
        "a <= b == c",
        "max(,)",
        "max(a,)",
        "max(;a;;b)",
        "f()",
        "myf(1, 2)\xC2\xB2",
        "sin(x)\xC2\xB2 y",
        "90\xC2\xB0\xC2\xB2",
        "[Temperature]\xC2\xB2 + [Nothing]",
        "x = x + 1",
        "k = -k",
        "sin = 2",
        "my var = 3",
        "  y   = 2",
        "y = ",
        "= 2",
        "2 +",
        "(2",
        "2)",
        "a b c d e f g",
        "1,5",
        "{0 .. 10; 2.5}",
        "r = {0 .. 10; 100}",
        "a\n",
        "a\nb",
        "$",
        "[Temperature",
        "\"q",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Difference(text), "");
    }
}

TEST_F(CalcStatementReaderTest, EveryTextOfTheCalculatorTestsStagesAlike)
{
    const std::vector<std::string> texts = FixtureTexts("calculator_test_texts.txt");
    ASSERT_GT(texts.size(), 500u);
    for (const bool decimalComma : { false, true }) {
        SetBoth(decimalComma, decimalComma);
        for (const std::string& text : texts) {
            const std::string difference = Difference(text);
            ASSERT_EQ(difference, "") << "decimal comma " << decimalComma;
        }
    }
}

TEST_F(CalcStatementReaderTest, GeneratedTextsStageAlike)
{
    const int rounds = qEnvironmentVariableIsSet("LORVANTA_READER_ROUNDS")
        ? qEnvironmentVariableIntValue("LORVANTA_READER_ROUNDS")
        : 6000;
    const unsigned seed = qEnvironmentVariableIsSet("LORVANTA_READER_SEED")
        ? static_cast<unsigned>(qEnvironmentVariableIntValue("LORVANTA_READER_SEED"))
        : 20261218u;
    TextMaker maker(seed);
    int read = 0;
    for (int round = 0; round < rounds; ++round) {
        if (round % 1000 == 0)
            SetBoth(round % 2000 == 1000, round % 3000 == 0);
        const std::string text = maker.Statement();
        const std::string difference = Difference(text);
        ASSERT_EQ(difference, "") << "round " << round;
        read += reader.parser.LastParseUsedStatementReader() ? 1 : 0;
    }
    // A good share of the generated texts is the reader's to read, the
    // rest (errors, braces) the grammar's.
    EXPECT_GT(read, rounds / 5);
    EXPECT_LT(read, rounds);
}

TEST_F(CalcStatementReaderTest, DeepAndLongTextsStageAlike)
{
    const auto repeat = [](const char* piece, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    const std::string texts[] = {
        repeat("(", 150) + "1" + repeat(")", 150),
        repeat("(", 600) + "1" + repeat(")", 600),
        repeat("(", 1200) + "1" + repeat(")", 1200),
        repeat("-", 1200) + "x",
        "1" + repeat("+1", 2000),
        "1" + repeat("*1", 400),
        "1" + repeat("*1", 1100),
        repeat("a ", 1100) + "b",
        "x" + repeat("^x", 3),
        "max(" + repeat("1,", 300) + "1)",
        "max(" + repeat("1,", 1100) + "1)",
        repeat("sin(", 300) + "x" + repeat(")", 300),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(Difference(text), "");
    }
}

TEST_F(CalcStatementReaderTest, ReaderTakesTheStatementsPeopleType)
{
    // The comparison above is only worth something when the reader, not
    // the grammar behind it, staged these.
    const char* const texts[] = {
        "y = 2.5*sin(alpha*[Temperature (K)]) + max(a, b)^2 - 3x\xC2\xB2",
        "a/b c + d",
        "x = -k^2 <= g0",
        "myf(1; ; 2)\xC2\xB2",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        reader.parser.ParseFromString(text, false);
        EXPECT_TRUE(reader.parser.LastParseUsedStatementReader());
    }
    for (const char* text : { "{0 .. 10; 2.5}", "2 +", "$" }) {
        SCOPED_TRACE(text);
        reader.parser.ParseFromString(text, false);
        EXPECT_FALSE(reader.parser.LastParseUsedStatementReader());
    }
}

} // namespace CalcStatementReaderTestNs
