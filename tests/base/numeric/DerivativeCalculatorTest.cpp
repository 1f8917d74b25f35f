#include "base/numeric/ZDerivativeCalculator.h"
#include "base/numeric/ZSimpleDerivativeHelper.h"

#include "doubles/TimersLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace DerivativeCalculatorTestNs {

using Point = ZPointEx<double>;

struct Output
{
    int input; // index of the point whose feeding produced it
    Point point;
};

ZDerivativeCalculator MakeCalculator(ZDerivativeAlgorithm::Enum algorithm, int span, bool prefill = false)
{
    ZDerivativeCalculator calculator;
    calculator.SetDerivativeAlgorithm(algorithm);
    calculator.SetDerivativeSpan(span);
    calculator.SetEnablePrefill(prefill);
    calculator.Reset();
    return calculator;
}

std::vector<Output> Feed(ZDerivativeCalculator& calculator, const std::vector<Point>& points)
{
    std::vector<Output> outputs;
    for (int index = 0; index < static_cast<int>(points.size()); ++index) {
        Point out(-99, -99);
        if (calculator.CalculateDerivative(points[index], out))
            outputs.push_back({ index, out });
    }
    return outputs;
}

std::vector<Point> Sample(const std::function<double(double)>& f, double start, double step, int count)
{
    std::vector<Point> points;
    for (int index = 0; index < count; ++index) {
        const double x = start + step * index;
        points.emplace_back(x, f(x));
    }
    return points;
}

} // namespace DerivativeCalculatorTestNs

TEST(DerivativeCalculatorTest, SpansAreForcedIntoEachAlgorithmsRange)
{
    struct Case
    {
        int algorithm;
        int requested;
        int forced;
    };
    const Case cases[] = {
        { ZDerivativeAlgorithm::SavitskyGolay, 4, 5 },
        { ZDerivativeAlgorithm::SavitskyGolay, 6, 7 },
        { ZDerivativeAlgorithm::SavitskyGolay, 20, 13 },
        { ZDerivativeAlgorithm::SavitskyGolay, 9, 9 },
        { ZDerivativeAlgorithm::Averaging, 1, 2 },
        { ZDerivativeAlgorithm::Averaging, 6, 6 },
        { ZDerivativeAlgorithm::Averaging, 500, 128 },
        { ZDerivativeAlgorithm::Duvazud, 2, 3 },
        { ZDerivativeAlgorithm::Duvazud, 14, 13 },
        { ZDerivativeAlgorithm::CalculatorLegacy, 2, 3 },
        { ZDerivativeAlgorithm::CalculatorLegacy, 4, 4 },
        { ZDerivativeAlgorithm::CalculatorLegacy, 200, 128 },
        { 9, 1, 3 },
        { 9, 64, 64 },
        // An odd span stays odd at the top of the range: 127, not 129 or 128.
        { ZDerivativeAlgorithm::Legacy, 200, 127 },
        { ZDerivativeAlgorithm::Legacy, 201, 127 },
        { ZDerivativeAlgorithm::Legacy, 128, 127 },
        { ZDerivativeAlgorithm::Legacy, 127, 127 },
        { ZDerivativeAlgorithm::Legacy, 1, 3 },
        { ZDerivativeAlgorithm::Legacy, 2, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "algorithm " << c.algorithm << " span " << c.requested);
        EXPECT_EQ(
            ForceSpanRange(static_cast<ZDerivativeAlgorithm::Enum>(c.algorithm), c.requested), c.forced);
    }
}

TEST(DerivativeCalculatorTest, ForcedSpansAreLoggedWithTheAlgorithmName)
{
    LvTest::TimersLogCapture capture;
    ForceSpanRange(ZDerivativeAlgorithm::SavitskyGolay, 4);
    ForceSpanRange(ZDerivativeAlgorithm::Averaging, 6);
    ForceSpanRange(static_cast<ZDerivativeAlgorithm::Enum>(7), 200);
    EXPECT_EQ(capture.Messages(),
        QStringList({ QStringLiteral("Savitsky-Golay Forcing span = 5"),
            QStringLiteral("unknown Forcing span = 128") }));
}

