#include "base/numeric/ZDerivativeCalculator.h"
#include "base/numeric/ZSavitskyGolayHelper.h"
#include "base/numeric/ZSavitskyGolaySmoothHelper.h"

#include "doubles/TimersLogCapture.h"

#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SavitskyGolayTestNs {

// The window's weights in order from the leftmost point, out of savgol's
// wrap-around order.
std::vector<double> InWindowOrder(const std::vector<double>& c, int np, int nl, int nr)
{
    std::vector<double> ordered;
    for (int k = -nl; k <= nr; ++k)
        ordered.push_back(k <= 0 ? c[1 - k] : c[np + 1 - k]);
    return ordered;
}

double Quartic(double x)
{
    return 0.01 * x * x * x * x - 0.3 * x * x * x + 2 * x * x - x + 7;
}

} // namespace SavitskyGolayTestNs

TEST(SavitskyGolayTest, SmoothingWeightsMatchThePublishedTables)
{
    struct Case
    {
        int np;
        std::vector<double> numerators;
        double denominator;
    };
    const Case cases[] = {
        { 5, { 0, 0, 1, 0, 0 }, 1 },
        { 7, { 5, -30, 75, 131, 75, -30, 5 }, 231 },
        { 9, { 15, -55, 30, 135, 179, 135, 30, -55, 15 }, 429 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.np);
        std::vector<double> weights(c.np + 1, -99.0);
        const int half = c.np / 2;
        ASSERT_TRUE(ZSavitskyGolayHelper::savgol(weights.data(), c.np, half, half, 0, 4));
        EXPECT_EQ(weights[0], -99.0);
        const std::vector<double> ordered = SavitskyGolayTestNs::InWindowOrder(weights, c.np, half, half);
        for (int k = 0; k < c.np; ++k)
            EXPECT_NEAR(ordered[k], c.numerators[k] / c.denominator, 1e-13) << k;
    }
}

TEST(SavitskyGolayTest, FirstDerivativeTablesAgreeWithComputedWeights)
{
    struct Case
    {
        int np;
        const double* table;
    };
    const Case cases[] = {
        { 5, ZDerivativeCalculator::SavitskyGolay1st5 },
        { 7, ZDerivativeCalculator::SavitskyGolay1st7 },
        { 9, ZDerivativeCalculator::SavitskyGolay1st9 },
        { 11, ZDerivativeCalculator::SavitskyGolay1st11 },
        { 13, ZDerivativeCalculator::SavitskyGolay1st13 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.np);
        const int half = c.np / 2;
        for (int order : { 3, 4 }) { // a quartic adds nothing to the slope at the middle
            std::vector<double> weights(c.np + 1, 0.0);
            ASSERT_TRUE(ZSavitskyGolayHelper::savgol(weights.data(), c.np, half, half, 1, order));
            const std::vector<double> ordered = SavitskyGolayTestNs::InWindowOrder(weights, c.np, half, half);
            for (int k = 0; k < c.np; ++k)
                EXPECT_NEAR(c.table[k], ordered[k], 1e-13) << "order " << order << " point " << k;
        }
    }
}

TEST(SavitskyGolayTest, WeightsReproducePolynomialsOfTheFitsOrder)
{
    // Applied to samples of a polynomial of degree m, the weights give its
    // coefficient of x^ld exactly, however the window is placed.
    const double coefficients[] = { 1.5, -2, 0.75, 0.3, -0.05, 0.01, 0, 0, 0, 0 };
    struct Case
    {
        int np;
        int nl;
        int nr;
        int ld;
        int m;
    };
    const Case cases[] = {
        { 5, 2, 2, 0, 2 },
        { 9, 0, 8, 0, 4 },
        { 9, 8, 0, 0, 4 },
        { 9, 3, 5, 0, 4 },
        { 11, 1, 6, 1, 3 },
        { 7, 3, 3, 2, 5 },
        { 25, 12, 12, 0, 4 },
        { 201, 100, 100, 0, 4 },
        { 12, 2, 3, 0, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.np << " " << c.nl << " " << c.nr << " " << c.ld << " " << c.m);
        std::vector<double> weights(c.np + 1, -99.0);
        ASSERT_TRUE(ZSavitskyGolayHelper::savgol(weights.data(), c.np, c.nl, c.nr, c.ld, c.m));
        const std::vector<double> ordered = SavitskyGolayTestNs::InWindowOrder(weights, c.np, c.nl, c.nr);
        double result = 0;
        for (int k = -c.nl; k <= c.nr; ++k) {
            double value = 0;
            for (int power = c.m; power >= 0; --power)
                value = value * k + coefficients[power];
            result += ordered[k + c.nl] * value;
        }
        EXPECT_NEAR(result, coefficients[c.ld], 1e-9);
        // Entries the window does not reach are 0.
        for (int position = 2 + c.nl; position <= c.np - c.nr; ++position)
            EXPECT_EQ(weights[position], 0.0) << position;
    }
}

