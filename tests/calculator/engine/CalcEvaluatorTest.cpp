#include "doubles/FakeCalcNodeTransform.h"

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/engine/CalcErrorReport.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "datacommon/values/ZCurveFitParams.h"

#include <gtest/gtest.h>

#include <QList>
#include <QVector>

#include <cmath>
#include <limits>
#include <vector>

using namespace ZCalcParserLib;

namespace CalcEvaluatorTestNs {

// Rows of measurement data by input, as a calculated measurement's bundle
// hands them over.
class FakeRows : public ICalcRowReader
{
public:
    unsigned int GetAlignedDataSize() const override
    {
        return columns.empty() ? 0u : static_cast<unsigned int>(columns.front().size());
    }
    int32_t GetDataFromInput(unsigned int input, unsigned int row, ZDataValue& value) const override
    {
        if (input >= columns.size() || row >= columns[input].size())
            return 9;
        value = columns[input][row];
        return 0;
    }
    std::vector<std::vector<ZDataValue>> columns;
};

// Builds trees by hand and frees them with their symbols.
class CalcEvaluatorTest : public ::testing::Test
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
    // The table's symbol of that name (one per name), of the kind.
    symbol* Symbol(const char* name, SymbolType type)
    {
        bool created = false;
        symbol* sym = symbols.Lookup(name, true, created);
        sym->symbolType = type;
        return sym;
    }
    ASTNode* Ref(symbol* sym)
    {
        ASTNode* node = ZCalcNodeHelper::NewCalcNode(kNodeReference, nullptr);
        node->left.sym = sym;
        return node;
    }
    // A reference bound to measurement input (index into the dependencies).
    ASTNode* Input(symbol* sym, uint32_t measurement)
    {
        ASTNode* node = Ref(sym);
        node->evalState = kEvalInput;
        SetNodeInputIndex(node, measurement);
        return node;
    }
    ASTNode* Call(FuncType function, ASTNode* argument)
    {
        symbol* sym = Symbol(QByteArray::number(function).prepend("f").constData(), kSymbolFunction);
        sym->functionType = function;
        ASTNode* node = Node(kNodeFunctionCall, nullptr, argument);
        node->left.sym = sym;
        return node;
    }

    ZCalcSymbolContainer symbols;
    std::vector<ASTNode*> roots;
};

TEST_F(CalcEvaluatorTest, ConstantSubtreesAreCachedAndClearedAgain)
{
    ASTNode* left = Num(2);
    ASTNode* product = Keep(Node(kNodeMultiply, left, Num(3)));
    ZCalcEvaluator evaluator;
    EXPECT_EQ(evaluator.Evaluate(product, false).result.GetNumber(), 6.0);
    EXPECT_EQ(product->evalState, kEvalDone);
    // The cached value answers without the children being read.
    left->left.number = 100;
    EXPECT_EQ(evaluator.Evaluate(product, false).result.GetNumber(), 6.0);
    // Clearing resets the operators; constants keep their values.
    ZCalcEvaluator::Unevaluate(product);
    EXPECT_EQ(product->evalState, kEvalNone);
    EXPECT_EQ(left->evalState, kEvalDone);
    EXPECT_EQ(evaluator.Evaluate(product, false).result.GetNumber(), 6.0);
    EXPECT_EQ(product->evalState, kEvalDone);
}

TEST_F(CalcEvaluatorTest, AnglesFollowTheDegreeSetting)
{
    ZCalcEvaluator degrees(true);
    EXPECT_NEAR(degrees.Evaluate(Keep(Call(kFuncSin, Num(30))), false).result.GetNumber(), 0.5, 1e-12);
    EXPECT_NEAR(degrees.Evaluate(Keep(Call(kFuncArcsin, Num(0.5))), false).result.GetNumber(), 30.0, 1e-9);
    ZCalcEvaluator radians(false);
    EXPECT_NEAR(radians.Evaluate(Keep(Call(kFuncSin, Num(30, kNodeDegreeNumber))), false).result.GetNumber(),
        0.5, 1e-12);
    EXPECT_NEAR(radians.Evaluate(Keep(Call(kFuncArcsin, Num(1))), false).result.GetNumber(), M_PI / 2, 1e-12);
}

