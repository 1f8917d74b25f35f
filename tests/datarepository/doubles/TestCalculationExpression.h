#pragma once

#include "base/format/ZNumberFormatter.h"
#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ZExpressionChangedEventArgs.h"
#include "datacommon/values/ZDataValue.h"

#include <functional>

// A calculator expression whose model-range answers a test sets directly,
// and which raises its changed event on request. Counts the questions asked.
class TestCalculationExpression : public ZCalculationSupport::ICalculationExpression
{
public:
    // A range of steps + 1 points from begin to end.
    void DefineSteps(double begin, double end, int steps)
    {
        mModelRange = true;
        mBoundsOnly = false;
        mUsesIncrement = false;
        mBegin = begin;
        mEnd = end;
        mIncrement = 0.0;
        mSteps = steps;
    }
    // A range from begin to end by increment.
    void DefineIncrement(double begin, double end, double increment)
    {
        mModelRange = true;
        mBoundsOnly = false;
        mUsesIncrement = true;
        mBegin = begin;
        mEnd = end;
        mIncrement = increment;
        mSteps = 0;
    }
    // Every real value between the two bounds.
    void DefineBounds(double begin, double end)
    {
        DefineSteps(begin, end, 0);
        mBoundsOnly = true;
    }
    // Not a model range at all.
    void DefineNoRange()
    {
        mModelRange = false;
        mBoundsOnly = false;
    }

    void RaiseChanged(int changeType)
    {
        ZExpressionChangedEventArgs args(changeType, false, false);
        ExpressionChangedEvent.Fire(*this, args);
    }

    bool IsModelRange(bool& boundsOnly, bool& unbounded) override
    {
        ++mIsModelRangeCalls;
        boundsOnly = mModelRange && mBoundsOnly;
        unbounded = false;
        return mModelRange;
    }
    bool GetExpressionModelRangeInfo(
        bool& usesIncrement, double& begin, double& end, double& increment, int& steps) override
    {
        ++mRangeInfoCalls;
        if (!mModelRange)
            return false;
        usesIncrement = mUsesIncrement;
        begin = mBegin;
        end = mEnd;
        increment = mIncrement;
        steps = mSteps;
        return true;
    }
    bool GetNumberFormatterHint(ZNumberFormatter& formatter) override
    {
        if (mHintDecimals < 0)
            return false;
        formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
        formatter.SetFixedPrecision(mHintDecimals);
        return true;
    }

    // Calls mEvaluate when set (counting the calls); without it the
    // expression cannot evaluate (status 1).
    int OnEvaluate(ZDataValue independent, ZDataValue& dependent) override
    {
        ++mEvaluateCalls;
        return mEvaluate ? mEvaluate(independent, dependent) : 1;
    }

    std::function<int(const ZDataValue&, ZDataValue&)> mEvaluate;
    int mEvaluateCalls = 0;
    bool mModelRange = false;
    bool mBoundsOnly = false;
    bool mUsesIncrement = false;
    double mBegin = 0.0;
    double mEnd = 0.0;
    double mIncrement = 0.0;
    int mSteps = 0;
    // Below 0: no hint.
    int mHintDecimals = -1;
    int mIsModelRangeCalls = 0;
    int mRangeInfoCalls = 0;
};
