#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "calculator/transforms/ZCalcFunctionTransforms.h"

#include <gtest/gtest.h>

#include <QList>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace CalcFunctionTransformsTestNs {

namespace Calc = ZCalcParserLib;

const ZDataValue kEmpty;

// What a transform gave for one row.
struct Row
{
    int32_t code;
    ZDataPoint2D out;
};

// Feeds the points at x = 1, 2, ... (or the x given) to slot 11 from index 0.
std::vector<Row> Feed(Calc::ZCalcFunctionBaseTransform& t, const std::vector<ZDataValue>& ys,
    std::vector<double> xs = {}, bool independent = false)
{
    std::vector<Row> rows;
    for (size_t i = 0; i < ys.size(); ++i) {
        const ZDataValue x(xs.empty() ? double(i + 1) : xs[i]);
        Row row { 0, ZDataPoint2D() };
        row.code = independent ? t.EvaluateTransform(unsigned(i), x, ZDataPoint2D(x, ys[i]), row.out)
                               : t.EvaluateTransform(unsigned(i), ZDataPoint2D(x, ys[i]), row.out);
        rows.push_back(row);
    }
    return rows;
}

std::vector<ZDataValue> Values(std::initializer_list<double> numbers)
{
    return std::vector<ZDataValue>(numbers.begin(), numbers.end());
}

// The y of each row: the number, or NaN for an empty value.
std::vector<double> Ys(const std::vector<Row>& rows)
{
    std::vector<double> ys;
    for (const Row& row : rows)
        ys.push_back(row.out.y.IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : row.out.y.GetNumber());
    return ys;
}
std::vector<int32_t> Codes(const std::vector<Row>& rows)
{
    std::vector<int32_t> codes;
    for (const Row& row : rows)
        codes.push_back(row.code);
    return codes;
}

void ExpectYs(const std::vector<Row>& rows, const std::vector<double>& expected)
{
    const std::vector<double> ys = Ys(rows);
    ASSERT_EQ(ys.size(), expected.size());
    for (size_t i = 0; i < ys.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(ys[i])) << "row " << i;
        else
            EXPECT_NEAR(ys[i], expected[i], 1e-12) << "row " << i;
    }
}

const double kNoValue = std::numeric_limits<double>::quiet_NaN();

TEST(CalcFunctionTransformsTest, RunningStatisticsInBothForms)
{
    const std::vector<ZDataValue> gappy = { ZDataValue(1.0), kEmpty, ZDataValue(3.0) };
    {
        Calc::ZCalcCountTransform running(false), single(true);
        EXPECT_EQ(running.GetFunctionType(), Calc::kFuncCount);
        EXPECT_EQ(single.GetFunctionType(), Calc::kFuncSingleCount);
        auto r = Feed(running, gappy);
        ExpectYs(r, { 1, 2, 3 });
        EXPECT_EQ(Codes(r), (std::vector<int32_t> { 0, 0, 0 }));
        auto s = Feed(single, gappy);
        ExpectYs(s, { 1, 1, 2 });
        EXPECT_EQ(Codes(s), (std::vector<int32_t> { 2, 2, 2 }));
    }
    {
        Calc::ZCalcSumTransform running(false), single(true);
        ExpectYs(Feed(running, gappy), { 1, kNoValue, kNoValue });
        ExpectYs(Feed(single, gappy), { 1, 1, 4 });
        Calc::ZCalcAverageTransform average(true);
        ExpectYs(Feed(average, gappy), { 1, 1, 2 });
        EXPECT_EQ(average.GetFunctionType(), Calc::kFuncSingleAvg);
    }
    {
        Calc::ZCalcMinimumTransform min(false);
        ExpectYs(Feed(min, { kEmpty, ZDataValue(5.0), ZDataValue(3.0) }), { 0, 5, 3 });
        Calc::ZCalcMaximumTransform max(true);
        ExpectYs(Feed(max, { ZDataValue(2.0), kEmpty, ZDataValue(7.0), ZDataValue(1.0) }), { 2, 2, 7, 7 });
        EXPECT_EQ(max.GetFunctionType(), Calc::kFuncSingleMax);
    }
    {
        Calc::ZCalcStandardDeviationTransform stddev(false);
        auto r = Feed(stddev, Values({ 2, 4, 4, 4, 5, 5, 7, 9 }));
        EXPECT_EQ(r.front().out.y.GetNumber(), 0.0);
        EXPECT_FALSE(r.front().out.y.IsEmpty());
        EXPECT_NEAR(r.back().out.y.GetNumber(), 2.138089935299395, 1e-12);
        Calc::ZCalcStandardDeviationTransform single(true);
        EXPECT_TRUE(Feed(single, { kEmpty }).front().out.y.IsEmpty());
    }
}

