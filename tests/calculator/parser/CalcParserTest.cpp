#include "doubles/FakeCalcSymbolLookup.h"
#include "doubles/GrammarTestDriver.h"

#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/parser/ZCalcExpressionInfoFlags.h"
#include "calculator/parser/ZCalcParser.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace CalcParserTestNs {

using namespace ZCalcParserLib;

struct ParserTreeCase
{
    const char* text;
    const char* tree;
};

struct ParserFailureCase
{
    const char* text;
    const char* tree;
    ExpressionValidity validity;
    int beginColumn; // -1: not checked
    int endColumn;
};

std::string ErrorColumns(const ZCalcParser& parser)
{
    int beginLine = 0;
    int beginColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    parser.GetErrorSpan(beginLine, beginColumn, endLine, endColumn);
    return std::to_string(beginColumn) + ".." + std::to_string(endColumn);
}

// A driver with the standard functions, a repository of a few measurements
// and the fake scope tables.
class CalcParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parser.SetFunctionInfo(&functionInfo);
        ASSERT_TRUE(parser.AddStandardFunctions());
        parser.SetSymbolLookup(&lookup);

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
        lookup.AddMeasurement("Temperature (\xC2\xB0"
                              "F)");
        lookup.AddConstant("g0", 9.81);
    }

    // The staged tree of a text in prefix form.
    std::string Parse(const char* text)
    {
        parser.ParseFromString(text, false);
        return LvTest::GrammarTestDriver::Prefix(parser.GetStagedRoot());
    }

    symbol* Measurement(const char* bracketed) { return lookup.FindMeasurement(bracketed); }

    ExperimentUID run1 = ExperimentUID(QUuid::createUuid());
    ExperimentUID run2 = ExperimentUID(QUuid::createUuid());
    ZCalcFunctionInfo functionInfo;
    LvTest::FakeCalcSymbolLookup lookup;
    ZCalcParser parser;
};

TEST_F(CalcParserTest, TextsGiveTheseTrees)
{
    const std::vector<CalcParserTestNs::ParserTreeCase> cases = {
        // Precedence as the grammar fixes it, with minus signs folded into literals.
        { "2*x+1", "(+ (* 2 x) 1)" },
        { "a-b-c", "(- (- a b) c)" },
        { "a/b*c", "(* (/ a b) c)" },
        { "2x+1", "(+ (. 2 x) 1)" },
        { "x^2 y", "(* (^ x 2) y)" },
        { "a<b+c", "(+ (< a b) c)" },
        { "-5", "-5" },
        { "-2x", "(. -2 x)" },
        { "-2*x", "(* -2 x)" },
        { "-x", "(neg x)" },
        { "-(2+x)", "(neg (() (+ 2 x)))" },
        { "-0", "(neg 0)" },
        { "-2^2", "(neg (^ 2 2))" },
        { "x = -3", "(= x -3)" },
        // Superscripts and degree literals.
        { "2\xE2\x81\xBB\xC2\xB3", "(sup 2 -3)" },
        { "x\xC2\xB2 + 1", "(+ (sup x 2) 1)" },
        { "90\xC2\xB0 + 1", "(+ 90\xC2\xB0 1)" },
        // Quoted and multi-word names; the left side of an assignment is quoted first.
        { "\"my var\" + 1", "(+ my var 1)" },
        { "my var = 3", "(= my var 3)" },
        { "  y   = 2", "(= y 2)" },
        // Greek-letter names read as the letter.
        { "alpha + Beta", "(+ \xCE\xB1 \xCE\x92)" },
        // Built-in functions, their case-insensitive and argument forms.
        { "sin(x)", "(sin x)" },
        { "SIN(x)", "(SIN x)" },
        { "2 sin(x)\xC2\xB2", "(. 2 (sup (sin x) 2))" },
        { "max(a, b)", "(max (args a b))" },
        { "max(,)", "(max (args empty empty))" },
        // Repository constants and bracketed measurement references.
        { "2 g0", "(. 2 g0)" },
        { "[Temperature] * 2", "(* [Temperature]{7} 2)" },
        { "[Temperature (K)]", "[Temperature]{8}" },
        { "[Temperature (\xC2\xB0"
          "C), Run 2]",
            "[Temperature]{7:1.2}" },
        { "[Temperature (\xC2\xB0"
          "F)]",
            "[Temperature (\xC2\xB0"
            "F)]" },
        { "[Position, Run 1]", "[Position]{-1:1.1}" },
        { "[v (m/s (avg))]", "[v]{9}" },
        { "[Nothing] + 1", "(+ [Nothing] 1)" },
        // Model ranges.
        { "r = {0 .. 10; 100}", "(= r (range (bounds 0 10) 100))" },
        { "{-1 .. 2; -3}", "(range (bounds -1 2) -3)" },
    };
    for (const CalcParserTestNs::ParserTreeCase& treeCase : cases) {
        EXPECT_EQ(Parse(treeCase.text), treeCase.tree) << "text: " << treeCase.text;
        // What the validator makes of each tree (assignments in the global
        // scope, wrong argument counts, unresolved names) is the validator
        // tests' concern; here only that the text parsed.
        EXPECT_NE(parser.GetStagedRoot(), nullptr) << "text: " << treeCase.text;
    }
}