TEST_F(CalcEvaluatorTest, ImpossibleValuesGiveEmptyImaginaryOrInfiniteValuesNeverACrash)
{
    struct Case
    {
        const char* what;
        ASTNode* tree;
        ZDataValue::Kind kind;
        double number; // NaN: not compared
    };
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { "1/0", Node(kNodeDivide, Num(1), Num(0)), ZDataValue::RealKind, infinity },
        { "0/0", Node(kNodeDivide, Num(0), Num(0)), ZDataValue::RealKind, nan },
        { "sqrt(-4)", Call(kFuncSqrt, Num(-4)), ZDataValue::ImaginaryKind, 2 },
        { "ln(sqrt(-4))", Call(kFuncLn, Call(kFuncSqrt, Num(-4))), ZDataValue::EmptyKind, nan },
        { "ln(-1)", Call(kFuncLn, Num(-1)), ZDataValue::EmptyKind, nan },
        { "exp(1000)", Call(kFuncExp, Num(1000)), ZDataValue::RealKind, infinity },
        { "factorial(3.6)", Call(kFuncFactorial, Num(3.6)), ZDataValue::RealKind, 24 },
        { "factorial(-2)", Call(kFuncFactorial, Num(-2)), ZDataValue::RealKind, 1 },
        { "factorial(200)", Call(kFuncFactorial, Num(200)), ZDataValue::RealKind, infinity },
        { "factorial(1e300)", Call(kFuncFactorial, Num(1e300)), ZDataValue::RealKind, infinity },
        { "factorial(inf)", Call(kFuncFactorial, Num(infinity)), ZDataValue::RealKind, infinity },
        { "pow(2, sqrt(-1))", Node(kNodePower, Num(2), Call(kFuncSqrt, Num(-1))), ZDataValue::EmptyKind,
            nan },
        { "10^(3)", Call(kFuncTenPower, Num(3)), ZDataValue::RealKind, 1000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keep(c.tree);
        ZCalcEvaluator evaluator;
        // Twice: a cached value must equal the first one.
        for (int round = 0; round < 2; ++round) {
            const ZCalcResultData result = evaluator.Evaluate(c.tree, false);
            EXPECT_EQ(result.result.GetKind(), c.kind);
            EXPECT_EQ(result.status, c.kind == ZDataValue::EmptyKind ? 1 : 0);
            if (!std::isnan(c.number) && c.kind != ZDataValue::EmptyKind) {
                EXPECT_EQ(result.result.GetNumber(), c.number);
            }
        }
    }
}

TEST_F(CalcEvaluatorTest, ConditionsAndUnboundAggregates)
{
    ZCalcEvaluator evaluator;
    EXPECT_EQ(evaluator.Evaluate(Keep(Node(kNodeIfThen, Num(0), Num(5))), false).result.GetNumber(), 0.0);
    EXPECT_EQ(
        evaluator.Evaluate(Keep(Node(kNodeIfThen, Num(std::nan("")), Num(5))), false).result.GetNumber(),
        5.0);
    EXPECT_EQ(
        evaluator.Evaluate(Keep(Node(kNodeIfThenElse, Num(0), Node(kNodeBranches, Num(1), Num(2)))), false)
            .result.GetNumber(),
        2.0);
    symbol* measurement = Symbol("[T]", kSymbolSensorMeasurement);
    EXPECT_EQ(evaluator.Evaluate(Keep(Call(kFuncMin, Ref(measurement))), false).result.GetNumber(), -1.0);
}