TEST(CalcFunctionTransformsTest, RunningStateKeepsItsSequence)
{
    std::vector<std::unique_ptr<Calc::ZCalcFunctionBaseTransform>> members;
    members.emplace_back(new Calc::ZCalcSumTransform(false));
    members.emplace_back(new Calc::ZCalcChangeFilterTransform(1));
    members.emplace_back(new Calc::ZCalcPreviousTransform(1, false));
    members.emplace_back(new Calc::ZCalcAverageFilterTransform(2));
    for (auto& t : members) {
        ZDataPoint2D out;
        const ZDataPoint2D in(ZDataValue(1.0), ZDataValue(1.0));
        for (unsigned int i = 0; i < 3; ++i)
            t->EvaluateTransform(i, in, out);
        EXPECT_EQ(t->EvaluateTransform(5, in, out), 7) << t->GetFunctionType();
        EXPECT_EQ(t->EvaluateTransform(3, in, out) == 7, false) << t->GetFunctionType();
        EXPECT_NE(t->EvaluateTransform(0, in, out), 7) << t->GetFunctionType();
        EXPECT_TRUE(t->TransformRequiresDataSetInstance());
    }
    Calc::ZCalcSumTransform sum(false);
    Feed(sum, Values({ 1, 2, 3 }));
    unsigned int from = 99;
    EXPECT_FALSE(sum.TransformRequiresRecalculationFromIndex(3, from));
    EXPECT_EQ(from, 99u);
    EXPECT_TRUE(sum.TransformRequiresRecalculationFromIndex(1, from));
    EXPECT_EQ(from, 0u);
    Calc::ZCalcFirstTransform first;
    ExpectYs(Feed(first, Values({ 4, 5, 6 })), { 4, 4, 4 });
    EXPECT_FALSE(first.TransformRequiresRecalculationFromIndex(1, from));
    EXPECT_TRUE(first.TransformRequiresRecalculationFromIndex(0, from));
}

