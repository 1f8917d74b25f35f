#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/values/ZCurveFitParams.h"
#include "datarepository/bundles/IDataBundle2D.h"
#include "datarepository/curvefit/ICurveFitEngineOwner.h"

#include <QString>
#include <QVector>

namespace ZData {

class IDataCurveFitFunction;

// The status and progress value of a finished fit.
class ZCurveFitBundleProgressEventArgs : public ZEventArgs
{
public:
    ZCurveFitBundleProgressEventArgs(CurveFit::Error status, unsigned int value)
        : mStatus(status)
        , mValue(value)
    { }
    CurveFit::Error mStatus;
    unsigned int mValue;
};

// The consumer interface of the curve-fit bundle: the two-input interface
// plus the fit. The fitted curve is read through EvaluateAt.
class IDataBundleCurveFit : public IDataBundle2D, public ICurveFitEngineOwner
{
public:
    ~IDataBundleCurveFit() override = default;

    virtual void SetInputBundle(IDataBundle2D* bundle) = 0;
    virtual QString GetInputSourceName() const = 0;
    virtual void SetFunction(IDataCurveFitFunction* function) = 0;
    virtual void SetParams(const QVector<CurveFit::Params>& params) = 0;
    virtual void SetResultsFromOpen(const QVector<CurveFit::Params>& params, CurveFit::Error status) = 0;
    virtual QVector<CurveFit::Params> GetParams() const = 0;
    virtual bool GetIgnorePreviewData() const = 0;
    virtual void SetIgnorePreviewData(bool ignore) = 0;
    virtual void SetMaxIterations(unsigned int iterations) = 0;
    virtual unsigned int GetMaxIterations() const = 0;
    virtual CurveFit::Error GetLastError() const = 0;
    virtual double GetMeanSquaredError() const = 0;
    virtual double GetLinearCorrelationCoefficient() const = 0;
    virtual unsigned int GetFitParameterCount() const = 0;
    virtual CurveFit::Func GetFitFunctionType() const = 0;
    virtual ExperimentUID GetInputBundleID() const = 0;
    virtual double GetInputDateTimeConversion(unsigned int input) = 0;
    virtual void CancelFit() = 0;
    virtual bool IsFitting() = 0;
    // Always fits on the engine's worker thread.
    virtual void EvaluateFit() = 0;

    ZEvent<IDataBundleCurveFit&, ZCurveFitBundleProgressEventArgs&> CurveFitProgressEvent;
};

} // namespace ZData
