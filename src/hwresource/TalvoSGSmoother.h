#pragma once

#include <QVector>

#include <memory>

// Smooths one value out of a short window of raw samples with a
// Savitzky-Golay filter of polynomial order 4. The measurement macros' smoothing
// step owns one: it sets the span to the number of samples it holds and asks
// for the smoothed value of its window. A centred table is computed when the
// span is set, an off-centre one on each call that needs it. Even spans widen
// the window to the next odd size and weigh its outermost points down. Used
// on one thread only: Smooth writes the off-centre table.
class TalvoSGSmoother
{
public:
    TalvoSGSmoother();
    ~TalvoSGSmoother();

    TalvoSGSmoother(const TalvoSGSmoother&) = delete;
    TalvoSGSmoother& operator=(const TalvoSGSmoother&) = delete;

    // Sets the span and recomputes the centred table; pass realloc true
    // whenever the span may have grown. Always true.
    bool SetCurrentSmoothingSpan(int span, bool realloc);
    void SetCoefficientsForSavGolAlgorithm(bool realloc, int span);
    // Makes room for a span; the tables only grow.
    void ReallocCoefficientArrays(int span);
    // Fills one 1-based table for a window of span points, nl left and nr
    // right of the centre.
    void Savgol(double* table, int span, int nl, int nr) const;
    // The smoothed value at values[nl]; 0.0 when the window does not hold
    // nl + nr + 1 values. A centred call must pass nl = nr = span / 2.
    double Smooth(int nl, int nr, const QVector<double>& values) const;

    int GetCurrentSpan() const { return mCurrentSpan; }
    int GetRequestedSpan() const { return mRequestedSpan; }
    int GetCoefficientCapacity() const { return mCoefficientCapacity; }
    // Weight of the centred window for position k of c[1 ... np].
    const double* GetCenterCoefficients() const { return mCenterCoefficients; }

private:
    int mCurrentSpan = 5;
    int mRequestedSpan = 5;
    int mWindowPoints = 5;
    int mHalfWindow = 2;
    int mCoefficientCapacity = 0;
    const int mPolynomialOrder = 4;
    double* mCenterCoefficients = nullptr;
    double* mEdgeCoefficients = nullptr;
    std::unique_ptr<double[]> mAllocation; // both tables
};