TEST(SavitskyGolayTest, RefusedRequestsWriteNothing)
{
    struct Case
    {
        int np;
        int nl;
        int nr;
        int ld;
        int m;
        bool singular;
    };
    const Case cases[] = {
        { 5, 2, 3, 0, 2, false }, // nl + nr >= np
        { 5, -1, 2, 0, 2, false }, // negative count
        { 13, 6, 6, 0, 10, false }, // order beyond the 10 x 10 system
        { 5, 2, 2, 3, 2, false }, // derivative above the order
        { 3, 1, 1, 0, 4, true }, // three points cannot fix a quartic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.np << " " << c.nl << " " << c.nr << " " << c.ld << " " << c.m);
        LvTest::TimersLogCapture capture;
        std::vector<double> weights(c.np + 1, -99.0);
        EXPECT_FALSE(ZSavitskyGolayHelper::savgol(weights.data(), c.np, c.nl, c.nr, c.ld, c.m));
        EXPECT_EQ(weights, std::vector<double>(c.np + 1, -99.0));
        EXPECT_EQ(
            capture.Messages().contains(QStringLiteral("Singular matrix in routine LUDCMP")), c.singular);
    }
}

TEST(SavitskyGolayTest, LuSolverPivotsAndReportsSingularMatrices)
{
    // 2 y + z = 7, x + y + z = 6, 2 x + y - z = 1: x = 1, y = 2, z = 3;
    // the first pivot must come from another row.
    double a[ZSavitskyGolayHelper::MatrixSize][ZSavitskyGolayHelper::MatrixSize]
        = { { 0, 2, 1 }, { 1, 1, 1 }, { 2, 1, -1 } };
    int indx[ZSavitskyGolayHelper::MatrixSize] = {};
    double d = 0;
    ASSERT_TRUE(ZSavitskyGolayHelper::ludcmp(a, 3, indx, &d));
    EXPECT_TRUE(d == 1.0 || d == -1.0);
    double b[ZSavitskyGolayHelper::MatrixSize] = { 7, 6, 1 };
    ZSavitskyGolayHelper::lubksb(a, 3, indx, b);
    EXPECT_NEAR(b[0], 1, 1e-14);
    EXPECT_NEAR(b[1], 2, 1e-14);
    EXPECT_NEAR(b[2], 3, 1e-14);

    LvTest::TimersLogCapture capture;
    double singular[ZSavitskyGolayHelper::MatrixSize][ZSavitskyGolayHelper::MatrixSize]
        = { { 1, 2, 3 }, { 2, 4, 6 }, { 1, 0, 1 } };
    EXPECT_FALSE(ZSavitskyGolayHelper::ludcmp(singular, 3, indx, &d));
    EXPECT_FALSE(ZSavitskyGolayHelper::ludcmp(singular, 11, indx, &d)); // beyond the 10 x 10 storage
    EXPECT_EQ(capture.Messages(), QStringList(QStringLiteral("Singular matrix in routine LUDCMP")));
}

