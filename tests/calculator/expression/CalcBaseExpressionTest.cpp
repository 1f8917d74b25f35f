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

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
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
    int32_t GetDataBlockFromInput(unsigned int input, unsigned int first, unsigned int count,
        ZDataValue* values, int32_t* statuses) const override
    {
        ++blockReads;
        return Calc::ICalcRowReader::GetDataBlockFromInput(input, first, count, values, statuses);
    }
    std::vector<std::vector<ZDataValue>> columns;
    mutable int blockReads = 0;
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

// Whole ranges of rows through the evaluator's block entry give what the
// rows give one at a time: pointwise trees (run in blocks), data-set
// functions (run row by row inside the entry), an independent column that
// ends early, calls that cross the per-call row count, and rows beyond the
// data.
TEST_F(CalcBaseExpressionTest, RangesOfRowsGiveTheRowByRowValues)
{
    const char* const texts[] = { "2 * sin([Temperature]) + [Position]^2 / 3",
        "sqrt([Temperature] - 40) / [Position]", "2 * derivative(3, [Temperature], [Position]) + 1",
        "sum([Temperature]) - avgfilter(4, [Position])" };
    const unsigned int rowsInData = ZCalcBaseExpression::kRowsPerCall + 613;
    ColumnRows rows;
    rows.columns.resize(3);
    for (unsigned int i = 0; i < rowsInData; ++i) {
        const double t = double(i % 97) - 3.5;
        rows.columns[0].push_back(i % 41 == 7 ? ZDataValue() : ZDataValue(t * t)); // Temperature
        rows.columns[1].push_back(ZDataValue(0.25 * double(i))); // Position
        if (i + 100 < rowsInData)
            rows.columns[2].push_back(ZDataValue(double(i) * 0.5)); // the independent column, shorter
    }
    const ExperimentUID run(QUuid::createUuid());
    auto sameNumber = [](const ZDataValue& a, const ZDataValue& b) {
        const double x = a.GetNumber(), y = b.GetNumber();
        return a.GetFlags() == b.GetFlags()
            && ((std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0);
    };
    for (const char* text : texts) {
        for (const bool ignoreIndependent : { true, false }) {
            SCOPED_TRACE(std::string(text) + (ignoreIndependent ? " (row numbers)" : " (column)"));
            // One bound tree, two evaluators; the runs differ so that each
            // keeps its own transform clones.
            Bind(text);
            Expression single;
            Expression ranged;
            for (Expression* target : { &single, &ranged }) {
                target->root = expression.root;
                target->dataDependencies = expression.dataDependencies;
                target->independentInputIndex = 2;
                target->CreateEvaluator(false);
            }
            const ExperimentUID runA(QUuid::createUuid()), runB(QUuid::createUuid());
            const unsigned int total = rowsInData + 3;
            std::vector<int32_t> codes(total);
            std::vector<ZDataPoint2D> points(total);
            for (unsigned int i = 0; i < total; ++i)
                codes[i] = single.EvaluateRow(runA, i, &rows, nullptr, ignoreIndependent, points[i]);
            rows.blockReads = 0;
            std::vector<int32_t> rangedCodes(total, -1);
            std::vector<ZDataPoint2D> rangedPoints(total);
            const unsigned int calls[] = { 1, 2, 300, ZCalcBaseExpression::kRowsPerCall + 7, total };
            unsigned int first = 0;
            for (unsigned int n : calls) {
                n = std::min(n, total - first);
                ranged.EvaluateRows(runB, first, n, &rows, nullptr, ignoreIndependent, &rangedPoints[first],
                    &rangedCodes[first]);
                first += n;
            }
            ASSERT_EQ(first, total);
            // Pointwise trees ran in blocks, the others row by row.
            EXPECT_EQ(rows.blockReads > 0,
                std::strstr(text, "(3") == nullptr && std::strstr(text, "sum") == nullptr);
            rows.blockReads = 0;
            // avgfilter(4) gives a value every fourth row.
            EXPECT_GT(std::count_if(codes.begin(), codes.end(), [](int32_t c) { return c == 0 || c == 2; }),
                long(rowsInData / 5));
            int failures = 0;
            for (unsigned int i = 0; i < total && failures < 5; ++i) {
                const bool same = codes[i] == rangedCodes[i]
                    && ((codes[i] != 0 && codes[i] != 2)
                        || (sameNumber(points[i].x, rangedPoints[i].x)
                            && sameNumber(points[i].y, rangedPoints[i].y)));
                EXPECT_TRUE(same) << "row " << i << ": " << codes[i] << " vs " << rangedCodes[i];
                failures += same ? 0 : 1;
            }
            EXPECT_EQ(rangedCodes[total - 1], 5);
            single.root = nullptr;
            ranged.root = nullptr;
        }
    }
    Expression bare;
    int32_t code = -1;
    ZDataPoint2D point;
    bare.EvaluateRows(run, 0, 1, &rows, nullptr, true, &point, &code);
    EXPECT_EQ(code, 4);
}

} // namespace CalcBaseExpressionTestNs
