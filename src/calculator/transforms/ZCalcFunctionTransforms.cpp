#include "calculator/transforms/ZCalcFunctionTransforms.h"

#include "calculator/engine/ZCalcEvaluator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace ZCalcFunctionTransformsNs {

constexpr double kLargest = DBL_MAX;

// The number with infinities brought to the largest finite numbers; NaN
// stays NaN.
inline double Clamped(double value)
{
    // As "value > kLargest ? kLargest : value < -kLargest ? -kLargest : value"
    // (NaN and -0 stay), written so that it compiles without branches.
    return std::min(std::max(value, -kLargest), kLargest);
}

// ZDataValue::ToDouble without the call.
inline double Number(const ZDataValue& value)
{
    return value.GetKind() == ZDataValue::ImaginaryKind ? std::numeric_limits<double>::quiet_NaN()
                                                        : value.GetNumber();
}

// The averaging derivative of windows of N points, as the derivative
// calculator sums it, for length windows starting at x and y.
template<int N> void AveragingSlopes(const double* x, const double* y, unsigned int length, double* slopes)
{
    constexpr int last = N - 1;
    constexpr int half = N / 2;
    constexpr int terms = (N + 1) / 2;
    constexpr int earlierLast = (N % 2 == 1) ? half : half - 1;
    for (unsigned int i = 0; i < length; ++i) {
        const double* wx = x + i;
        const double* wy = y + i;
        const double width = wx[last] - wx[0];
        double later = 0.0;
        for (int k = half; k <= last; ++k)
            later += wy[k];
        double earlier = 0.0;
        for (int k = 0; k <= earlierLast; ++k)
            earlier += wy[k];
        slopes[i] = (later / terms - earlier / terms) / (half * width / last);
    }
}

// Set when a value makes its derivative windows irregular: a preview value,
// or an independent value that is not a plain real value.
inline quint32 IrregularBits(const ZDataValue& value, const ZDataValue& independentValue)
{
    return (value.GetFlags() & ZDataValue::Preview) | (independentValue.GetFlags() ^ ZDataValue::RealKind);
}

// Two doubles handled lane by lane, each lane rounded as a double alone.
typedef double DoublePair __attribute__((vector_size(16)));

// Rows start ... start + length - 1 of the columns (start >= N - 1, every
// window inside the columns) in one pass: each row's slope as
// AveragingSlopes gives it, two windows at a time, and x the middle of its
// window's first and last independent numbers. Right only where the windows
// are plain: returns the irregular bits of the values read, and where they
// are not 0 the rows must be done otherwise.
template<int N>
quint32 PlainDerivativeRows(const ZDataValue* x, const ZDataValue* y, const ZDataValue* independent,
    unsigned int start, unsigned int length, ZDataPoint2D* out, int32_t* codes, int32_t pointCode)
{
    constexpr int last = N - 1;
    constexpr int half = N / 2;
    constexpr int terms = (N + 1) / 2;
    constexpr int earlierLast = (N % 2 == 1) ? half : half - 1;
    quint32 irregular = 0;
    // The window of the rows i and i + 1: rows i - last ... i + 1.
    double wx[N + 1];
    double wy[N + 1];
    for (int k = 0; k < last; ++k) {
        const unsigned int row = start - last + k;
        wx[k] = Clamped(Number(x[row]));
        wy[k] = Clamped(Number(y[row]));
        irregular |= IrregularBits(y[row], independent[row]);
    }
    unsigned int i = 0;
    for (; i + 1 < length; i += 2) {
        const unsigned int row = start + i;
        for (int k = 0; k < 2; ++k) {
            wx[last + k] = Clamped(Number(x[row + k]));
            wy[last + k] = Clamped(Number(y[row + k]));
            irregular |= IrregularBits(y[row + k], independent[row + k]);
        }
        DoublePair later = { 0.0, 0.0 };
        for (int k = half; k <= last; ++k)
            later += DoublePair { wy[k], wy[k + 1] };
        DoublePair earlier = { 0.0, 0.0 };
        for (int k = 0; k <= earlierLast; ++k)
            earlier += DoublePair { wy[k], wy[k + 1] };
        const DoublePair width = DoublePair { wx[last], wx[last + 1] } - DoublePair { wx[0], wx[1] };
        const DoublePair slope
            = (later / double(terms) - earlier / double(terms)) / (double(half) * width / double(last));
        for (int k = 0; k < 2; ++k) {
            codes[i + k] = pointCode;
            out[i + k].x = ZDataValue(
                (independent[row + k - last].GetNumber() + independent[row + k].GetNumber()) / 2.0);
            out[i + k].y = ZDataValue(slope[k]);
        }
        for (int k = 0; k < last; ++k) {
            wx[k] = wx[k + 2];
            wy[k] = wy[k + 2];
        }
    }
    if (i < length) {
        const unsigned int row = start + i;
        wx[last] = Clamped(Number(x[row]));
        wy[last] = Clamped(Number(y[row]));
        irregular |= IrregularBits(y[row], independent[row]);
        double slope = 0.0;
        AveragingSlopes<N>(wx, wy, 1, &slope);
        codes[i] = pointCode;
        out[i].x = ZDataValue((independent[row - last].GetNumber() + independent[row].GetNumber()) / 2.0);
        out[i].y = ZDataValue(slope);
    }
    return irregular;
}

