#pragma once

#include "base/types/ZPointEx.h"

#include <QString>

#include <vector>

// The algorithms of the running derivative. The numbers are stored in
// settings and compared by value.
struct ZDerivativeAlgorithm
{
    enum Enum : int {
        Legacy = 0, // secant through the window's end points
        Averaging = 1, // difference of the means of the later and earlier halves
        SavitskyGolay = 2, // least-squares convolution, odd spans 5 ... 13
        Duvazud = 3, // weighted mean of centred secants, odd spans 3 ... 13
        CalculatorLegacy = 4, // least-squares slope about the window's centre
    };
};

// The derivative order. The calculator always computes first derivatives of
// what it is fed; the second order only makes Finalize need more points.
struct ZDerivativeOrder
{
    enum Enum : int {
        First = 1,
        Second = 2,
    };
};

// The span limited to the algorithm's range and, for algorithms that need an
// odd span, made odd within that range. A changed span is logged.
int ForceSpanRange(ZDerivativeAlgorithm::Enum algorithm, int span);

// Running derivative of sampled (x, y) points: points are fed one at a time
// and a derivative point comes out once the window of span points is full
// (or earlier, with prefill). Used by one thread at a time; calculators share
// nothing.
class ZDerivativeCalculator
{
public:
    // First-derivative convolution coefficients of a cubic (or quartic) least
    // squares fit over 5 ... 13 equally spaced points, oldest point first.
    static const double SavitskyGolay1st5[5];
    static const double SavitskyGolay1st7[7];
    static const double SavitskyGolay1st9[9];
    static const double SavitskyGolay1st11[11];
    static const double SavitskyGolay1st13[13];

    // Averaging over 3 points, no prefill, no forced alignment; Reset has not
    // run yet.
    ZDerivativeCalculator() = default;

    // Store a changed value and Reset.
    void SetDerivativeAlgorithm(ZDerivativeAlgorithm::Enum algorithm);
    void SetDerivativeOrder(ZDerivativeOrder::Enum order);
    // Spans below 2 are ignored; a new span also sets the alignment index.
    // Resets in every case.
    void SetDerivativeSpan(int span);
    // Forced alignment puts the results at the x of the window's middle point
    // (odd spans only).
    void SetForceAlignment(bool force);
    void SetEnablePrefill(bool prefill);

    // Empties the history and forces the span into the algorithm's range.
    void Reset();

    // The algorithm's name, for the log; "unknown" for other numbers.
    static QString GetDerivativeString(ZDerivativeAlgorithm::Enum algorithm);

    // Adds a point; true when a derivative point was written to out. An
    // alignment index beyond a short (prefill) window gives the window's
    // middle x instead.
    bool CalculateDerivative(const ZPointEx<double>& in, ZPointEx<double>& out);
    // At the end of the data, one more point from a window one or two points
    // shorter; call until it returns false.
    bool Finalize(ZPointEx<double>& out);

private:
    // The Savitzky-Golay table for a window of that many points; null for
    // sizes without one.
    static const double* SavitskyGolayTable(int points);

    bool mPrefill = false;
    bool mForceAlignment = false;
    ZDerivativeAlgorithm::Enum mAlgorithm = ZDerivativeAlgorithm::Averaging;
    ZDerivativeOrder::Enum mOrder = static_cast<ZDerivativeOrder::Enum>(0);
    int mSpan = 3;
    int mAlignmentIndex = 0; // window index whose x the results carry; 0 for the middle
    std::vector<ZPointEx<double>> mHistory; // oldest first, at most span points
};
