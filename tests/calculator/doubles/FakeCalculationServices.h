#pragma once

#include "calculator/api/ICalculationServices.h"
#include "calculator/api/IUserCurveFitExpression.h"
#include "calculator/api/IUserCurveFitExpressionService.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"

#include <QList>
#include <QMap>
#include <QSet>

// A fit model y = slope * x (the parameters are not read) with a fixed
// variable count; counts destructions.
class FakeUserCurveFitExpression : public ZCalculationSupport::IUserCurveFitExpression
{
public:
    explicit FakeUserCurveFitExpression(int* destructions)
        : mDestructions(destructions)
    { }
    ~FakeUserCurveFitExpression() override { ++*mDestructions; }

    int QueryVariableCount(bool includeIndependent) const override { return includeIndependent ? 2 : 1; }
    bool EvaluateExpression(double x, const QVector<ZData::CurveFit::Params>&, double& y) override
    {
        y = mSlope * x;
        return true;
    }

    double mSlope = 2.0;
    int* mDestructions;
};

// Calculation services as the calculation manager offers them, in the same
// base order: it is its own curve-fit expression service and owns what it
// hands out until released. Import answers come from mImportTypes.
class FakeCalculationServices : public ZCalculationSupport::ICalculationServices,
                                public ZCalculationSupport::IUserCurveFitExpressionService
{
public:
    ~FakeCalculationServices() override { qDeleteAll(mExpressions); }

    ZCalculationSupport::IUserCurveFitExpressionService* GetUserCurveFitExpressionService() override
    {
        return this;
    }
    bool GetImportRepositoryDataSourceInfo(const ExperimentUID& sourceId, ZData::DataSourceType::Enum& type,
        int& dataSetCount, bool& tracksRuns) override
    {
        if (!mImportTypes.contains(sourceId))
            return false;
        type = mImportTypes.value(sourceId);
        dataSetCount = 1;
        tracksRuns = true;
        return true;
    }
    bool GetDelayComputation(const ExperimentUID& sourceId) const override
    {
        return mDelayed.contains(sourceId);
    }

    ZCalculationSupport::IUserCurveFitExpression* CreateUserCurveFitExpression() override
    {
        auto* expression = new FakeUserCurveFitExpression(&mDestructions);
        mExpressions << expression;
        return expression;
    }
    void ReleaseUserCurveFitExpression(ZCalculationSupport::IUserCurveFitExpression* expression) override
    {
        if (mExpressions.removeOne(expression))
            delete expression;
    }

    QMap<ExperimentUID, ZData::DataSourceType::Enum> mImportTypes;
    QSet<ExperimentUID> mDelayed;
    QList<ZCalculationSupport::IUserCurveFitExpression*> mExpressions;
    int mDestructions = 0;
};
