#pragma once

#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/bundles/IDataBundlenD.h"
#include "datarepository/doubles/TestCalculationExpression.h"

#include <atomic>

// A calculation that reads its inputs through the calculated measurement's
// bundle, as the calculator's expressions do: the value at index i is the
// sum of every input's value at i; the independent value is that of the
// time input the measurement identified, else i. An index some input does
// not reach answers 5. The sum is scaled by mScale. The dependencies are the
// test's (mDependencies). Counts the points evaluated.
class BundleSumExpression : public TestCalculationExpression
{
public:
    int32_t OnEvaluate(const ExperimentUID&, unsigned int index, ZData::IDataBundlenD* bundle,
        QVector<ZDataValue>*, bool, ZDataPoint2D& point) override
    {
        ++mPointEvaluations;
        if (!bundle || bundle->GetNumberOfInputs() == 0)
            return 4;
        double sum = 0.0;
        ZDataValue x = ZDataValue(double(index));
        const int time = mIndependentInput.load();
        for (unsigned int input = 0; input < bundle->GetNumberOfInputs(); ++input) {
            ZDataValue value;
            if (index >= bundle->GetDataSizeForInput(input)
                || bundle->GetDataFromInput(input, index, value) != ZData::DataError::NoError)
                return 5;
            if (int(input) == time)
                x = value;
            else
                sum += value.GetNumber();
        }
        point = ZDataPoint2D(x, ZDataValue(sum * mScale.load()));
        return 0;
    }
    void IndependentDataDependencyIdentified(
        int dependency, const ExperimentUID&, unsigned int input) override
    {
        mIndependentDependency = dependency;
        mIndependentInput = int(input);
    }
    void ClearIndependentDataDependency(int, const ExperimentUID&, unsigned int input) override
    {
        if (int(input) == mIndependentInput.load())
            mIndependentInput = -1;
        ++mIndependentClears;
    }

    std::atomic<long long> mPointEvaluations { 0 };
    // Every sum is multiplied by it (an edited expression, for tests).
    std::atomic<double> mScale { 1.0 };
    // The time input the measurement identified (-1: none) and its dependency.
    std::atomic<int> mIndependentInput { -1 };
    int mIndependentDependency = -1;
    int mIndependentClears = 0;
};
