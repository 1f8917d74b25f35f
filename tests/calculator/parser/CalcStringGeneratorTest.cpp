#include "doubles/CalcParseFixture.h"

#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

using namespace ZCalcParserLib;

namespace CalcStringGeneratorTestNs {

// Writes staged and hand-built trees with the writer's options.
class CalcStringGeneratorTest : public LvTest::CalcParseFixture
{
protected:
    void TearDown() override
    {
        for (ASTNode* root : roots)
            ZCalcNodeHelper::DestroyCalcNode(root, true);
    }
    ASTNode* Keep(ASTNode* root)
    {
        roots.push_back(root);
        return root;
    }
    static ASTNode* Node(NodeType type, ASTNode* left = nullptr, ASTNode* right = nullptr)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(type, nullptr);
        node->left.node = left;
        node->right.node = right;
        return node;
    }
    static ASTNode* Num(double value, NodeType type = kNodeNumber)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(type, nullptr);
        node->left.number = value;
        return node;
    }
    ASTNode* Ref(const char* name, SymbolType type = kSymbolValue)
    {
        bool created = false;
        symbol* sym = lookup.Table(kScopeCalculator).Lookup(name, true, created);
        sym->symbolType = type;
        sym->flags = static_cast<uint32_t>(NameRequiresDelimiter(name));
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
        node->left.sym = sym;
        return node;
    }
    QString Write(ASTNode* root, bool markup = false, bool markers = false, bool decimalComma = false,
        bool omitTarget = false, bool encode = false)
    {
        ExpressionConfigurationInfo config;
        config.usesDecimalComma = decimalComma;
        ZCalcStringGenerator generator(config, root, nullptr, markup, omitTarget, false, encode);
        generator.directionMarkers = markers;
        QString text;
        generator.GenerateInfixString(text);
        return text;
    }
    QString WriteMathML(ASTNode* root, const ExpressionResultInfo* info = nullptr, bool showValue = false,
        bool decimalComma = false)
    {
        ExpressionConfigurationInfo config;
        config.usesDecimalComma = decimalComma;
        ZCalcStringGenerator generator(config, root, info);
        QString text;
        generator.GenerateMMLString(text, ExperimentUID(), false, showValue, false);
        return text;
    }

    std::vector<ASTNode*> roots;
};

TEST_F(CalcStringGeneratorTest, ParenthesesFollowTheTree)
{
    struct Case
    {
        const char* what;
        ASTNode* tree;
        const char* text;
    };
    const Case cases[] = {
        { "2*(1+2) built without quantity", Node(kNodeMultiply, Num(2), Node(kNodeAdd, Num(1), Num(2))),
            "2*(1+2)" },
        { "a-(b-c) built without quantity",
            Node(kNodeSubtract, Ref("a"), Node(kNodeSubtract, Ref("b"), Ref("c"))), "a-b-c" },
        { "negated sum", Node(kNodeNegate, Node(kNodeAdd, Ref("a"), Num(1))), "-(a+1)" },
        { "negated power", Node(kNodeNegate, Node(kNodePower, Ref("a"), Num(2))), "-a^2" },
        { "double negation", Node(kNodeNegate, Node(kNodeNegate, Ref("a"))), "--a" },
        { "number without text", Num(3.14159), "3.142" },
        { "degree number without text", Num(30, kNodeDegreeNumber), "30\xC2\xB0" },
        { "implied product of two names", Node(kNodeImpliedMultiply, Ref("a"), Ref("b")), "a b" },
        { "implied product of a number and a name", Node(kNodeImpliedMultiply, Num(2), Ref("a")), "2a" },
        { "model range without third element",
            Node(kNodeModelRange, Node(kNodeRangeBounds, Num(0), Num(1)), nullptr), "{0 .. 1;\xE2\x84\x9D}" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Write(Keep(c.tree)).toStdString(), c.text);
    }
}