// out.y takes in.y's attributes and the number n as a real value.
void Stamp(ZDataPoint2D& out, const ZDataValue& attributesFrom, double n)
{
    out.y = attributesFrom;
    out.y = n;
}

} // namespace ZCalcFunctionTransformsNs

namespace ZCalcParserLib {

namespace Ns = ZCalcFunctionTransformsNs;

// ---------------------------------------------------------------- root

bool ZCalcFunctionBaseTransform::TransformRequiresRecalculationFromIndex(unsigned int, unsigned int&)
{
    return false;
}

int32_t ZCalcFunctionBaseTransform::EvaluateTransform(
    unsigned int index, const ZDataValue&, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    return EvaluateTransform(index, in, out);
}

int32_t ZCalcFunctionBaseTransform::EvaluateTransform(
    ZCalcEvaluator*, ASTNode*, const ZCalcEvaluationData*, const ZDataPoint2D&, ZDataPoint2D&)
{
    return kTransformNoPoint;
}

void ZCalcFunctionBaseTransform::EvaluateTransformBlock(unsigned int firstIndex, unsigned int count,
    const ZDataValue* x, const ZDataValue* y, const ZDataValue* independent, ZDataPoint2D* out,
    int32_t* codes)
{
    for (unsigned int i = 0; i < count; ++i) {
        out[i] = ZDataPoint2D();
        const ZDataPoint2D in(x[i], y[i]);
        codes[i] = independent ? EvaluateTransform(firstIndex + i, independent[i], in, out[i])
                               : EvaluateTransform(firstIndex + i, in, out[i]);
    }
}

// ---------------------------------------------------------------- running state

bool ZCalcFunctionTransformWD::TransformRequiresRecalculationFromIndex(
    unsigned int index, unsigned int& fromIndex)
{
    if (index >= mNextIndex)
        return false;
    fromIndex = 0;
    return true;
}

int32_t ZCalcFunctionTransformWD::EvaluateTransform(
    unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (index == 0)
        InitializeTransform();
    else if (index != mNextIndex)
        return kTransformOutOfSequence;
    mNextIndex = index + 1;
    return EvaluateTransform(in, out);
}

bool ZCalcFunctionTransformWHP::TakeIndex(unsigned int index)
{
    if (index == 0)
        InitializeTransform();
    else if (index != mNextIndex)
        return false;
    mNextIndex = index + 1;
    return true;
}

int32_t ZCalcFunctionTransformWHP::EvaluateTransform(
    unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (!TakeIndex(index))
        return kTransformOutOfSequence;
    return EvaluateTransform(in, out);
}

int32_t ZCalcFunctionTransformWHP::EvaluateTransform(
    unsigned int index, const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (!TakeIndex(index))
        return kTransformOutOfSequence;
    return EvaluateTransform(independent, in, out);
}

int32_t ZCalcFunctionTransformWHP::EvaluateTransform(
    const ZDataValue&, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    return EvaluateTransform(in, out);
}

// ---------------------------------------------------------------- point-wise and lookups

ZCalcInRangeTransform::ZCalcInRangeTransform(double low, double high)
    : ZCalcFunctionTransform(kFuncInrange)
    , mLow(low)
    , mHigh(high)
{ }

ZCalcFunctionBaseTransform* ZCalcInRangeTransform::Clone() const
{
    return new ZCalcInRangeTransform(mLow.GetNumber(), mHigh.GetNumber());
}

int32_t ZCalcInRangeTransform::EvaluateTransform(unsigned int, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    out = in;
    if (in.y.IsUsableNumber())
        out.y = ZDataValue((in.y < mLow || in.y > mHigh) ? 0.0 : 1.0);
    return kTransformPoint;
}

ZCalcFilterTransform::ZCalcFilterTransform(FuncType type, double low, double high, bool dropOutside)
    : ZCalcFunctionTransform(type)
    , mDropOutside(dropOutside)
    , mLow(low)
    , mHigh(high)
{ }

ZCalcFunctionBaseTransform* ZCalcFilterTransform::Clone() const
{
    return new ZCalcFilterTransform(mFunctionType, mLow.GetNumber(), mHigh.GetNumber(), mDropOutside);
}

int32_t ZCalcFilterTransform::EvaluateTransform(unsigned int, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    out = in;
    if (!in.y.IsUsableNumber())
        return kTransformPoint;
    const ZDataValue* bound = nullptr;
    if (in.y < mLow)
        bound = &mLow;
    else if (in.y > mHigh)
        bound = &mHigh;
    if (bound == nullptr)
        return kTransformPoint;
    if (mDropOutside)
        return kTransformNoPoint;
    Ns::Stamp(out, in.y, bound->GetNumber());
    return kTransformPoint;
}

ZCalcTimeFilterTransform::ZCalcTimeFilterTransform(double startTime)
    : ZCalcFunctionTransform(kFuncTimefilter)
    , mStartTime(startTime)
{ }

ZCalcFunctionBaseTransform* ZCalcTimeFilterTransform::Clone() const
{
    return new ZCalcTimeFilterTransform(mStartTime.GetNumber());
}

int32_t ZCalcTimeFilterTransform::EvaluateTransform(unsigned int, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (!(in.x >= mStartTime))
        return kTransformNoPoint;
    out.x = in.x - mStartTime;
    out.y = in.y;
    return kTransformPoint;
}

ZCalcTimeAtValueTransform::ZCalcTimeAtValueTransform(double targetValue)
    : ZCalcFunctionTransform(kFuncTimeAtValue)
    , mTargetValue(targetValue)
{ }

ZCalcFunctionBaseTransform* ZCalcTimeAtValueTransform::Clone() const
{
    return new ZCalcTimeAtValueTransform(mTargetValue);
}

int32_t ZCalcTimeAtValueTransform::EvaluateTransform(unsigned int, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (!in.y.IsUsableNumber() || std::fabs(mTargetValue - in.y.GetNumber()) > std::fabs(mTargetValue * 1e-5))
        return kTransformNoPoint;
    out.x = in.x;
    out.y = in.x;
    return kTransformPoint;
}

ZCalcIndexedTransform::ZCalcIndexedTransform(bool returnValue, double index)
    : ZCalcFunctionTransform(static_cast<FuncType>(kFuncTimeAt - (returnValue ? 1 : 0)))
    , mReturnValue(returnValue)
    , mIndex(index - 1.0)
{ }

ZCalcFunctionBaseTransform* ZCalcIndexedTransform::Clone() const
{
    return new ZCalcIndexedTransform(mReturnValue, mIndex + 1.0);
}

int32_t ZCalcIndexedTransform::EvaluateTransform(
    unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (static_cast<double>(index) != mIndex)
        return kTransformNoPoint;
    mFound = true;
    mValue = mReturnValue ? in.y : in.x;
    out.x = in.x;
    out.y = mValue;
    return kTransformPoint;
}

ZCalcTimeofTransform::ZCalcTimeofTransform()
    : ZCalcFunctionTransform(kFuncTimeof)
{ }

ZCalcFunctionBaseTransform* ZCalcTimeofTransform::Clone() const
{
    return new ZCalcTimeofTransform();
}

int32_t ZCalcTimeofTransform::EvaluateTransform(unsigned int, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    out.x = in.x;
    out.y = in.x;
    return kTransformPoint;
}

ZCalcFinalValueTransform::ZCalcFinalValueTransform()
    : ZCalcFunctionTransform(kFuncFinalValue)
{ }

ZCalcFunctionBaseTransform* ZCalcFinalValueTransform::Clone() const
{
    return new ZCalcFinalValueTransform();
}

int32_t ZCalcFinalValueTransform::EvaluateTransform(
    unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    // Only a later row (or a restart) moves the final point: re-evaluating
    // earlier rows keeps the latest one and its index.
    if (index == 0 || index >= mNextIndex) {
        mFinalPoint = in;
        mNextIndex = index + 1;
    }
    out = mFinalPoint;
    return kTransformSingleValue;
}

// ---------------------------------------------------------------- running-state members

ZCalcFirstTransform::ZCalcFirstTransform()
    : ZCalcFunctionTransformWD(kFuncFirst)
{
    InitializeTransform();
}

bool ZCalcFirstTransform::TransformRequiresRecalculationFromIndex(unsigned int index, unsigned int& fromIndex)
{
    if (index != 0)
        return false;
    fromIndex = 0;
    return true;
}

ZCalcFunctionBaseTransform* ZCalcFirstTransform::Clone() const
{
    return new ZCalcFirstTransform();
}

int32_t ZCalcFirstTransform::EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (index == 0) {
        mHaveFirst = true;
        mFirstValue = in.y;
    }
    return EvaluateTransform(in, out);
}

