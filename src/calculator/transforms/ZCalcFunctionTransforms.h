#pragma once

#include "calculator/api/CalcExpressionEnumerations.h"
#include "datacommon/values/ZCalcDataHistory.h"
#include "datacommon/values/ZCalcDataSpan.h"
#include "datacommon/values/ZDataPoint2D.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZSmoothOperator.h"

#include "base/numeric/ZDerivativeCalculator.h"

#include <cstdint>
#include <vector>

struct ASTNode;
class ZCalcEvaluator;
struct ZCalcEvaluationData;

namespace ZCalcParserLib {

// Result codes of a transform row.
enum TransformCode : int32_t {
    kTransformPoint = 0, // an output point for this row
    kTransformNoPoint = 1, // no output point (filtered out, or too few rows yet)
    kTransformSingleValue = 2, // the running single value of the whole data set
    kTransformNeedsIndependent = 5, // called without the row's independent value
    kTransformOutOfSequence = 7, // a running transform was handed a row out of order
    kTransformUnbound = 8, // no transform bound to the call
};

// Keeps the kind byte and the preview bit, clears every other attribute.
inline void CleanValueAttributes(ZDataValue& value)
{
    const quint32 flags = value.GetFlags();
    value.SetFlags(flags & ((flags & ZDataValue::KindMask) | ZDataValue::Preview));
}

// The transform of one call of a whole-data-set function: the evaluator hands
// it the rows of a data set in ascending index order and takes an output
// point, no point, or a running single value. A transform owns nothing but
// its members and allocates nothing per row; it is used by one thread.
class ZCalcFunctionBaseTransform
{
public:
    explicit ZCalcFunctionBaseTransform(FuncType type)
        : mFunctionType(type)
    { }
    virtual ~ZCalcFunctionBaseTransform() = default;
    ZCalcFunctionBaseTransform(const ZCalcFunctionBaseTransform&) = delete;
    ZCalcFunctionBaseTransform& operator=(const ZCalcFunctionBaseTransform&) = delete;

    FuncType GetFunctionType() const { return mFunctionType; }

    // One clone per data set when true; else one instance serves all.
    virtual bool TransformRequiresDataSetInstance() { return false; }
    virtual bool TransformUsesRunningState() { return false; }
    virtual bool TransformUsesHistory() { return false; }
    virtual bool TransformUsesHistoryPoints() { return false; }
    // The output of a row depends on that row alone.
    virtual bool TransformIsImmediate() { return false; }
    // The evaluator calls the evaluator form instead of the point forms.
    virtual bool TransformRequiresDataSpan() { return false; }
    // The evaluator hands the row's independent value.
    virtual bool TransformAlsoRequiresIndependentData() { return false; }
    // True (fromIndex written) when a change of data at index needs every row
    // from fromIndex on evaluated again.
    virtual bool TransformRequiresRecalculationFromIndex(unsigned int index, unsigned int& fromIndex);
    // A new transform of the same class and arguments, in its initial state.
    virtual ZCalcFunctionBaseTransform* Clone() const = 0;

    virtual int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) = 0;
    virtual int32_t EvaluateTransform(
        unsigned int index, const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out);
    virtual int32_t EvaluateTransform(ZCalcEvaluator* evaluator, ASTNode* node,
        const ZCalcEvaluationData* context, const ZDataPoint2D& in, ZDataPoint2D& out);
    // Rows firstIndex ... firstIndex + count - 1 at once, for callers that
    // hold whole columns: x, y and (null when the transform does not ask for
    // it) the rows' independent values, count each. Writes each row's code
    // and output (outputs of rows without a point are left empty); the
    // results and the state left are those of the rows handed one at a time.
    virtual void EvaluateTransformBlock(unsigned int firstIndex, unsigned int count, const ZDataValue* x,
        const ZDataValue* y, const ZDataValue* independent, ZDataPoint2D* out, int32_t* codes);

protected:
    FuncType mFunctionType;
};

// Transforms without state across rows, or with a lookup of their own.
class ZCalcFunctionTransform : public ZCalcFunctionBaseTransform
{
public:
    using ZCalcFunctionBaseTransform::ZCalcFunctionBaseTransform;
};

