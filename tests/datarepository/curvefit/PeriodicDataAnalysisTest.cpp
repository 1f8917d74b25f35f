#include "datarepository/curvefit/ZPeriodicDataAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PeriodicDataAnalysisTestNs {

constexpr double Pi = 3.14159265358979323846;

TEST(PeriodicDataAnalysisTest, FftEstimateFindsTheStrongestBin)
{
    const double dt = 0.05;
    std::vector<double> y;
    for (int k = 0; k < 64; ++k)
        y.push_back(3.0 + std::sin(2 * Pi * 8 * k / 64.0));
    EXPECT_NEAR(ZPeriodicDataAnalysis::EstimateFrequencyUsingFFTMethod(y.data(), 64, dt),
        2 * Pi * 8 / (64 * dt), 1e-12);
    EXPECT_EQ(ZPeriodicDataAnalysis::EstimateFrequencyUsingFFTMethod(y.data(), 3, dt), 0.0);
    EXPECT_EQ(ZPeriodicDataAnalysis::EstimateFrequencyUsingFFTMethod(y.data(), 64, 0.0), 0.0);
    EXPECT_EQ(ZPeriodicDataAnalysis::EstimateFrequencyUsingFFTMethod(nullptr, 64, dt), 0.0);
    const std::vector<double> flat(64, 2.0);
    EXPECT_EQ(ZPeriodicDataAnalysis::EstimateFrequencyUsingFFTMethod(flat.data(), 64, dt), 0.0);
}

TEST(PeriodicDataAnalysisTest, FftEstimateUsesAtMost4096SamplesAndKeepsTheInput)
{
    // 40 cycles in the first 4096 samples; the tail is a different signal.
    std::vector<double> y;
    for (int k = 0; k < 5000; ++k)
        y.push_back(k < 4096 ? std::sin(2 * Pi * 40 * k / 4096.0) : 100.0 * std::sin(2 * Pi * k / 8.0));
    const std::vector<double> copy = y;
    EXPECT_NEAR(ZPeriodicDataAnalysis::EstimateFrequencyUsingFFTMethod(y.data(), 5000, 1.0),
        2 * Pi * 40 / 4096.0, 1e-12);
    EXPECT_EQ(y, copy);
}

TEST(PeriodicDataAnalysisTest, FewPointsGivePhaseZeroAndKeepTheFrequency)
{
    const double x[] = { 0, 1, 2, 3, 4, 5 };
    const double y[] = { 0, 1, 0, -1, 0, 1 };
    double phase = 7.0, frequency = 1.25;
    ZPeriodicDataAnalysis::AnalyzePeriodicData(x, y, 6, 0, 5, 0, &phase, &frequency);
    EXPECT_EQ(phase, 0.0);
    EXPECT_EQ(frequency, 1.25);
}

TEST(PeriodicDataAnalysisTest, DataWithoutXExtentWriteNothing)
{
    const std::vector<double> x(10, 2.0);
    const std::vector<double> y { 0, 1, 0, -1, 0, 1, 0, -1, 0, 1 };
    double phase = 7.0, frequency = 0.0;
    ZPeriodicDataAnalysis::AnalyzePeriodicData(x.data(), y.data(), 10, 2.0, 2.0, 0.0, &phase, &frequency);
    EXPECT_EQ(phase, 7.0);
    EXPECT_EQ(frequency, 0.0);
}

// Sampled sines with known frequency and phase, x rising or falling: the scan
// finds the frequency from a full period and a phase that, with it, lies close
// to the true one (enough for the fit to start from).
TEST(PeriodicDataAnalysisTest, FindsFrequencyAndPhaseOfSampledSines)
{
    struct Case
    {
        double omega;
        double phi;
        bool falling;
    };
    const Case cases[]
        = { { 2.0, 0.0, false }, { 2.0, 1.0, false }, { 3.0, 4.0, false }, { 1.5, 0.5, true } };
    for (const Case& c : cases) {
        const int n = 400;
        std::vector<double> x, y;
        for (int k = 0; k < n; ++k) {
            const double xx = c.falling ? 10.0 - 0.025 * k : 0.025 * k;
            x.push_back(xx);
            y.push_back(std::sin(c.omega * xx + c.phi));
        }
        double phase = 0.0, frequency = 0.0;
        const double xmin = std::min(x.front(), x.back());
        const double xmax = std::max(x.front(), x.back());
        ZPeriodicDataAnalysis::AnalyzePeriodicData(
            x.data(), y.data(), n, xmin, xmax, 0.0, &phase, &frequency);
        EXPECT_NEAR(frequency, c.omega, 0.05 * c.omega) << c.omega << " " << c.phi;
        if (c.falling)
            continue;
        // The phase at the scan start, compared on the circle.
        const double diff = std::remainder(phase - c.phi, 2 * Pi);
        EXPECT_LT(std::fabs(diff), 0.3) << c.omega << " " << c.phi << " got " << phase;
    }
}

} // namespace PeriodicDataAnalysisTestNs