TEST_F(CalcParserTest, NumbersCarryTheirValuesAndTexts)
{
    struct NumberCase
    {
        const char* text;
        bool decimalComma;
        double value;
        const char* kept;
    };
    const std::vector<NumberCase> cases = {
        { "-5", false, -5.0, "-5" },
        { "1.5", false, 1.5, "1.5" },
        { "1,5", true, 1.5, "1,5" },
        { "\xD9\xA3\xD9\xAB\xD9\xA5", false, 3.5, "\xD9\xA3\xD9\xAB\xD9\xA5" },
        { "\xEF\xBC\x91\xEF\xBC\x92", false, 12.0, "\xEF\xBC\x91\xEF\xBC\x92" },
        { "2.5e3", false, 2500.0, "2.5e3" },
    };
    for (const NumberCase& numberCase : cases) {
        parser.SetUsesDecimalComma(numberCase.decimalComma);
        parser.ParseFromString(numberCase.text, false);
        const ASTNode* root = parser.GetStagedRoot();
        ASSERT_NE(root, nullptr) << numberCase.text;
        EXPECT_EQ(root->nodeType, kNodeNumber) << numberCase.text;
        EXPECT_DOUBLE_EQ(root->left.number, numberCase.value) << numberCase.text;
        EXPECT_STREQ(root->right.text, numberCase.kept) << numberCase.text;
    }

    // Without the decimal comma "1,5" is 1, a comma and 5: no statement.
    parser.SetUsesDecimalComma(false);
    parser.ParseFromString("1,5", false);
    EXPECT_FALSE(IsValidExpression(parser.GetStagedExpressionResultInfo().validity));

    parser.ParseFromString("90\xC2\xB0", false);
    ASSERT_NE(parser.GetStagedRoot(), nullptr);
    EXPECT_EQ(parser.GetStagedRoot()->nodeType, kNodeDegreeNumber);
    EXPECT_DOUBLE_EQ(parser.GetStagedRoot()->left.number, 90.0);
}

TEST_F(CalcParserTest, FunctionNamesResolveThroughTheTable)
{
    // The upper-case form gets an entry of its own.
    EXPECT_EQ(parser.GetFunctionTable().Lookup("SIN"), nullptr);
    parser.ParseFromString("SIN(x)", false);
    symbol* upper = parser.GetFunctionTable().Lookup("SIN");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->functionType, kFuncSin);

    // A localized name works like the standard one; removing it leaves the standard one.
    EXPECT_TRUE(parser.AddMultiLanguageFunctionToken("sin", 7, "sinus"));
    EXPECT_FALSE(parser.AddMultiLanguageFunctionToken("nosuch", 7, "nichts"));
    EXPECT_EQ(Parse("sinus(x)"), "(sinus x)");
    EXPECT_EQ(parser.GetStagedRoot()->nodeType, kNodeFunctionCall);
    EXPECT_EQ(parser.GetStagedRoot()->left.sym->functionType, kFuncSin);
    EXPECT_TRUE(parser.RemoveMultiLanguageFunctionTokens("sin", { 7 }, { "sinus", "sin" }));
    EXPECT_EQ(parser.GetFunctionTable().Lookup("sinus"), nullptr);
    EXPECT_NE(parser.GetFunctionTable().Lookup("sin"), nullptr);

    // A user function of the current scope is called as one.
    lookup.AddScopeSymbol("g", kScopeGlobal, kSymbolUserFunction);
    EXPECT_EQ(Parse("g(x) + 1"), "(+ (g x) 1)");
    EXPECT_EQ(parser.GetStagedRoot()->left.node->nodeType, kNodeUserFunctionCall);

    // A disabled function's name reads as an ordinary name.
    parser.SetFunctionDisabled(kFuncSin, true);
    EXPECT_EQ(Parse("sin(x)"), "(. sin (() x))");
    QStringList undefined;
    EXPECT_TRUE(parser.GetUndefinedSymbols(undefined));
    EXPECT_EQ(undefined, QStringList({ "sin", "x" }));
    parser.ParseFromString("sin(1, 2)", false);
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().validity, kValidityUnknownFunction);
    parser.SetFunctionDisabled(kFuncSin, false);
    EXPECT_EQ(Parse("sin(x)"), "(sin x)");
}