// Running-state transforms: fed every row in index order from index 0.
class ZCalcFunctionTransformWD : public ZCalcFunctionBaseTransform
{
public:
    using ZCalcFunctionBaseTransform::ZCalcFunctionBaseTransform;

    bool TransformRequiresDataSetInstance() override { return true; }
    bool TransformUsesRunningState() override { return true; }
    bool TransformRequiresRecalculationFromIndex(unsigned int index, unsigned int& fromIndex) override;
    // Index 0 restarts; any index but the next one gives 7 and changes nothing.
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionBaseTransform::EvaluateTransform;

    virtual void InitializeTransform() = 0;
    virtual int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) = 0;

protected:
    uint32_t mNextIndex = 0;
};

// Running statistics, as a running value per row or one single value.
class ZCalcFunctionTransformWDF : public ZCalcFunctionTransformWD
{
public:
    ZCalcFunctionTransformWDF(FuncType runningType, bool singleValue)
        : ZCalcFunctionTransformWD(static_cast<FuncType>(runningType + (singleValue ? 32 : 0)))
        , mSingleValue(singleValue)
    { }

protected:
    // Counts the row when it counts (running form, or a usable y).
    bool CountRow(const ZDataValue& y)
    {
        if (mSingleValue && !y.IsUsableNumber())
            return false;
        ++mCount;
        return true;
    }
    int32_t Code() const { return mSingleValue ? kTransformSingleValue : kTransformPoint; }

    bool mSingleValue;
    int32_t mCount = 0;
};

// History-based transforms (integral, derivative, previous, avgfilter, waves).
class ZCalcFunctionTransformWHP : public ZCalcFunctionBaseTransform
{
public:
    ZCalcFunctionTransformWHP(FuncType type, unsigned long historySpan)
        : ZCalcFunctionBaseTransform(type)
        , mDataHistory(historySpan)
    { }

    bool TransformRequiresDataSetInstance() override { return true; }
    bool TransformUsesHistory() override { return true; }
    bool TransformUsesHistoryPoints() override { return true; }
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    int32_t EvaluateTransform(unsigned int index, const ZDataValue& independent, const ZDataPoint2D& in,
        ZDataPoint2D& out) override;
    using ZCalcFunctionBaseTransform::EvaluateTransform;

    virtual void InitializeTransform() = 0;
    virtual int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) = 0;
    virtual int32_t EvaluateTransform(
        const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out);

protected:
    // The sequencing check of both point forms: false (7) out of sequence.
    bool TakeIndex(unsigned int index);

    ZCalcDataHistory mDataHistory;
    uint32_t mNextIndex = 0;
};

// inrange(low, high, m): 1 inside [low, high], 0 outside.
class ZCalcInRangeTransform final : public ZCalcFunctionTransform
{
public:
    ZCalcInRangeTransform(double low, double high);
    bool TransformIsImmediate() override { return true; }
    ZCalcFunctionBaseTransform* Clone() const override;
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransform::EvaluateTransform;

private:
    ZDataValue mLow;
    ZDataValue mHigh;
};

// limit(low, high, m) clamps; filter(low, high, m) drops rows outside.
class ZCalcFilterTransform final : public ZCalcFunctionTransform
{
public:
    ZCalcFilterTransform(FuncType type, double low, double high, bool dropOutside);
    bool TransformIsImmediate() override { return !mDropOutside; }
    ZCalcFunctionBaseTransform* Clone() const override;
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransform::EvaluateTransform;

private:
    bool mDropOutside;
    ZDataValue mLow;
    ZDataValue mHigh;
};

// timefilter(t0, m): keeps rows from t0 on, shifted so that t0 becomes 0.
class ZCalcTimeFilterTransform final : public ZCalcFunctionTransform
{
public:
    explicit ZCalcTimeFilterTransform(double startTime);
    ZCalcFunctionBaseTransform* Clone() const override;
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransform::EvaluateTransform;

private:
    ZDataValue mStartTime;
};

