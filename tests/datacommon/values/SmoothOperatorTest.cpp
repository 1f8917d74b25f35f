#include "datacommon/values/ZSmoothOperator.h"

#include "datacommon/values/ZDataValue.h"

#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace SmoothOperatorTestNs {

QVector<ZDataValue> Values(const std::vector<double>& numbers)
{
    QVector<ZDataValue> values;
    for (double number : numbers)
        values.append(ZDataValue(number));
    return values;
}

// The weights the operator gives each position of a left/right window,
// read back one impulse at a time.
std::vector<double> WindowWeights(const ZSmoothOperator& op, int left, int right)
{
    const int width = left + right + 1;
    std::vector<double> weights;
    for (int p = 0; p < width; ++p) {
        QVector<ZDataValue> window(width, ZDataValue(0.0));
        window[p] = ZDataValue(1.0);
        weights.push_back(op.Smooth(0, left, right, window).GetNumber());
    }
    return weights;
}

// Smooths every index of the data as a user does: size first, then the
// window of each index; indexes without a window keep their value.
std::vector<double> SmoothAll(ZSmoothOperator& op, const std::vector<double>& data)
{
    const int size = static_cast<int>(data.size());
    op.NotifyDataSize(static_cast<unsigned int>(size));
    std::vector<double> out(data);
    for (int i = 0; i < size; ++i) {
        int left = -1;
        int right = -1;
        if (!op.GetNumLeftRightSuggestion(i, size, left, right))
            continue;
        const std::vector<double> window(data.begin() + (i - left), data.begin() + (i + right + 1));
        out[static_cast<size_t>(i)] = op.Smooth(i, left, right, Values(window)).GetNumber();
    }
    return out;
}

TEST(SmoothOperatorTest, StartsWithSpanFiveSavitzkyGolayOrderFour)
{
    ZSmoothOperator op;
    EXPECT_EQ(op.GetSmoothingSpan(), 5u);
    EXPECT_EQ(op.GetCurrentSmoothingSpan(), 5u);
    EXPECT_EQ(op.GetHalfSpan(), 2u);
    EXPECT_EQ(op.GetSmoothingType(), ZSmoothOperator::kSmoothSavitzkyGolay);
    EXPECT_EQ(op.GetPolynomialOrder(), 4);
    // A quartic through five points is the points themselves.
    EXPECT_NEAR(op.Smooth(2, 2, 2, Values({ 1, 4, 2, 8, 5 })).GetNumber(), 2.0, 1e-12);
}