TEST_F(CalcParserTest, NamesResolveToTheirStoredFormWithItsQuoting)
{
    // Every entry point of the name lookup gives what the table's building
    // blocks say: a Greek letter's name stands for the letter, another name
    // for its converted form (subscript digits, quotes removed) or itself,
    // flagged with the quoting the typed name needs; function names, in any
    // ASCII case, are functions.
    struct Case
    {
        const char* name;
        bool function;
    };
    const Case cases[] = { { "x", false }, { "a_1", false }, { "a_12", false }, { "a__1", false },
        { "a_1b", false }, { "_1", false }, { "x_", false }, { "\"my var\"", false }, { "\"a_1\"", false },
        { "\"x\"", false }, { "\"", false }, { "my var", false }, { " lead", false }, { " a_1", false },
        { "alpha", false }, { "Alpha", false }, { "ALPHA", false }, { "omicron", false }, { "Mu", false },
        { "alphas", false }, { "\xCE\xB1", false }, { "t\xE2\x82\x81", false }, { "sin", true },
        { "SIN", true }, { "Sqrt", true }, { "max", true }, { "MaX", true }, { "sinh_1", false } };
    const auto check = [&](const char* name, bool function) {
        SCOPED_TRACE(name);
        DelimiterUse use = kDelimiterNotNeeded;
        const char* letter = functionInfo.GetGreekSymbolAsUTF8(name);
        char* converted = letter ? nullptr : ZCalcSymbolContainer::GetConvertedSymbol(name, use);
        const std::string key = letter ? letter : converted ? converted : name;
        ZCalcParserLib::FreeCalcText(converted);
        const auto expectedFlags = static_cast<uint32_t>(letter ? kDelimiterNotNeeded : use);

        bool isFunction = !function;
        symbol* byName = parser.LookupName(name, isFunction);
        EXPECT_EQ(isFunction, function);
        bool isFunctionByLength = !function;
        symbol* byLength = parser.LookupName(name, std::strlen(name), isFunctionByLength);
        EXPECT_EQ(isFunctionByLength, function);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byLength, byName);
        if (function) {
            EXPECT_EQ(std::string(byName->name), name);
            EXPECT_EQ(parser.LookupFunction(name), byName);
            return;
        }
        EXPECT_EQ(parser.LookupFunction(name), nullptr);
        EXPECT_EQ(std::string(byName->name), key);
        EXPECT_EQ(byName->flags, expectedFlags);
        EXPECT_EQ(parser.LookupSymbol(name, kScopeGlobal, true), byName);
    };
    for (const Case& c : cases)
        check(c.name, c.function);

    // Generated names of the bytes the lookups tell apart: capitals, an
    // underscore, digits, blanks, quotes, a Greek letter's bytes. A name is a
    // function when the table holds it or, with a capital, its lower-case form.
    std::mt19937 random(5619);
    const std::string pieces[]
        = { "s", "i", "n", "S", "I", "N", "_", "1", "2", " ", "\"", "a", "x", "\xCE\xB1", "alpha", "max" };
    for (int round = 0; round < 3000; ++round) {
        std::string name;
        const unsigned count = random() % 6;
        for (unsigned i = 0; i < count; ++i)
            name += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        std::string lower = name;
        for (char& ch : lower)
            ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        ZCalcSymbolContainer& table = parser.GetFunctionTable();
        const bool function = table.Lookup(name.c_str()) != nullptr
            || (lower != name && table.Lookup(lower.c_str()) != nullptr);
        check(name.c_str(), function);
        if (HasFailure())
            break;
    }
}