// timeAtValue(m, v): the x of the rows whose y is v (relative 1e-5).
class ZCalcTimeAtValueTransform final : public ZCalcFunctionTransform
{
public:
    explicit ZCalcTimeAtValueTransform(double targetValue);
    ZCalcFunctionBaseTransform* Clone() const override;
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransform::EvaluateTransform;

private:
    double mTargetValue;
};

// valueAt(n, m) and timeAt(n, m): the row of index n - 1.
class ZCalcIndexedTransform final : public ZCalcFunctionTransform
{
public:
    ZCalcIndexedTransform(bool returnValue, double index);
    ZCalcFunctionBaseTransform* Clone() const override;
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransform::EvaluateTransform;

private:
    bool mReturnValue;
    bool mFound = false;
    double mIndex;
    ZDataValue mValue;
};

// timeof(m): the row's x as its value.
class ZCalcTimeofTransform final : public ZCalcFunctionTransform
{
public:
    ZCalcTimeofTransform();
    bool TransformIsImmediate() override { return true; }
    ZCalcFunctionBaseTransform* Clone() const override;
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransform::EvaluateTransform;
};

// finalValue(m): the point of the latest row, as a single value.
class ZCalcFinalValueTransform final : public ZCalcFunctionTransform
{
public:
    ZCalcFinalValueTransform();
    ZCalcFunctionBaseTransform* Clone() const override;
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransform::EvaluateTransform;

private:
    uint32_t mNextIndex = 0;
    ZDataPoint2D mFinalPoint;
};

// first(m): the value of row 0 on every row.
class ZCalcFirstTransform final : public ZCalcFunctionTransformWD
{
public:
    ZCalcFirstTransform();
    bool TransformRequiresRecalculationFromIndex(unsigned int index, unsigned int& fromIndex) override;
    ZCalcFunctionBaseTransform* Clone() const override;
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWD::EvaluateTransform;

private:
    bool mHaveFirst = false;
    ZDataValue mFirstValue;
};

// peakamp(window, m): half the peak-to-peak value over successive windows.
class ZCalcPeakAmpTransform final : public ZCalcFunctionTransformWD
{
public:
    explicit ZCalcPeakAmpTransform(double timeWindow);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWD::EvaluateTransform;

private:
    double mTimeWindow;
    double mLastTime = 0.0;
    ZDataValue mMinimum;
    ZDataValue mMaximum;
};

// chgfilter(threshold, m): keeps rows whose value moved beyond the threshold
// since the last kept row.
class ZCalcChangeFilterTransform final : public ZCalcFunctionTransformWD
{
public:
    explicit ZCalcChangeFilterTransform(double threshold);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWD::EvaluateTransform;

private:
    bool mHaveValue = false;
    ZDataValue mLastValue;
    double mThreshold;
    double mArgument;
};

class ZCalcCountTransform final : public ZCalcFunctionTransformWDF
{
public:
    explicit ZCalcCountTransform(bool singleValue);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWD::EvaluateTransform;
};

// min and max (and their single forms).
class ZCalcMinimumTransform : public ZCalcFunctionTransformWDF
{
public:
    explicit ZCalcMinimumTransform(bool singleValue);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWD::EvaluateTransform;

protected:
    ZCalcMinimumTransform(FuncType type, bool singleValue);
    virtual bool Replaces(const ZDataValue& y) const { return y < mValue; }

    ZDataValue mValue;
};

class ZCalcMaximumTransform final : public ZCalcMinimumTransform
{
public:
    explicit ZCalcMaximumTransform(bool singleValue);
    ZCalcFunctionBaseTransform* Clone() const override;

private:
    bool Replaces(const ZDataValue& y) const override { return y > mValue; }
};

// sum and avg (and their single forms).
class ZCalcSumTransform : public ZCalcFunctionTransformWDF
{
public:
    explicit ZCalcSumTransform(bool singleValue);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWD::EvaluateTransform;

protected:
    ZCalcSumTransform(FuncType type, bool singleValue);
    bool mAverage = false;
    ZDataValue mValue;
};

class ZCalcAverageTransform final : public ZCalcSumTransform
{
public:
    explicit ZCalcAverageTransform(bool singleValue);
    ZCalcFunctionBaseTransform* Clone() const override;
};