TEST(CalcFunctionTransformsTest, PointWiseFiltersAndLookups)
{
    Calc::ZCalcInRangeTransform inrange(1, 2);
    EXPECT_TRUE(inrange.TransformIsImmediate());
    auto r = Feed(inrange,
        { ZDataValue(0.5), ZDataValue(1.0), ZDataValue(1.5), ZDataValue(2.0), ZDataValue(3.0), kEmpty });
    ExpectYs(r, { 0, 1, 1, 1, 0, kNoValue });

    Calc::ZCalcFilterTransform limit(Calc::kFuncLimit, 0, 10, false), filter(Calc::kFuncFilter, 0, 10, true);
    EXPECT_TRUE(limit.TransformIsImmediate());
    EXPECT_FALSE(filter.TransformIsImmediate());
    ZDataValue marked(ZDataValue::Selected, -1.0);
    r = Feed(limit, { marked, ZDataValue(11.0), ZDataValue(5.0) });
    ExpectYs(r, { 0, 10, 5 });
    EXPECT_EQ(r[0].out.y.GetAttributes(), unsigned(ZDataValue::Selected));
    EXPECT_EQ(Codes(Feed(filter, Values({ -1, 11, 5 }))), (std::vector<int32_t> { 1, 1, 0 }));

    Calc::ZCalcTimeFilterTransform timefilter(2);
    r = Feed(timefilter, Values({ 7, 8, 9 }), { 1, 2, 3 });
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 1, 0, 0 }));
    EXPECT_EQ(r[1].out.x.GetNumber(), 0.0);
    EXPECT_EQ(r[2].out.x.GetNumber(), 1.0);

    Calc::ZCalcTimeAtValueTransform atValue(100);
    r = Feed(atValue, Values({ 100.0005, 100.002 }), { 4, 5 });
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 0, 1 }));
    EXPECT_EQ(r[0].out.y.GetNumber(), 4.0);

    Calc::ZCalcIndexedTransform valueAt(true, 1), timeAt(false, 3);
    EXPECT_EQ(valueAt.GetFunctionType(), Calc::kFuncValueAt);
    EXPECT_EQ(timeAt.GetFunctionType(), Calc::kFuncTimeAt);
    r = Feed(valueAt, Values({ 7, 8, 9 }));
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 0, 1, 1 }));
    EXPECT_EQ(r[0].out.y.GetNumber(), 7.0);
    r = Feed(timeAt, Values({ 7, 8, 9 }));
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 1, 1, 0 }));
    EXPECT_EQ(r[2].out.y.GetNumber(), 3.0);
    std::unique_ptr<Calc::ZCalcFunctionBaseTransform> clone(timeAt.Clone());
    EXPECT_EQ(Codes(Feed(*clone, Values({ 7, 8, 9 }))), (std::vector<int32_t> { 1, 1, 0 }));

    Calc::ZCalcFinalValueTransform finalValue;
    r = Feed(finalValue, Values({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(r.back().code, 2);
    ZDataPoint2D out;
    EXPECT_EQ(finalValue.EvaluateTransform(3, ZDataPoint2D(ZDataValue(4.0), ZDataValue(3.0)), out), 2);
    EXPECT_EQ(out.y.GetNumber(), 9.0);
    // Rows re-evaluated after an earlier one still do not replace the latest.
    EXPECT_EQ(finalValue.EvaluateTransform(4, ZDataPoint2D(ZDataValue(5.0), ZDataValue(4.0)), out), 2);
    EXPECT_EQ(out.y.GetNumber(), 9.0);
}

TEST(CalcFunctionTransformsTest, ChangeFilterAndPeakAmplitude)
{
    Calc::ZCalcChangeFilterTransform zero(0);
    EXPECT_EQ(
        Codes(Feed(zero, Values({ 1, 1, 1 + 1e-15, 1 + 1e-15 }))), (std::vector<int32_t> { 0, 1, 0, 1 }));
    Calc::ZCalcChangeFilterTransform fromEmpty(0.5);
    EXPECT_EQ(Codes(Feed(fromEmpty, { kEmpty, ZDataValue(3.0), ZDataValue(9.0) })),
        (std::vector<int32_t> { 0, 1, 1 }));

    Calc::ZCalcPeakAmpTransform peakamp(1);
    auto r = Feed(peakamp, Values({ 1, 5, 3, 2, 0 }), { 0, 0.5, 1.0, 1.5, 2.0 });
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 1, 1, 0, 1, 0 }));
    EXPECT_EQ(r[2].out.y.GetNumber(), 2.0); // (5 - 1) / 2
    EXPECT_EQ(r[4].out.y.GetNumber(), 1.0); // (2 - 0) / 2
}

