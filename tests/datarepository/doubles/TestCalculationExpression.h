#pragma once

#include "base/format/ZNumberFormatter.h"
#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ZExpressionChangedEventArgs.h"
#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <QList>
#include <QVector>

#include <functional>

// A calculator expression whose model-range answers a test sets directly,
// and which raises its events on request. Counts the questions asked. The
// other questions answer as a valid, plain data calculation without inputs.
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

    void RaiseImmediateValueChanged(const ZDataValue& previousValue, const ZDataValue& newValue)
    {
        ZImmediateCalculationValueChangedEventArgs args(previousValue, newValue);
        ImmediateValueChangedEvent.Fire(*this, args);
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
    int32_t OnEvaluate(ZDataValue independent, ZDataValue& dependent) override
    {
        ++mEvaluateCalls;
        return mEvaluate ? mEvaluate(independent, dependent) : 1;
    }

    bool IsExpressionValid(bool) override { return mValid; }
    bool IsExpressionReferenceOnly() override { return false; }
    bool IsImmediateCalculation(bool& valid, ZDataValue& value) override
    {
        valid = mImmediate;
        value = mImmediateValue;
        return mImmediate;
    }
    bool IsModel(bool& withoutStep, bool& unbounded) override
    {
        withoutStep = false;
        unbounded = false;
        return false;
    }
    bool IsClassifiedAsAnEquation() override { return mEquation; }
    bool PrefersToBeVisible() override { return true; }
    bool UsesSpanOfData(unsigned long&) override { return false; }
    bool SomeDependenciesHaveSpecifiedRuns() override { return false; }
    bool AllDependenciesHaveSpecifiedRuns() override { return false; }
    bool HasSensorMeasurementDependencies() override { return false; }
    bool IsLossyCalculation(bool&, unsigned long&, unsigned long&) override { return false; }
    bool IsSingleValuePerDataSetCalculation() override { return false; }
    bool MayHaveIrregularInterval(bool& other, bool& intervalShift) override
    {
        other = false;
        intervalShift = false;
        return false;
    }
    bool LosslessCalculationRequiresRecalculationFromIndex(
        const ExperimentUID&, unsigned int, unsigned int&) override
    {
        return false;
    }
    bool GetExpressionTimerMode() override { return false; }
    ExperimentUID QueryExpressionDataSourceID() override { return mDataSourceID; }
    int32_t QueryExpressionDataGroup() override { return 0; }
    bool QueryExpressionDataGroupUsageOrOwnership(unsigned long) override { return false; }
    void GetExpressionDataDependencies(QList<ZExpressionDataDependencyInfo>& dependencies) override
    {
        dependencies = mDependencies;
    }
    void GetExpressionDataReferencers(QList<ExperimentUID>&) override { }
    void IndependentDataDependencyIdentified(int, const ExperimentUID&, unsigned int) override { }
    void ClearIndependentDataDependency(int, const ExperimentUID&, unsigned int) override { }
    void DataDependencyDataSetChanged(
        int, const ExperimentUID&, const ExperimentUID&, const ExperimentUID&) override
    { }
    void DataDependencyInputIndicesReady(QList<ZExpressionDataDependencyInfo>&) override { }
    void SuspendDependentExpressionEvaluation(const ExperimentUID&, bool suspend) override
    {
        mSuspensions.append(suspend);
    }
    // Records dependency, previous, referenced and new unit of each notice.
    void OnDataDependencyBaseUnitChanged(unsigned int dependency, const ExperimentUID&,
        ZData::UnitType::Enum previous, ZData::UnitType::Enum referenced, ZData::UnitType::Enum unit) override
    {
        mUnitChanges.append({ int(dependency), int(previous), int(referenced), int(unit) });
    }
    bool RevalidateExpression(ZCalculationSupport::ValidationReason) override { return false; }
    // Nothing to evaluate (status 3) for the two forms tests do not use.
    int32_t OnEvaluate(const ExperimentUID&, unsigned int, ZData::IDataBundlenD*, QVector<ZDataValue>*, bool,
        ZDataPoint2D&) override
    {
        return 3;
    }
    int32_t OnEvaluate(ZDataValue, const QVector<ZData::CurveFit::Params>&, ZDataValue&) override
    {
        return 3;
    }

    std::function<int(const ZDataValue&, ZDataValue&)> mEvaluate;
    int mEvaluateCalls = 0;
    QList<bool> mSuspensions;
    QList<QVector<int>> mUnitChanges;
    bool mValid = true;
    // Answers of the immediate-calculation and equation questions.
    bool mImmediate = false;
    ZDataValue mImmediateValue;
    bool mEquation = false;
    ExperimentUID mDataSourceID;
    QList<ZExpressionDataDependencyInfo> mDependencies;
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