void ZCalcFirstTransform::InitializeTransform()
{
    mHaveFirst = false;
    mFirstValue.SetEmpty();
}

int32_t ZCalcFirstTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    out.x = in.x;
    out.y = mFirstValue;
    return kTransformPoint;
}

ZCalcPeakAmpTransform::ZCalcPeakAmpTransform(double timeWindow)
    : ZCalcFunctionTransformWD(kFuncPeakamp)
    , mTimeWindow(timeWindow)
{
    InitializeTransform();
}

ZCalcFunctionBaseTransform* ZCalcPeakAmpTransform::Clone() const
{
    return new ZCalcPeakAmpTransform(mTimeWindow);
}

void ZCalcPeakAmpTransform::InitializeTransform()
{
    mLastTime = 0.0;
    mMinimum = ZDataValue(Ns::kLargest);
    mMaximum = ZDataValue(-Ns::kLargest);
}

int32_t ZCalcPeakAmpTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    const double t = in.x.ToDouble();
    if (in.y < mMinimum)
        mMinimum = in.y;
    if (in.y > mMaximum)
        mMaximum = in.y;
    if (!(t - mLastTime >= mTimeWindow))
        return kTransformNoPoint;
    out.x = in.x;
    Ns::Stamp(out, in.y, (mMaximum - mMinimum).ToDouble() / 2.0);
    mLastTime = t;
    mMinimum = ZDataValue(Ns::kLargest);
    mMaximum = ZDataValue(-Ns::kLargest);
    return kTransformPoint;
}

ZCalcChangeFilterTransform::ZCalcChangeFilterTransform(double threshold)
    : ZCalcFunctionTransformWD(kFuncChgfilter)
    , mThreshold(threshold == 0.0 ? DBL_EPSILON : std::fabs(threshold))
    , mArgument(threshold)
{ }

ZCalcFunctionBaseTransform* ZCalcChangeFilterTransform::Clone() const
{
    return new ZCalcChangeFilterTransform(mArgument);
}

void ZCalcChangeFilterTransform::InitializeTransform()
{
    mHaveValue = false;
}