TEST_F(CalcStringGeneratorTest, TypedTextsSuperscriptsAndSeparators)
{
    Parse("2^-12");
    ASTNode* power = parser.GetStagedRoot();
    ASSERT_NE(power, nullptr);
    // The same tree with its exponent written in superscript digits.
    Parse("x = 3x\xC2\xB2 + 1.50");
    EXPECT_EQ(Infix().toStdString(), "x= 3x\xC2\xB2 + 1.50");
    bool allConverted = false;
    EXPECT_EQ(ZCalcStringGenerator::ConvertNumberStringToSuperscript("-12", allConverted),
        QStringLiteral("\u207B\u00B9\u00B2"));
    EXPECT_TRUE(allConverted);
    ZCalcStringGenerator::ConvertNumberStringToSuperscript("1.5", allConverted);
    EXPECT_FALSE(allConverted);

    ASTNode* call = Keep(Node(kNodeFunctionCall, nullptr, Node(kNodeArgumentList, Num(1), Num(2))));
    bool created = false;
    call->left.sym = lookup.Table(kScopeCalculator).Lookup("pow", true, created);
    EXPECT_EQ(Write(call), QStringLiteral("pow(1,2)"));
    EXPECT_EQ(Write(call, false, false, true), QStringLiteral("pow(1;2)"));
    ASTNode* range = Keep(Node(kNodeModelRange, Node(kNodeRangeBounds, Num(0), Num(1)), Num(5)));
    EXPECT_EQ(Write(range, false, false, true), QStringLiteral("{0 .. 1;5}"));
}

TEST_F(CalcStringGeneratorTest, ReferencesQuotesMarksAndEncodedIdentities)
{
    Parse("[Temperature (K), Run 2] + 1");
    EXPECT_EQ(Infix(), QStringLiteral("[Temperature (K), Run 2] + 1"));
    // With markup the brackets stay outside the black span.
    EXPECT_EQ(Infix(true),
        QStringLiteral("<span style=\"color:#000000;\">[<span style=\"color:#000000;\">Temperature (K), Run "
                       "2</span>]&nbsp;+&nbsp;1</span>"));

    ASTNode* quoted = Keep(Ref("my var"));
    EXPECT_EQ(Write(quoted), QStringLiteral("\"my var\""));
    EXPECT_EQ(Write(quoted, false, true), QStringLiteral("\u200E\"my var\u200E\""));

    // Assignment targets: a blank needs no quotes, an operator character does.
    ASTNode* plainTarget = Keep(Node(kNodeAssignment, nullptr, Num(1)));
    plainTarget->left.sym = quoted->left.sym;
    EXPECT_EQ(Write(plainTarget), QStringLiteral("my var=1"));
    EXPECT_EQ(Write(plainTarget, false, false, false, true), QStringLiteral("=1"));
    ASTNode* operatorTarget = Keep(Node(kNodeAssignment, nullptr, Num(1)));
    operatorTarget->left.sym = Keep(Ref("a+b"))->left.sym;
    EXPECT_EQ(Write(operatorTarget), QStringLiteral("\"a+b\"=1"));

    // Encoded: the identity between control characters, in brackets.
    ASTNode* measurement = Keep(ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr));
    measurement->left.sym = temperatureSymbol;
    EXPECT_EQ(Write(measurement, false, false, false, false, true),
        QStringLiteral("[\x1A") + temperatureSymbol->dataSourceId.toString() + QStringLiteral("\x1A]"));
}

TEST_F(CalcStringGeneratorTest, MarkupColoursErrorsAndKeepsBlanks)
{
    Parse("sum(2,)");
    EXPECT_EQ(Infix(true),
        QStringLiteral("<span style=\"color:#000000;\"><span style=\"color:#ff0000;\">sum</span>(2<span "
                       "style=\"color:#ff0000;\">,</span>)</span>"));
    Parse("1 +   2 < 3");
    EXPECT_EQ(Infix(true),
        QStringLiteral("<span style=\"color:#000000;\">1&nbsp;+&nbsp;&nbsp;&nbsp;2&nbsp;&lt;&nbsp;3</span>"));
    // A text that did not parse is red as a whole.
    Parse("2 + + <");
    EXPECT_TRUE(Infix(true).startsWith(QStringLiteral("<span style=\"color:#ff0000;\">")));
    EXPECT_TRUE(Infix(true).contains(QStringLiteral("&lt;")));
}