TEST_F(CalcParserTest, FailedTextsStageTheirTextWithACodeAndSpan)
{
    const std::vector<CalcParserTestNs::ParserFailureCase> cases = {
        { "// comment", "\"// comment\"", kValidityIncomplete, -1, -1 },
        { "x = ", "(bad x \"\")", kValidityEmptyAssignment, -1, -1 },
        { "x = 1 +", "(bad x \"1 +\")", kValidityMissingRightOperand, -1, -1 },
        { "2 + \xC2\xAC", "\"2 + \xC2\xAC\"", kValidityLexicalError, 4, 6 },
        { "2 + \xE2\x88\x9A 3", "\"2 + \xE2\x88\x9A 3\"", kValidityLexicalError, 4, 7 },
        { ")", "\")\"", kValidityUnbalancedParenthesis, 0, 1 },
        { "foo(1, 2)", "\"foo(1, 2)\"", kValidityUnknownFunction, 0, 3 },
        { "sin", "\"sin\"", kValidityFunctionWithoutArguments, -1, -1 },
        { "(1 + 2", "\"(1 + 2\"", kValidityUnclosedParenthesis, 0, 1 },
        // Spans count in the text as parsed: here "x= {0 .. 1; 5} + 2", the left side trimmed.
        { "x = {0 .. 1; 5} + 2", "(bad x \"{0 .. 1; 5} + 2\")", kValidityModelRangeMisplaced, 15, 18 },
        { "x= {0 .. 1; 5} + 2", "(bad x \"{0 .. 1; 5} + 2\")", kValidityModelRangeMisplaced, 15, 18 },
        { "* 2", "\"* 2\"", kValidityMissingLeftOperand, 0, 1 },
        { "= 3", "\"= 3\"", kValidityBadAssignment, -1, -1 },
        { "a = b = 1", "(bad a \"b = 1\")", kValidityIllegalAssignment, -1, -1 },
        { "2 * [T", "\"2 * [T\"", kValidityUnterminatedReference, -1, -1 },
        { "\"name + 1", "\"\"name + 1\"", kValidityUnterminatedName, -1, -1 },
    };
    for (const CalcParserTestNs::ParserFailureCase& failure : cases) {
        EXPECT_EQ(Parse(failure.text), failure.tree) << "text: " << failure.text;
        const ExpressionResultInfo staged = parser.GetStagedExpressionResultInfo();
        EXPECT_EQ(staged.validity, failure.validity) << "text: " << failure.text;
        if (failure.beginColumn >= 0) {
            EXPECT_EQ(CalcParserTestNs::ErrorColumns(parser),
                std::to_string(failure.beginColumn) + ".." + std::to_string(failure.endColumn))
                << "text: " << failure.text;
        }
    }
}

TEST_F(CalcParserTest, FailureDetailsReachTheResult)
{
    // The invalid character is the result text; the span covers its bytes.
    parser.ParseFromString("2 + \xC2\xAC", false);
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().functionText, QString::fromUtf8("\xC2\xAC"));
    EXPECT_EQ(parser.GetStagedRoot()->right.integer, 4);
    EXPECT_EQ(parser.GetStagedRoot()->spacing[3], 2);

    // An unknown function's name is the result text and no undefined symbol.
    parser.ParseFromString("foo(1, 2)", false);
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().functionText, QStringLiteral("foo"));
    QStringList undefined;
    EXPECT_FALSE(parser.GetUndefinedSymbols(undefined));

    // A lone ")" is reported with line 0, stored as -1.
    parser.ParseFromString(")", false);
    int beginLine = 0;
    int beginColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    parser.GetErrorSpan(beginLine, beginColumn, endLine, endColumn);
    EXPECT_EQ(beginLine, -1);
    EXPECT_EQ(endLine, -1);

    // "x = " stages an assignment still to be written.
    parser.ParseFromString("x = ", false);
    EXPECT_EQ(parser.GetStagedExpressionType(), kNodeBadAssignment);
    EXPECT_EQ(parser.GetStagedRoot()->evalState, kEvalVarying);
    ASSERT_NE(parser.GetStagedExpressionAssignmentSymbol(), nullptr);
    EXPECT_STREQ(parser.GetStagedExpressionAssignmentSymbol()->name, "x");
    EXPECT_EQ(parser.GetStagedExpressionAssignmentSymbol()->symbolType, kSymbolUndefined);

    // The empty text stages an expression without tree.
    parser.ParseFromString("", false);
    EXPECT_TRUE(parser.HasStagedExpression());
    EXPECT_EQ(parser.GetStagedRoot(), nullptr);
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().validity, kValidityEmpty);
    parser.ClearParseState();
    EXPECT_FALSE(parser.HasStagedExpression());
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().validity, kValidityEmpty);
}

TEST_F(CalcParserTest, AFunctionNameBeforeTheEqualsSignIsReparsedQuoted)
{
    EXPECT_EQ(Parse("sin = 3"), "(= sin 3)");
    // The driver reads in the global scope here, where an assignment is
    // refused as one to a constant.
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().validity, kValidityAssignToConstant);
    EXPECT_EQ(parser.GetStagedExpressionAssignmentSymbol()->scope, kScopeGlobal);

    // A typed declaration of a user function is refused: its text is staged.
    EXPECT_EQ(Parse("{f(x)} = x^2;"), "\"{f(x)}= x^2;\"");
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().validity, kValidityIncomplete);
}

