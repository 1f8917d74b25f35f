#pragma once

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/doubles/TestCalculationExpression.h"

// Each value of its one parameter input times a factor; an input without a
// value gives no value.
class ScaledParameterExpression : public TestCalculationExpression
{
public:
    explicit ScaledParameterExpression(const ExperimentUID& input)
    {
        ZExpressionDataDependencyInfo dependency;
        dependency.sourceId = input;
        mDependencies.append(dependency);
    }
    int32_t OnEvaluate(const ExperimentUID&, unsigned int index, ZData::IDataBundlenD*,
        QVector<ZDataValue>* values, bool, ZDataPoint2D& point) override
    {
        ZDataValue result;
        if (values && !values->isEmpty() && !values->first().IsEmpty())
            result = ZDataValue(values->first().GetNumber() * mFactor);
        point = ZDataPoint2D(ZDataValue(double(index)), result);
        return 0;
    }
    double mFactor = 2.0;
};
