#pragma once

#include <QVector>

#include <cstddef>
#include <memory>

// Savitzky-Golay smoothing (a fourth-order polynomial fitted by least squares
// over a window) of spectra and calculator data. Keeps its coefficients
// between calls: the standard, symmetric set for the span, and a volatile
// set recomputed for each window that is cut short at an end of the data.
//
// One coefficient array holds both sets: the volatile one from its start and
// the standard one from half its capacity on, each in the wrap-around order
// of ZSavitskyGolayHelper::savgol (used from index 1).
class ZSavitskyGolaySmoothHelper
{
public:
    ZSavitskyGolaySmoothHelper() = default;
    ZSavitskyGolaySmoothHelper(const ZSavitskyGolaySmoothHelper&) = delete;
    ZSavitskyGolaySmoothHelper& operator=(const ZSavitskyGolaySmoothHelper&) = delete;

    // False for spans of 4 or less (too few points for the fit). Otherwise
    // prepares the coefficients for the span when it changed.
    bool SetSmoothingSpan(unsigned int span);
    // Makes span the current one and computes the standard set for it. The
    // array is replaced by a larger one when realloc is set, and also
    // whenever the array is missing or too small for the span.
    void SetCurrentSmoothingSpan(unsigned int span, bool realloc);

    const double* GetVolatileCoefficients() const;
    const double* GetStandardCoefficients() const;

    // Makes room for the sets of span (2 span + 6 doubles); keeps a large
    // enough array. The caller recomputes the contents.
    void ReallocCoefficientArrays(unsigned int span);

    // The points to the left and right of index that a window of full length
    // uses within count points: half the window each side, shifted at the
    // ends of the data. False when count is below the window length or index
    // is not below count.
    bool GetNumLeftRightSuggestion(unsigned int index, unsigned int count, int& left, int& right) const;

    // The smoothed value at index from the left and right neighbours given.
    // Equal sides use the standard set (half the window each side); unequal
    // ones first recompute the volatile set. 0 when left + right reaches the
    // data size, when the window does not lie within the data, or when no
    // coefficients have been prepared.
    double GetSmoothedValue(int index, int left, int right, const QVector<double>& data);

private:
    double* StandardSet() const;

    unsigned int mRequestedSpan = 0;
    unsigned int mCurrentSpan = 0;
    unsigned int mWindowLength = 0; // current span with bit 0 set
    unsigned int mHalfWindow = 0; // current span shifted right by 1
    std::size_t mCapacity = 0; // in doubles
    std::unique_ptr<double[]> mCoefficients;
};
