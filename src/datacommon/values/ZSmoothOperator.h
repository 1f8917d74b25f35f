#pragma once

#include <QVector>

#include <memory>

class ZDataValue;

// Smooths one value of a data set from a window of its neighbours, by a
// Savitzky-Golay least-squares polynomial (the default) or by equal weights.
//
// It keeps a requested span and the span actually in use, which shrinks to
// the largest odd number of values that short data hold and grows back once
// enough data exist. It tells its caller how many neighbours to take on each
// side of an index, pushing the window inward at both ends of the data, and
// computes the smoothed value from a window the caller holds: the operator
// keeps no data values. Owned by one smoothing transform or adapter, which
// serialises its use; nothing inside is locked.
//
// Calling order per index of data with `size` values: NotifyDataSize(size)
// (discard the window values held when it answers true), then
// GetNumLeftRightSuggestion; when that answers false leave the value as it
// is, else gather the values index - left ... index + right and call Smooth.
class ZSmoothOperator
{
public:
    enum SmoothingType {
        kSmoothSimpleAverage = 0, // equal weights
        kSmoothSavitzkyGolay = 1 // polynomial least-squares fit, value at the centre
    };

    static constexpr unsigned int kDefaultSpan = 5;
    static constexpr int kDefaultPolynomialOrder = 4;
    static constexpr int kMaxPolynomialOrder = 8;
    // Coefficient positions are int indexes; wider spans are refused.
    static constexpr unsigned int kMaxSpan = 0x0FFFFFFFu;

    // Span 5, Savitzky-Golay, order 4, coefficients computed.
    ZSmoothOperator();
    ~ZSmoothOperator();
    ZSmoothOperator(const ZSmoothOperator&) = delete;
    ZSmoothOperator& operator=(const ZSmoothOperator&) = delete;

    // False and no change for n < 2 (or above kMaxSpan, or when the
    // coefficients cannot be allocated). Otherwise makes n the requested and
    // used span and type the algorithm, recomputing the coefficients when
    // anything changed.
    bool SetSmoothingSpanAlgorithm(unsigned int n, SmoothingType type);
    // The same for the span alone.
    bool SetSmoothingSpan(unsigned int n);
    // Always true; recomputes the coefficients of the span in use when the
    // type changes.
    bool SetSmoothingAlgorithm(SmoothingType type);
    // True for orders 0 ... 8, which are kept (and the Savitzky-Golay
    // coefficients recomputed); any other order is refused and changes nothing.
    bool SetSmoothingPolynomialOrder(int order);

    // Makes n the span in use and computes its coefficients; false when it
    // already was (or for 0). Room is made whenever the span needs it, so
    // grow only says that the caller expects the span to be a new largest.
    bool SetCurrentSmoothingSpan(unsigned int n, bool grow);
    bool SetCoefficientsForSimpleAverage(bool grow, unsigned int n);
    bool SetCoefficientsForSavGolAlgorithm(bool grow, unsigned int n);
    // Makes room for the coefficients of a span n; the block only grows.
    // False when it cannot be allocated (the old block stays).
    bool ReallocCoefficientArrays(unsigned int n);

    // Savitzky-Golay weights of a fit over nl points to the left and nr to
    // the right into c[1 ... n], in wrap-around order (c[1] the centre,
    // c[1 + j] the point j to the left, c[n + 1 - j] the point j to the
    // right). The fit uses the operator's polynomial order, lowered to one
    // less than the number of points when fewer points would leave it
    // undetermined. A window the routine cannot fit gets weight 1 on its
    // centre, so the value passes through unsmoothed; false then.
    bool Savgol(double* c, int n, int nl, int nr) const;

    // Fits the span in use to data of size values: the largest odd span that
    // fits short data (Savitzky-Golay, 3 values or more; equal weights take
    // the size itself), the requested span again once the data hold it.
    // True when the span in use changed.
    bool NotifyDataSize(unsigned int size);

    // The window around index within size values: left + right is the span
    // in use less one (its odd form for Savitzky-Golay), half each side in
    // the middle, pushed inward at the ends. False, with left and right
    // untouched, when size is below the span in use.
    bool GetNumLeftRightSuggestion(int index, int size, int& left, int& right) const;

    // The smoothed value from exactly left + 1 + right window values; the
    // real value 0.0 for a window of another length or one wider than the
    // span in use. Index does not enter the computation. An empty or
    // imaginary value in the window gives an empty result; NaN propagates.
    // The result keeps only those attribute bits the centre value carries.
    ZDataValue Smooth(int index, int left, int right, const QVector<ZDataValue>& values) const;
    // The same over count values in memory (a window of a whole column).
    ZDataValue Smooth(int index, int left, int right, const ZDataValue* values, int count) const;
    // Values first ... first + count - 1 of a column of size values, each
    // smoothed as Smooth does over the window GetNumLeftRightSuggestion
    // gives (passed unchanged while size is below the span in use), into
    // out. Call NotifyDataSize(size) first.
    void SmoothColumn(const ZDataValue* column, int size, int first, int count, ZDataValue* out) const;
    // Full windows one after another: out[i] = Smooth(index, h, h, values +
    // i, 2h + 1) for i = 0 ... count - 1, h the half span in use, where
    // values holds count + 2h values. Only for windows away from both ends
    // of the data (the index does not enter the computation).
    void SmoothWindows(const ZDataValue* values, int count, ZDataValue* out) const;

    unsigned int GetSmoothingSpan() const { return mSmoothingSpan; }
    unsigned int GetCurrentSmoothingSpan() const { return mCurrentSmoothingSpan; }
    unsigned int GetHalfSpan() const { return mHalfSpan; }
    SmoothingType GetSmoothingType() const { return mSmoothingType; }
    int GetPolynomialOrder() const { return mPolynomialOrder; }

private:
    // Windows up to this width keep their weights on the stack.
    static constexpr int kMaxWindowsOnStack = 64;

    // Weights of the span in use. An even Savitzky-Golay span is fitted over
    // the odd window of one more point that GetNumLeftRightSuggestion gives.
    void ComputeWindowCoefficients(unsigned int n);

    unsigned int mSmoothingSpan = kDefaultSpan;
    unsigned int mCurrentSmoothingSpan = kDefaultSpan;
    unsigned int mCurrentOddSpan = kDefaultSpan;
    unsigned int mHalfSpan = kDefaultSpan >> 1;
    unsigned int mCoefficientCapacity = 0; // doubles in the block
    SmoothingType mSmoothingType = kSmoothSavitzkyGolay;
    int mPolynomialOrder = kDefaultPolynomialOrder;
    // Window weights, inside the block behind the work area that the
    // weights of end windows are computed into: Smooth allocates nothing.
    double* mCoefficients = nullptr;
    std::unique_ptr<double[]> mCoefficientBlock;
};