int32_t ZCalcChangeFilterTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (mHaveValue) {
        const ZDataValue difference = mLastValue - in.y;
        double d = 0.0;
        if (difference.IsImaginary())
            d = std::numeric_limits<double>::quiet_NaN();
        else if (!difference.IsEmpty())
            d = std::fabs(difference.GetNumber());
        if (mThreshold >= d)
            return kTransformNoPoint;
    }
    mLastValue = in.y;
    mHaveValue = true;
    out = in;
    return kTransformPoint;
}

// ---------------------------------------------------------------- running statistics

ZCalcCountTransform::ZCalcCountTransform(bool singleValue)
    : ZCalcFunctionTransformWDF(kFuncCount, singleValue)
{ }

ZCalcFunctionBaseTransform* ZCalcCountTransform::Clone() const
{
    return new ZCalcCountTransform(mSingleValue);
}

void ZCalcCountTransform::InitializeTransform()
{
    mCount = 0;
}

int32_t ZCalcCountTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    CountRow(in.y);
    out.x = in.x;
    if (mCount == 0)
        out.y.SetEmpty();
    else
        Ns::Stamp(out, in.y, mCount);
    return Code();
}

ZCalcMinimumTransform::ZCalcMinimumTransform(bool singleValue)
    : ZCalcFunctionTransformWDF(kFuncMin, singleValue)
{ }

ZCalcMinimumTransform::ZCalcMinimumTransform(FuncType type, bool singleValue)
    : ZCalcFunctionTransformWDF(type, singleValue)
{ }

ZCalcFunctionBaseTransform* ZCalcMinimumTransform::Clone() const
{
    return new ZCalcMinimumTransform(mSingleValue);
}

void ZCalcMinimumTransform::InitializeTransform()
{
    mCount = 0;
    mValue.SetEmpty();
}

int32_t ZCalcMinimumTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    CountRow(in.y);
    if (mValue.IsEmpty()) {
        if (in.y.IsUsableNumber())
            mValue = in.y;
    } else if (Replaces(in.y)) {
        mValue = in.y;
    }
    out.x = in.x;
    if (mCount == 0)
        out.y.SetEmpty();
    else
        Ns::Stamp(out, in.y, mValue.IsEmpty() ? 0.0 : mValue.GetNumber());
    return Code();
}

ZCalcMaximumTransform::ZCalcMaximumTransform(bool singleValue)
    : ZCalcMinimumTransform(kFuncMax, singleValue)
{ }

ZCalcFunctionBaseTransform* ZCalcMaximumTransform::Clone() const
{
    return new ZCalcMaximumTransform(mSingleValue);
}

ZCalcSumTransform::ZCalcSumTransform(bool singleValue)
    : ZCalcFunctionTransformWDF(kFuncSum, singleValue)
{
    InitializeTransform();
}

ZCalcSumTransform::ZCalcSumTransform(FuncType type, bool singleValue)
    : ZCalcFunctionTransformWDF(type, singleValue)
    , mAverage(true)
{
    InitializeTransform();
}

ZCalcFunctionBaseTransform* ZCalcSumTransform::Clone() const
{
    return new ZCalcSumTransform(mSingleValue);
}

void ZCalcSumTransform::InitializeTransform()
{
    mCount = 0;
    mValue = ZDataValue(0.0);
}

int32_t ZCalcSumTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (CountRow(in.y))
        mValue += in.y;
    out.x = in.x;
    if (mCount == 0)
        out.y.SetEmpty();
    else if (mAverage)
        out.y = mValue / static_cast<double>(mCount);
    else
        out.y = mValue;
    return Code();
}

ZCalcAverageTransform::ZCalcAverageTransform(bool singleValue)
    : ZCalcSumTransform(kFuncAvg, singleValue)
{ }

ZCalcFunctionBaseTransform* ZCalcAverageTransform::Clone() const
{
    return new ZCalcAverageTransform(mSingleValue);
}

ZCalcStandardDeviationTransform::ZCalcStandardDeviationTransform(bool singleValue)
    : ZCalcFunctionTransformWDF(kFuncStddev, singleValue)
{
    InitializeTransform();
}

ZCalcFunctionBaseTransform* ZCalcStandardDeviationTransform::Clone() const
{
    return new ZCalcStandardDeviationTransform(mSingleValue);
}

void ZCalcStandardDeviationTransform::InitializeTransform()
{
    mCount = 0;
    mSum = ZDataValue(0.0);
    mSumOfSquares = ZDataValue(0.0);
}

int32_t ZCalcStandardDeviationTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (CountRow(in.y)) {
        mSum += in.y;
        mSumOfSquares += ZDataValue::Sq(in.y);
    }
    out.x = in.x;
    if (mCount == 0) {
        out.y.SetEmpty();
    } else if (mCount == 1) {
        Ns::Stamp(out, in.y, 0.0);
    } else {
        const double n = mCount;
        out.y = ZDataValue::Sqrt((mSumOfSquares - mSum * mSum / n) / (n - 1.0));
    }
    return Code();
}

// ---------------------------------------------------------------- history members

ZCalcIntegralTransform::ZCalcIntegralTransform()
    : ZCalcFunctionTransformWHP(kFuncIntegral, 2)
    , mArea(0.0)
{ }

ZCalcFunctionBaseTransform* ZCalcIntegralTransform::Clone() const
{
    return new ZCalcIntegralTransform();
}

void ZCalcIntegralTransform::InitializeTransform()
{
    mArea = ZDataValue(0.0);
    mDataHistory.ClearHistory();
}