TEST_F(CalcParserTest, EditedTextsGetTheirLeftSideQuotedOrTrimmed)
{
    struct PreprocessCase
    {
        const char* text;
        const char* result;
        const char* name;
        DelimiterUse use;
        bool plainName;
    };
    const std::vector<PreprocessCase> cases = {
        { "my var = 3", "\"my var\"= 3", "\"my var\"", kDelimiterNeeded, true },
        { "a\r\nb = 1", "\"a  b\"= 1", "\"a  b\"", kDelimiterNeeded, true },
        { "  y = 2", "y= 2", "y", kDelimiterNotNeeded, true },
        { "x=1", "x=1", "x", kDelimiterNotNeeded, true },
        { "[x] = 2", "[x]= 2", "[x]", kDelimiterNotNeeded, false },
        { "2 + 3", "2 + 3", "unchanged", kDelimiterNotNeeded, true },
    };
    for (const PreprocessCase& edited : cases) {
        QString text = QString::fromUtf8(edited.text);
        QString name = QStringLiteral("unchanged");
        DelimiterUse use = kDelimiterNeededForOperator;
        EXPECT_EQ(parser.PreprocessExpressionString(text, name, use), edited.plainName) << edited.text;
        EXPECT_EQ(text, QString::fromUtf8(edited.result)) << edited.text;
        EXPECT_EQ(name, QString::fromUtf8(edited.name)) << edited.text;
        EXPECT_EQ(use, edited.use) << edited.text;
    }
}

TEST_F(CalcParserTest, UndefinedSymbolsAndAssignmentTargets)
{
    EXPECT_EQ(Parse("y = a + b + a"), "(= y (+ (+ a b) a))");
    QStringList undefined;
    EXPECT_TRUE(parser.GetUndefinedSymbols(undefined));
    EXPECT_EQ(undefined, QStringList({ "a", "b" }));
    symbol* y = parser.GetStagedExpressionAssignmentSymbol();
    EXPECT_FALSE(parser.HasUndefinedSymbol(y));

    // A measurement's name as target becomes a symbol of the current scope.
    parser.SetCurrentScope(kScopeLocal);
    EXPECT_EQ(Parse("Temperature = 5"), "(= Temperature 5)");
    symbol* target = parser.GetStagedExpressionAssignmentSymbol();
    EXPECT_EQ(target->scope, kScopeLocal);
    EXPECT_EQ(target->isDataSourceSymbol, 0);
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().behaviorFlags & (uint64_t(1) << 24), 0u);

    // A target of another scope (not the global one) moves into the current scope.
    symbol* outer = lookup.AddScopeSymbol("c1", kScopeCalculator, kSymbolCalculation);
    EXPECT_EQ(Parse("c1 = 2"), "(= c1 2)");
    EXPECT_NE(parser.GetStagedExpressionAssignmentSymbol(), outer);
    EXPECT_EQ(parser.GetStagedExpressionAssignmentSymbol()->scope, kScopeLocal);
    EXPECT_NE(parser.GetStagedExpressionResultInfo().behaviorFlags & (uint64_t(1) << 24), 0u);

    // Greek-letter names are remembered as typed for the spacing pass.
    parser.SetCurrentScope(kScopeGlobal);
    EXPECT_EQ(Parse("2 alpha"), "(. 2 \xCE\xB1)");
    ASSERT_EQ(parser.GetSymbolAliasMap().size(), 1);
    EXPECT_STREQ(parser.GetSymbolAliasMap().first(), "alpha");

    // A failed assignment to a measurement's or another scope's name leaves
    // that symbol alone and stages the name of the current scope.
    parser.SetCurrentScope(kScopeLocal);
    symbol* global = lookup.AddScopeSymbol("total", kScopeGlobal, kSymbolCalculation);
    EXPECT_EQ(Parse("total = 1 +"), "(bad total \"1 +\")");
    EXPECT_EQ(global->symbolType, kSymbolCalculation);
    EXPECT_EQ(parser.GetStagedExpressionAssignmentSymbol()->scope, kScopeLocal);
    EXPECT_NE(parser.GetStagedExpressionResultInfo().behaviorFlags & (uint64_t(1) << 24), 0u);
    EXPECT_EQ(Parse("Position = 2 *"), "(bad Position \"2 *\")");
    EXPECT_EQ(Measurement("[Position]")->symbolType, kSymbolSensorMeasurement);
    EXPECT_TRUE(parser.StageUndefinedVariableExpression("Position", false));
    EXPECT_EQ(Measurement("[Position]")->symbolType, kSymbolSensorMeasurement);
    EXPECT_EQ(parser.GetStagedExpressionAssignmentSymbol()->scope, kScopeLocal);
    parser.SetCurrentScope(kScopeGlobal);

    // A name staged as an assignment still to be written.
    EXPECT_TRUE(parser.StageUndefinedVariableExpression("speed", true));
    EXPECT_EQ(LvTest::GrammarTestDriver::Prefix(parser.GetStagedRoot()), "(bad speed \"\")");
    const ExpressionResultInfo staged = parser.GetStagedExpressionResultInfo();
    EXPECT_EQ(staged.validity, kValidityEmptyAssignment);
    EXPECT_NE(staged.behaviorFlags & (uint64_t(1) << 7), 0u);
}