TEST(CalcFunctionTransformsTest, HistoryMembers)
{
    Calc::ZCalcIntegralTransform integral;
    EXPECT_TRUE(integral.TransformAlsoRequiresIndependentData());
    auto r = Feed(integral, Values({ 0, 2, 4 }), { 0, 1, 2 }, true);
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 1, 0, 0 }));
    EXPECT_EQ(r[1].out.x.GetNumber(), 0.5);
    EXPECT_EQ(r[1].out.y.GetNumber(), 1.0);
    EXPECT_EQ(r[2].out.x.GetNumber(), 1.5);
    EXPECT_EQ(r[2].out.y.GetNumber(), 4.0);
    EXPECT_EQ(Feed(integral, Values({ 1 }), { 0 }, false).front().code, 5);

    Calc::ZCalcPreviousTransform previous(1, false), diff(1, true), self(0, false);
    r = Feed(previous, Values({ 5, 7, 9 }));
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 1, 0, 0 }));
    EXPECT_EQ(r[1].out.y.GetNumber(), 5.0);
    EXPECT_EQ(r[2].out.y.GetNumber(), 7.0);
    r = Feed(diff, Values({ 5, 7, 9 }));
    EXPECT_EQ(r[1].out.y.GetNumber(), 2.0);
    EXPECT_EQ(r[2].out.y.GetNumber(), 2.0);
    ExpectYs(Feed(self, Values({ 5, 7 })), { 5, 7 });

    Calc::ZCalcAverageFilterTransform block(3);
    r = Feed(block, Values({ 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 1, 1, 0, 1, 1, 0, 1 }));
    EXPECT_EQ(r[2].out.x.GetNumber(), 2.0);
    EXPECT_EQ(r[2].out.y.GetNumber(), 2.0);
    EXPECT_EQ(r[5].out.y.GetNumber(), 5.0);

    // derivative(3): x at the middle of the oldest and newest independent values.
    Calc::ZCalcDerivativeTransform derivative(3);
    r = Feed(derivative, Values({ 0, 2, 4, 6 }), { 0, 1, 2, 3 }, true);
    EXPECT_EQ(Codes(r), (std::vector<int32_t> { 1, 1, 0, 0 }));
    EXPECT_EQ(r[2].out.x.GetNumber(), 1.0);
    EXPECT_NEAR(r[2].out.y.GetNumber(), 2.0, 1e-12);
    EXPECT_EQ(r[3].out.x.GetNumber(), 2.0);
    r = Feed(derivative,
        { ZDataValue(0.0), ZDataValue(std::numeric_limits<double>::infinity()), ZDataValue(0.0) },
        { 0, 1, 2 }, true);
    EXPECT_EQ(r[2].code, 0);
    EXPECT_TRUE(std::isfinite(r[2].out.y.GetNumber()));
}

TEST(CalcFunctionTransformsTest, WaveMeasuresPeriodAndAmplitude)
{
    std::vector<double> xs;
    std::vector<ZDataValue> ys;
    for (int i = 0; i <= 100; ++i) {
        xs.push_back(i * 0.1);
        ys.push_back(ZDataValue(3.0 * std::sin(M_PI * i * 0.1) + 1.0));
    }
    Calc::ZCalcWaveTransform period(Calc::kFuncPeriod, 10, 10, 0), amplitude(Calc::kFuncAmplitude, 10, 10, 0);
    int periods = 0;
    for (const Row& row : Feed(period, ys, xs)) {
        if (row.code != 0)
            continue;
        ++periods;
        EXPECT_NEAR(row.out.y.GetNumber(), 2.0, 0.11);
    }
    EXPECT_GE(periods, 3);
    int amplitudes = 0;
    for (const Row& row : Feed(amplitude, ys, xs)) {
        if (row.code != 0)
            continue;
        ++amplitudes;
        EXPECT_NEAR(row.out.y.GetNumber(), 3.0, 0.2);
    }
    EXPECT_EQ(amplitudes, periods);
}

// Smoothing reads its window through the evaluator.
class CalcSmoothTransformTest : public ::testing::Test
{
protected:
    void TearDown() override { ZCalcNodeHelper::DestroyCalcNode(input, true); }

