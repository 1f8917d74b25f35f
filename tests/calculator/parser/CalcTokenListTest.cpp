#include "doubles/GrammarTestDriver.h"

#include "calculator/parser/ZCalcTokenList.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <vector>

namespace CalcTokenListTestNs {

using namespace ZCalcParserLib;

std::vector<ZCalcTokenEntry> ListTokens(const char* text)
{
    LvTest::GrammarTestDriver driver;
    std::vector<ZCalcTokenEntry> tokens;
    for (const auto& entry : driver.List(QByteArray(text)))
        tokens.push_back({ entry.kind, entry.text, entry.position });
    return tokens;
}

struct AnalysisCase
{
    const char* text;
    bool found;
    ZCalcParserLib::ExpressionValidity validity;
    int beginColumn; // -1: the span is left as it is
    int endColumn;
};

TEST(CalcTokenListTest, AnalysisFindsThePreciseValidityAndSpan)
{
    const std::vector<AnalysisCase> cases = {
        { "x = 1 +", true, kValidityMissingRightOperand, -1, -1 },
        { "2 * * 3", true, kValidityMissingRightOperand, 2, 3 },
        { "* 2", true, kValidityMissingLeftOperand, 0, 1 },
        { "x = ^ 2", true, kValidityMissingLeftOperand, 4, 5 },
        { "= 3", true, kValidityBadAssignment, -1, -1 },
        { "x =", true, kValidityBadAssignment, -1, -1 },
        { "a = b = 1", true, kValidityIllegalAssignment, -1, -1 },
        { "foo(1, 2)", true, kValidityUnknownFunction, 0, 3 },
        { "foo()", true, kValidityUnknownFunction, 0, 3 },
        { "sin", true, kValidityFunctionWithoutArguments, -1, -1 },
        { "sin x", true, kValidityFunctionWithoutArguments, -1, -1 },
        { "(1 + 2", true, kValidityUnclosedParenthesis, 0, 1 },
        { "((1) + 2", true, kValidityUnclosedParenthesis, 0, 1 },
        { "1 + 2)", true, kValidityUnbalancedParenthesis, 5, 6 },
        { "[a + 1", true, kValidityUnclosedBracket, 0, 1 },
        { "{0 .. 1", true, kValidityUnclosedBrace, 0, 1 },
        { "x = {0 .. 1; 5} + 2", true, kValidityModelRangeMisplaced, 16, 19 },
        { "x = {0 .. 1; 5}", true, kValidityModelRangeMisplaced, 4, 15 },
        { "x = 2 + {-1 .. 1; 5}", true, kValidityModelRangeMisplaced, 3, 8 },
        { "x = 1 + 2", false, kValidityIncomplete, -1, -1 },
        { "", false, kValidityIncomplete, -1, -1 },
    };
    for (const AnalysisCase& analysisCase : cases) {
        const auto findings = ZCalcTokenListAnalysis::AnalyzeTokenList(ListTokens(analysisCase.text));
        EXPECT_EQ(findings.found, analysisCase.found) << "text: " << analysisCase.text;
        if (analysisCase.found) {
            EXPECT_EQ(findings.validity, analysisCase.validity) << "text: " << analysisCase.text;
        }
        EXPECT_EQ(findings.spanSet, analysisCase.beginColumn >= 0) << "text: " << analysisCase.text;
        if (analysisCase.beginColumn >= 0) {
            EXPECT_EQ(findings.beginColumn, analysisCase.beginColumn) << "text: " << analysisCase.text;
            EXPECT_EQ(findings.endColumn, analysisCase.endColumn) << "text: " << analysisCase.text;
        }
    }
}

TEST(CalcTokenListTest, AssignmentsAndUnknownFunctionsAreReported)
{
    auto findings = ZCalcTokenListAnalysis::AnalyzeTokenList(ListTokens("sin = 2"));
    EXPECT_FALSE(findings.found);
    EXPECT_TRUE(findings.functionNameAssigned);
    EXPECT_EQ(findings.assignIndex, 1);

    findings = ZCalcTokenListAnalysis::AnalyzeTokenList(ListTokens("y = foo(2)"));
    EXPECT_EQ(findings.assignIndex, 1);
    EXPECT_EQ(findings.unknownFunctionToken, -1); // one argument: maybe an implied product

    findings = ZCalcTokenListAnalysis::AnalyzeTokenList(ListTokens("y = foo(2; 3)"));
    EXPECT_EQ(findings.unknownFunctionToken, 2);
    EXPECT_EQ(findings.validity, kValidityUnknownFunction);
}

TEST(CalcTokenListTest, ModelRangeAndNumberShapes)
{
    const auto tokens = ListTokens("{-1 .. 2\xC2\xB0; +3} x");
    const int count = static_cast<int>(tokens.size());
    EXPECT_EQ(ZCalcTokenListAnalysis::AnalyzeTokenListForModelRange(tokens, 0, count), 9);
    EXPECT_EQ(ZCalcTokenListAnalysis::AnalyzeTokenListForModelRange(tokens, 1, count), 0);
    bool isSigned = false;
    bool degrees = false;
    EXPECT_EQ(ZCalcTokenListAnalysis::AnalyzeTokenListForNumber(tokens, 1, count, isSigned, degrees), 2);
    EXPECT_TRUE(isSigned);
    EXPECT_FALSE(degrees);
    EXPECT_EQ(ZCalcTokenListAnalysis::AnalyzeTokenListForNumber(tokens, 4, count, isSigned, degrees), 1);
    EXPECT_FALSE(isSigned);
    EXPECT_TRUE(degrees);
    EXPECT_EQ(ZCalcTokenListAnalysis::AnalyzeTokenListForNumber(tokens, 9, count, isSigned, degrees), 0);
    EXPECT_EQ(ZCalcTokenListAnalysis::AnalyzeTokenListForNumber(tokens, count, count, isSigned, degrees), 0);
    // Too short, or a name where a number belongs.
    const auto shortRange = ListTokens("{0 .. 1}");
    EXPECT_EQ(ZCalcTokenListAnalysis::AnalyzeTokenListForModelRange(
                  shortRange, 0, static_cast<int>(shortRange.size())),
        0);
    const auto named = ListTokens("{0 .. a; 1}");
    EXPECT_EQ(
        ZCalcTokenListAnalysis::AnalyzeTokenListForModelRange(named, 0, static_cast<int>(named.size())), 0);
}

} // namespace CalcTokenListTestNs