TEST_F(CalcParserTest, NamesResolveToNothingWithoutALookup)
{
    ZCalcParser bare;
    bare.ParseFromString("x = 1", false);
    EXPECT_FALSE(IsValidExpression(bare.GetStagedExpressionResultInfo().validity));
    bare.ParseFromString("2 * [T]", false);
    EXPECT_EQ(bare.GetStagedExpressionType(), kNodeMultiply);
    EXPECT_EQ(bare.GetStagedRoot()->right.node->nodeType, kNodeNone);
}

TEST_F(CalcParserTest, EncodedReferencesResolveByIdentity)
{
    symbol* temperature = Measurement("[Temperature]");
    const QByteArray id = temperature->dataSourceId.toString().toUtf8();
    const QByteArray set = run2.toString().toUtf8();
    struct EncodedCase
    {
        QByteArray text;
        std::string tree;
    };
    const std::vector<EncodedCase> cases = {
        { "[\x1A" + id + "\x1A]", "[Temperature]{7}" },
        { "[\x1A" + id
                + "\x1B"
                  "8\x1A]",
            "[Temperature]{8}" },
        { "[\x1A" + id + "\x1CK\x1A]", "[Temperature]{8}" },
        { "[\x1A" + id
                + "\x1B"
                  "8\x1D"
                + set + "\x1A]",
            "[Temperature]{8:1.2}" },
        { "[\x1A" + QUuid::createUuid().toString().toUtf8() + "\x1A]", "" },
        { "[\x1A"
          "short\x1A]",
            "" },
        { "[\x1A" + id + "]", "" },
    };
    for (const EncodedCase& encoded : cases) {
        const std::string tree = Parse(encoded.text.constData());
        if (!encoded.tree.empty())
            EXPECT_EQ(tree, encoded.tree);
        else
            EXPECT_EQ(tree, encoded.text.toStdString()); // unresolved, the text kept
    }
}

// Each node's spacing bytes in prefix order.
void SpacingOf(const ASTNode* node, std::string& out)
{
    if (node == nullptr)
        return;
    for (int i = 0; i < 4; ++i)
        out += std::to_string(node->spacing[i]) + (i == 3 ? " " : ",");
    if (UsesLeftNode(node))
        SpacingOf(node->left.node, out);
    if (UsesRightNode(node))
        SpacingOf(node->right.node, out);
}