    class Rows : public Calc::ICalcRowReader
    {
    public:
        unsigned int GetAlignedDataSize() const override { return unsigned(values.size()); }
        int32_t GetDataFromInput(unsigned int, unsigned int row, ZDataValue& value) const override
        {
            if (row >= values.size())
                return 9;
            value = values[row];
            ++reads;
            return 0;
        }
        std::vector<ZDataValue> values;
        mutable int reads = 0;
    };

    std::vector<double> Smooth(int span, const std::vector<double>& data)
    {
        return Smooth(span, std::vector<ZDataValue>(data.begin(), data.end()));
    }
    std::vector<double> Smooth(int span, const std::vector<ZDataValue>& data)
    {
        rows.values = data;
        bool created = false;
        symbol* sym = symbols.Lookup("[M]", true, created);
        sym->symbolType = Calc::kSymbolSensorMeasurement;
        if (input == nullptr) {
            input = ZCalcNodeHelper::NewCalcNode(Calc::kNodeReference, nullptr);
            input->left.sym = sym;
            input->evalState = Calc::kEvalInput;
            Calc::SetNodeInputIndex(input, 0);
        }
        ZExpressionDataDependencyInfo info;
        info.inputIndex = 0;
        dependencies = { info };
        Calc::ZCalcSmoothTransform smooth(span);
        ZCalcEvaluator evaluator;
        ZCalcEvaluationData context;
        context.bundle = &rows;
        context.dependencies = &dependencies;
        std::vector<double> out;
        for (unsigned int i = 0; i < data.size(); ++i) {
            context.pointIndex = i;
            ZDataPoint2D result;
            EXPECT_EQ(smooth.EvaluateTransform(
                          &evaluator, input, &context, ZDataPoint2D(ZDataValue(double(i)), data[i]), result),
                0);
            out.push_back(result.y.GetNumber());
        }
        return out;
    }

    ZCalcSymbolContainer symbols;
    ASTNode* input = nullptr;
    Rows rows;
    QList<ZExpressionDataDependencyInfo> dependencies;
};

TEST_F(CalcSmoothTransformTest, SavitzkyGolayWindows)
{
    const std::vector<double> data = { 3, -1, 4, 1, -5, 9, 2, 6, -5, 3, 5 };
    // Order 4 through five points is exact.
    const std::vector<double> five = Smooth(5, data);
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR(five[i], data[i], 1e-9) << i;
    // Each row is read once while the window slides.
    EXPECT_EQ(rows.reads, int(data.size()));

    const std::vector<double> seven = Smooth(7, data);
    const double weights[] = { 5, -30, 75, 131, 75, -30, 5 };
    double expected = 0;
    for (int j = 0; j < 7; ++j)
        expected += weights[j] * data[2 + j];
    EXPECT_NEAR(seven[5], expected / 231.0, 1e-9);

    const std::vector<double> shortData = Smooth(7, std::vector<double> { 4, 8 });
    EXPECT_EQ(shortData, (std::vector<double> { 4, 8 }));
}

} // namespace CalcFunctionTransformsTestNs

