#include "doubles/CalcParseFixture.h"

#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeHelper.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZCalcParserLib;

namespace CalcExpressionTextsTestNs {

const double kNoValue = std::nan(""); // the value is not compared

// One text as the calculator reads, checks, computes and writes it back.
struct TextCase
{
    const char* text;
    ExpressionValidity validity;
    int status; // of evaluating the staged tree once
    double value;
    ZDataValue::Kind kind;
    const char* infix;
    const char* mathML; // inside the math element and its white style
};

class CalcExpressionTextsTest : public LvTest::CalcParseFixture
{
};

TEST_F(CalcExpressionTextsTest, TextsValidateEvaluateAndWriteBack)
{
    const TextCase cases[] = {
        { "2*3+4", kValidityValid, 0, 10, ZDataValue::RealKind, "2*3+4",
            "<mn>2</mn><mo>*</mo><mn>3</mn><mo>+</mo><mn>4</mn>" },
        // A superscript power before a factor: the grouping the parser gives
        // is written with explicit operators and parentheses.
        { "2^2 3+4", kValidityValid, 0, 28, ZDataValue::RealKind, "2^2*(3+4)", nullptr },
        { "10 - (2 - 3)", kValidityValid, 0, 11, ZDataValue::RealKind, "10 - (2 - 3)", nullptr },
        { "1.50 + 3.14159", kValidityValid, 0, 4.64159, ZDataValue::RealKind, "1.50 + 3.14159",
            "<mn>1.50</mn><mo>+</mo><mn>3.14159</mn>" },
        { "x = 2*sin(30\xC2\xB0)", kValidityValid, 0, 1, ZDataValue::RealKind, "x= 2*sin(30\xC2\xB0)",
            nullptr },
        { "1/0", kValidityValid, 0, INFINITY, ZDataValue::RealKind, "1/0",
            "<mfrac><mrow><mn>1</mn></mrow><mrow><mn>0</mn></mrow></mfrac>" },
        { "sqrt(-4)", kValidityValid, 0, 2, ZDataValue::ImaginaryKind, "sqrt(-4)",
            "<msqrt><mn>-4</mn></msqrt>" },
        // An imaginary argument is not usable: the logarithm is empty.
        { "ln(sqrt(-4))", kValidityValid, 1, kNoValue, ZDataValue::EmptyKind, "ln(sqrt(-4))", nullptr },
        { "factorial(3.6)", kValidityValid, 0, 24, ZDataValue::RealKind, "factorial(3.6)", nullptr },
        { "factorial(200)", kValidityValid, 0, INFINITY, ZDataValue::RealKind, "factorial(200)", nullptr },
        { "-(g0+1)", kValidityValid, 0, -10.81, ZDataValue::RealKind, "-(g0+1)", nullptr },
        { "x = x + 1", kValidityCircularReference, 0, kNoValue, ZDataValue::RealKind, "x= x + 1",
            "<mi>x</mi><mo>=</mo><mstyle color=\"red\"><mi>x</mi></mstyle><mo>+</mo><mn>1</mn>" },
        { "smooth(3, [Temperature])", kValidityExpectedOddIntegerAtLeast5, 1, kNoValue, ZDataValue::EmptyKind,
            "smooth(3, [Temperature])", nullptr },
        { "smooth(5, [Temperature])", kValidityValid, 1, kNoValue, ZDataValue::EmptyKind,
            "smooth(5, [Temperature])", nullptr },
        { "1.2.3", kValidityNumberBadSeparators, 0, kNoValue, ZDataValue::RealKind, "1.2.3",
            "<mstyle color=\"red\"><mn>1.2.3</mn></mstyle>" },
        { "{0 .. 10; 2.5}", kValidityModelRangeBadCount, 0, 0, ZDataValue::RealKind, "{0 .. 10; 2.5}",
            nullptr },
        { "{0 .. 10; 100}", kValidityValid, 0, 0, ZDataValue::RealKind, "{0 .. 10; 100}", nullptr },
        // The unbound aggregate of a measurement has its fixed value.
        { "max([Temperature])", kValidityValid, 0, 2, ZDataValue::RealKind, "max([Temperature])", nullptr },
        { "[Temperature (K), Run 2]", kValidityValid, 0, kNoValue, ZDataValue::RealKind,
            "[Temperature (K), Run 2]",
            "<mfenced open=\"[\" close=\"]\" separators=\"\"><mi color=\"white\">Temperature(K), Run "
            "2</mi></mfenced>" },
        { "y = 2[Temperature]", kValidityValid, 0, kNoValue, ZDataValue::RealKind, "y= 2[Temperature]",
            "<mi>y</mi><mo>=</mo><mn>2</mn><mfenced open=\"[\" close=\"]\" separators=\"\"><mi "
            "color=\"white\">Temperature</mi></mfenced>" },
        { "2x", kValidityUndefinedSymbol, 0, 0, ZDataValue::RealKind, "2x",
            "<mstyle color=\"white\"><mn>2</mn><mstyle color=\"white\"><mi>x</mi></mstyle></mstyle>" },
        // Two names keep one blank between them, and no more.
        { "a b", kValidityUndefinedSymbol, 0, 0, ZDataValue::RealKind, "a b", nullptr },
        { "a   b", kValidityUndefinedSymbol, 0, 0, ZDataValue::RealKind, "a   b", nullptr },
        { "3 x\xC2\xB2", kValidityUndefinedSymbol, 0, 0, ZDataValue::RealKind, "3 x\xC2\xB2", nullptr },
        { "sum(2,)", kValidityWrongArgumentCount, 0, kNoValue, ZDataValue::RealKind, "sum(2,)",
            "<mstyle color=\"red\"><mo>sum</mo></mstyle><mfenced open=\"(\" close=\")\" "
            "separators=\"\"><mn>2</mn>"
            "<mstyle color=\"red\"><mo>,</mo></mstyle></mfenced>" },
    };
    for (const CalcExpressionTextsTestNs::TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        ASTNode* root = Parse(c.text);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Validity(), c.validity);
        // The staged tree has its whole-data-set calls bound; the language
        // alone is evaluated over a copy with plain calls.
        ASTNode* tree = ZCalcNodeHelper::CloneCalcNode(root);
        ZCalcEvaluator evaluator(false);
        const ZCalcResultData result = evaluator.Evaluate(tree, false);
        ZCalcNodeHelper::DestroyCalcNode(tree, true);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.result.GetKind(), c.kind);
        if (std::isinf(c.value)) {
            EXPECT_EQ(result.result.GetNumber(), c.value);
        } else if (!std::isnan(c.value) && c.kind != ZDataValue::EmptyKind) {
            EXPECT_NEAR(result.result.GetNumber(), c.value, 1e-9 * std::fabs(c.value) + 1e-12);
        }
        EXPECT_EQ(Infix().toStdString(), c.infix);
        if (c.mathML) {
            EXPECT_EQ(MathML().toStdString(), c.mathML);
        }
        // The text written back reads as the same tree.
        const QString written = Infix();
        ZCalcParser reread;
        reread.SetFunctionInfo(&functionInfo);
        reread.AddStandardFunctions();
        reread.SetSymbolLookup(&lookup);
        reread.SetCurrentScope(kScopeCalculator);
        reread.ParseFromString(written, false);
        QString again;
        reread.GenerateStagedExpressionInfixString(again);
        QString original;
        parser.GenerateStagedExpressionInfixString(original);
        EXPECT_EQ(again, original);
    }
}

