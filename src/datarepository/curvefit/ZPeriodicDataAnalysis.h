#pragma once

// Frequency and phase estimates for sine-like data, used by the curve-fit
// engine's initial guesses. Stateless; they read only the arrays handed in.
class ZPeriodicDataAnalysis
{
public:
    // The angular frequency (radians per unit of x) of the strongest
    // non-constant component of n samples dt apart, from the amplitude
    // spectrum of the first power-of-two count (at most 4096) of them; 0 when
    // none can be found.
    static double EstimateFrequencyUsingFFTMethod(const double* y, unsigned int n, double dt);

    // Scans x/y (n points; xmin, xmax the x range, ymid the middle of the y
    // range) for a phase and, when *frequency is 0 (or frequency null), an
    // angular frequency. Writes each result whose pointer is not null; writes
    // nothing when x has no extent.
    static void AnalyzePeriodicData(const double* x, const double* y, unsigned int n, double xmin,
        double xmax, double ymid, double* phase, double* frequency);
};
