#include "hwresource/TalvoSGSmoother.h"

#include <QVector>

#include <gtest/gtest.h>

namespace TalvoSGSmootherTestNs {

// The centred weights for the offsets -h .. +h.
QVector<double> CentreWeights(const TalvoSGSmoother& smoother, int span)
{
    const double* c = smoother.GetCenterCoefficients();
    const int np = span | 1;
    const int h = span / 2;
    QVector<double> weights;
    for (int k = h; k >= 1; --k)
        weights.append(c[1 + k]);
    weights.append(c[1]);
    for (int k = 1; k <= h; ++k)
        weights.append(c[np + 1 - k]);
    return weights;
}

void ExpectWeights(const QVector<double>& actual, const QVector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "offset index " << i;
}

TEST(TalvoSGSmootherTest, CentredWeightsOfOddAndEvenSpans)
{
    TalvoSGSmoother smoother;
    EXPECT_EQ(smoother.GetCurrentSpan(), 5);
    ExpectWeights(CentreWeights(smoother, 5), { 0, 0, 1, 0, 0 });
    smoother.SetCurrentSmoothingSpan(4, true);
    ExpectWeights(CentreWeights(smoother, 4), { 0, 0, 1, 0, 0 });
    smoother.SetCurrentSmoothingSpan(7, true);
    ExpectWeights(CentreWeights(smoother, 7),
        { 5 / 231.0, -30 / 231.0, 75 / 231.0, 131 / 231.0, 75 / 231.0, -30 / 231.0, 5 / 231.0 });
    smoother.SetCurrentSmoothingSpan(6, true);
    const QVector<double> even = CentreWeights(smoother, 6);
    ExpectWeights(
        even, { 5 / 462.0, -15 / 113.0, 75 / 226.0, 131 / 226.0, 75 / 226.0, -15 / 113.0, 5 / 462.0 });
    double sum = 0;
    for (double w : even)
        sum += w;
    EXPECT_NEAR(sum, 0.99952, 1e-4);
}

TEST(TalvoSGSmootherTest, SmoothingCentredAndAtTheEdges)
{
    TalvoSGSmoother smoother;
    smoother.SetCurrentSmoothingSpan(7, true);
    EXPECT_NEAR(smoother.Smooth(3, 3, QVector<double>(7, 2.5)), 2.5, 1e-12);
    // A straight line is kept exactly, also off centre.
    QVector<double> line;
    for (int i = 0; i < 7; ++i)
        line.append(3.0 * i - 1.0);
    EXPECT_NEAR(smoother.Smooth(3, 3, line), 8.0, 1e-9);
    EXPECT_NEAR(smoother.Smooth(1, 5, line), 2.0, 1e-9);
    EXPECT_NEAR(smoother.Smooth(6, 0, line), 17.0, 1e-9);
    // A window of the wrong size gives 0.
    EXPECT_EQ(smoother.Smooth(2, 2, QVector<double>(4, 1.0)), 0.0);
}

TEST(TalvoSGSmootherTest, TheTablesOnlyGrow)
{
    TalvoSGSmoother smoother;
    EXPECT_EQ(smoother.GetCoefficientCapacity(), 14);
    smoother.SetCurrentSmoothingSpan(9, true);
    EXPECT_EQ(smoother.GetCoefficientCapacity(), 22);
    smoother.SetCurrentSmoothingSpan(5, true);
    EXPECT_EQ(smoother.GetCoefficientCapacity(), 22);
    EXPECT_EQ(smoother.GetRequestedSpan(), 5);
}

} // namespace TalvoSGSmootherTestNs