TEST_F(CalcEvaluatorTest, RowsReadTheirInputsAndIndependentValues)
{
    symbol* measurement = Symbol("[T]", kSymbolSensorMeasurement);
    FakeRows rows;
    rows.columns
        = { { ZDataValue(1.0), ZDataValue(), ZDataValue(3.0) }, { ZDataValue(10.0), ZDataValue(20.0) } };
    QList<ZExpressionDataDependencyInfo> dependencies;
    ZExpressionDataDependencyInfo info;
    info.inputIndex = 0;
    dependencies.append(info);

    // 5 > T: an empty value takes part in no comparison.
    ASTNode* greater = Keep(Node(kNodeGreater, Num(5), Input(measurement, 0)));
    ZCalcEvaluator evaluator;
    ZCalcResultData result
        = evaluator.Evaluate(greater, ExperimentUID(), 0, 1, &dependencies, &rows, nullptr);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.inputValue.GetNumber(), 10.0);
    EXPECT_EQ(result.result.GetNumber(), 1.0);
    result = evaluator.Evaluate(greater, ExperimentUID(), 1, 1, &dependencies, &rows, nullptr);
    EXPECT_TRUE(result.result.IsEmpty());

    // Without an independent input the row number counts from 1.
    result = evaluator.Evaluate(greater, ExperimentUID(), 9, 0xFFFFFFFFu, &dependencies, &rows, nullptr);
    EXPECT_EQ(result.inputValue.GetNumber(), 10.0);

    // No independent value: status 6 and nothing is evaluated.
    result = evaluator.Evaluate(greater, ExperimentUID(), 2, 1, &dependencies, &rows, nullptr);
    EXPECT_EQ(result.status, 6);
    EXPECT_EQ(result.result.GetNumber(), 0.0);

    // Values kept outside the rows (input -2).
    dependencies[0].inputIndex = -2;
    const QVector<ZDataValue> values { ZDataValue(2.0) };
    result = evaluator.Evaluate(greater, ExperimentUID(), 0, 0xFFFFFFFFu, &dependencies, &rows, &values);
    EXPECT_EQ(result.result.GetNumber(), 1.0);

    // A reference that cannot be read takes the value evaluated at.
    ASTNode* alone = Keep(Input(measurement, 0));
    EXPECT_EQ(evaluator.Evaluate(alone, ZDataValue(7.5)).result.GetNumber(), 7.5);
}

TEST_F(CalcEvaluatorTest, ParametersAndUserFunctions)
{
    symbol* slope = Symbol("a", kSymbolFitParameter);
    slope->SetFitParameterIndex(1);
    ASTNode* fit = Keep(Node(kNodeMultiply, Ref(slope), Num(2)));
    QVector<ZData::CurveFit::Params> parameters(2);
    parameters[1].value = 4.0;
    ZCalcEvaluator evaluator;
    EXPECT_EQ(evaluator.Evaluate(fit, ZDataValue(0.0), parameters).result.GetNumber(), 8.0);
    EXPECT_EQ(evaluator.Evaluate(fit, ZDataValue(0.0)).result.GetNumber(), 0.0);

    // f(p) = p*p + 1, called with 3: the parameter is back to what it was.
    symbol* p = Symbol("p", kSymbolParameter);
    p->value = -1;
    symbol* f = Symbol("f", kSymbolUserFunction);
    f->definition = Node(kNodeAdd, Node(kNodeMultiply, Ref(p), Ref(p)), Num(1));
    f->dependencies = new symlist { p, nullptr };
    ASTNode* call = Keep(Node(kNodeUserFunctionCall, nullptr, Num(3)));
    call->left.sym = f;
    EXPECT_EQ(evaluator.Evaluate(call, false).result.GetNumber(), 10.0);
    EXPECT_EQ(p->value, -1.0);
    EXPECT_EQ(p->symbolType, kSymbolParameter);

    // A function that calls itself without end has no value.
    symbol* g = Symbol("g", kSymbolUserFunction);
    ASTNode* inner = Node(kNodeUserFunctionCall, nullptr, Num(1));
    inner->left.sym = g;
    g->definition = inner;
    ASTNode* outer = Keep(Node(kNodeUserFunctionCall, nullptr, Num(1)));
    outer->left.sym = g;
    EXPECT_TRUE(evaluator.Evaluate(outer, false).result.IsEmpty());
}

