#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcText.h"
#include "calculator/engine/symbol.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace CalcNodePredicatesTestNs {

using namespace ZCalcParserLib;

// Values that saved calculations carry; a renumbering would misread old files.
static_assert(kNodeEmptyParameter == 38 && kNodeTransform == 24 && kNodeAssignment == 27, "node kinds");
static_assert(
    kFuncNeg == 63 && kFuncSingleSum == 71 && kFuncNone == 72 && kFuncReserved27 == 27, "functions");
static_assert(kValidityExpectedTrialParameterResult == 49 && kValidityCircularReference == 20, "validity");
static_assert(kScopeNone == -1 && kScopeSandbox == 5, "scopes");
static_assert(kSymbolTrialParameter == 16 && kSymbolFunction == 12, "symbol kinds");
static_assert(kResultTrialParameterCalc == 10 && kProcessingSingleton == 9 && kGreekOmega == 23, "others");
static_assert(ZCalculationSupport::kReasonSymbolChanged == 2, "validation reason");
static_assert(sizeof(NodeType) == 4 && sizeof(FuncType) == 4, "32-bit enumerations");

std::set<int> Range(int first, int last)
{
    std::set<int> values;
    for (int v = first; v <= last; ++v)
        values.insert(v);
    return values;
}

std::set<int> Join(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

std::string CalcString(char* text)
{
    std::string result = text != nullptr ? text : "<null>";
    FreeCalcText(text);
    return result;
}

TEST(CalcNodePredicates, KindPredicatesHoldForExactlyTheirKinds)
{
    struct Case
    {
        const char* name;
        bool (*predicate)(NodeType);
        std::set<int> trueFor;
    };
    const Case cases[] = {
        { "IsConstant", &IsConstant, { 1, 2, 36 } },
        { "IsRealConstant", &IsRealConstant, { 1, 2 } },
        { "IsReference", &IsReference, { 3 } },
        { "IsConstantOrRef", &IsConstantOrRef, { 1, 2, 3, 36 } },
        { "IsSimpleOperation", &IsSimpleOperation, Range(5, 9) },
        { "IsUnaryOperation", &IsUnaryOperation, { 10, 11, 12, 28 } },
        { "IsBinaryOperation", &IsBinaryOperation, Join(Range(5, 9), Range(13, 20)) },
        { "IsFactorOperation", &IsFactorOperation, { 7, 8, 9, 13, 14 } },
        { "UsesLeftNode", static_cast<bool (*)(NodeType)>(&UsesLeftNode),
            Join(Join(Range(5, 20), { 25, 26, 28 }), Range(31, 35)) },
        { "UsesRightNode", static_cast<bool (*)(NodeType)>(&UsesRightNode),
            Join(Join(Range(4, 9), Range(13, 27)), Range(30, 35)) },
    };
    for (const Case& c : cases) {
        for (int kind = -1; kind <= 40; ++kind) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            EXPECT_EQ(c.predicate(static_cast<NodeType>(kind)), c.trueFor.count(kind) == 1);
        }
    }
}

TEST(CalcNodePredicates, NodeFormsFollowTheKindAndAReferenceUsesItsRightSlotOnlyWithASymbol)
{
    EXPECT_FALSE(UsesLeftNode(static_cast<const ASTNode*>(nullptr)));
    EXPECT_FALSE(UsesRightNode(static_cast<const ASTNode*>(nullptr)));

    ASTNode add;
    add.nodeType = kNodeAdd;
    EXPECT_TRUE(UsesLeftNode(&add));
    EXPECT_TRUE(UsesRightNode(&add));

    symbol x;
    ASTNode reference;
    reference.nodeType = kNodeReference;
    char name[] = "x";
    reference.right.text = name;
    EXPECT_FALSE(UsesRightNode(&reference));
    reference.left.sym = &x; // right slot content no longer matters
    EXPECT_TRUE(UsesRightNode(&reference));
    EXPECT_FALSE(UsesLeftNode(&reference));
}

