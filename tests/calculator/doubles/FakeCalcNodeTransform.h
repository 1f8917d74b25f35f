#pragma once

#include "calculator/engine/ASTNode.h"

// A transform binding for tree tests: answers fixed values and counts its
// deletions so tests can see that a transform node frees what it owns.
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

private:
    symbol* mFunction;
    ExperimentUID mSource;
    bool mImmediate;
    int* mDeletions;
};
