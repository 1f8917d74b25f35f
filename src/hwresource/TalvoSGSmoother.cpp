#include "hwresource/TalvoSGSmoother.h"

#include "base/log/ZAssert.h"
#include "base/numeric/ZSavitskyGolayHelper.h"

#include <cmath>

TalvoSGSmoother::TalvoSGSmoother()
{
    ReallocCoefficientArrays(mCurrentSpan);
    Savgol(mCenterCoefficients, mCurrentSpan, mCurrentSpan / 2, mCurrentSpan / 2);
}

TalvoSGSmoother::~TalvoSGSmoother() = default;

bool TalvoSGSmoother::SetCurrentSmoothingSpan(int span, bool realloc)
{
    mCurrentSpan = span;
    mRequestedSpan = span;
    mWindowPoints = span | 1;
    mHalfWindow = span / 2;
    SetCoefficientsForSavGolAlgorithm(realloc, span);
    return true;
}

void TalvoSGSmoother::SetCoefficientsForSavGolAlgorithm(bool realloc, int span)
{
    if (realloc)
        ReallocCoefficientArrays(span);
    Savgol(mCenterCoefficients, span, span / 2, span / 2);
}

void TalvoSGSmoother::ReallocCoefficientArrays(int span)
{
    const int odd = span | 1;
    const int need = 2 * odd + 4;
    if (need <= mCoefficientCapacity)
        return;
    // Old coefficients are not kept: the tables are computed afresh before use.
    std::unique_ptr<double[]> allocation(new double[static_cast<size_t>(need)]());
    mEdgeCoefficients = allocation.get();
    mCenterCoefficients = allocation.get() + odd + 2;
    mCoefficientCapacity = need;
    mAllocation = std::move(allocation);
}

void TalvoSGSmoother::Savgol(double* table, int span, int nl, int nr) const
{
    if ((span & 1) != 0) {
        ZSavitskyGolayHelper::savgol(table, span, nl, nr, 0, mPolynomialOrder);
        return;
    }
    // An even span: the window of span + 1 points, reshaped to weigh like one of span points.
    ZSavitskyGolayHelper::savgol(table, span + 1, nl, nr, 0, mPolynomialOrder);
    if (nl == 0) {
        const double e = table[2];
        table[2] = 0.0;
        const double factor = 1.0 / (1.0 - e);
        table[1] *= factor;
        for (int i = 3; i <= span + 1; ++i)
            table[i] *= factor;
    } else if (nr == 0) {
        const double e = table[span + 1];
        table[span + 1] = 0.0;
        const double factor = 1.0 / (1.0 - e);
        for (int i = 1; i <= span; ++i)
            table[i] *= factor;
    } else {
        const double a = 1.0 - static_cast<double>(nl) / span;
        const double b = 1.0 - static_cast<double>(nr) / span;
        const double left = table[nl + 1];
        const double right = table[nl + 2];
        table[nl + 1] = a * left;
        table[nl + 2] = b * right;
        const double e = (1.0 - a) * std::fabs(left) + (1.0 - b) * std::fabs(right);
        const double factor = 1.0 / (1.0 - e);
        for (int i = 1; i <= nl; ++i)
            table[i] *= factor;
        for (int i = nl + 3; i <= span + 1; ++i)
            table[i] *= factor;
    }
}

double TalvoSGSmoother::Smooth(int nl, int nr, const QVector<double>& values) const
{
    if (nl + nr + 1 != values.size())
        return 0.0;
    const int np = mWindowPoints;
    // The tables hold windows of at most np points.
    if (!Z_EXPECTS(nl >= 0 && nr >= 0 && nl + nr < np && (nl != nr || nl == mHalfWindow)))
        return 0.0;
    if (nl == nr) {
        const double* c = mCenterCoefficients;
        const int h = mHalfWindow;
        double sum = values[h] * c[1];
        for (int k = 1; k <= h; ++k)
            sum += values[h - k] * c[1 + k] + values[h + k] * c[np + 1 - k];
        return sum;
    }
    Savgol(mEdgeCoefficients, mCurrentSpan, nl, nr);
    const double* c = mEdgeCoefficients;
    double sum = values[nl] * c[1];
    for (int k = 1; k <= nl; ++k)
        sum += values[nl - k] * c[1 + k];
    for (int k = 1; k <= nr; ++k)
        sum += values[nl + k] * c[np + 1 - k];
    return sum;
}