TEST(CalcNodePredicates, PrecedenceTableAndComparison)
{
    struct Case
    {
        std::set<int> kinds;
        int64_t precedence;
    };
    const Case cases[] = {
        { { 1, 2, 3, 27, 36, 38 }, 5 },
        { { 10, 11, 12, 28 }, 4 },
        { { 13, 14, 21, 22, 23, 24 }, 3 },
        { { 7, 8, 9 }, 2 },
        { { 5, 6 }, 1 },
        { Join(Range(15, 20), { 25 }), 0 },
        { Join(Join({ 0, 4, 26, 37, 39, -1 }, Range(29, 35)), {}), -1 },
    };
    for (const Case& c : cases) {
        for (int kind : c.kinds) {
            SCOPED_TRACE(kind);
            EXPECT_EQ(GetNodePrecedence(static_cast<NodeType>(kind)), c.precedence);
        }
    }
    EXPECT_EQ(ComparePrecedence(kNodeAdd, kNodeMultiply), -1);
    EXPECT_EQ(ComparePrecedence(kNodePower, kNodeDivide), 1);
    EXPECT_EQ(ComparePrecedence(kNodeAdd, kNodeSubtract), 0);
}

TEST(CalcNodePredicates, ValidityResultAndSymbolClasses)
{
    for (int v = -1; v <= 50; ++v) {
        SCOPED_TRACE(v);
        const auto validity = static_cast<ExpressionValidity>(v);
        EXPECT_EQ(IsValidExpression(validity), v == 0 || v == 1);
        EXPECT_EQ(IsInvalidModelRange(validity), v >= 22 && v <= 29);
        EXPECT_EQ(IsObsoleteExpression(validity), v >= 44 && v <= 46);
    }
    for (int r = 0; r <= 10; ++r) {
        SCOPED_TRACE(r);
        const auto result = static_cast<ResultType>(r);
        EXPECT_EQ(IsSingleValueData(result), r == 1 || r == 4);
        EXPECT_EQ(IsMultiValueData(result), r == 2 || r == 5);
        EXPECT_EQ(IsModelRangeData(result), r == 3 || r == 6);
    }
    for (int s = 0; s <= 16; ++s) {
        SCOPED_TRACE(s);
        const auto kind = static_cast<SymbolType>(s);
        EXPECT_EQ(IsSingleValueData(kind), s >= 2 && s <= 4);
        EXPECT_EQ(IsMultiValueData(kind), s >= 5 && s <= 11);
    }
}

TEST(CalcNodePredicates, NameRequiresDelimiter)
{
    struct Case
    {
        const char* name;
        int use;
    };
    const Case cases[] = {
        { nullptr, kDelimiterNotNeeded }, { "", kDelimiterNotNeeded }, { "velocity", kDelimiterNotNeeded },
        { "\"a b\"", kDelimiterNotNeeded }, // already quoted
        { "a-b", kDelimiterNeededForOperator },
        { "a=b c", kDelimiterNeededForOperator }, // operators are checked before blanks
        { "x^2", kDelimiterNeededForOperator }, { "a b", kDelimiterNeeded }, { "2x", kDelimiterNeeded },
        { "x\xC2\xB2", kDelimiterNeeded }, // superscript two
        { "x\xC2\xB9", kDelimiterNeeded }, // superscript one
        { "x\xE2\x81\xB4", kDelimiterNeeded }, // superscript four
        { "x\xE2\x82\x82", kDelimiterNotNeeded }, // subscript two
        { "\xCE\xB1", kDelimiterNotNeeded }, // alpha
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "<null>");
        EXPECT_EQ(NameRequiresDelimiter(c.name), c.use);
    }
    // A name that opens with a quote but does not close on its last byte is
    // judged by its other bytes.
    EXPECT_EQ(NameRequiresDelimiter("\"ab"), kDelimiterNotNeeded);
    EXPECT_EQ(NameRequiresDelimiter("\"a\" b"), kDelimiterNeeded);

    EXPECT_TRUE(KeepDelimitersForDelimitedString("a_b"));
    EXPECT_FALSE(KeepDelimitersForDelimitedString("ab"));
    EXPECT_FALSE(KeepDelimitersForDelimitedString(nullptr));
}

