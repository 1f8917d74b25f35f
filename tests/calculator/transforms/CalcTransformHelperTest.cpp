#include "doubles/CalcParseFixture.h"

#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/transforms/ZCalcFunctionTransforms.h"
#include "calculator/transforms/ZCalcTransformHelper.h"

#include <gtest/gtest.h>

#include <memory>

namespace CalcTransformHelperTestNs {

namespace Calc = ZCalcParserLib;

class CalcTransformHelperTest : public LvTest::CalcParseFixture
{
protected:
    std::unique_ptr<Calc::ZCalcTransformHelper> Bind(
        const char* text, Calc::ResultType type = Calc::kResultDataSet)
    {
        ASTNode* root = ParseCalls(text);
        EXPECT_NE(root, nullptr) << text;
        return std::make_unique<Calc::ZCalcTransformHelper>(type, root);
    }
    static symbol* Referenced(ASTNode* node) { return node ? node->left.sym : nullptr; }
};

TEST_F(CalcTransformHelperTest, CallsBindTheirTransformAndArguments)
{
    auto derivative = Bind("derivative(5, [Temperature], [Position])");
    ASSERT_NE(derivative->GetTransform(), nullptr);
    EXPECT_EQ(derivative->GetTransform()->GetFunctionType(), Calc::kFuncDerivative);
    EXPECT_EQ(Referenced(derivative->GetDataNode()), temperatureSymbol);
    EXPECT_EQ(Referenced(derivative->GetIndependentNode()), positionSymbol);
    EXPECT_TRUE(derivative->TransformAlsoRequiresIndependentData());
    EXPECT_FALSE(derivative->TransformIsImmediate());

    // period(10, 20, 1, m): high fraction 0.1, low 0.2, span 1 — a clone
    // made from the same arguments carries them.
    auto period = Bind("period(10, 20, 1, [Temperature])");
    ASSERT_NE(period->GetTransform(), nullptr);
    EXPECT_EQ(period->GetTransform()->GetFunctionType(), Calc::kFuncPeriod);
    EXPECT_EQ(Referenced(period->GetDataNode()), temperatureSymbol);
    EXPECT_EQ(period->GetIndependentNode(), nullptr);

    auto smooth = Bind("smooth((7), [Temperature])");
    ASSERT_NE(smooth->GetTransform(), nullptr);
    EXPECT_TRUE(smooth->TransformRequiresDataSpan());

    auto inrange = Bind("inrange(-1, 2, [Temperature])");
    ASSERT_NE(inrange->GetTransform(), nullptr);
    EXPECT_TRUE(inrange->TransformIsImmediate());
    ZDataPoint2D out;
    EXPECT_EQ(
        inrange->EvaluateTransform(ExperimentUID(), 0, ZDataPoint2D(ZDataValue(0.0), ZDataValue(-0.5)), out),
        0);
    EXPECT_EQ(out.y.GetNumber(), 1.0); // the negated literal was read as -1

    auto average = Bind("avg([Temperature])");
    ASSERT_NE(average->GetTransform(), nullptr);
    EXPECT_EQ(average->GetTransform()->GetFunctionType(), Calc::kFuncAvg);
    EXPECT_EQ(average->GetFunctionType(), Calc::kFuncAvg);
    EXPECT_EQ(average->GetFunctionName(), QByteArray("avg"));
}

TEST_F(CalcTransformHelperTest, CallsWithoutATransformAnswerSafely)
{
    for (const char* text :
        { "sin([Temperature])", "avg([Temperature], 2)", "smooth(2 + 3, [Temperature])" }) {
        auto helper = Bind(text);
        EXPECT_EQ(helper->GetTransform(), nullptr) << text;
        EXPECT_TRUE(helper->TransformIsImmediate());
        EXPECT_FALSE(helper->TransformRequiresDataSpan());
        EXPECT_FALSE(helper->TransformAlsoRequiresIndependentData());
        unsigned int from = 7;
        EXPECT_FALSE(helper->TransformRequiresRecalculationFromIndex(ExperimentUID(), 0, from));
        ZDataPoint2D out;
        EXPECT_EQ(helper->EvaluateTransform(ExperimentUID(), 0, ZDataPoint2D(), out), 8);
    }
    Calc::ZCalcTransformHelper none(Calc::kResultDataSet, nullptr);
    EXPECT_EQ(none.GetFunctionType(), -2);
    EXPECT_EQ(none.GetFunctionName(), QByteArray());
}

TEST_F(CalcTransformHelperTest, EachDataSetKeepsItsOwnRunningState)
{
    auto sum = Bind("sum([Temperature])");
    const ExperimentUID runA(QUuid::createUuid()), runB(QUuid::createUuid());
    ZDataPoint2D out;
    const ZDataPoint2D one(ZDataValue(1.0), ZDataValue(1.0));
    sum->EvaluateTransform(runA, 0, one, out);
    sum->EvaluateTransform(runA, 1, one, out);
    EXPECT_EQ(out.y.GetNumber(), 2.0);
    sum->EvaluateTransform(runB, 0, one, out);
    EXPECT_EQ(out.y.GetNumber(), 1.0);
    sum->EvaluateTransform(runA, 2, one, out);
    EXPECT_EQ(out.y.GetNumber(), 3.0);
    EXPECT_NE(sum->GetOrCreateTransform(runA), sum->GetOrCreateTransform(runB));
    unsigned int from = 9;
    EXPECT_TRUE(sum->TransformRequiresRecalculationFromIndex(runA, 1, from));
    EXPECT_EQ(from, 0u);
    // A run asked for the first time gets a fresh clone, which needs nothing.
    EXPECT_FALSE(sum->TransformRequiresRecalculationFromIndex(ExperimentUID(QUuid::createUuid()), 1, from));

    auto inrange = Bind("inrange(1, 2, [Temperature])");
    EXPECT_EQ(inrange->GetOrCreateTransform(runA), inrange->GetTransform());
    EXPECT_EQ(inrange->GetOrCreateTransform(runB), inrange->GetTransform());
}

TEST_F(CalcTransformHelperTest, BindingTurnsCallsIntoTransformNodes)
{
    ASTNode* root = ParseCalls("2 * derivative(5, [Temperature], [Position]) + sin([Temperature])");
    ASSERT_NE(root, nullptr);
    ZCalcNodeArray calls;
    ZCalcNodeHelper::FindDescendantNodes(root, Calc::kNodeFunctionCall, Calc::kNodeNone, calls);
    ASSERT_EQ(calls.GetNodeCount(), 2);
    EXPECT_EQ(ZCalcNodeHelper::CreateFunctionTransforms(Calc::kResultDataSet, &calls), 1);
    EXPECT_EQ(calls[0]->nodeType + calls[1]->nodeType, Calc::kNodeTransform + Calc::kNodeFunctionCall);
    EXPECT_EQ(ZCalcNodeHelper::CreateFunctionTransforms(Calc::kResultDataSet, nullptr), 0);
}

} // namespace CalcTransformHelperTestNs
