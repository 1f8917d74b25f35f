#pragma once

#include "calculator/engine/ASTNode.h"
#include "datacommon/values/ZDataPoint2D.h"

#include <cstdint>

// A transform binding for tree, validator and evaluator tests: answers fixed
// values, counts its deletions so tests can see that a transform node frees
// what it owns, and computes a running sum of y (status 0) for the rows it is
// handed in order, like the cumulative transforms do.
class FakeCalcNodeTransform : public ZCalcParserLib::ICalcNodeTransform
{
public:
    FakeCalcNodeTransform(
        symbol* function, const ExperimentUID& source, bool immediate, int* deletions = nullptr)
        : mFunction(function)
        , mSource(source)
        , mImmediate(immediate)
        , mDeletions(deletions)
    { }
    ~FakeCalcNodeTransform() override
    {
        if (mDeletions != nullptr)
            ++*mDeletions;
    }

    symbol* GetFunctionSymbol() const override { return mFunction; }
    ExperimentUID GetDataSourceID() const override { return mSource; }
    bool TransformIsImmediate() override { return mImmediate; }
    symbol* GetDataSourceSymbol() const override { return dataSourceSymbol; }
    uint64_t GetMeasurementFlags() const override { return measurementFlags; }
    ASTNode* GetDataNode() const override { return dataNode; }
    ASTNode* GetIndependentNode() const override { return independentNode; }
    bool TransformRequiresDataSpan() override { return false; }
    bool TransformAlsoRequiresIndependentData() override { return false; }
    int32_t EvaluateTransform(
        const ExperimentUID&, unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override
    {
        if (index == 0)
            mSum = 0.0;
        mSum += in.y.GetNumber();
        out = ZDataPoint2D(in.x, ZDataValue(mSum));
        ++evaluations;
        return status;
    }
    int32_t EvaluateTransform(const ExperimentUID& set, unsigned int index, const ZDataValue&,
        const ZDataPoint2D& in, ZDataPoint2D& out) override
    {
        return EvaluateTransform(set, index, in, out);
    }
    int32_t EvaluateTransform(const ExperimentUID&, ZCalcEvaluator*, const ZCalcEvaluationData*,
        const ZDataPoint2D&, ZDataPoint2D&) override
    {
        return 1;
    }

    symbol* dataSourceSymbol = nullptr;
    uint64_t measurementFlags = 0;
    ASTNode* dataNode = nullptr;
    ASTNode* independentNode = nullptr;
    int32_t status = 0;
    int evaluations = 0;

private:
    symbol* mFunction;
    ExperimentUID mSource;
    bool mImmediate;
    int* mDeletions;
    double mSum = 0.0;
};