TEST(SavitskyGolayTest, WindowSuggestionsKeepTheirLengthAtTheEnds)
{
    ZSavitskyGolaySmoothHelper smoother;
    int left = -1;
    int right = -1;
    EXPECT_FALSE(smoother.GetNumLeftRightSuggestion(0, 100, left, right)); // no span yet
    EXPECT_FALSE(smoother.SetSmoothingSpan(4));
    ASSERT_TRUE(smoother.SetSmoothingSpan(9));

    struct Case
    {
        unsigned index;
        unsigned count;
        bool ok;
        int left;
        int right;
    };
    const Case cases[] = {
        { 0, 100, true, 0, 8 },
        { 3, 100, true, 3, 5 },
        { 4, 100, true, 4, 4 },
        { 50, 100, true, 4, 4 },
        { 96, 100, true, 5, 3 },
        { 99, 100, true, 8, 0 },
        { 0, 9, true, 0, 8 },
        { 8, 9, true, 8, 0 },
        { 0, 8, false, -1, -1 },
        { 100, 100, false, -1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
        left = right = -1;
        EXPECT_EQ(smoother.GetNumLeftRightSuggestion(c.index, c.count, left, right), c.ok);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }

    // An even span smooths over the next odd window.
    ASSERT_TRUE(smoother.SetSmoothingSpan(8));
    EXPECT_TRUE(smoother.GetNumLeftRightSuggestion(0, 9, left, right));
    EXPECT_EQ(right, 8);
}

TEST(SavitskyGolayTest, SmoothingKeepsQuarticsAndWeighsLikeTheTable)
{
    QVector<double> data;
    for (int index = 0; index < 40; ++index)
        data.append(SavitskyGolayTestNs::Quartic(index * 0.5));

    for (unsigned span : { 5u, 7u, 12u, 21u }) {
        SCOPED_TRACE(span);
        ZSavitskyGolaySmoothHelper smoother;
        ASSERT_TRUE(smoother.SetSmoothingSpan(span));
        for (int index = 0; index < data.size(); ++index) {
            int left = 0;
            int right = 0;
            ASSERT_TRUE(smoother.GetNumLeftRightSuggestion(index, data.size(), left, right));
            EXPECT_NEAR(smoother.GetSmoothedValue(index, left, right, data), data[index], 1e-9) << index;
        }
    }

    // On other data the standard set is the published 7-point convolution.
    const QVector<double> noisy = { 3, -1, 4, 1, -5, 9, 2, -6, 5, 3 };
    ZSavitskyGolaySmoothHelper smoother;
    ASSERT_TRUE(smoother.SetSmoothingSpan(7));
    const double table[] = { 5, -30, 75, 131, 75, -30, 5 };
    for (int index = 3; index <= 6; ++index) {
        double expected = 0;
        for (int k = -3; k <= 3; ++k)
            expected += table[k + 3] * noisy[index + k] / 231;
        EXPECT_NEAR(smoother.GetSmoothedValue(index, 3, 3, noisy), expected, 1e-12) << index;
    }
}

TEST(SavitskyGolayTest, SmoothedValuesOutsideTheDataAreZero)
{
    const QVector<double> data(20, 1.0);
    ZSavitskyGolaySmoothHelper unprepared;
    EXPECT_EQ(unprepared.GetSmoothedValue(10, 2, 2, data), 0.0);

    ZSavitskyGolaySmoothHelper smoother;
    ASSERT_TRUE(smoother.SetSmoothingSpan(9));
    EXPECT_NEAR(smoother.GetSmoothedValue(10, 4, 4, data), 1.0, 1e-12);
    EXPECT_EQ(smoother.GetSmoothedValue(10, 10, 10, data), 0.0); // left + right reach the size
    EXPECT_EQ(smoother.GetSmoothedValue(2, 4, 4, data), 0.0); // would read before the start
    EXPECT_EQ(smoother.GetSmoothedValue(17, 4, 4, data), 0.0); // would read past the end
    EXPECT_EQ(smoother.GetSmoothedValue(18, 7, 3, data), 0.0); // unequal, past the end
    EXPECT_EQ(smoother.GetSmoothedValue(5, -1, 4, data), 0.0);
    EXPECT_NEAR(smoother.GetSmoothedValue(19, 8, 0, data), 1.0, 1e-12);
}

TEST(SavitskyGolayTest, CoefficientArrayGrowsWithTheSpan)
{
    QVector<double> data;
    for (int index = 0; index < 60; ++index)
        data.append(SavitskyGolayTestNs::Quartic(index * 0.25));

    ZSavitskyGolaySmoothHelper smoother;
    // Without an array, or with one too small, the array is made whatever the flag says.
    smoother.SetCurrentSmoothingSpan(7, false);
    ASSERT_NE(smoother.GetStandardCoefficients(), nullptr);
    EXPECT_NEAR(smoother.GetSmoothedValue(30, 3, 3, data), data[30], 1e-9);
    smoother.SetCurrentSmoothingSpan(25, false);
    EXPECT_NEAR(smoother.GetSmoothedValue(30, 12, 12, data), data[30], 1e-9);
    EXPECT_NEAR(smoother.GetSmoothedValue(2, 2, 22, data), data[2], 1e-9);

    // The two sets sit in one array, the standard one in its second half.
    const double* volatileSet = smoother.GetVolatileCoefficients();
    const double* standardSet = smoother.GetStandardCoefficients();
    EXPECT_EQ(standardSet - volatileSet, (2 * 25 + 6) / 2);

    // A smaller span keeps the larger array.
    smoother.SetCurrentSmoothingSpan(5, true);
    EXPECT_EQ(smoother.GetVolatileCoefficients(), volatileSet);
    EXPECT_NEAR(smoother.GetSmoothedValue(30, 2, 2, data), data[30], 1e-9);
}
