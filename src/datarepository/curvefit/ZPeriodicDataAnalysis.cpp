#include "datarepository/curvefit/ZPeriodicDataAnalysis.h"

#include "base/numeric/FastFourierTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZPeriodicDataAnalysisNs {

constexpr double Pi = 3.14159265358979323846;
// Tolerance for comparing x values.
constexpr double XTolerance = 1e-9;

inline bool SameX(double a, double b)
{
    return std::fabs(a - b) <= XTolerance;
}

inline int Sign(double v)
{
    return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

} // namespace ZPeriodicDataAnalysisNs

double ZPeriodicDataAnalysis::EstimateFrequencyUsingFFTMethod(const double* y, unsigned int n, double dt)
{
    if (!y || n == 0 || dt == 0.0)
        return 0.0;
    unsigned long m = 1;
    while (m * 2 <= n && m * 2 <= 4096)
        m *= 2;
    if (m < 4)
        return 0.0;
    // One-based copy: the transform works in place.
    std::vector<double> buffer(m + 1);
    for (unsigned long i = 0; i < m; ++i)
        buffer[i + 1] = y[i];
    if (!FastFourierTransform::ComputeSpectrum(buffer.data(), m))
        return 0.0;
    // Entry 0 holds the index of the largest non-constant amplitude (1: none);
    // entry i holds bin i - 1.
    const double bin = buffer[0] - 1.0;
    if (!(bin > 0.0))
        return 0.0;
    return 2.0 * ZPeriodicDataAnalysisNs::Pi * bin / (static_cast<double>(m) * dt);
}