TEST_F(CalcStringGeneratorTest, MathMLStructures)
{
    struct Case
    {
        const char* what;
        ASTNode* tree;
        const char* mathML; // inside the math element and its white style
    };
    const Case cases[] = {
        { "quotient", Node(kNodeDivide, Num(1), Ref("a")),
            "<mfrac><mrow><mn>1</mn></mrow><mrow><mi color=\"white\">a</mi></mrow></mfrac>" },
        { "product of two names", Node(kNodeMultiply, Ref("a"), Ref("b")),
            "<mi color=\"white\">a</mi><mo>*</mo><mi color=\"white\">b</mi>" },
        { "negated sum", Node(kNodeNegate, Node(kNodeAdd, Num(1), Num(2))),
            "<mo>-</mo><mfenced open=\"(\" close=\")\" "
            "separators=\"\"><mn>1</mn><mo>+</mo><mn>2</mn></mfenced>" },
        { "negated negation", Node(kNodeNegate, Node(kNodeNegate, Num(1))),
            "<mo>-</mo><mfenced open=\"(\" close=\")\" separators=\"\"><mo>-</mo><mn>1</mn></mfenced>" },
        { "power of a sum", Node(kNodePower, Node(kNodeAdd, Num(1), Num(2)), Num(2)),
            "<msup><mrow><mfenced open=\"(\" close=\")\" "
            "separators=\"\"><mn>1</mn><mo>+</mo><mn>2</mn></mfenced>"
            "</mrow><mrow><mn>2</mn></mrow></msup>" },
        { "underscore subscript", Ref("x_1"),
            "<mstyle color=\"white\"><msub><mi>x</mi><mi>1</mi></msub></mstyle>" },
        { "subscript digit", Ref("x\xE2\x82\x81"),
            "<mstyle color=\"white\"><msub><mi>x</mi><mn>1</mn></msub></mstyle>" },
        { "doubled underscore", Ref("x__y"),
            "<mstyle color=\"white\"><msub><mi>x</mi><mi>y</mi></msub></mstyle>" },
        { "underscore before a subscript digit", Ref("x_\xE2\x82\x82"),
            "<mstyle color=\"white\"><msub><mi>x</mi><mn>2</mn></msub></mstyle>" },
        { "model range", Node(kNodeModelRange, Node(kNodeRangeBounds, Num(0), Num(1)), nullptr),
            "<mfenced open=\"{\" close=\"}\" separators=\"\"><mn>0</mn> .. "
            "<mn>1</mn>;\xE2\x84\x9D</mfenced>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WriteMathML(Keep(c.tree)).toStdString(),
            std::string("<math><mstyle color=\"white\">") + c.mathML + "</mstyle></math>");
    }

    Parse("derivative(5, [Temperature], [Position])");
    EXPECT_TRUE(MathML().startsWith(QStringLiteral("<mfrac><mrow><mi>d</mi>")));
    Parse("integral([Temperature], [Position])");
    EXPECT_TRUE(MathML().startsWith(QStringLiteral("<mo>&int;</mo>")));
    Parse("sqrt(g0)");
    EXPECT_TRUE(MathML().startsWith(QStringLiteral("<msqrt>")));
}

TEST_F(CalcStringGeneratorTest, MathMLValuesAndErrors)
{
    ASTNode* assignment = Keep(Node(kNodeAssignment, nullptr, Node(kNodeMultiply, Num(1.5), Num(3))));
    bool created = false;
    assignment->left.sym = lookup.Table(kScopeCalculator).Lookup("y", true, created);
    ExpressionResultInfo info;
    info.validity = kValidityValid;
    info.resultType = kResultAssignedSingleValue;
    info.resultValue = 4.5;
    EXPECT_TRUE(WriteMathML(assignment, &info, true)
                    .endsWith(QStringLiteral("<mpadded width=\"+2em\"/>=4.5</mstyle></math>")));
    EXPECT_TRUE(WriteMathML(assignment, &info, true, true).contains(QStringLiteral("=4,5</mstyle>")));
    info.resultValue = std::nan("");
    EXPECT_TRUE(WriteMathML(assignment, &info, true).contains(QStringLiteral("/>=undefined</mstyle>")));
    info.resultValue = -INFINITY;
    EXPECT_TRUE(WriteMathML(assignment, &info, true).contains(QStringLiteral("/>=-\u221E</mstyle>")));
    // A plain number shows no value.
    ASTNode* plainNumber = Keep(Node(kNodeAssignment, nullptr, Num(2)));
    plainNumber->left.sym = assignment->left.sym;
    EXPECT_FALSE(WriteMathML(plainNumber, &info, true).contains(QStringLiteral("mpadded")));

    // A text that failed to parse: the error part in the red style, the rest
    // in white.
    Parse("2 + * 3");
    const QString text = MathML();
    EXPECT_EQ(text,
        QStringLiteral("<mstyle color=\"red\"><mstyle color=\"white\">2 </mstyle>+<mstyle color=\"white\"> * "
                       "3</mstyle></mstyle>"));
}

} // namespace CalcStringGeneratorTestNs