TEST_F(CalcExpressionTextsTest, TheDriverWritesItsStagedTree)
{
    QString text;
    EXPECT_EQ(parser.GenerateStagedExpressionInfixString(text), -1);

    Parse("y = 2*g0");
    // The driver's writer keeps its direction marks: before the target and
    // before "=".
    ASSERT_EQ(parser.GenerateStagedExpressionInfixString(text), 0);
    EXPECT_EQ(text, QStringLiteral("\u200Ey\u200E= 2*g0"));

    QString rpn;
    parser.GenerateRPNString(rpn);
    EXPECT_EQ(rpn, QStringLiteral("2g0 * "));

    char* mathML = nullptr;
    parser.GenerateMMLString(&mathML);
    ASSERT_NE(mathML, nullptr);
    EXPECT_TRUE(QByteArray(mathML).startsWith("<math><mstyle color=\"white\"><mi>y</mi><mo>=</mo>"));
    ZCalcParserLib::FreeCalcText(mathML);

    // Option bits: a table row, plain MathML.
    parser.GenerateMMLString(text, 0x1000u);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<mtr><mtd columnalign='left'><mstyle color=\"white\">")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</mstyle></mtd></mtr>")));
    parser.GenerateMMLString(text, 0x4000u);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<math xmlns:mml=\"http://www.w3.org/1998/Math/MathML\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("mstyle")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</math>")));
}

} // namespace CalcExpressionTextsTestNs