int32_t ZCalcIntegralTransform::EvaluateTransform(const ZDataPoint2D&, ZDataPoint2D&)
{
    return kTransformNeedsIndependent;
}

int32_t ZCalcIntegralTransform::EvaluateTransform(
    const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (!mDataHistory.AddHistoryPoint(in, independent))
        return kTransformNoPoint;
    HistoryPoint p;
    mDataHistory.GetPreviousPoint(1, p);
    out.x = (p.independentValue + independent) / 2.0;
    mArea += (in.x - p.x) * (in.y + p.y) / 2.0;
    out.y = mArea;
    return kTransformPoint;
}

ZCalcDerivativeTransform::ZCalcDerivativeTransform(int span)
    : ZCalcFunctionTransformWHP(kFuncDerivative, static_cast<unsigned long>(span < 1 ? 1 : span))
    , mSpan(span)
{
    mDerivativeCalculator.SetDerivativeAlgorithm(ZDerivativeAlgorithm::Averaging);
    mDerivativeCalculator.SetDerivativeSpan(span);
    mDerivativeCalculator.SetEnablePrefill(false);
    mDerivativeCalculator.SetForceAlignment(false);
    mDerivativeCalculator.Reset();
}

ZCalcFunctionBaseTransform* ZCalcDerivativeTransform::Clone() const
{
    return new ZCalcDerivativeTransform(mSpan);
}

void ZCalcDerivativeTransform::InitializeTransform()
{
    mDataHistory.ClearHistory();
    mDerivativeCalculator.Reset();
}

int32_t ZCalcDerivativeTransform::EvaluateTransform(const ZDataPoint2D&, ZDataPoint2D&)
{
    return kTransformNeedsIndependent;
}

int32_t ZCalcDerivativeTransform::EvaluateTransform(
    const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    const double x = Ns::Clamped(in.x.ToDouble());
    const double y = Ns::Clamped(in.y.ToDouble());
    const bool full = mDataHistory.AddHistoryPoint(in, independent);
    ZPointEx<double> result;
    if (!mDerivativeCalculator.CalculateDerivative(ZPointEx<double>(x, y), result) || !full)
        return kTransformNoPoint;
    HistoryPoint oldest;
    mDataHistory.GetOldestPoint(oldest);
    out.x = (oldest.independentValue + independent) / 2.0;
    out.y = ZDataValue(mDataHistory.CompositeHistoryAttributes(), result.y());
    CleanValueAttributes(out.y);
    return kTransformPoint;
}