TEST_F(CalcParserTest, TypedFormsOfNamesGiveTheSpacingAndTheAliasList)
{
    // Names typed under another form (Greek letters by name, encoded
    // references) are kept as typed for the spacing pass; a symbol typed
    // twice keeps the later form.
    const QByteArray id = Measurement("[Temperature]")->dataSourceId.toString().toUtf8();
    struct Case
    {
        QByteArray text;
        const char* aliases;
        const char* spacing;
        const char* infix;
    };
    const std::vector<Case> cases = {
        { "alpha", "\xCE\xB1:alpha;", "0,0,0,0 ", "\xCE\xB1" },
        { " alpha  +alpha", "\xCE\xB1:alpha;", "2,0,0,0 1,0,0,0 0,0,0,0 ", " \xCE\xB1  +\xCE\xB1" },
        { "Alpha*alpha +  beta", "\xCE\x91:Alpha;\xCE\xB1:alpha;\xCE\xB2:beta;",
            "1,0,0,0 0,0,0,0 0,0,0,0 0,0,0,0 2,0,0,0 ", "\xCE\x91*\xCE\xB1 +  \xCE\xB2" },
        { "y =  gamma\xC2\xB2 - 2 gamma", "\xCE\xB3:gamma;",
            "0,0,0,0 1,0,0,0 0,0,0,0 2,0,0,0 0,0,0,0 0,0,0,0 1,0,0,0 1,0,0,0 ",
            "\xE2\x80\x8Ey\xE2\x80\x8E=  \xCE\xB3\xC2\xB2 - 2 \xCE\xB3" },
        { "[\x1A" + id + "\x1A]  + 1", "[Temperature]:[|ID|];", "2,0,0,0 0,0,0,0 0,0,0,0 1,0,0,0 ",
            "[Temperature]  + 1" },
        { "[\x1A" + id + "\x1A] *  [\x1A" + id + "\x1B" + "8\x1A]",
            "[Temperature]:[|ID\x1B"
            "8|];",
            "0,0,0,0 0,0,0,0 0,0,0,0 0,0,0,0 0,0,0,0 ", "[Temperature]*[Temperature]" },
        { "alpha + ", "\xCE\xB1:alpha;", "0,0,0,248 ", "alpha + " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        parser.ParseFromString(c.text.constData(), false);
        std::vector<std::string> typed;
        const QMap<symbol*, char*>& aliases = parser.GetSymbolAliasMap();
        for (auto it = aliases.cbegin(); it != aliases.cend(); ++it)
            typed.push_back(std::string(it.key()->name) + ":"
                + QByteArray(it.value()).replace(id, "ID").replace('\x1A', '|').toStdString());
        std::sort(typed.begin(), typed.end());
        std::string aliasText;
        for (const std::string& one : typed)
            aliasText += one + ";";
        std::string spacing;
        SpacingOf(parser.GetStagedRoot(), spacing);
        QString infix;
        parser.GenerateString(infix);
        EXPECT_EQ(aliasText, c.aliases);
        EXPECT_EQ(spacing, c.spacing);
        EXPECT_EQ(infix.toStdString(), c.infix);
    }
    parser.ClearParseState();
    EXPECT_TRUE(parser.GetSymbolAliasMap().isEmpty());
}

TEST(CalcParserHelpersTest, MeasurementStringPortionsAndFlagGroups)
{
    const auto portion = [](const char* text, int start, int length, bool close) {
        char* made = ZCalcParser::GetMeasurementStringPortion(text, start, length, close);
        const std::string result(made);
        delete[] made;
        return result;
    };
    EXPECT_EQ(portion("[Temperature (K)]", 0, 12, true), "[Temperature]");
    EXPECT_EQ(portion("[Temperature (K)]", 14, 1, false), "K");
    EXPECT_EQ(portion("[T]", 2, 50, false), "]");
    EXPECT_EQ(portion(nullptr, 0, 3, true), "]");

    using namespace ZCalcExpressionInfoFlags;
    struct FlagCase
    {
        uint64_t behavior;
        uint64_t measurement;
        bool owns, uses, single, history, writes, creates;
    };
    const std::vector<FlagCase> cases = {
        { 0, 0, false, false, false, false, false, false },
        { 0x1, 0, false, false, false, false, false, true },
        { 0, 0x1, true, false, true, false, false, true },
        { 0, 0x11, true, false, false, false, true, true },
        { 0, 0x10000, false, true, false, false, false, false },
        { 0x200, 0, false, false, false, true, true, true },
        { 0x1000, 0, false, false, false, false, true, true },
        { 0x100, 0x1000000, false, false, false, false, false, false },
    };
    for (const FlagCase& flags : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << flags.behavior << "/" << flags.measurement);
        EXPECT_EQ(OwnsAnyMeasurement(flags.measurement), flags.owns);
        EXPECT_EQ(UsesAnyMeasurement(flags.measurement), flags.uses);
        EXPECT_EQ(OwnsASingleMeasurement(flags.measurement), flags.single);
        EXPECT_EQ(RequiresHistory(flags.behavior), flags.history);
        EXPECT_EQ(WritesToDataSet(flags.behavior, flags.measurement), flags.writes);
        EXPECT_EQ(CreatesDataSource(flags.behavior, flags.measurement), flags.creates);
    }
}

TEST_F(CalcParserTest, TokenListsOfInvalidTextsAndTheirAnalysis)
{
    struct ListCase
    {
        const char* text;
        std::vector<int> tokens;
        std::vector<int> positions;
    };
    const std::vector<ListCase> cases = {
        { "x = 1 +", { 263, 280, 259, 281 }, { 0, 2, 4, 6 } },
        { "foo(1, 2)", { 263, 267, 259, 289, 259, 268 }, { 0, 3, 4, 5, 7, 8 } },
        { "sin(x) * [Temperature]", { 264, 267, 263, 268, 284, 266 }, { 0, 3, 4, 5, 7, 9 } },
        { "2 + \xC2\xAC", { 259, 281, 258, 258 }, { 0, 2, 4, 5 } },
        { "{0 .. 1; 5}", { 271, 259, 291, 259, 290, 259, 272 }, { 0, 1, 3, 6, 7, 9, 10 } },
    };
    for (const ListCase& listCase : cases) {
        parser.ClearParseState();
        parser.GenerateTokenList(listCase.text);
        std::vector<int> tokens;
        std::vector<int> positions;
        for (const ZCalcTokenEntry& entry : parser.GetTokenList()) {
            tokens.push_back(entry.token);
            positions.push_back(entry.position);
        }
        EXPECT_EQ(tokens, listCase.tokens) << "text: " << listCase.text;
        EXPECT_EQ(positions, listCase.positions) << "text: " << listCase.text;
    }
    parser.FreeTokenList();
    EXPECT_TRUE(parser.GetTokenList().empty());
}