TEST(DerivativeCalculatorTest, AlgorithmNames)
{
    struct Case
    {
        int algorithm;
        const char* name;
    };
    const Case cases[] = { { 0, "Talvo Legacy" }, { 1, "Averaging" }, { 2, "Savitsky-Golay" },
        { 3, "Duvazud" }, { 4, "Talvo Calculator Legacy" }, { 5, "unknown" }, { -1, "unknown" } };
    for (const Case& c : cases)
        EXPECT_EQ(
            ZDerivativeCalculator::GetDerivativeString(static_cast<ZDerivativeAlgorithm::Enum>(c.algorithm))
                .toStdString(),
            c.name);
}

TEST(DerivativeCalculatorTest, ThreePointsOfAParabola)
{
    using namespace DerivativeCalculatorTestNs;
    const std::vector<Point> points = { Point(0, 0), Point(1, 1), Point(2, 4) };
    for (int algorithm : { 0, 1, 3, 4, 6 }) {
        SCOPED_TRACE(algorithm);
        ZDerivativeCalculator calculator
            = MakeCalculator(static_cast<ZDerivativeAlgorithm::Enum>(algorithm), 3);
        const std::vector<Output> outputs = Feed(calculator, points);
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_EQ(outputs[0].input, 2);
        EXPECT_EQ(outputs[0].point, Point(1, 2));
    }
}

TEST(DerivativeCalculatorTest, SlidingWindowsFollowAQuadraticExactly)
{
    // On equally spaced samples of a quadratic every algorithm's window is
    // symmetric about its middle, where each gives the exact slope 2x + 3.
    using namespace DerivativeCalculatorTestNs;
    const auto quadratic = [](double x) { return x * x + 3 * x - 1; };
    const std::vector<Point> points = Sample(quadratic, -1.5, 0.25, 30);
    struct Case
    {
        int algorithm;
        std::vector<int> spans;
    };
    const Case cases[] = {
        { ZDerivativeAlgorithm::Legacy, { 3, 9, 31 } },
        { ZDerivativeAlgorithm::Averaging, { 3, 5, 11, 4, 6 } },
        { ZDerivativeAlgorithm::SavitskyGolay, { 5, 7, 9, 11, 13 } },
        { ZDerivativeAlgorithm::Duvazud, { 3, 5, 7, 9, 11, 13 } },
        { ZDerivativeAlgorithm::CalculatorLegacy, { 3, 7, 13 } },
    };
    for (const Case& c : cases) {
        for (int span : c.spans) {
            SCOPED_TRACE(testing::Message() << "algorithm " << c.algorithm << " span " << span);
            ZDerivativeCalculator calculator
                = MakeCalculator(static_cast<ZDerivativeAlgorithm::Enum>(c.algorithm), span);
            const std::vector<Output> outputs = Feed(calculator, points);
            const int expectedCount = std::max(0, static_cast<int>(points.size()) - span + 1);
            ASSERT_EQ(static_cast<int>(outputs.size()), expectedCount);
            for (const Output& output : outputs) {
                const double middle = (points[output.input - span + 1].x() + points[output.input].x()) / 2;
                EXPECT_NEAR(output.point.x(), middle, 1e-12);
                EXPECT_NEAR(output.point.y(), 2 * middle + 3, 1e-9) << "at x " << middle;
            }
        }
    }
}