class ZCalcStandardDeviationTransform final : public ZCalcFunctionTransformWDF
{
public:
    explicit ZCalcStandardDeviationTransform(bool singleValue);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWD::EvaluateTransform;

private:
    ZDataValue mSum;
    ZDataValue mSumOfSquares;
};

// integral(m, t): running trapezoid area.
class ZCalcIntegralTransform final : public ZCalcFunctionTransformWHP
{
public:
    ZCalcIntegralTransform();
    bool TransformAlsoRequiresIndependentData() override { return true; }
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    int32_t EvaluateTransform(
        const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWHP::EvaluateTransform;

private:
    ZDataValue mArea;
};

// derivative(span, m, t): averaging derivative over span points.
class ZCalcDerivativeTransform final : public ZCalcFunctionTransformWHP
{
public:
    explicit ZCalcDerivativeTransform(int span);
    bool TransformAlsoRequiresIndependentData() override { return true; }
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    int32_t EvaluateTransform(
        const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWHP::EvaluateTransform;

    void EvaluateTransformBlock(unsigned int firstIndex, unsigned int count, const ZDataValue* x,
        const ZDataValue* y, const ZDataValue* independent, ZDataPoint2D* out, int32_t* codes) override;

private:
    int mSpan;
    ZDerivativeCalculator mDerivativeCalculator;
    // Work arrays of the block form, kept for the next block.
    std::vector<double> mBlockX;
    std::vector<double> mBlockY;
    std::vector<double> mBlockSlope;
    std::vector<HistoryPoint> mBlockHeld;
};

// previous(n, m) and diff(n, m).
class ZCalcPreviousTransform final : public ZCalcFunctionTransformWHP
{
public:
    ZCalcPreviousTransform(int n, bool difference);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWHP::EvaluateTransform;

private:
    bool mDifference;
};

// avgfilter(n, m): mean of consecutive blocks of n rows.
class ZCalcAverageFilterTransform final : public ZCalcFunctionTransformWHP
{
public:
    explicit ZCalcAverageFilterTransform(int n);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWHP::EvaluateTransform;
};

// period(a, b, T, m) and amplitude(a, b, T, m).
class ZCalcWaveTransform final : public ZCalcFunctionTransformWHP
{
public:
    ZCalcWaveTransform(FuncType type, double highPercent, double lowPercent, double timeSpan);
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform() override;
    int32_t EvaluateTransform(const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransformWHP::EvaluateTransform;

private:
    double GetPeakToPeakMean(ZCalcDataHistory::Iterator first, ZCalcDataHistory::Iterator last) const;

    double mLowFraction;
    double mHighFraction;
    double mTimeSpan;
    double mStartTime = 0.0;
};

// smooth(span, m): Savitzky-Golay smoothing over a window of rows read
// through the evaluator.
class ZCalcSmoothTransform final : public ZCalcFunctionTransform
{
public:
    explicit ZCalcSmoothTransform(int span);
    bool TransformRequiresDataSetInstance() override { return true; }
    bool TransformRequiresDataSpan() override { return true; }
    ZCalcFunctionBaseTransform* Clone() const override;
    void InitializeTransform();
    int32_t EvaluateTransform(unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    int32_t EvaluateTransform(ZCalcEvaluator* evaluator, ASTNode* node, const ZCalcEvaluationData* context,
        const ZDataPoint2D& in, ZDataPoint2D& out) override;
    using ZCalcFunctionTransform::EvaluateTransform;

    // Smooths rows first ... first + count - 1 of a column of size values
    // held in memory into out (count values): the values the evaluator form
    // gives row by row.
    void SmoothColumn(
        const ZDataValue* column, unsigned int size, unsigned int first, unsigned int count, ZDataValue* out);

private:
    // The smoothed value of row k of size rows; read(i) gives row i's value.
    template<typename Read>
    void SmoothRow(int k, unsigned int size, Read read, const ZDataPoint2D& in, ZDataPoint2D& out);

    int mSpan;
    ZCalcDataSpan mDataSpan;
    ZSmoothOperator mSmoothOperator;
};

} // namespace ZCalcParserLib