namespace CalcFunctionTransformsTestNs {

// Whole columns in blocks give what the rows give one at a time, and leave
// the state to go on with.
TEST(CalcFunctionTransformsTest, BlocksGiveTheRowsResults)
{
    // Long enough for several chunks of the block form; a preview value, an
    // infinity and an independent value with an attribute in some of them.
    std::vector<ZDataValue> xs, ys;
    for (int i = 0; i < 5000; ++i) {
        xs.push_back(ZDataValue(0.1 * i + 0.01 * (i % 3)));
        ys.push_back(i == 7 ? ZDataValue(ZDataValue::Preview, 5.0) : ZDataValue(std::sin(0.3 * i)));
    }
    ys[20] = ZDataValue(std::numeric_limits<double>::infinity());
    ys[4500] = ZDataValue(ZDataValue::Preview, 1.0);
    xs[2300] = ZDataValue(ZDataValue::Preview, xs[2300].GetNumber());
    for (int span : { 3, 4, 5, 7, 9 }) {
        Calc::ZCalcDerivativeTransform rowwise(span), blockwise(span);
        std::vector<ZDataPoint2D> expected(xs.size()), actual(xs.size());
        std::vector<int32_t> expectedCodes(xs.size()), actualCodes(xs.size());
        for (unsigned int i = 0; i < xs.size(); ++i)
            expectedCodes[i] = rowwise.EvaluateTransform(i, xs[i], ZDataPoint2D(xs[i], ys[i]), expected[i]);
        // Blocks of uneven sizes, one shorter than the window.
        const unsigned int cuts[] = { 0, 2, 3, 17, 40, 2100, 5000 };
        for (int c = 0; c + 1 < 7; ++c)
            blockwise.EvaluateTransformBlock(cuts[c], cuts[c + 1] - cuts[c], &xs[cuts[c]], &ys[cuts[c]],
                &xs[cuts[c]], &actual[cuts[c]], &actualCodes[cuts[c]]);
        for (unsigned int i = 0; i < xs.size(); ++i) {
            EXPECT_EQ(actualCodes[i], expectedCodes[i]) << span << " row " << i;
            if (expectedCodes[i] != 0)
                continue;
            EXPECT_EQ(actual[i].x.GetNumber(), expected[i].x.GetNumber()) << span << " row " << i;
            EXPECT_EQ(actual[i].x.GetFlags(), expected[i].x.GetFlags()) << span << " row " << i;
            EXPECT_EQ(actual[i].y.GetNumber(), expected[i].y.GetNumber()) << span << " row " << i;
            EXPECT_EQ(actual[i].y.GetFlags(), expected[i].y.GetFlags()) << span << " row " << i;
        }
        // An out-of-sequence block is refused like a row.
        ZDataPoint2D out;
        int32_t code = 0;
        blockwise.EvaluateTransformBlock(45, 1, &xs[0], &ys[0], &xs[0], &out, &code);
        EXPECT_EQ(code, 7);
    }
}

// The same bit for bit with an independent column of its own: uneven
// steps, a repeated value, attributes, empty and imaginary values, and
// special numbers in x and y, sparse enough to leave long plain stretches.
TEST(CalcFunctionTransformsTest, BlocksGiveTheRowsResultsWithSpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int rows = 7000;
    std::vector<ZDataValue> xs, ys, ts;
    double t = 0.0;
    for (int i = 0; i < rows; ++i) {
        t += (i % 5 == 0) ? 0.0 : 0.013 * (1 + i % 11);
        ts.push_back(ZDataValue(t));
        xs.push_back(ZDataValue(0.5 * i + 0.003 * (i % 7)));
        ys.push_back(ZDataValue(std::cos(0.02 * i) * (1 + i % 3)));
    }
    ys[30].SetFlags(ZDataValue::ImaginaryKind);
    ys[31] = ZDataValue(-0.0);
    ys[32] = ZDataValue(nan);
    ys[33] = kEmpty;
    ys[2047] = ZDataValue(ZDataValue::Preview, 2.0);
    ys[4100] = ZDataValue(-inf);
    ys[6999] = ZDataValue(ZDataValue::Preview | ZDataValue::Selected, 1.0);
    xs[50] = ZDataValue(inf);
    xs[51] = ZDataValue(nan);
    xs[3000].SetFlags(ZDataValue::ImaginaryKind);
    ts[60] = ZDataValue(ZDataValue::Preview, ts[60].GetNumber());
    ts[61] = kEmpty;
    ts[2049].SetFlags(ZDataValue::ImaginaryKind);
    ts[5000] = ZDataValue(ZDataValue::Excluded, ts[5000].GetNumber());
    ts[5001] = ZDataValue(nan);

    auto sameBits = [](const ZDataValue& a, const ZDataValue& b) {
        const double an = a.GetNumber(), bn = b.GetNumber();
        return a.GetFlags() == b.GetFlags() && std::memcmp(&an, &bn, sizeof an) == 0;
    };
    const std::vector<std::vector<unsigned int>> cutTable
        = { { 0, 7000 }, { 0, 1, 4, 2052, 2053, 7000 }, { 0, 100, 4096, 6143, 7000 } };
    for (int span : { 2, 3, 4, 5, 6, 7, 9 }) {
        Calc::ZCalcDerivativeTransform rowwise(span);
        std::vector<ZDataPoint2D> expected(rows);
        std::vector<int32_t> expectedCodes(rows);
        for (int i = 0; i < rows; ++i)
            expectedCodes[i] = rowwise.EvaluateTransform(i, ts[i], ZDataPoint2D(xs[i], ys[i]), expected[i]);
        for (const std::vector<unsigned int>& cuts : cutTable) {
            Calc::ZCalcDerivativeTransform blockwise(span);
            std::vector<ZDataPoint2D> actual(rows);
            std::vector<int32_t> actualCodes(rows, -1);
            for (std::size_t c = 0; c + 1 < cuts.size(); ++c)
                blockwise.EvaluateTransformBlock(cuts[c], cuts[c + 1] - cuts[c], &xs[cuts[c]], &ys[cuts[c]],
                    &ts[cuts[c]], &actual[cuts[c]], &actualCodes[cuts[c]]);
            int mismatches = 0;
            for (int i = 0; i < rows && mismatches < 5; ++i) {
                const bool same = actualCodes[i] == expectedCodes[i]
                    && (expectedCodes[i] != 0
                        || (sameBits(actual[i].x, expected[i].x) && sameBits(actual[i].y, expected[i].y)));
                if (!same)
                    ++mismatches;
                EXPECT_TRUE(same) << "span " << span << " cuts " << cuts.size() << " row " << i;
            }
            // The state left goes on like the rows' state.
            ZDataPoint2D next, nextExpected;
            Calc::ZCalcDerivativeTransform rowwiseCopy(span);
            for (int i = 0; i < rows; ++i)
                rowwiseCopy.EvaluateTransform(i, ts[i], ZDataPoint2D(xs[i], ys[i]), nextExpected);
            const ZDataPoint2D extra(ZDataValue(9999.0), ZDataValue(3.0));
            const ZDataValue extraT(t + 1.0);
            EXPECT_EQ(blockwise.EvaluateTransform(rows, extraT, extra, next),
                rowwiseCopy.EvaluateTransform(rows, extraT, extra, nextExpected));
            EXPECT_TRUE(sameBits(next.x, nextExpected.x) && sameBits(next.y, nextExpected.y)) << span;
        }
    }
}

TEST_F(CalcSmoothTransformTest, ColumnsSmoothLikeTheRows)
{
    std::vector<ZDataValue> column;
    for (int i = 0; i < 3000; ++i)
        column.push_back(ZDataValue(std::cos(0.4 * i) + 0.1 * (i % 4)));
    // An empty value makes its windows go value by value.
    column[2500] = ZDataValue();
    const std::vector<double> rowwise = Smooth(7, column);
    std::vector<ZDataValue> out(column.size());
    Calc::ZCalcSmoothTransform smooth(7);
    smooth.SmoothColumn(column.data(), unsigned(column.size()), 0, 10, out.data());
    smooth.SmoothColumn(column.data(), unsigned(column.size()), 10, 2990, out.data() + 10);
    for (size_t i = 0; i < column.size(); ++i)
        EXPECT_EQ(out[i].GetNumber(), rowwise[i]) << i;
    EXPECT_TRUE(out[2499].IsEmpty());
    EXPECT_FALSE(out[2495].IsEmpty());
}

} // namespace CalcFunctionTransformsTestNs