TEST(DerivativeCalculatorTest, SavitskyGolayIsExactForCubics)
{
    using namespace DerivativeCalculatorTestNs;
    const auto cubic = [](double x) { return 0.5 * x * x * x - x * x + 2; };
    const std::vector<Point> points = Sample(cubic, 0, 0.5, 20);
    for (int span : { 5, 7, 9, 11, 13 }) {
        SCOPED_TRACE(span);
        ZDerivativeCalculator calculator = MakeCalculator(ZDerivativeAlgorithm::SavitskyGolay, span);
        for (const Output& output : Feed(calculator, points)) {
            const double x = output.point.x();
            EXPECT_NEAR(output.point.y(), 1.5 * x * x - 2 * x, 1e-9) << "at x " << x;
        }
    }
    ZDerivativeCalculator squares = MakeCalculator(ZDerivativeAlgorithm::SavitskyGolay, 5);
    const std::vector<Output> outputs = Feed(squares, Sample([](double x) { return x * x; }, 0, 1, 5));
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].point, Point(2, 4));
}

TEST(DerivativeCalculatorTest, PrefillStartsWithWindowsOfTheSpansParity)
{
    using namespace DerivativeCalculatorTestNs;
    const std::vector<Point> points = Sample([](double x) { return 2 * x; }, 0, 1, 7);
    struct Case
    {
        int span;
        bool prefill;
        std::vector<int> producing;
    };
    const Case cases[] = {
        { 5, false, { 4, 5, 6 } },
        { 5, true, { 2, 4, 5, 6 } },
        { 4, true, { 1, 3, 4, 5, 6 } },
        { 3, true, { 2, 3, 4, 5, 6 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "span " << c.span << " prefill " << c.prefill);
        ZDerivativeCalculator calculator = MakeCalculator(ZDerivativeAlgorithm::Averaging, c.span, c.prefill);
        std::vector<int> producing;
        for (const Output& output : Feed(calculator, points)) {
            producing.push_back(output.input);
            EXPECT_DOUBLE_EQ(output.point.y(), 2.0);
        }
        EXPECT_EQ(producing, c.producing);
    }
    // The prefilled result at the third point comes from its three points.
    ZDerivativeCalculator calculator = MakeCalculator(ZDerivativeAlgorithm::Averaging, 5, true);
    const std::vector<Output> outputs = Feed(calculator, { Point(0, 0), Point(1, 1), Point(2, 4) });
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].point, Point(1, 2));
}

TEST(DerivativeCalculatorTest, ForcedAlignmentPutsResultsAtTheMiddlePoint)
{
    using namespace DerivativeCalculatorTestNs;
    const std::vector<Point> points = { Point(0, 0), Point(1, 1), Point(1.5, 2), Point(4, 3), Point(10, 4) };
    for (bool force : { false, true }) {
        SCOPED_TRACE(force);
        ZDerivativeCalculator calculator;
        calculator.SetForceAlignment(force);
        calculator.SetDerivativeSpan(5);
        const std::vector<Output> outputs = Feed(calculator, points);
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_DOUBLE_EQ(outputs[0].point.x(), force ? 1.5 : 5.0);
    }
    // Switched on after the span: the index follows the current span.
    ZDerivativeCalculator late;
    late.SetDerivativeSpan(5);
    late.SetForceAlignment(true);
    const std::vector<Output> outputs = Feed(late, points);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_DOUBLE_EQ(outputs[0].point.x(), 1.5);
}

