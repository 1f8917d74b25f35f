#pragma once

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/values/ZCurveFitParams.h"

#include <QVector>

namespace ZCalculationSupport {
class IUserCurveFitExpression;
} // namespace ZCalculationSupport

namespace ZData {

// A curve-fit model y = f(x; p). Made by the factories below and owned by the
// caller; the engine and the curve-fit bundle keep plain pointers.
class IDataCurveFitFunction
{
public:
    IDataCurveFitFunction() = default;
    virtual ~IDataCurveFitFunction() = default;
    IDataCurveFitFunction(const IDataCurveFitFunction&) = delete;
    IDataCurveFitFunction& operator=(const IDataCurveFitFunction&) = delete;

    // A new built-in model; null for USER and unknown values.
    static IDataCurveFitFunction* CreateCurveFitFunc(CurveFit::Func func);

    virtual CurveFit::Func GetFunctionType() const = 0;
    // The model's y at x with the value fields of params; a list shorter than
    // the parameter count reads the missing entries as 0.
    virtual double Evaluate(const QVector<CurveFit::Params>& params, double x) const = 0;
    virtual unsigned GetParameterCount() const = 0;
    // Number of terms of the polynomial and the sine and hyperbolic-cosine
    // series; ignored (and 0) for the other models.
    virtual void SetNumberOfTerms(unsigned terms) = 0;
    virtual unsigned GetNumberOfTerms() const = 0;
    // Weighted straight line (polynomial only).
    virtual void SetWeighted(bool weighted) = 0;
    virtual bool IsWeighted() const = 0;
};

// A model written by the user in the calculator language.
class IDataUserCurveFitFunction : public IDataCurveFitFunction
{
public:
    // A new user model with an expression from the registered calculation
    // services (none while they are missing).
    static IDataUserCurveFitFunction* CreateUserCurveFitFunc();

    // The expression through which the caller sets and parses the formula;
    // null when no calculation services are registered.
    virtual ZCalculationSupport::IUserCurveFitExpression* GetUserCurveFitExpression() const = 0;
};

} // namespace ZData