TEST(CalcNodePredicates, FindLHSLength)
{
    struct Case
    {
        const char* text;
        bool found;
        int length;
    };
    const Case cases[] = {
        { nullptr, false, 0 }, { "", false, 0 }, { "a+b", false, 0 }, { "a==b", false, 0 },
        { "y = a==b", true, 2 }, { "\"a b\"=3", true, 5 }, { "x>=3", true, 2 }, { "y=3", true, 1 },
        { "\"a=b\" = 4", true, 6 }, // the search resumes after the closing quote
        { "\"a=b = 4", true, 2 }, // no closing quote: search after the opening one
        { "a===b", false, 0 }, // a whole run of equals signs is skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "<null>");
        int length = -7;
        EXPECT_EQ(FindLHSLength(c.text, length), c.found);
        EXPECT_EQ(length, c.length);
    }
}

TEST(CalcNodePredicates, TrimmingAndRewritingTheLeftSide)
{
    int start = -1;
    int end = -1;
    EXPECT_TRUE(RequiresLHSTrimming("  y ", 4, start, end));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    EXPECT_FALSE(RequiresLHSTrimming("y", 1, start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    EXPECT_FALSE(RequiresLHSTrimming(nullptr, 3, start, end));
    EXPECT_FALSE(RequiresLHSTrimming("y", 0, start, end));
    EXPECT_TRUE(RequiresLHSTrimming("   ", 3, start, end)); // all blank: empty span
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);

    int length = 0;
    bool trimmed = true;
    EXPECT_EQ(LHSRequiresDelimiterAndOrTrim("a+b", length, trimmed, start, end), kDelimiterNotNeeded);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(trimmed);
    EXPECT_EQ(LHSRequiresDelimiterAndOrTrim(" a b = 3", length, trimmed, start, end), kDelimiterNeeded);
    EXPECT_EQ(length, 5);
    EXPECT_TRUE(trimmed);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(
        LHSRequiresDelimiterAndOrTrim("v-1=2", length, trimmed, start, end), kDelimiterNeededForOperator);
    EXPECT_FALSE(trimmed);

    EXPECT_EQ(CalcString(GetDelimitedString("a b=3", 3, 0, 3, false)), "\"a b\"=3");
    EXPECT_EQ(CalcString(GetDelimitedString(" a b =3", 5, 1, 4, true)), "\"a b\"=3\n");
    EXPECT_EQ(CalcString(GetTrimmedString("  y =3", 4, 2, 3, false)), "y=3");
    EXPECT_EQ(CalcString(GetTrimmedString("a+b", 0, 0, 0, true)), "a+b\n");
    EXPECT_EQ(CalcString(GetDelimitedString(nullptr, 3, 0, 3, false)), "<null>");
    // A span outside the text is kept inside it rather than read past the end.
    EXPECT_EQ(CalcString(GetTrimmedString("ab", 9, 1, 40, false)), "b");
}

TEST(CalcNodePredicates, AnalyzeSeparatorCharacters)
{
    struct Case
    {
        QChar point;
        QChar separator;
        int code;
    };
    const Case cases[] = {
        { '.', ',', 0 },
        { ',', ',', 4 },
        { ',', ':', 2 },
        { ',', ';', 0 },
        { QChar(0x066B), ';', 0 },
        { 'x', ';', 1 },
        { 'x', 'x', 7 },
        { 'x', ':', 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.point).arg(c.separator).toStdString());
        EXPECT_EQ(AnalyzeSeparatorCharacters(c.point, c.separator), c.code);
    }
}

TEST(CalcNodePredicates, InitializeExpressionResultInfoResetsTheRecord)
{
    ExpressionResultInfo info;
    info.behaviorFlags = kBehaviorReferenceOnly | 0x100;
    info.measurementFlags = 7;
    info.dataSpan = 9;
    info.leadingLoss = 3;
    info.validity = kValidityValid;
    info.resultType = kResultDataSet;
    info.resultValue = 2.5;
    info.functionText = QString(QChar(kFuncSmooth));
    EXPECT_TRUE(IsReferenceOnly(info));

    InitializeExpressionResultInfo(info);
    EXPECT_EQ(info.behaviorFlags, 0u);
    EXPECT_EQ(info.measurementFlags, 0u);
    EXPECT_EQ(info.dataSpan, 0u);
    EXPECT_EQ(info.validity, kValidityIncomplete);
    EXPECT_EQ(info.resultType, kResultNone);
    EXPECT_EQ(info.resultValue, 0.0);
    EXPECT_TRUE(info.functionText.isEmpty());
    EXPECT_FALSE(IsReferenceOnly(info));
}

} // namespace CalcNodePredicatesTestNs