TEST(DerivativeCalculatorTest, FinalizeDrainsTheHistoryWithShorterWindows)
{
    using namespace DerivativeCalculatorTestNs;
    const auto quadratic = [](double x) { return x * x; };
    const std::vector<Point> points = Sample(quadratic, 0, 1, 9);
    struct Case
    {
        int algorithm;
        int span;
        int order;
        std::vector<double> finalXs;
    };
    const Case cases[] = {
        // The history after the last full window holds span - 1 points (x 3 ... 8
        // for span 7); each call drops the oldest and uses the rest.
        { ZDerivativeAlgorithm::Legacy, 7, 1, { 6, 7 } }, // windows of 5 and 3 points
        { ZDerivativeAlgorithm::Averaging, 6, 1, { 6.5, 7.5 } }, // windows of 4 and 2 points
        { ZDerivativeAlgorithm::Averaging, 3, 1, {} }, // two points left
        { ZDerivativeAlgorithm::SavitskyGolay, 5, 1, {} }, // a 3-point window is too short
        { ZDerivativeAlgorithm::SavitskyGolay, 7, 1, { 6 } }, // one 5-point window
        { ZDerivativeAlgorithm::Duvazud, 7, 1, { 6, 7 } },
        { ZDerivativeAlgorithm::Duvazud, 5, 2, {} }, // second order needs 5 points
        { ZDerivativeAlgorithm::Duvazud, 7, 2, { 6 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "algorithm " << c.algorithm << " span " << c.span << " order " << c.order);
        ZDerivativeCalculator calculator
            = MakeCalculator(static_cast<ZDerivativeAlgorithm::Enum>(c.algorithm), c.span);
        calculator.SetDerivativeOrder(static_cast<ZDerivativeOrder::Enum>(c.order));
        Feed(calculator, points);
        std::vector<double> finalXs;
        Point out;
        for (int guard = 0; guard < 20 && calculator.Finalize(out); ++guard) {
            finalXs.push_back(out.x());
            EXPECT_NEAR(out.y(), 2 * out.x(), 1e-9); // symmetric windows are exact on x^2
        }
        EXPECT_EQ(finalXs, c.finalXs);
    }
}

TEST(DerivativeCalculatorTest, FinalizeKeepsTheSpanAndSettersReset)
{
    using namespace DerivativeCalculatorTestNs;
    ZDerivativeCalculator calculator = MakeCalculator(ZDerivativeAlgorithm::Averaging, 5);
    const std::vector<Point> points = Sample([](double x) { return 3 * x; }, 0, 1, 6);
    Feed(calculator, points);
    Point out;
    EXPECT_TRUE(calculator.Finalize(out));
    // The span is 5 again: after a reset four points give nothing.
    calculator.Reset();
    EXPECT_TRUE(Feed(calculator, { points.begin(), points.begin() + 4 }).empty());
    EXPECT_EQ(Feed(calculator, { points[4] }).size(), 1u);

    // A span below 2 is ignored, but the history is still emptied.
    Feed(calculator, { points[0], points[1], points[2] });
    calculator.SetDerivativeSpan(1);
    EXPECT_TRUE(Feed(calculator, { points.begin(), points.begin() + 4 }).empty());
    EXPECT_EQ(Feed(calculator, { points[4] }).size(), 1u);

    // Only a changed algorithm or order resets.
    calculator.SetDerivativeAlgorithm(ZDerivativeAlgorithm::Averaging);
    EXPECT_EQ(Feed(calculator, { points[5] }).size(), 1u);
    calculator.SetDerivativeOrder(ZDerivativeOrder::Second);
    EXPECT_TRUE(Feed(calculator, { points[5] }).empty());
}

TEST(DerivativeCalculatorTest, SimpleHelperDifferentiatesBothCoordinates)
{
    using namespace DerivativeCalculatorTestNs;
    ZSimpleDerivativeHelper helper(3, true, false);
    Point outX;
    Point outY;
    EXPECT_FALSE(helper.CalculateDerivative(0.0, 0.0, 5.0, outX, outY));
    EXPECT_FALSE(helper.CalculateDerivative(0.1, 1.0, 4.0, outX, outY));
    ASSERT_TRUE(helper.CalculateDerivative(0.3, 2.0, 1.0, outX, outY));
    EXPECT_DOUBLE_EQ(outX.x(), 0.1); // aligned at the middle point's time
    // Averaging: mean of the later two minus mean of the earlier two, over
    // half the window's time.
    EXPECT_DOUBLE_EQ(outX.y(), (1.5 - 0.5) / (0.3 / 2));
    EXPECT_DOUBLE_EQ(outY.x(), 0.1);
    EXPECT_DOUBLE_EQ(outY.y(), (2.5 - 4.5) / (0.3 / 2));

    helper.Reset();
    EXPECT_FALSE(helper.CalculateDerivative(1.0, 0.0, 0.0, outX, outY));
}