TEST_F(CalcEvaluatorTest, AnyDepthOfTreeEvaluatesWithoutExhaustingTheStack)
{
    // 300,000 nested negations: far deeper than a recursive walk survives.
    ASTNode* tree = Num(2);
    for (int i = 0; i < 300000; ++i)
        tree = Node(kNodeNegate, tree);
    ASTNode* sum = Keep(Node(kNodeAdd, tree, Num(1)));
    ZCalcEvaluator evaluator;
    EXPECT_EQ(evaluator.Evaluate(sum, false).result.GetNumber(), 3.0);
    ZCalcEvaluator::Unevaluate(sum);
    EXPECT_EQ(sum->evalState, kEvalNone);
}

TEST_F(CalcEvaluatorTest, TransformsComputeAtTheTopAndAreReadBelowIt)
{
    symbol* measurement = Symbol("[T]", kSymbolSensorMeasurement);
    symbol* function = Symbol("sum", kSymbolFunction);
    function->functionType = kFuncSum;
    auto* transform = new FakeCalcNodeTransform(function, ExperimentUID(), false);
    transform->dataNode = Input(measurement, 0);
    ASTNode* node = Keep(Node(kNodeTransform, nullptr, transform->dataNode));
    node->left.transform = transform;

    FakeRows rows;
    rows.columns = { { ZDataValue(1.0), ZDataValue(2.0), ZDataValue(3.0) } };
    QList<ZExpressionDataDependencyInfo> dependencies;
    ZExpressionDataDependencyInfo info;
    info.inputIndex = 0;
    dependencies.append(info);
    ZCalcEvaluator evaluator;
    const double sums[] = { 1, 3, 6 };
    for (unsigned int row = 0; row < 3; ++row) {
        const ZCalcResultData result
            = evaluator.Evaluate(node, ExperimentUID(), row, 0xFFFFFFFFu, &dependencies, &rows, nullptr);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.result.GetNumber(), sums[row]);
    }
    // The transform's status is the row's.
    transform->status = 7;
    EXPECT_EQ(
        evaluator.Evaluate(node, ExperimentUID(), 0, 0xFFFFFFFFu, &dependencies, &rows, nullptr).status, 7);

    // Below the top level, a transform with its own data source is read.
    auto* sourced = new FakeCalcNodeTransform(function, ExperimentUID(QUuid::createUuid()), false);
    ASTNode* read = Node(kNodeTransform, nullptr, nullptr);
    read->left.transform = sourced;
    SetNodeInputIndex(read, 0);
    ASTNode* doubled = Keep(Node(kNodeMultiply, read, Num(2)));
    EXPECT_EQ(evaluator.Evaluate(doubled, ExperimentUID(), 2, 0xFFFFFFFFu, &dependencies, &rows, nullptr)
                  .result.GetNumber(),
        6.0);
    EXPECT_EQ(sourced->evaluations, 0);
}

