#include "doubles/CalcParseFixture.h"

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcBaseExpression.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/transforms/ZCalcFunctionTransforms.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZDataPoint2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace CalcBaseExpressionTestNs {

namespace Calc = ZCalcParserLib;

class ColumnRows : public Calc::ICalcRowReader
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

// An expression over the fixture's measurements, bound the way the
// expression object binds its tree: validated, whole-data-set calls bound to
// transforms, references turned into inputs.
class CalcBaseExpressionTest : public LvTest::CalcParseFixture
{
protected:
    class Expression : public ZCalcBaseExpression
    {
    };

    void Bind(const char* text)
    {
        expression.root = Parse(text);
        ASSERT_NE(expression.root, nullptr) << text;
        ZCalcValidator validator;
        ZCalcNodeArray references;
        ZCalcNodeArray candidates;
        validator.Validate(expression.root, &references, &candidates, nullptr, nullptr);
        ZCalcNodeHelper::CreateFunctionTransforms(Calc::kResultDataSet, &candidates);
        // Every measurement reference, also those inside the transforms'
        // arguments (the transforms here have no data source of their own).
        ZCalcNodeArray inputs;
        ZCalcNodeHelper::FindDescendantNodes(expression.root, Calc::kNodeReference, Calc::kNodeNone, inputs);
        ZCalcExpressionHelper::ConstructDataDependencyListFromNodes(inputs, expression.dataDependencies);
        for (int i = 0; i < expression.dataDependencies.size(); ++i)
            expression.dataDependencies[i].inputIndex = i;
        expression.CreateEvaluator(false);
    }

    Expression expression;
};

TEST_F(CalcBaseExpressionTest, RowsOfADataSetEvaluateThroughTheirTransforms)
{
    Bind("2 * derivative(3, [Temperature], [Position]) + 1");
    ASSERT_EQ(expression.dataDependencies.size(), 2);
    ColumnRows rows;
    rows.columns.resize(2);
    for (int i = 0; i < 6; ++i) {
        rows.columns[0].push_back(ZDataValue(double(i * i))); // Temperature
        rows.columns[1].push_back(ZDataValue(double(i))); // Position
    }
    const ExperimentUID run(QUuid::createUuid());
    std::vector<int32_t> codes;
    std::vector<ZDataPoint2D> points;
    for (unsigned int i = 0; i < 6; ++i) {
        ZDataPoint2D point;
        codes.push_back(expression.EvaluateRow(run, i, &rows, nullptr, true, point));
        points.push_back(point);
    }
    EXPECT_EQ(codes, (std::vector<int32_t> { 1, 1, 0, 0, 0, 0 }));
    // d(t^2)/dt over three points at t = 0, 1, 2 is 2: the row gives 2 * 2 + 1.
    EXPECT_NEAR(points[2].y.GetNumber(), 5.0, 1e-12);
    EXPECT_NEAR(points[5].y.GetNumber(), 2 * 8.0 + 1, 1e-12);
    // The row beyond the data gives 5; no evaluator gives 4.
    ZDataPoint2D point;
    EXPECT_EQ(expression.EvaluateRow(run, 6, &rows, nullptr, true, point), 5);
    Expression bare;
    EXPECT_EQ(bare.EvaluateRow(run, 0, &rows, nullptr, true, point), 4);
    ZDataValue out;
    EXPECT_EQ(bare.OnEvaluate(ZDataValue(1.0), out), 4);
}

TEST_F(CalcBaseExpressionTest, CumulativeTransformsRunOverTheRows)
{
    Bind("sum([Temperature])");
    ColumnRows rows;
    rows.columns = { { ZDataValue(1.0), ZDataValue(2.0), ZDataValue(3.0) } };
    const ExperimentUID run(QUuid::createUuid());
    ZDataPoint2D point;
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(expression.EvaluateRow(run, i, &rows, nullptr, true, point), 0);
    EXPECT_EQ(point.y.GetNumber(), 6.0);
}

TEST_F(CalcBaseExpressionTest, SingleValuesAndDependencyRecords)
{
    Bind("[Temperature]^2");
    ZDataValue out;
    EXPECT_EQ(expression.OnEvaluate(ZDataValue(3.0), out), 0);
    EXPECT_EQ(out.GetNumber(), 9.0);

    const ExperimentUID time(QUuid::createUuid());
    expression.IndependentDataDependencyIdentified(5, time, 4);
    ASSERT_EQ(expression.dataDependencies.size(), 2);
    EXPECT_EQ(expression.independentInputIndex, 4);
    EXPECT_EQ(expression.dataDependencies[1].isIndependent, 1);
    // Another input index or source clears nothing.
    expression.ClearIndependentDataDependency(1, time, 3);
    EXPECT_EQ(expression.dataDependencies.size(), 2);
    expression.ClearIndependentDataDependency(1, time, 4);
    EXPECT_EQ(expression.dataDependencies.size(), 1);
    EXPECT_EQ(expression.independentInputIndex, -1);

    const ExperimentUID runA(QUuid::createUuid()), runB(QUuid::createUuid());
    expression.DataDependencyDataSetChanged(0, temperatureSymbol->dataSourceId, ZData::NullSetID, runA);
    expression.DataDependencyDataSetChanged(0, temperatureSymbol->dataSourceId, runB, runB);
    ZExpressionDataDependencyInfo info;
    ASSERT_TRUE(expression.GetExpressionDataDependency(0, info));
    EXPECT_EQ(info.dataSetId, runA);
    EXPECT_FALSE(expression.GetExpressionDataDependency(1, info));
    QList<ZExpressionDataDependencyInfo> withRuns;
    expression.GetExpressionDataSetDependencies(withRuns);
    EXPECT_EQ(withRuns.size(), 1);
    QList<ZExpressionDataDependencyInfo> ready = { info, info };
    ready[0].inputIndex = 7;
    expression.DataDependencyInputIndicesReady(ready);
    EXPECT_EQ(expression.dataDependencies[0].inputIndex, 7);
}

} // namespace CalcBaseExpressionTestNs
