#include "doubles/CalcParseFixture.h"
#include "doubles/FakeCalcNodeTransform.h"

#include "calculator/engine/CalcText.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ZCalcValidator.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace ZCalcParserLib;

namespace CalcValidatorTestNs {

class CalcValidatorTest : public LvTest::CalcParseFixture
{
protected:
    void TearDown() override
    {
        for (ASTNode* root : roots)
            ZCalcNodeHelper::DestroyCalcNode(root, true);
    }
    ExpressionResultInfo Info(const char* text)
    {
        Parse(text);
        return parser.GetStagedExpressionResultInfo();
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
    static ASTNode* Num(double value, const char* text = nullptr, NodeType type = kNodeNumber)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(type, nullptr);
        node->left.number = value;
        node->right.text = text ? DuplicateCalcText(text) : nullptr;
        return node;
    }
    static ASTNode* Infinity(int sign)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeInfinity, nullptr);
        node->left.sign = static_cast<int8_t>(sign);
        return node;
    }
    ExpressionValidity Check(ASTNode* root, uint64_t* behavior = nullptr)
    {
        ZCalcValidator validator;
        validator.Validate(Keep(root), nullptr, nullptr, nullptr, nullptr);
        if (behavior)
            *behavior = validator.behaviorFlags;
        return validator.validity;
    }

    std::vector<ASTNode*> roots;
};