TEST(SmoothOperatorTest, WindowIsCentredAndPushedInwardAtBothEnds)
{
    ZSmoothOperator op;
    struct Case
    {
        int index;
        int left;
        int right;
    };
    const Case cases[]
        = { { 0, 0, 4 }, { 1, 1, 3 }, { 2, 2, 2 }, { 5, 2, 2 }, { 7, 2, 2 }, { 8, 3, 1 }, { 9, 4, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        int left = -1;
        int right = -1;
        ASSERT_TRUE(op.GetNumLeftRightSuggestion(c.index, 10, left, right));
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }

    // Data shorter than the span in use: refused, outputs untouched.
    int left = -7;
    int right = -7;
    EXPECT_FALSE(op.GetNumLeftRightSuggestion(1, 4, left, right));
    EXPECT_EQ(left, -7);
    EXPECT_EQ(right, -7);
}

TEST(SmoothOperatorTest, SavitzkyGolayValuesMatchHandComputedFits)
{
    // Least-squares polynomials computed by hand (exact fractions) for the
    // window 3, 1, 4, 1, 5, 9, 2 and its five-point start 3, 1, 4, 1, 5.
    struct Case
    {
        int order;
        unsigned int span;
        int left;
        int right;
        std::vector<double> window;
        double expected;
    };
    const Case cases[] = {
        { 2, 5, 2, 2, { 1, 4, 2, 8, 5 }, 160.0 / 35.0 },
        { 2, 5, 0, 4, { 1, 4, 2, 8, 5 }, 36.0 / 35.0 },
        { 4, 7, 3, 3, { 3, 1, 4, 1, 5, 9, 2 }, 177.0 / 77.0 },
        { 4, 7, 0, 6, { 3, 1, 4, 1, 5, 9, 2 }, 601.0 / 231.0 },
        { 4, 7, 2, 4, { 3, 1, 4, 1, 5, 9, 2 }, 314.0 / 231.0 },
        { 4, 7, 6, 0, { 3, 1, 4, 1, 5, 9, 2 }, 524.0 / 231.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " span " << c.span << " left " << c.left);
        ZSmoothOperator op;
        ASSERT_TRUE(op.SetSmoothingPolynomialOrder(c.order));
        ASSERT_TRUE(op.SetSmoothingSpanAlgorithm(c.span, ZSmoothOperator::kSmoothSavitzkyGolay));
        // One-sided windows are the least well conditioned fits.
        EXPECT_NEAR(op.Smooth(0, c.left, c.right, Values(c.window)).GetNumber(), c.expected, 1e-10);
    }
}

TEST(SmoothOperatorTest, PublishedSymmetricWeights)
{
    struct Case
    {
        int order;
        unsigned int span;
        std::vector<double> weights;
        double norm;
    };
    const Case cases[] = {
        { 2, 5, { -3, 12, 17, 12, -3 }, 35 },
        { 2, 7, { -2, 3, 6, 7, 6, 3, -2 }, 21 },
        { 4, 7, { 5, -30, 75, 131, 75, -30, 5 }, 231 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " span " << c.span);
        ZSmoothOperator op;
        ASSERT_TRUE(op.SetSmoothingPolynomialOrder(c.order));
        ASSERT_TRUE(op.SetSmoothingSpanAlgorithm(c.span, ZSmoothOperator::kSmoothSavitzkyGolay));
        const int half = static_cast<int>(c.span / 2);
        const std::vector<double> weights = WindowWeights(op, half, half);
        ASSERT_EQ(weights.size(), c.weights.size());
        for (size_t p = 0; p < weights.size(); ++p)
            EXPECT_NEAR(weights[p], c.weights[p] / c.norm, 1e-12) << "position " << p;
    }
}

TEST(SmoothOperatorTest, PolynomialsOfTheFitOrderComeBackExactlyUpToBothEnds)
{
    // Order 4 over 9 points reproduces any quartic, also in the windows cut
    // short at the ends, whose weights are computed per window.
    ZSmoothOperator op;
    ASSERT_TRUE(op.SetSmoothingSpanAlgorithm(9, ZSmoothOperator::kSmoothSavitzkyGolay));
    std::vector<double> quartic;
    for (int i = 0; i < 20; ++i) {
        const double x = i - 7.5;
        quartic.push_back(0.01 * x * x * x * x - 0.3 * x * x * x + x * x - 2 * x + 5);
    }
    const std::vector<double> smoothed = SmoothAll(op, quartic);
    for (size_t i = 0; i < quartic.size(); ++i)
        EXPECT_NEAR(smoothed[i], quartic[i], 1e-9) << "index " << i;
}

TEST(SmoothOperatorTest, SpanInUseFollowsTheDataSize)
{
    ZSmoothOperator op;
    ASSERT_TRUE(op.SetSmoothingSpanAlgorithm(11, ZSmoothOperator::kSmoothSavitzkyGolay));
    EXPECT_TRUE(op.NotifyDataSize(8));
    EXPECT_EQ(op.GetCurrentSmoothingSpan(), 7u);
    EXPECT_EQ(op.GetSmoothingSpan(), 11u);
    EXPECT_FALSE(op.NotifyDataSize(8));
    EXPECT_TRUE(op.NotifyDataSize(20));
    EXPECT_EQ(op.GetCurrentSmoothingSpan(), 11u);
    EXPECT_FALSE(op.NotifyDataSize(20));

    // Two values: nothing to fit, the span in use stays and no window is given.
    ZSmoothOperator two;
    EXPECT_FALSE(two.NotifyDataSize(2));
    EXPECT_EQ(two.GetCurrentSmoothingSpan(), 5u);
    int left = 0;
    int right = 0;
    EXPECT_FALSE(two.GetNumLeftRightSuggestion(0, 2, left, right));

    // An even size equal to an even requested span uses one value less.
    ZSmoothOperator even;
    ASSERT_TRUE(even.SetSmoothingSpanAlgorithm(6, ZSmoothOperator::kSmoothSimpleAverage));
    EXPECT_TRUE(even.NotifyDataSize(6));
    EXPECT_EQ(even.GetCurrentSmoothingSpan(), 5u);
}

TEST(SmoothOperatorTest, ShortDataNeverGivesNanFromAFitTheyCannotDetermine)
{
    // Order 4 needs five points; three values leave a span of 3. The order
    // comes down to what the points hold, which here passes them through.
    struct Case
    {
        unsigned int span;
        int order;
        std::vector<double> data;
    };
    const Case cases[] = {
        { 5, 4, { 1, 5, 2 } },
        { 11, 8, { 2, -1, 7, 3, 0, 4, 6 } },
        { 9, 4, { 10, 20, 15, 40 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "span " << c.span << " over " << c.data.size());
        ZSmoothOperator op;
        ASSERT_TRUE(op.SetSmoothingPolynomialOrder(c.order));
        ASSERT_TRUE(op.SetSmoothingSpanAlgorithm(c.span, ZSmoothOperator::kSmoothSavitzkyGolay));
        const std::vector<double> smoothed = SmoothAll(op, c.data);
        for (size_t i = 0; i < c.data.size(); ++i) {
            ASSERT_TRUE(std::isfinite(smoothed[i])) << "index " << i;
            EXPECT_NEAR(smoothed[i], c.data[i], 1e-9) << "index " << i;
        }
    }
}

TEST(SmoothOperatorTest, EqualWeights)
{
    ZSmoothOperator op;
    ASSERT_TRUE(op.SetSmoothingSpanAlgorithm(4, ZSmoothOperator::kSmoothSimpleAverage));
    const std::vector<double> even = WindowWeights(op, 2, 2);
    const std::vector<double> expected = { 0.125, 0.25, 0.25, 0.25, 0.125 };
    ASSERT_EQ(even.size(), expected.size());
    for (size_t p = 0; p < even.size(); ++p)
        EXPECT_DOUBLE_EQ(even[p], expected[p]) << "position " << p;

    // Changing only the type recomputes the weights of the span in use.
    ZSmoothOperator odd;
    ASSERT_TRUE(odd.SetSmoothingSpanAlgorithm(5, ZSmoothOperator::kSmoothSimpleAverage));
    EXPECT_DOUBLE_EQ(odd.Smooth(2, 2, 2, Values({ 1, 4, 2, 8, 5 })).GetNumber(), 4.0);
    ASSERT_TRUE(odd.SetSmoothingAlgorithm(ZSmoothOperator::kSmoothSavitzkyGolay));
    EXPECT_NEAR(odd.Smooth(2, 2, 2, Values({ 1, 4, 2, 8, 5 })).GetNumber(), 2.0, 1e-12);

    // Short data with an even span in use: the window of n + 1 values does
    // not fit n values, so none is given.
    ZSmoothOperator shortData;
    ASSERT_TRUE(shortData.SetSmoothingSpanAlgorithm(7, ZSmoothOperator::kSmoothSimpleAverage));
    EXPECT_TRUE(shortData.NotifyDataSize(4));
    int left = 0;
    int right = 0;
    EXPECT_FALSE(shortData.GetNumLeftRightSuggestion(1, 4, left, right));
    EXPECT_TRUE(shortData.NotifyDataSize(5));
    EXPECT_TRUE(shortData.GetNumLeftRightSuggestion(0, 5, left, right));
    EXPECT_EQ(left + right, 4);
}

TEST(SmoothOperatorTest, ResultKeepsOnlyTheCentreAttributes)
{
    ZSmoothOperator op;
    QVector<ZDataValue> window = Values({ 1, 2, 3, 4, 5 });
    window[2] = ZDataValue(ZDataValue::Preview, 3.0);
    window[1] = ZDataValue(ZDataValue::NegativeRoot, 2.0);
    const ZDataValue result = op.Smooth(2, 2, 2, window);
    EXPECT_EQ(result.GetKind(), ZDataValue::RealKind);
    EXPECT_EQ(result.GetAttributes(), static_cast<quint32>(ZDataValue::Preview));
}

TEST(SmoothOperatorTest, UnusableWindowsAndWrongLengths)
{
    ZSmoothOperator op;
    QVector<ZDataValue> window = Values({ 1, 2, 3, 4, 5 });

    QVector<ZDataValue> withEmpty = window;
    withEmpty[4] = ZDataValue();
    EXPECT_TRUE(op.Smooth(2, 2, 2, withEmpty).IsEmpty());

    QVector<ZDataValue> withImaginary = window;
    withImaginary[0].SetFlags(ZDataValue::ImaginaryKind);
    EXPECT_TRUE(op.Smooth(2, 2, 2, withImaginary).IsEmpty());
    EXPECT_TRUE(op.Smooth(0, 0, 4, withImaginary).IsEmpty());

    QVector<ZDataValue> withNan = window;
    withNan[3] = ZDataValue(std::nan(""));
    EXPECT_TRUE(std::isnan(op.Smooth(2, 2, 2, withNan).GetNumber()));

    // A window of the wrong length, or wider than the span in use, is 0.0.
    for (const auto& sides : { std::pair<int, int>(3, 3), std::pair<int, int>(-1, 5) }) {
        const int width = std::max(0, sides.first + sides.second + 1);
        const ZDataValue result
            = op.Smooth(2, sides.first, sides.second, Values(std::vector<double>(size_t(width), 7.0)));
        EXPECT_EQ(result.GetKind(), ZDataValue::RealKind);
        EXPECT_EQ(result.GetNumber(), 0.0);
    }
    const ZDataValue mismatch = op.Smooth(2, 2, 2, Values({ 1, 2, 3 }));
    EXPECT_EQ(mismatch.GetNumber(), 0.0);
    // A narrower window is fitted as it is.
    EXPECT_NEAR(op.Smooth(1, 1, 1, Values({ 1, 2, 3 })).GetNumber(), 2.0, 1e-12);
}

TEST(SmoothOperatorTest, RefusedSettingsChangeNothing)
{
    ZSmoothOperator op;
    ASSERT_TRUE(op.SetSmoothingSpanAlgorithm(7, ZSmoothOperator::kSmoothSavitzkyGolay));
    EXPECT_FALSE(op.SetSmoothingSpanAlgorithm(1, ZSmoothOperator::kSmoothSimpleAverage));
    EXPECT_FALSE(op.SetSmoothingSpanAlgorithm(0, ZSmoothOperator::kSmoothSimpleAverage));
    EXPECT_FALSE(op.SetSmoothingSpan(1));
    EXPECT_FALSE(
        op.SetSmoothingSpanAlgorithm(ZSmoothOperator::kMaxSpan + 2, ZSmoothOperator::kSmoothSavitzkyGolay));
    EXPECT_EQ(op.GetSmoothingSpan(), 7u);
    EXPECT_EQ(op.GetCurrentSmoothingSpan(), 7u);
    EXPECT_EQ(op.GetSmoothingType(), ZSmoothOperator::kSmoothSavitzkyGolay);

    EXPECT_FALSE(op.SetSmoothingPolynomialOrder(9));
    EXPECT_FALSE(op.SetSmoothingPolynomialOrder(-1));
    EXPECT_EQ(op.GetPolynomialOrder(), 4);
    const std::vector<double> weights = WindowWeights(op, 3, 3);
    EXPECT_NEAR(weights[3], 131.0 / 231.0, 1e-12);
}

} // namespace SmoothOperatorTestNs
