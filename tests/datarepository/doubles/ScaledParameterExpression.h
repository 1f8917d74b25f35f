#pragma once

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/doubles/TestCalculationExpression.h"

// The product of its parameter inputs' values times a factor; an input
// without a value gives no value.
class ScaledParameterExpression : public TestCalculationExpression
{
public:
    explicit ScaledParameterExpression(const ExperimentUID& input) { AddInput(input); }
    void AddInput(const ExperimentUID& input)
    {
        ZExpressionDataDependencyInfo dependency;
        dependency.sourceId = input;
        mDependencies.append(dependency);
    }
    int32_t OnEvaluate(const ExperimentUID&, unsigned int index, ZData::IDataBundlenD*,
        QVector<ZDataValue>* values, bool, ZDataPoint2D& point) override
    {
        ZDataValue result;
        double product = mFactor;
        bool complete = values && !values->isEmpty();
        for (int i = 0; complete && i < values->size(); ++i) {
            complete = !values->at(i).IsEmpty();
            product *= values->at(i).GetNumber();
        }
        if (complete)
            result = ZDataValue(product);
        point = ZDataPoint2D(ZDataValue(double(index)), result);
        return 0;
    }
    double mFactor = 2.0;
};