TEST_F(CalcValidatorTest, ValidityCodesOfWholeTexts)
{
    struct Case
    {
        const char* text;
        ExpressionValidity validity;
        ResultType result;
    };
    const Case cases[] = {
        { "2*3", kValidityValid, kResultSingleValue },
        { "y = 2*3", kValidityValid, kResultAssignedSingleValue },
        { "y = 2[Temperature]", kValidityValid, kResultAssignedDataSet },
        { "[Temperature] + 1", kValidityValid, kResultDataSet },
        { "x = x + 1", kValidityCircularReference, kResultNone },
        { "q + 1", kValidityUndefinedSymbol, kResultNone },
        { "smooth(3, [Temperature])", kValidityExpectedOddIntegerAtLeast5, kResultNone },
        { "smooth(5, [Temperature])", kValidityValid, kResultDataSet },
        { "smooth(7, [Temperature])", kValidityValid, kResultDataSet },
        { "smooth(6, [Temperature])", kValidityExpectedOddIntegerAtLeast5, kResultNone },
        { "smooth(5.0, [Temperature])", kValidityExpectedOddIntegerAtLeast5, kResultNone },
        { "smooth(5, 3)", kValidityExpectedMeasurement, kResultNone },
        { "sum(2,)", kValidityWrongArgumentCount, kResultNone },
        { "max([Temperature], 2)", kValidityWrongArgumentCount, kResultNone },
        { "1.2.3", kValidityNumberBadSeparators, kResultSingleValue },
        { "{0 .. 10; 2.5}", kValidityModelRangeBadCount, kResultModelRange },
        { "{0 .. 10; 100}", kValidityValid, kResultModelRange },
        { "[Nothing] + 1", kValidityBadReference, kResultNone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ExpressionResultInfo info = Info(c.text);
        EXPECT_EQ(info.validity, c.validity);
        EXPECT_EQ(info.resultType, c.result);
    }
    // The failing call's function travels as one character.
    EXPECT_EQ(Info("smooth(3, [Temperature])").functionText, QString(QChar(kFuncSmooth)));
}

TEST_F(CalcValidatorTest, NullAndMisplacedRoots)
{
    ZCalcValidator validator;
    validator.Validate(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(validator.validity, kValidityEmpty);
    EXPECT_EQ(validator.behaviorFlags, 0u);

    // An assignment inside an expression, as in a + (b = 2).
    bool created = false;
    symbol* b = lookup.Table(kScopeCalculator).Lookup("b", true, created);
    ASTNode* assignment = Node(kNodeAssignment, nullptr, Num(2));
    assignment->left.sym = b;
    EXPECT_EQ(Check(Node(kNodeAdd, Num(1), Node(kNodeQuantity, assignment))), kValidityIllegalAssignment);
}

TEST_F(CalcValidatorTest, AssignmentsTypeTheirTargets)
{
    Parse("y = 2[Temperature]");
    symbol* y = parser.GetStagedExpressionAssignmentSymbol();
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->symbolType, kSymbolSensorMeasurement);
    // Every reference names its run: the target stays a plain measurement.
    Parse("z = 2[Temperature, Run 2]");
    EXPECT_EQ(parser.GetStagedExpressionAssignmentSymbol()->symbolType, kSymbolOtherMeasurement);
    const ExpressionResultInfo info = parser.GetStagedExpressionResultInfo();
    EXPECT_TRUE(info.behaviorFlags & kBehaviorSomeRunsSpecified);
    EXPECT_TRUE(info.behaviorFlags & kBehaviorAllRunsSpecified);
    EXPECT_FALSE(info.behaviorFlags & kBehaviorRunDataSets);

    // A symbol that depends on the target closes a circle.
    Parse("w = 1");
    symbol* w = parser.GetStagedExpressionAssignmentSymbol();
    bool created = false;
    symbol* v = lookup.Table(kScopeCalculator).Lookup("v", true, created);
    v->symbolType = kSymbolValue;
    ZCalcNodeHelper::AddSymbolDependency(v, w);
    EXPECT_EQ(Info("w = v + 1").validity, kValidityCircularReference);

    // A constant data source, or a symbol of the global scope, is never a
    // target; its type stays.
    symbol* constant = lookup.Table(kScopeCalculator).Lookup("c", true, created);
    constant->dataSourceId = ExperimentUID(QUuid::createUuid());
    constant->symbolType = kSymbolValue;
    environment.sources[constant->dataSourceId].type = 100;
    ASTNode* root = Node(kNodeAssignment, nullptr, Num(2));
    root->left.sym = constant;
    EXPECT_EQ(Check(root), kValidityAssignToConstant);
    EXPECT_EQ(constant->symbolType, kSymbolValue);
}

TEST_F(CalcValidatorTest, FlagWordsOfFunctionsAndReferences)
{
    struct Case
    {
        const char* text;
        uint64_t behaviorSet;
        uint64_t behaviorClear;
        uint64_t leading;
        uint64_t trailing;
        uint64_t span;
    };
    const Case cases[] = {
        { "derivative(2, [Temperature], [Position])", kBehaviorIntervalShift | kBehaviorWholeDataSet,
            kBehaviorLeadingLoss | kBehaviorTrailingLoss, 0, 0, 0 },
        { "derivative(5, [Temperature], [Position])", kBehaviorLeadingLoss | kBehaviorTrailingLoss,
            kBehaviorIntervalShift, 2, 2, 0 },
        { "derivative(4, [Temperature], [Position])",
            kBehaviorIntervalShift | kBehaviorLeadingLoss | kBehaviorTrailingLoss, 0, 1, 1, 0 },
        { "smooth(7, [Temperature])", kBehaviorSmoothing | kBehaviorWholeDataSet, 0, 0, 0, 7 },
        { "sin(30\xC2\xB0)", 0, kBehaviorAngleDependent, 0, 0, 0 },
        { "sin(g0)", kBehaviorAngleDependent, 0, 0, 0, 0 },
        { "arcsin(30\xC2\xB0)", kBehaviorAngleDependent, 0, 0, 0, 0 },
        { "[Temperature]", kBehaviorReferenceOnly | kBehaviorRunDataSets, 0, 0, 0, 0 },
        { "[Temperature (K)]", kBehaviorExplicitUnit, kBehaviorSomeRunsSpecified, 0, 0, 0 },
        { "y = 1", kBehaviorAssignment, kBehaviorReferenceOnly, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ExpressionResultInfo info = Info(c.text);
        EXPECT_EQ(info.validity, kValidityValid);
        EXPECT_EQ(info.behaviorFlags & c.behaviorSet, c.behaviorSet);
        EXPECT_EQ(info.behaviorFlags & c.behaviorClear, 0u);
        EXPECT_EQ(info.leadingLoss, c.leading);
        EXPECT_EQ(info.trailingLoss, c.trailing);
        EXPECT_EQ(info.dataSpan, c.span);
    }
    const ExpressionResultInfo previous = Info("previous(3, [Temperature])");
    EXPECT_EQ(previous.leadingLoss, 3u);
    EXPECT_TRUE(previous.behaviorFlags & kBehaviorHistoryRegular);

    // Measurement words: what is referenced, copied into the used byte.
    ExpressionResultInfo info = Info("[Temperature] + [Position]");
    EXPECT_EQ(info.measurementFlags & 0xFF, kMeasAny | kMeasSensor | kMeasUserEntered | kMeasSeveral);
    EXPECT_EQ((info.measurementFlags >> 16) & 0xFF, info.measurementFlags & 0xFF);
    info = Info("[Temperature] * [Temperature]");
    EXPECT_FALSE(info.measurementFlags & kMeasSeveral);
}

TEST_F(CalcValidatorTest, UndefinedNamesAndUserFunctions)
{
    Parse("sin(q)");
    EXPECT_EQ(Validity(), kValidityUndefinedSymbol);
    ASTNode* call = parser.GetStagedRoot();
    ASSERT_EQ(call->nodeType, kNodeFunctionCall);
    EXPECT_EQ(call->right.node->evalState, kEvalVarying);

    // The undefined names of a whole argument list are all collected.
    ZCalcNodeArray references;
    ZCalcSymbolArray undefined;
    ZCalcValidator validator;
    Parse("pow(q, r)");
    validator.Validate(parser.GetStagedRoot(), &references, nullptr, nullptr, &undefined);
    EXPECT_EQ(undefined.GetSymbolCount(), 2);

    // A user function called with the wrong number of arguments.
    bool created = false;
    symbol* f = lookup.Table(kScopeCalculator).Lookup("f", true, created);
    f->symbolType = kSymbolUserFunction;
    symbol* p = lookup.Table(kScopeCalculator).Lookup("p", true, created);
    f->dependencies = new symlist { p, nullptr };
    ASTNode* userCall = Node(kNodeUserFunctionCall, nullptr, Node(kNodeArgumentList, Num(1), Num(2)));
    userCall->left.sym = f;
    ZCalcValidator userValidator;
    userValidator.Validate(Keep(userCall), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(userValidator.validity, kValidityWrongArgumentCount);
    EXPECT_EQ(userValidator.resultType, kResultSingleValue);
}

TEST_F(CalcValidatorTest, NumberTexts)
{
    struct Case
    {
        const char* text;
        ExpressionValidity validity;
    };
    const Case cases[] = {
        { "1.5", kValidityValid },
        { "1,5", kValidityValid },
        { "1.2.3", kValidityNumberBadSeparators },
        { "1,5.2", kValidityNumberBadSeparators },
        { "2.5e1.0", kValidityNumberBadSeparators },
        { ".e5", kValidityNumberWithoutMantissa },
        { "e5", kValidityNumberWithoutMantissa },
        { "2.5e3", kValidityValid },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASTNode* number = Num(1, c.text);
        EXPECT_EQ(Check(number), c.validity);
        EXPECT_EQ(number->evalState, c.validity == kValidityValid ? kEvalNone : kEvalError);
    }
}

TEST_F(CalcValidatorTest, ModelRanges)
{
    struct Case
    {
        const char* what;
        ASTNode* range;
        ExpressionValidity validity;
        uint64_t behavior;
    };
    auto range = [](ASTNode* low, ASTNode* high, ASTNode* third) {
        return Node(kNodeModelRange, Node(kNodeRangeBounds, low, high), third);
    };
    const double infinity = std::numeric_limits<double>::infinity();
    (void)infinity;
    const Case cases[] = {
        { "0 .. 10", range(Num(0), Num(10), nullptr), kValidityValid,
            kBehaviorModelRange | kBehaviorRangeWithoutStep },
        { "0 .. inf", range(Num(0), Infinity(1), nullptr), kValidityValid,
            kBehaviorModelRange | kBehaviorRangeWithoutStep | kBehaviorRangeUnbounded },
        { "0 .. 10; -1", range(Num(0), Num(10), Node(kNodeNegate, Num(1))),
            kValidityModelRangeStepNotPositive, kBehaviorModelRange },
        { "10 .. 0; -0.5", range(Num(10), Num(0), Node(kNodeNegate, Num(0.5))), kValidityValid,
            kBehaviorModelRange },
        { "0 .. 10; 2.5", range(Num(0), Num(10), Num(2.5, "2.5")), kValidityModelRangeBadCount,
            kBehaviorModelRange },
        { "0 .. 10; 5", range(Num(0), Num(10), Num(5, "5")), kValidityValid, kBehaviorModelRange },
        { "0deg .. 10", range(Num(0, nullptr, kNodeDegreeNumber), Num(10), nullptr),
            kValidityModelRangeMixedUnits, kBehaviorModelRange },
        { "inf .. 10; 5", range(Infinity(-1), Num(10), Num(5)), kValidityModelRangeEmpty,
            kBehaviorModelRange },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t behavior = 0;
        EXPECT_EQ(Check(c.range, &behavior), c.validity);
        EXPECT_EQ(behavior, c.behavior);
    }
}

TEST_F(CalcValidatorTest, StatesAreResetAndTransformsCleared)
{
    int deletions = 0;
    bool created = false;
    symbol* function = lookup.Table(kScopeCalculator).Lookup("smoothing", true, created);
    function->symbolType = kSymbolFunction;
    function->functionType = kFuncSmooth;
    auto* transform
        = new FakeCalcNodeTransform(function, ExperimentUID(QUuid::createUuid()), false, &deletions);
    ASTNode* node = Node(kNodeTransform, nullptr, nullptr);
    node->left.transform = transform;
    ASTNode* root = Keep(Node(kNodeAdd, node, Num(1)));

    // Re-characterised, a bound transform counts as a data source.
    ZCalcNodeArray transforms;
    ZCalcValidator validator;
    validator.updateTree = false;
    validator.characterizeTransforms = true;
    validator.Validate(root, nullptr, nullptr, &transforms, nullptr);
    EXPECT_EQ(validator.resultType, kResultDataSet);
    EXPECT_EQ(transforms.GetNodeCount(), 1);

    root->evalState = kEvalDone;
    validator.UnevaluateExpression(root, true);
    EXPECT_EQ(root->evalState, kEvalNone);

    validator.ClearTransforms(root);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(node->nodeType, kNodeFunctionCall);
    EXPECT_EQ(node->left.sym, function);
}

} // namespace CalcValidatorTestNs

namespace CalcValidatorTestNs {

TEST_F(CalcValidatorTest, DiagnosticsGoToTheStandardOutput)
{
    Parse("sum(2,)");
    ZCalcValidator validator;
    validator.Validate(parser.GetStagedRoot(), nullptr, nullptr, nullptr, nullptr);
    testing::internal::CaptureStdout();
    validator.ReportErrors();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrong number of parameters\n");

    validator.validity = kValidityBadArgument;
    validator.errorArgument = 1;
    validator.errorArgType = kArgOddIntegerAtLeast5;
    testing::internal::CaptureStdout();
    validator.ReportErrors();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "Bad function call for argument 1: expected odd integer literal >= 3\n");
}

} // namespace CalcValidatorTestNs