TEST_F(CalcEvaluatorTest, RowsAfterTheFirstGiveTheTreeWalksValues)
{
    symbol* measurement = Symbol("[T]", kSymbolSensorMeasurement);
    symbol* variable = Symbol("v", kSymbolVariable);
    variable->value = 3;
    symbol* function = Symbol("sum", kSymbolFunction);
    function->functionType = kFuncSum;
    FakeRows rows;
    rows.columns = { { ZDataValue(1.0), ZDataValue(), ZDataValue(-4.0), ZDataValue(0.5), ZDataValue(2.0) } };
    QList<ZExpressionDataDependencyInfo> dependencies;
    ZExpressionDataDependencyInfo info;
    info.inputIndex = 0;
    dependencies.append(info);

    auto* stopping = new FakeCalcNodeTransform(function, ExperimentUID(), false);
    stopping->dataNode = Input(measurement, 0);
    ASTNode* stoppingNode = Node(kNodeTransform, nullptr, stopping->dataNode);
    stoppingNode->left.transform = stopping;

    const std::vector<ASTNode*> trees = {
        Keep(Node(kNodeAdd, Node(kNodeMultiply, Num(2), Call(kFuncSin, Input(measurement, 0))),
            Node(kNodeDivide, Node(kNodePower, Input(measurement, 0), Num(2)), Num(3)))),
        Keep(Node(kNodeGreater, Input(measurement, 0), Ref(variable))),
        Keep(Call(kFuncSqrt, Node(kNodeNegate, Input(measurement, 0)))),
        Keep(Node(kNodePower, Input(measurement, 0), Node(kNodeQuantity, Num(0.5)))),
        Keep(Node(
            kNodeAdd, Node(kNodeMultiply, stoppingNode, Num(2)), Node(kNodeNegate, Input(measurement, 0)))),
    };
    for (std::size_t t = 0; t < trees.size(); ++t) {
        SCOPED_TRACE(t);
        ZCalcEvaluator rowByRow;
        for (unsigned int row = 0; row < 5; ++row) {
            stopping->status = row == 0 || row == 3 ? 7 : 0;
            const ZCalcResultData program = rowByRow.Evaluate(
                trees[t], ExperimentUID(), row, 0xFFFFFFFFu, &dependencies, &rows, nullptr);
            // A fresh evaluator walks the tree.
            ZCalcEvaluator walk;
            if (t == 4)
                stopping->status = row == 0 || row == 3 ? 7 : 0;
            const ZCalcResultData reference
                = walk.Evaluate(trees[t], ExperimentUID(), row, 0xFFFFFFFFu, &dependencies, &rows, nullptr);
            EXPECT_EQ(program.status, reference.status) << "row " << row;
            EXPECT_EQ(program.result.GetFlags(), reference.result.GetFlags()) << "row " << row;
            if (!std::isnan(reference.result.GetNumber()) && t != 4) {
                EXPECT_EQ(program.result.GetNumber(), reference.result.GetNumber()) << "row " << row;
            }
        }
    }

    // A variable's new value is read by the next row; a changed tree is
    // taken up once it is reported.
    ASTNode* scaled = Keep(Node(kNodeMultiply, Ref(variable), Input(measurement, 0)));
    ZCalcEvaluator evaluator;
    evaluator.Evaluate(scaled, ExperimentUID(), 0, 0xFFFFFFFFu, &dependencies, &rows, nullptr);
    variable->value = 10;
    EXPECT_EQ(evaluator.Evaluate(scaled, ExperimentUID(), 4, 0xFFFFFFFFu, &dependencies, &rows, nullptr)
                  .result.GetNumber(),
        20.0);
    scaled->right.node->evalState = kEvalNone;
    ZCalcEvaluator::NotifyTreeChanged();
    EXPECT_EQ(evaluator.Evaluate(scaled, ExperimentUID(), 4, 0xFFFFFFFFu, &dependencies, &rows, nullptr)
                  .result.GetNumber(),
        0.0);
}

} // namespace CalcEvaluatorTestNs

namespace CalcEvaluatorTestNs {

TEST_F(CalcEvaluatorTest, StructuralFaultsGiveZeroAndAreReportedOnlyDuringAParse)
{
    // Outside a parse the report does nothing; the value is 0.
    ASTNode* broken = Keep(Node(kNodeAdd, Num(1), Node(kNodeRunQualifier)));
    ZCalcEvaluator evaluator;
    EXPECT_EQ(evaluator.Evaluate(broken, false).result.GetNumber(), 1.0);
    yyerror("internal error: %s", "no parse");
}

} // namespace CalcEvaluatorTestNs