void ZPeriodicDataAnalysis::AnalyzePeriodicData(const double* x, const double* y, unsigned int n, double xmin,
    double xmax, double ymid, double* phase, double* frequency)
{
    using ZPeriodicDataAnalysisNs::Pi;
    using ZPeriodicDataAnalysisNs::SameX;
    using ZPeriodicDataAnalysisNs::Sign;

    double omega = frequency ? *frequency : 0.0;
    if (n < 7 || !x || !y) {
        if (phase)
            *phase = 0.0;
        if (frequency)
            *frequency = omega;
        return;
    }
    const int count = static_cast<int>(n);

    int iMin = 0, iMax = 0;
    for (int i = 1; i < count; ++i) {
        if (SameX(x[i], xmin))
            iMin = i;
        if (SameX(x[i], xmax))
            iMax = i;
    }
    if (iMin == iMax)
        return;

    // Scan from the extreme of x that comes first towards the other one.
    const int direction = iMin < iMax ? 1 : -1;
    const int firstIndex = iMin < iMax ? iMin : iMax;
    const int otherIndex = iMin < iMax ? iMax : iMin;
    const double firstX = x[firstIndex];
    const double otherX = x[otherIndex];
    int s = firstIndex;
    while (s + 1 < count && SameX(x[s + 1], firstX))
        ++s;
    int e = otherIndex;
    while (e - 1 > s && SameX(x[e - 1], otherX))
        --e;
    if (s == e)
        return;

    const int cubeRoot = static_cast<int>(std::floor(std::cbrt(static_cast<double>(n))));
    const int w = cubeRoot < 3 ? 2 : cubeRoot - 1;
    const int k = std::max(2, w / 2);
    const double y0 = y[s];

    // Trend: a window of the last w + 1 signs.
    std::vector<int> window(static_cast<size_t>(w + 1), 0);
    size_t windowPos = 0;
    int net = 0;
    int trend = 0;
    bool reversal = false;

    // Return to the starting level.
    int returnBest = -1;
    double returnBestDist = 0.0;
    int returnPrevSign = 0;
    bool returnSignChanged = false;
    int returnPassed = 0;
    int returnsSeen = 0;
    bool discardedThenChanged = false;
    bool returnFound = false;
    double u = 0.0;

    // Extreme.
    int extremeBest = -1;
    double extremeBestDist = -1.0;
    int extremePassed = 0;
    bool extremeConfirmed = false;

    // Mid-line crossing.
    int crossBest = -1;
    double crossBestDist = std::fabs(y0 - ymid);
    int crossPrevSign = Sign(y0 - ymid);
    bool crossSignChanged = false;
    int crossPassed = 0;
    bool crossConfirmed = false;

    auto interpolateAt = [&](int b) {
        const int a = b - 1 >= 0 ? b - 1 : b;
        const double dy = y[b] - y[a];
        return dy != 0.0 ? x[a] + (y0 - y[a]) * (x[b] - x[a]) / dy : x[b];
    };

    double lastX = x[s + w - 1 < count ? s + w - 1 : count - 1];
    for (int i = s; i + w <= e; ++i) {
        const int j = i + w;
        if (SameX(x[j], lastX) || (x[j] - lastX) * direction < 0.0)
            continue;
        lastX = x[j];

        // Trend.
        const int sign = Sign(y[j] - y[i]);
        net += sign - window[windowPos];
        window[windowPos] = sign;
        windowPos = (windowPos + 1) % window.size();
        if (!reversal) {
            if (std::abs(net) > k) {
                if (trend == 0)
                    trend = Sign(net);
                else if (Sign(net) == -trend)
                    reversal = true;
            }
            if (trend == 0 && i == count - w - 1)
                trend = Sign(net);
        }

        // Return to the starting level.
        const double returnDist = std::fabs(y[j] - y0);
        if (returnBest < 0 || returnDist <= returnBestDist) {
            returnBest = j;
            returnBestDist = returnDist;
        }
        const int returnSign = Sign(y[j] - y0);
        if (returnSign != 0) {
            if (trend != 0 && returnPrevSign != 0 && returnSign != returnPrevSign) {
                if (returnsSeen == 1)
                    discardedThenChanged = true;
                returnSignChanged = true;
                returnPassed = 0;
            }
            returnPrevSign = returnSign;
        }
        if (returnSignChanged && returnPassed++ >= k) {
            if (returnsSeen == 0) {
                // The first return (half a period) is discarded.
                returnsSeen = 1;
                returnBest = -1;
                returnSignChanged = false;
            } else if (extremeConfirmed || crossConfirmed) {
                u = interpolateAt(returnBest);
                returnFound = true;
            }
        }

        // Extreme: the largest distance from the mid-line.
        if (!extremeConfirmed && !crossConfirmed) {
            const double d = std::fabs(y[j] - ymid);
            if (d >= extremeBestDist) {
                extremeBest = j;
                extremeBestDist = d;
                extremePassed = 0;
            } else if (reversal && ++extremePassed >= k) {
                extremeConfirmed = true;
            }
        }

        // Mid-line crossing: the smallest distance from the mid-line.
        if (!extremeConfirmed && !crossConfirmed) {
            const double d = std::fabs(y[j] - ymid);
            const int crossSign = Sign(y[j] - ymid);
            if (crossSign != 0) {
                if (trend != 0 && crossPrevSign != 0 && crossSign != crossPrevSign)
                    crossSignChanged = true;
                crossPrevSign = crossSign;
            }
            if (d <= crossBestDist) {
                crossBest = j;
                crossBestDist = d;
                crossPassed = 0;
            } else if (crossBest >= 0 && crossSignChanged && ++crossPassed >= k) {
                crossConfirmed = true;
            }
        }

        if (returnFound)
            break;
    }
    if (!returnFound && discardedThenChanged && returnBest >= 0) {
        u = interpolateAt(returnBest);
        returnFound = true;
    }

    if (omega == 0.0) {
        if (returnFound && std::fabs(u - x[s]) > 0.0)
            omega = 2.0 * Pi / std::fabs(u - x[s]);
        else
            omega = EstimateFrequencyUsingFFTMethod(y, n, std::fabs(x[n - 1] - x[s]) / n);
    }

    double phi = 0.0;
    if (omega > 0.0) {
        const bool rising = trend >= 0;
        if (extremeConfirmed) {
            const double dx = x[extremeBest] - x[s];
            phi = (rising ? Pi / 2.0 : 3.0 * Pi / 2.0) - omega * dx;
        } else if (crossConfirmed) {
            const double dx = x[crossBest] - x[s];
            phi = (rising ? 2.0 * Pi : Pi) - omega * dx;
        }
    }
    if (phase)
        *phase = phi;
    if (frequency)
        *frequency = omega;
}