void ZCalcDerivativeTransform::EvaluateTransformBlock(unsigned int firstIndex, unsigned int count,
    const ZDataValue* x, const ZDataValue* y, const ZDataValue* independent, ZDataPoint2D* out,
    int32_t* codes)
{
    const unsigned int n = static_cast<unsigned int>(mDataHistory.GetHistorySpan());
    // The rows until the window is full go one at a time, as does every row
    // of a span the calculator computes otherwise or without independent
    // values.
    unsigned int done = 0;
    while (done < count
        && (independent == nullptr || static_cast<unsigned int>(mDataHistory.GetPointCount()) < n
            || firstIndex + done == 0)) {
        ZCalcFunctionBaseTransform::EvaluateTransformBlock(firstIndex + done, 1, x + done, y + done,
            independent ? independent + done : nullptr, out + done, codes + done);
        ++done;
    }
    if (done == count)
        return;
    if (firstIndex + done != mNextIndex || n < 2 || n > 128 || mSpan != static_cast<int>(n)) {
        ZCalcFunctionBaseTransform::EvaluateTransformBlock(firstIndex + done, count - done, x + done,
            y + done, independent + done, out + done, codes + done);
        return;
    }

    // The window's points as plain numbers, in chunks that stay in the
    // cache: the n - 1 points before the chunk, then the chunk's rows.
    // Positions count from the block's first computed row; the n - 1
    // positions before it are the history's points.
    constexpr unsigned int kChunk = 512;
    const unsigned int held = n - 1;
    const unsigned int rows = count - done;
    mBlockX.resize(held + kChunk);
    mBlockY.resize(held + kChunk);
    mBlockSlope.resize(kChunk);
    mBlockHeld.resize(held);
    for (unsigned int k = 0; k < held; ++k)
        mDataHistory.GetPreviousPoint(held - 1 - k, mBlockHeld[k]);
    const ZDataValue* bx = x + done;
    const ZDataValue* by = y + done;
    const ZDataValue* bi = independent + done;
    const long heldCount = static_cast<long>(held);
    auto pointAt = [&](long position, const ZDataValue& (*pick)(const HistoryPoint&),
                       const ZDataValue* column) -> const ZDataValue& {
        return position >= 0 ? column[position]
                             : pick(mBlockHeld[static_cast<std::size_t>(position + heldCount)]);
    };
    auto xAt = [&](long position) -> const ZDataValue& {
        return pointAt(
            position, [](const HistoryPoint& p) -> const ZDataValue& { return p.x; }, bx);
    };
    auto yAt = [&](long position) -> const ZDataValue& {
        return pointAt(
            position, [](const HistoryPoint& p) -> const ZDataValue& { return p.y; }, by);
    };
    auto independentAt = [&](long position) -> const ZDataValue& {
        return pointAt(
            position, [](const HistoryPoint& p) -> const ZDataValue& { return p.independentValue; }, bi);
    };

    // The averaging derivative of the calculator, summed in its order. Only
    // the preview bit of the window's values survives the cleaning.
    const int points = static_cast<int>(n);
    const int last = points - 1;
    const int half = points / 2;
    const int terms = (points + 1) / 2;
    const int earlierLast = (points % 2 == 1) ? half : half - 1;
    double* const slopes = mBlockSlope.data();
    double* const wxs = mBlockX.data();
    double* const wys = mBlockY.data();
    quint32 (*plainRows)(const ZDataValue*, const ZDataValue*, const ZDataValue*, unsigned int, unsigned int,
        ZDataPoint2D*, int32_t*, int32_t)
        = nullptr;
    switch (points) {
    case 3:
        plainRows = &Ns::PlainDerivativeRows<3>;
        break;
    case 4:
        plainRows = &Ns::PlainDerivativeRows<4>;
        break;
    case 5:
        plainRows = &Ns::PlainDerivativeRows<5>;
        break;
    case 7:
        plainRows = &Ns::PlainDerivativeRows<7>;
        break;
    default:
        break;
    }
    // The first chunk holds the rows whose windows start before the block;
    // the others go in one pass where their windows are plain.
    unsigned int length = 0;
    for (unsigned int chunk = 0; chunk < rows; chunk += length) {
        length = std::min(chunk < held ? held - chunk : kChunk, rows - chunk);
        ZDataPoint2D* o = out + done + chunk;
        int32_t* c = codes + done + chunk;
        if (chunk >= held && plainRows && plainRows(bx, by, bi, chunk, length, o, c, kTransformPoint) == 0)
            continue;
        const long first = static_cast<long>(chunk) - heldCount;
        quint32 irregular = 0;
        for (unsigned int k = 0; k < held; ++k) {
            const long position = first + static_cast<long>(k);
            const ZDataValue& vy = yAt(position);
            wxs[k] = Ns::Clamped(Ns::Number(xAt(position)));
            wys[k] = Ns::Clamped(Ns::Number(vy));
            irregular |= Ns::IrregularBits(vy, independentAt(position));
        }
        const ZDataValue* cx = bx + chunk;
        const ZDataValue* cy = by + chunk;
        const ZDataValue* ci = bi + chunk;
        for (unsigned int i = 0; i < length; ++i) {
            wxs[held + i] = Ns::Clamped(Ns::Number(cx[i]));
            wys[held + i] = Ns::Clamped(Ns::Number(cy[i]));
            irregular |= Ns::IrregularBits(cy[i], ci[i]);
        }
        switch (points) {
        case 3:
            Ns::AveragingSlopes<3>(wxs, wys, length, slopes);
            break;
        case 4:
            Ns::AveragingSlopes<4>(wxs, wys, length, slopes);
            break;
        case 5:
            Ns::AveragingSlopes<5>(wxs, wys, length, slopes);
            break;
        case 7:
            Ns::AveragingSlopes<7>(wxs, wys, length, slopes);
            break;
        default:
            for (unsigned int i = 0; i < length; ++i) {
                const double* wx = wxs + i;
                const double* wy = wys + i;
                const double width = wx[last] - wx[0];
                double later = 0.0;
                for (int k = half; k <= last; ++k)
                    later += wy[k];
                double earlier = 0.0;
                for (int k = 0; k <= earlierLast; ++k)
                    earlier += wy[k];
                slopes[i] = (later / terms - earlier / terms) / (half * width / last);
            }
            break;
        }
        // Rows whose window starts before the block take its first
        // independent value from the history.
        const unsigned int early = chunk < held ? std::min(length, held - chunk) : 0u;
        if (irregular == 0) {
            // Plain windows: x is the mean of the window's first and last
            // independent numbers, y the slope without attributes.
            for (unsigned int i = 0; i < early; ++i) {
                c[i] = kTransformPoint;
                o[i].x = ZDataValue(
                    (independentAt(first + static_cast<long>(i)).GetNumber() + ci[i].GetNumber()) / 2.0);
                o[i].y = ZDataValue(slopes[i]);
            }
            for (unsigned int i = early; i < length; ++i) {
                c[i] = kTransformPoint;
                o[i].x = ZDataValue((bi[chunk + i - held].GetNumber() + ci[i].GetNumber()) / 2.0);
                o[i].y = ZDataValue(slopes[i]);
            }
            continue;
        }
        int previews = 0;
        for (unsigned int k = 0; k < held; ++k)
            previews += (yAt(first + static_cast<long>(k)).GetFlags() & ZDataValue::Preview) != 0;
        for (unsigned int i = 0; i < length; ++i) {
            const long oldestPosition = first + static_cast<long>(i);
            previews += (cy[i].GetFlags() & ZDataValue::Preview) != 0;
            const ZDataValue& a = independentAt(oldestPosition);
            const ZDataValue& b = ci[i];
            c[i] = kTransformPoint;
            if (a.GetFlags() == ZDataValue::RealKind && b.GetFlags() == ZDataValue::RealKind)
                o[i].x = ZDataValue((a.GetNumber() + b.GetNumber()) / 2.0);
            else
                o[i].x = (a + b) / 2.0;
            o[i].y = ZDataValue(previews ? ZDataValue::Preview : 0u, slopes[i]);
            previews -= (yAt(oldestPosition).GetFlags() & ZDataValue::Preview) != 0;
        }
    }

    // Leave the state the rows would have left: the last n points in the
    // history, the last n - 1 in the calculator.
    mNextIndex = firstIndex + count;
    std::vector<HistoryPoint> window(n);
    for (unsigned int k = 0; k < n; ++k) {
        const long position = static_cast<long>(rows) - static_cast<long>(n) + static_cast<long>(k);
        window[k] = HistoryPoint { xAt(position), yAt(position), independentAt(position) };
    }
    mDataHistory.ClearHistory();
    mDerivativeCalculator.Reset();
    ZPointEx<double> unused;
    for (unsigned int k = 0; k < n; ++k) {
        mDataHistory.AddHistoryPoint(window[k]);
        if (k > 0)
            mDerivativeCalculator.CalculateDerivative(
                ZPointEx<double>(Ns::Clamped(Ns::Number(window[k].x)), Ns::Clamped(Ns::Number(window[k].y))),
                unused);
    }
}

