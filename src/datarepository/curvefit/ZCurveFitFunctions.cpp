#include "datarepository/curvefit/ZCurveFitFunctions.h"

#include "calculator/api/ICalculationServices.h"
#include "calculator/api/IUserCurveFitExpression.h"
#include "calculator/api/IUserCurveFitExpressionService.h"
#include "datarepository/repository/ZDataRepository.h"

#include <cmath>

namespace ZCurveFitFunctionsNs {

// The value of entry i; 0 past the end of a short list.
inline double P(const QVector<ZData::CurveFit::Params>& params, int i)
{
    return i < params.size() ? params[i].value : 0.0;
}

ZCalculationSupport::ICalculationServices* RepositoryServices()
{
    ZDataRepository* repository = ZDataRepository::Instance();
    return repository ? repository->GetCalculationServices() : nullptr;
}

} // namespace ZCurveFitFunctionsNs

namespace ZData {

using ZCurveFitFunctionsNs::P;

IDataCurveFitFunction* IDataCurveFitFunction::CreateCurveFitFunc(CurveFit::Func func)
{
    switch (func) {
    case CurveFit::POLYNOMIAL:
        return new PolynomialFunc;
    case CurveFit::POWER:
        return new PowerFunc;
    case CurveFit::INVERSE:
        return new InverseFunc;
    case CurveFit::INVERSE_SQUARE:
        return new InverseSquareFunc;
    case CurveFit::INVERSE_NTH:
        return new InverseNthFunc;
    case CurveFit::EXPONENTIAL:
        return new ExponentialFunc;
    case CurveFit::EXPONENTIAL_BASE_10:
        return new ExponentialBase10Func;
    case CurveFit::EXPONENTIAL_NATURAL:
        return new ExponentialNaturalFunc;
    case CurveFit::INVERSE_EXPONENTIAL:
        return new InverseExponentialFunc;
    case CurveFit::LOG:
        return new LogFunc;
    case CurveFit::LOG_BASE_10:
        return new LogBase10Func;
    case CurveFit::LOG_NATURAL:
        return new LogNaturalFunc;
    case CurveFit::SINE:
        return new SineFunc;
    case CurveFit::GAUSSIAN:
        return new GaussianFunc;
    case CurveFit::GAUSSIAN_NORMALIZED:
        return new GausianNormalizedFunc;
    case CurveFit::SINE_DAMPED:
        return new SineDampedFunc;
    case CurveFit::COSINE_SQUARED:
        return new CosineSquaredFunc;
    case CurveFit::COSINE_HYPERBOLIC:
        return new CosineHyperbolicFunc;
    case CurveFit::USER:
        break;
    }
    return nullptr;
}

IDataUserCurveFitFunction* IDataUserCurveFitFunction::CreateUserCurveFitFunc()
{
    return new UserCurveFitFunction;
}

double PolynomialFunc::Evaluate(const QVector<CurveFit::Params>& params, double x) const
{
    // Horner's scheme from the highest term.
    double y = 0.0;
    for (unsigned i = mTerms; i-- > 0;)
        y = y * x + P(params, static_cast<int>(i));
    return y;
}

double PowerFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) + P(p, 1) * std::pow(x - P(p, 2), P(p, 3));
}

double InverseFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) + P(p, 1) / (x - P(p, 2));
}

double InverseSquareFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    const double d = x - P(p, 2);
    return P(p, 0) + P(p, 1) / (d * d);
}

double InverseNthFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) + P(p, 1) / std::pow(x - P(p, 2), P(p, 3));
}

double ExponentialFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) + P(p, 1) * std::pow(P(p, 4), (x - P(p, 3)) * P(p, 2));
}

double ExponentialBase10Func::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) + P(p, 1) * std::pow(10.0, P(p, 2) * x);
}

double ExponentialNaturalFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) + P(p, 1) * std::exp(-P(p, 2) * x);
}

double InverseExponentialFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) + P(p, 1) * (1.0 - std::exp(-P(p, 2) * (x - P(p, 3))));
}

double LogFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) + P(p, 1) * std::log(P(p, 2) * (x - P(p, 3))) / std::log(P(p, 4));
}

double LogBase10Func::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) * std::log10(P(p, 1) * (x - P(p, 2))) + P(p, 3);
}

double LogNaturalFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) * std::log(P(p, 1) * (x - P(p, 2))) + P(p, 3);
}

double GaussianFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    const double d = x - P(p, 1);
    const double w = P(p, 2);
    return P(p, 0) * std::exp(-(d * d) / (2.0 * w * w)) + P(p, 3);
}

double GausianNormalizedFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    const double d = x - P(p, 0);
    const double w = P(p, 2);
    return std::exp(-(d * d) / (2.0 * w * w)) / (2.5066282746310002 * w) + P(p, 1);
}

double SineDampedFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    return P(p, 0) * std::exp(-P(p, 1) * x) * std::sin(P(p, 2) * x + P(p, 3)) + P(p, 4);
}

double CosineSquaredFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    const double c = std::cos(P(p, 2) * x + P(p, 3));
    return P(p, 0) + P(p, 1) * c * c;
}

double SineFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    double y = P(p, 0);
    for (unsigned k = 0; k < mTerms; ++k) {
        const int i = static_cast<int>(3 * k);
        y += P(p, i + 1) * std::sin(P(p, i + 2) * x + P(p, i + 3));
    }
    return y;
}

double CosineHyperbolicFunc::Evaluate(const QVector<CurveFit::Params>& p, double x) const
{
    double y = P(p, 0);
    for (unsigned k = 0; k < mTerms; ++k) {
        const int i = static_cast<int>(3 * k);
        y += P(p, i + 1) * std::cosh(P(p, i + 2) * x + P(p, i + 3));
    }
    return y;
}

UserCurveFitFunction::UserCurveFitFunction()
    : UserCurveFitFunction(ZCurveFitFunctionsNs::RepositoryServices())
{
    mFromRepository = true;
}

UserCurveFitFunction::UserCurveFitFunction(ZCalculationSupport::ICalculationServices* services)
    : mServices(services)
{
    if (!mServices)
        return;
    if (ZCalculationSupport::IUserCurveFitExpressionService* service
        = mServices->GetUserCurveFitExpressionService())
        mExpression = service->CreateUserCurveFitExpression();
}

UserCurveFitFunction::~UserCurveFitFunction()
{
    if (!mExpression)
        return;
    // Services unregistered since construction are gone: nothing to hand back to.
    if (mFromRepository && ZCurveFitFunctionsNs::RepositoryServices() != mServices)
        return;
    if (ZCalculationSupport::IUserCurveFitExpressionService* service
        = mServices->GetUserCurveFitExpressionService())
        service->ReleaseUserCurveFitExpression(mExpression);
}

double UserCurveFitFunction::Evaluate(const QVector<CurveFit::Params>& params, double x) const
{
    double y = 0.0;
    if (mExpression && mExpression->EvaluateExpression(x, params, y))
        return y;
    return 0.0;
}

unsigned UserCurveFitFunction::GetParameterCount() const
{
    if (!mExpression)
        return 0;
    const int count = mExpression->QueryVariableCount(true);
    return count > 0 ? static_cast<unsigned>(count) : 0u;
}

} // namespace ZData
