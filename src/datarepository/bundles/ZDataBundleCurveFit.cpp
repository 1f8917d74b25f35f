#include "datarepository/bundles/ZDataBundleCurveFit.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/curvefit/ZCurveFit.h"
#include "datarepository/interfaces/IDataSource.h"

#include <cmath>

ZDataBundleCurveFit::ZDataBundleCurveFit(ZData::IDataBundleOwner* owner)
    : Forwarder(owner)
    , mEngine(std::make_unique<ZCurveFit>(this))
{ }

ZDataBundleCurveFit::~ZDataBundleCurveFit()
{
    // The engine stops (and waits for) its worker before anything goes.
    mEngine.reset();
}

ZDataBundle* ZDataBundleCurveFit::Make(ZData::IDataBundleOwner* owner)
{
    return new ZDataBundleCurveFit(owner);
}

void ZDataBundleCurveFit::SetInputBundle(ZData::IDataBundle2D* bundle)
{
    mEngine->SetInputBundle(bundle);
}

QString ZDataBundleCurveFit::GetInputSourceName() const
{
    return mEngine->GetInputSourceName();
}

void ZDataBundleCurveFit::SetFunction(ZData::IDataCurveFitFunction* function)
{
    mEngine->SetActiveFunction(function);
}

void ZDataBundleCurveFit::SetParams(const QVector<ZData::CurveFit::Params>& params)
{
    mEngine->SetParams(params);
}

void ZDataBundleCurveFit::SetResultsFromOpen(
    const QVector<ZData::CurveFit::Params>& params, ZData::CurveFit::Error status)
{
    mEngine->SetResultsFromOpen(params, status);
}

QVector<ZData::CurveFit::Params> ZDataBundleCurveFit::GetParams() const
{
    return mEngine->GetResults();
}

bool ZDataBundleCurveFit::GetIgnorePreviewData() const
{
    return mEngine->GetIgnorePreviewData();
}

void ZDataBundleCurveFit::SetIgnorePreviewData(bool ignore)
{
    mEngine->SetIgnorePreviewData(ignore);
}

void ZDataBundleCurveFit::SetMaxIterations(unsigned int iterations)
{
    mEngine->SetMaxIterations(iterations);
}

unsigned int ZDataBundleCurveFit::GetMaxIterations() const
{
    return mEngine->GetMaxIterations();
}

ZData::CurveFit::Error ZDataBundleCurveFit::GetLastError() const
{
    return mEngine->GetStatus();
}

double ZDataBundleCurveFit::GetMeanSquaredError() const
{
    return mEngine->GetMeanSquaredError();
}

double ZDataBundleCurveFit::GetLinearCorrelationCoefficient() const
{
    return mEngine->GetCorrelationCoefficient();
}

unsigned int ZDataBundleCurveFit::GetFitParameterCount() const
{
    return mEngine->GetFunctionParameterCount();
}

ZData::CurveFit::Func ZDataBundleCurveFit::GetFitFunctionType() const
{
    return mEngine->GetFunctionType();
}

ExperimentUID ZDataBundleCurveFit::GetInputBundleID() const
{
    return mEngine->GetInputBundleID();
}

double ZDataBundleCurveFit::GetInputDateTimeConversion(unsigned int input)
{
    return mEngine->GetInputDateTimeConversion(input);
}

void ZDataBundleCurveFit::CancelFit()
{
    mEngine->CancelFit();
}

bool ZDataBundleCurveFit::IsFitting()
{
    return mEngine->IsFitInProgress();
}

void ZDataBundleCurveFit::EvaluateFit()
{
    mEngine->EvaluateFit(true);
}

void ZDataBundleCurveFit::CurveFitFinished()
{
    ZData::ZBundleDataChangedEventArgs args(0, 0, 0xFFFFFFFFu, ZData::DataValueChangeAction::Modified,
        ZData::BundleDataChangeAction::CurveFitComplete, ZData::DataValueChangeAction::Modified, false);
    RaiseBundleDataChangedEvent(args);
}

void ZDataBundleCurveFit::UpdateProgress(unsigned int value)
{
    ZData::ZCurveFitBundleProgressEventArgs args(GetLastError(), value);
    if (IsConnecting() || !CurveFitProgressEvent.HasDelegates())
        return;
    CurveFitProgressEvent.Fire(static_cast<ZData::IDataBundleCurveFit&>(*this), args);
}

ZData::DataError::Enum ZDataBundleCurveFit::EvaluateAt(const ZDataValue& at, ZDataValue& out) const
{
    if (!mEngine)
        return ZData::DataError::UndefinedResult;
    const double y = mEngine->EvaluateAt(at);
    out = std::isfinite(y) ? ZDataValue(y) : ZDataValue();
    return ZData::DataError::NoError;
}