ZCalcPreviousTransform::ZCalcPreviousTransform(int n, bool difference)
    : ZCalcFunctionTransformWHP(kFuncPrevious, static_cast<unsigned long>(n < 0 ? 0 : n) + 1)
    , mDifference(difference)
{ }

ZCalcFunctionBaseTransform* ZCalcPreviousTransform::Clone() const
{
    return new ZCalcPreviousTransform(static_cast<int>(mDataHistory.GetHistorySpan()) - 1, mDifference);
}

void ZCalcPreviousTransform::InitializeTransform()
{
    mDataHistory.ClearHistory();
}

int32_t ZCalcPreviousTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (!mDataHistory.AddHistoryPoint(in, in.x))
        return kTransformNoPoint;
    HistoryPoint o;
    mDataHistory.GetPreviousPoint(static_cast<unsigned long>(mDataHistory.GetHistorySpan() - 1), o);
    out.x = in.x;
    out.y = mDifference ? in.y - o.y : o.y;
    return kTransformPoint;
}

ZCalcAverageFilterTransform::ZCalcAverageFilterTransform(int n)
    : ZCalcFunctionTransformWHP(kFuncAvgfilter, static_cast<unsigned long>(n < 1 ? 1 : n))
{ }

ZCalcFunctionBaseTransform* ZCalcAverageFilterTransform::Clone() const
{
    return new ZCalcAverageFilterTransform(static_cast<int>(mDataHistory.GetHistorySpan()));
}

void ZCalcAverageFilterTransform::InitializeTransform()
{
    mDataHistory.ClearHistory();
}

int32_t ZCalcAverageFilterTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (!mDataHistory.AddHistoryPoint(in, in.x))
        return kTransformNoPoint;
    const unsigned long n = static_cast<unsigned long>(mDataHistory.GetHistorySpan());
    ZDataValue sum = in.y;
    HistoryPoint p;
    for (unsigned long k = 1; k < n; ++k) {
        mDataHistory.GetPreviousPoint(k, p);
        sum += p.y;
    }
    if (n == 1) {
        out.x = in.x;
    } else {
        mDataHistory.GetOldestPoint(p);
        out.x = (in.x + p.x) / 2.0;
    }
    out.y = sum / static_cast<double>(n);
    mDataHistory.ClearHistory();
    return kTransformPoint;
}

ZCalcWaveTransform::ZCalcWaveTransform(FuncType type, double highPercent, double lowPercent, double timeSpan)
    : ZCalcFunctionTransformWHP(type, 0)
    , mLowFraction(lowPercent / 100.0)
    , mHighFraction(highPercent / 100.0)
    , mTimeSpan(timeSpan)
{ }

ZCalcFunctionBaseTransform* ZCalcWaveTransform::Clone() const
{
    return new ZCalcWaveTransform(mFunctionType, mHighFraction * 100.0, mLowFraction * 100.0, mTimeSpan);
}

void ZCalcWaveTransform::InitializeTransform()
{
    mDataHistory.ClearHistory();
}

double ZCalcWaveTransform::GetPeakToPeakMean(
    ZCalcDataHistory::Iterator first, ZCalcDataHistory::Iterator last) const
{
    double sum = 0.0;
    int count = 0;
    for (auto it = first;; ++it) {
        if (it->y.IsUsableNumber()) {
            sum += it->y.GetNumber();
            ++count;
        }
        if (it == last)
            break;
    }
    return count == 0 ? 0.0 : sum / count;
}

