#include "doubles/CalcParseFixture.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/parser/ZCalcValidator.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/interfaces/IDataSource.h"

#include <gtest/gtest.h>

namespace CalcExpressionTestNs {

namespace Calc = ZCalcParserLib;

class CalcExpressionTest : public LvTest::CalcParseFixture
{
protected:
    // A validated copy of the text's tree, owned by the expression.
    std::unique_ptr<ZCalcExpression> Make(const char* text)
    {
        ASTNode* staged = Parse(text);
        EXPECT_NE(staged, nullptr) << text;
        ASTNode* tree = ZCalcNodeHelper::CloneCalcNode(staged);
        const Calc::ExpressionResultInfo info = parser.GetStagedExpressionResultInfo();
        auto expression = std::make_unique<ZCalcExpression>(Calc::ExpressionConfigurationInfo(), tree, info);
        expression->CreateEvaluator(false);
        return expression;
    }
};

TEST_F(CalcExpressionTest, EmptyExpressionsAndNames)
{
    ZCalcExpression empty;
    EXPECT_EQ(empty.resultInfo.validity, Calc::kValidityEmpty);
    EXPECT_FALSE(empty.UsesDataSource());
    bool valid = true;
    EXPECT_FALSE(empty.IsAnImmediateCalculation(valid));
    ZCalcExpression none(Calc::ExpressionConfigurationInfo(), nullptr, Calc::kValidityValid);
    EXPECT_EQ(none.resultInfo.validity, Calc::kValidityEmpty);

    auto sum = Make("2+3");
    EXPECT_EQ(sum->GetCalcName(), QByteArray("2+3"));
    EXPECT_EQ(sum->GetAssignmentSymbol(), nullptr);
}

TEST_F(CalcExpressionTest, ImmediateCalculationsRecordTheirValue)
{
    auto constant = Make("2 * 21");
    bool valid = false;
    ASSERT_TRUE(constant->IsAnImmediateCalculation(valid));
    EXPECT_TRUE(valid);
    EXPECT_EQ(constant->DetermineDataGroup(), 4);
    constant->OnEvaluate();
    EXPECT_EQ(constant->resultInfo.resultValue, 42.0);

    auto data = Make("2 * [Temperature]");
    EXPECT_FALSE(data->IsAnImmediateCalculation(valid));
    EXPECT_NE(data->DetermineDataGroup(), 4);
    EXPECT_TRUE(data->GetExpressionDataGroupUsageOrOwnership(1));
}

TEST_F(CalcExpressionTest, DestroyingAnExpressionRemovesItsSourceRecoverably)
{
    RepositoryTestScope scope;
    scope.Repository().Startup();
    auto range = Make("[0, 10]");
    ZData::IDataSource* source = ZCalcExpressionHelper::CreateCalculationDataSource(
        QString(), Calc::kResultNone, range->root, Calc::kBehaviorModelRange, 0, true);
    ASSERT_NE(source, nullptr);
    const ExperimentUID id = source->GetDataSourceEUID();
    range->dataSourceId = id;
    range->calculationSource = source;
    range->resultInfo.resultType = Calc::kResultNone;
    range->SetExpressionFlags(Calc::kBehaviorModelRange, 0);
    EXPECT_TRUE(range->IsAModelRange());
    // Without a recorded result type, the source tells it.
    EXPECT_EQ(range->GetExpressionType(false), Calc::kResultNone);
    EXPECT_EQ(range->GetExpressionType(true), Calc::kResultModelRange);
    range.reset();
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(id), nullptr);
    EXPECT_TRUE(ZCalcExpressionHelper::RecoverCalculationDataSource(id));

    // A decoupled expression leaves its source alone.
    auto kept = Make("[0, 5]");
    kept->dataSourceId = id;
    kept->DecoupleDataSource();
    kept.reset();
    EXPECT_NE(ZCalcExpressionHelper::GetCalculationDataSource(id), nullptr);
}

// Validation binds the whole-data-set calls, records the result and the
// referenced symbols, and preparation picks the nodes that become inputs.
TEST_F(CalcExpressionTest, ValidationBindsTransformsAndPreparationPicksInputs)
{
    struct Case
    {
        const char* text;
        bool evaluated;
        int transforms;
        bool single;
        int inputs;
        int referenced;
    };
    const Case cases[] = {
        { "2 * 21", true, 0, false, 0, 0 },
        { "2 * [Temperature] + [Position]", true, 0, false, 2, 2 },
        // A derivative has no value without rows.
        { "2 * derivative(3, [Temperature], [Position]) + 1", false, 1, true, 2, 2 },
        { "sum([Temperature]) + [Position]", true, 1, true, 2, 2 },
        { "sum([Temperature]) + max([Position])", true, 2, false, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto expression = Make(c.text);
        ZCalcValidator validator;
        ZCalcSymbolArray referenced;
        ZCalcSymbolArray undefined;
        // Without prepare nothing is bound.
        EXPECT_FALSE(expression->ValidateExpression(validator, &undefined, &referenced, false));
        EXPECT_EQ(expression->transformCount, 0);
        EXPECT_EQ(expression->resultInfo.validity, Calc::kValidityValid);
        EXPECT_EQ(referenced.GetSymbolCount(), c.referenced);
        EXPECT_EQ(expression->ValidateExpression(validator, &undefined, true), c.evaluated);
        EXPECT_EQ(undefined.GetSymbolCount(), 0);
        EXPECT_EQ(expression->transformCount, c.transforms);
        EXPECT_EQ(expression->singleTransformNode != nullptr, c.single);
        EXPECT_NE(expression->evaluator, nullptr);
        ZCalcNodeArray inputs;
        EXPECT_TRUE(expression->PrepareExpression(inputs));
        EXPECT_EQ(inputs.GetNodeCount(), c.inputs);
        EXPECT_EQ(expression->singleTransformNode != nullptr, c.single);
    }
    auto constant = Make("2 * 21");
    constant->resultInfo.resultValue = 0.0;
    ZCalcValidator validator;
    EXPECT_TRUE(constant->ValidateExpression(validator, nullptr, true));
    EXPECT_EQ(constant->resultInfo.resultValue, 42.0);
}

} // namespace CalcExpressionTestNs
