#include "base/numeric/ZSavitskyGolaySmoothHelper.h"

#include "base/numeric/ZSavitskyGolayHelper.h"

namespace ZSavitskyGolaySmoothHelperNs {

// A fourth-order polynomial is fitted over each window.
constexpr int kPolynomialOrder = 4;

std::size_t NeededCapacity(unsigned int span)
{
    return 2 * static_cast<std::size_t>(span) + 6;
}

} // namespace ZSavitskyGolaySmoothHelperNs

bool ZSavitskyGolaySmoothHelper::SetSmoothingSpan(unsigned int span)
{
    if (span <= 4)
        return false;
    if (span != mRequestedSpan || !mCoefficients) {
        mRequestedSpan = span;
        SetCurrentSmoothingSpan(span, true);
    }
    return true;
}

void ZSavitskyGolaySmoothHelper::SetCurrentSmoothingSpan(unsigned int span, bool realloc)
{
    if (span == mCurrentSpan && mCoefficients)
        return;
    // Without room for the span the sets would be written past the array.
    if (realloc || !mCoefficients || mCapacity < ZSavitskyGolaySmoothHelperNs::NeededCapacity(span))
        ReallocCoefficientArrays(span);
    mCurrentSpan = span;
    mWindowLength = span | 1u;
    mHalfWindow = span >> 1;
    ZSavitskyGolayHelper::savgol(StandardSet(), static_cast<int>(mWindowLength),
        static_cast<int>(mHalfWindow), static_cast<int>(mHalfWindow), 0,
        ZSavitskyGolaySmoothHelperNs::kPolynomialOrder);
}

const double* ZSavitskyGolaySmoothHelper::GetVolatileCoefficients() const
{
    return mCoefficients.get();
}

const double* ZSavitskyGolaySmoothHelper::GetStandardCoefficients() const
{
    return StandardSet();
}

double* ZSavitskyGolaySmoothHelper::StandardSet() const
{
    return mCoefficients ? mCoefficients.get() + mCapacity / 2 : nullptr;
}

void ZSavitskyGolaySmoothHelper::ReallocCoefficientArrays(unsigned int span)
{
    const std::size_t needed = ZSavitskyGolaySmoothHelperNs::NeededCapacity(span);
    if (mCoefficients && mCapacity >= needed)
        return;
    mCoefficients.reset(new double[needed]());
    mCapacity = needed;
}

bool ZSavitskyGolaySmoothHelper::GetNumLeftRightSuggestion(
    unsigned int index, unsigned int count, int& left, int& right) const
{
    if (mWindowLength == 0 || count < mWindowLength || index >= count)
        return false;
    const int half = static_cast<int>(mHalfWindow);
    left = half;
    right = half;
    if (index < mHalfWindow) {
        left = static_cast<int>(index);
        right = 2 * half - left;
    } else if (index + mHalfWindow > count - 1) {
        right = static_cast<int>(count - 1 - index);
        left = 2 * half - right;
    }
    return true;
}

double ZSavitskyGolaySmoothHelper::GetSmoothedValue(
    int index, int left, int right, const QVector<double>& data)
{
    const int size = data.size();
    if (left < 0 || right < 0 || left + right >= size || !mCoefficients || mWindowLength == 0)
        return 0.0;

    const int np = static_cast<int>(mWindowLength);
    const double* c = nullptr;
    int reachLeft = left;
    int reachRight = right;
    if (left == right) {
        c = StandardSet();
        reachLeft = reachRight = static_cast<int>(mHalfWindow);
    } else {
        double* volatileSet = mCoefficients.get();
        if (!ZSavitskyGolayHelper::savgol(
                volatileSet, np, left, right, 0, ZSavitskyGolaySmoothHelperNs::kPolynomialOrder))
            return 0.0;
        c = volatileSet;
    }
    // The window must lie within the data.
    if (index - reachLeft < 0 || index + reachRight >= size)
        return 0.0;

    double value = c[1] * data[index];
    for (int j = 1; j <= reachLeft; ++j)
        value += c[1 + j] * data[index - j];
    for (int j = 1; j <= reachRight; ++j)
        value += c[np + 1 - j] * data[index + j];
    return value;
}