TEST_F(CalcParserTest, RandomAndTruncatedTextsAlwaysStageAnOutcome)
{
    const char* fragments[] = { "x", "2", "1.5", "1,5", "sin", "max", "g0", "(", ")", "{", "}", "[", "]",
        "[Temperature (K), Run 2]", "[Position, Run 1]", "\"q", "\"", "+", "-", "*", "/", "^", "=", "==", "<",
        ",", ";", "..", " ", "\n", "\\", "//", "@@@", "\xC2\xB2", "\xE2\x81\xBB", "\xE2\x88\x9E",
        "\xE2\x84\x9D", "\xC2\xB0", "alpha", "\xD9\xA3", "\xC2\xAC", "\xE2", "\x80", "\xFF",
        "\xF0\x9F\x98\x80", "\x1A", "\x1B", "\x1D", "\r", "\t" };
    const int fragmentCount = static_cast<int>(sizeof(fragments) / sizeof(fragments[0]));
    std::mt19937 random(20261217);
    for (int i = 0; i < 2000; ++i) {
        QByteArray text;
        const int length = static_cast<int>(random() % 20);
        for (int j = 0; j < length; ++j)
            text += fragments[random() % fragmentCount];
        parser.SetUsesDecimalComma(i % 2 == 1);
        parser.SetCurrentScope(i % 3 == 0 ? kScopeLocal : kScopeGlobal);
        EXPECT_EQ(parser.ParseFromString(text.constData(), i % 5 == 0), 0);
        ASSERT_TRUE(parser.HasStagedExpression()) << text.toStdString();
        const int validity = parser.GetStagedExpressionResultInfo().validity;
        EXPECT_TRUE(validity >= 0 && validity <= kValidityExpectedTrialParameterResult);
        EXPECT_EQ(parser.GetStagedRoot() == nullptr, text.isEmpty()) << text.toStdString();
    }

    // Every prefix of texts that parse.
    parser.SetUsesDecimalComma(false);
    const char* valid[] = { "r = {-1 .. 2x/3; +5}",
        ("y = 2 sin(x)\xC2\xB2 + [Temperature (\xC2\xB0"
         "C), Run 2] / 3"),
        "{f(a, b)} = {a; b;}", "my var = -\xE2\x88\x9E < alpha == max(a, , b)" };
    for (const char* text : valid) {
        const QByteArray whole(text);
        for (int cut = 0; cut <= whole.size(); ++cut) {
            parser.ParseFromString(whole.left(cut).constData(), true);
            EXPECT_TRUE(parser.HasStagedExpression());
        }
    }
}

// The trees of the parse bench's expression and of texts that pass through
// every scanner rule, as the scanner that tried each rule at every position
// staged them.
TEST_F(CalcParserTest, TheBenchExpressionAndRuleSamplersKeepTheirTrees)
{
    const std::vector<CalcParserTestNs::ParserTreeCase> cases = {
        { "y = 2.5*sin(alpha*[Temperature (K)]) + max(a, b)^2 - sqrt(abs(c - 1.25e3))/(1 + exp(-d/4)) + "
          "avg([Position, Run 1])*ln(10) - 3x\xC2\xB2 + cos(beta)*tan(gamma) + (e + f)*(g - h)/(k + 1) - "
          "0.5*m*v^2 + q + 1.5",
            "(= y (+ (+ (- (+ (+ (- (+ (- (+ (* 2.5 (sin (* \xCE\xB1 [Temperature]{8}))) (^ (max (args a b)) "
            "2)) (/ (sqrt (abs (- c 1.25e3))) (() (+ 1 (exp (neg (/ d 4))))))) (* (avg [Position]{-1:1.1}) "
            "(ln 10))) (. 3 (sup x 2))) (* (cos \xCE\xB2) (tan \xCE\xB3))) (* (() (+ e f)) (/ (() (- g h)) "
            "(() (+ k 1))))) (* 0.5 (* m (^ [v] 2)))) q) 1.5))" },
        { "f(x) = a*x^2 + b*x + c // a comment", "(= f(x) (+ (+ (* a (^ x 2)) (* b x)) c))" },
        { "z = -x<=y <> 3 >= 2 == 1", "(= z (== (>= (<> (<= (neg x) y) 3) 2) 1))" },
        { "w = {0 .. 10; 100} + |x - 1| + 1e-3 - .5 + 2\xE2\x81\xBB\xC2\xB3 + 90\xC2\xB0",
            "(bad w \"{0 .. 10; 100} + |x - 1| + 1e-3 - .5 + 2\xE2\x81\xBB\xC2\xB3 + 90\xC2\xB0\")" },
        { "\"my var\" = log(x, 2) + sum([Position]) - mean(SIN(omega t))",
            "(= my var (- (+ (log (args x 2)) (sum [Position])) (. mean (() (SIN (. \xCF\x89 t))))))" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), c.tree);
    }
}

} // namespace CalcParserTestNs