int32_t ZCalcWaveTransform::EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out)
{
    const bool wasEmpty = mDataHistory.GetPointCount() == 0;
    mDataHistory.AddHistoryPointUnconditionally(in);
    const double t = in.x.ToDouble();
    if (wasEmpty) {
        mStartTime = t;
        return kTransformNoPoint;
    }
    if (mTimeSpan > t - mStartTime)
        return kTransformNoPoint;

    ZDataValue minimum = in.y;
    ZDataValue maximum = in.y;
    const int count = mDataHistory.GetPointCount();
    HistoryPoint p;
    for (int k = 1; k < count; ++k) {
        mDataHistory.GetPreviousPoint(static_cast<unsigned long>(k), p);
        if (p.y < minimum)
            minimum = p.y;
        if (p.y > maximum)
            maximum = p.y;
        if (p.x - in.x > ZDataValue(mTimeSpan))
            break;
    }
    const ZDataValue range = maximum - minimum;
    ZDataValue lo = minimum + range * mLowFraction;
    ZDataValue hi = maximum - range * mHighFraction;
    CleanValueAttributes(lo);
    CleanValueAttributes(hi);

    enum Stage { kNoPeak, kFirstPeak, kTrough, kSecondPeak } stage = kNoPeak;
    const auto end = mDataHistory.GetEndHistoryPointIterator();
    ZCalcDataHistory::Iterator peak1 = end;
    ZCalcDataHistory::Iterator peak2 = end;
    ZDataValue trough;
    bool complete = false;
    for (auto it = mDataHistory.Get1stHistoryPointIterator(); it != end && !complete; ++it) {
        const ZDataValue& y = it->y;
        switch (stage) {
        case kNoPeak:
            if (y > hi) {
                peak1 = it;
                stage = kFirstPeak;
            }
            break;
        case kFirstPeak:
            if (y < lo) {
                trough = y;
                stage = kTrough;
            } else if (y > hi && y > peak1->y) {
                peak1 = it;
            }
            break;
        case kTrough:
            if (y > hi) {
                peak2 = it;
                stage = kSecondPeak;
            } else if (y < trough) {
                trough = y;
            }
            break;
        case kSecondPeak:
            if (y > peak2->y)
                peak2 = it;
            if (y < hi)
                complete = true;
            break;
        }
    }
    if (!complete)
        return kTransformNoPoint;

    const HistoryPoint second = *peak2;
    out.x = second.x;
    if (mFunctionType == kFuncAmplitude)
        out.y = second.y - GetPeakToPeakMean(peak1, peak2);
    else
        out.y = second.x - peak1->x;
    CleanValueAttributes(out.y);
    mDataHistory.EraseIteratedPoints(peak2);
    // A period ending at or before the time span gives nothing; the next
    // measurement starts from its second peak.
    return second.x > ZDataValue(mTimeSpan) ? kTransformPoint : kTransformNoPoint;
}

// ---------------------------------------------------------------- smoothing

ZCalcSmoothTransform::ZCalcSmoothTransform(int span)
    : ZCalcFunctionTransform(kFuncSmooth)
    , mSpan(span)
{
    const unsigned int odd = static_cast<unsigned int>(span < 1 ? 1 : span) | 1u;
    mDataSpan.SetDataSpan(odd);
    mSmoothOperator.SetSmoothingSpanAlgorithm(odd, ZSmoothOperator::kSmoothSavitzkyGolay);
}

ZCalcFunctionBaseTransform* ZCalcSmoothTransform::Clone() const
{
    return new ZCalcSmoothTransform(mSpan);
}

void ZCalcSmoothTransform::InitializeTransform()
{
    mDataSpan.SetDataSpan(mDataSpan.GetDataSpan());
}

int32_t ZCalcSmoothTransform::EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (index == 0)
        InitializeTransform();
    out = in;
    return kTransformPoint;
}

template<typename Read>
void ZCalcSmoothTransform::SmoothRow(
    int k, unsigned int size, Read read, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (mSmoothOperator.NotifyDataSize(size))
        mDataSpan.SetDataSpan(mDataSpan.GetDataSpan());
    int left = 0;
    int right = 0;
    if (!mSmoothOperator.GetNumLeftRightSuggestion(k, static_cast<int>(size), left, right)) {
        out = in;
        return;
    }
    const unsigned int windowFirst = static_cast<unsigned int>(k - left);
    unsigned int first = windowFirst;
    unsigned int last = static_cast<unsigned int>(k + right);
    bool needAppend = false;
    if (!mDataSpan.AdjustIndicesForAppend(first, last, needAppend)) {
        // A window the span cannot hold: read it afresh.
        mDataSpan.SetDataSpan(mDataSpan.GetDataSpan());
        first = windowFirst;
        needAppend = true;
    }
    if (needAppend)
        for (unsigned int i = first; i <= last; ++i)
            mDataSpan.AppendDataValue(i, read(i));
    out.x = in.x;
    const QVector<ZDataValue>& held = mDataSpan.GetValues();
    const int width = left + 1 + right;
    if (held.size() == width && mDataSpan.GetFirstIndex() == windowFirst) {
        out.y = mSmoothOperator.Smooth(k, left, right, held);
    } else {
        // The span in use is narrower than the values held (short data):
        // smooth the window's own values.
        const int offset = static_cast<int>(windowFirst - mDataSpan.GetFirstIndex());
        out.y = mSmoothOperator.Smooth(k, left, right, held.mid(offset, width));
    }
}

int32_t ZCalcSmoothTransform::EvaluateTransform(ZCalcEvaluator* evaluator, ASTNode* node,
    const ZCalcEvaluationData* context, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    if (evaluator == nullptr || node == nullptr || context == nullptr)
        return kTransformNoPoint;
    ZCalcEvaluationData row = *context;
    SmoothRow(
        static_cast<int>(context->pointIndex), context->GetDataSize(),
        [&](unsigned int i) {
            row.pointIndex = i;
            return evaluator->ResumeEvaluation(node, row);
        },
        in, out);
    return kTransformPoint;
}

void ZCalcSmoothTransform::SmoothColumn(
    const ZDataValue* column, unsigned int size, unsigned int first, unsigned int count, ZDataValue* out)
{
    // The window values are read from the column itself; the values the
    // evaluator form holds are dropped, so that it reads afresh.
    mSmoothOperator.NotifyDataSize(size);
    InitializeTransform();
    if (first < size)
        mSmoothOperator.SmoothColumn(column, static_cast<int>(size), static_cast<int>(first),
            static_cast<int>(std::min(count, size - first)), out);
}

} // namespace ZCalcParserLib
