#pragma once

#include "datarepository/curvefit/IDataCurveFitFunction.h"

namespace ZCalculationSupport {
class ICalculationServices;
} // namespace ZCalculationSupport

namespace ZData {

// The built-in models. Each fixed-size model reads p0 ... p(count-1); the
// series models need their number of terms set first.
class ZCurveFitFunctionBase : public IDataCurveFitFunction
{
public:
    void SetNumberOfTerms(unsigned) override { }
    unsigned GetNumberOfTerms() const override { return 0; }
    void SetWeighted(bool) override { }
    bool IsWeighted() const override { return false; }
};

#define LV_DECLARE_FIT_FUNC(Name, Type, Count)                                                               \
    class Name : public ZCurveFitFunctionBase                                                                \
    {                                                                                                        \
    public:                                                                                                  \
        CurveFit::Func GetFunctionType() const override { return CurveFit::Type; }                           \
        double Evaluate(const QVector<CurveFit::Params>& params, double x) const override;                   \
        unsigned GetParameterCount() const override { return Count; }                                        \
    };

LV_DECLARE_FIT_FUNC(PowerFunc, POWER, 4)
LV_DECLARE_FIT_FUNC(InverseFunc, INVERSE, 3)
LV_DECLARE_FIT_FUNC(InverseSquareFunc, INVERSE_SQUARE, 3)
LV_DECLARE_FIT_FUNC(InverseNthFunc, INVERSE_NTH, 4)
LV_DECLARE_FIT_FUNC(ExponentialFunc, EXPONENTIAL, 5)
LV_DECLARE_FIT_FUNC(ExponentialBase10Func, EXPONENTIAL_BASE_10, 3)
LV_DECLARE_FIT_FUNC(ExponentialNaturalFunc, EXPONENTIAL_NATURAL, 3)
LV_DECLARE_FIT_FUNC(InverseExponentialFunc, INVERSE_EXPONENTIAL, 4)
LV_DECLARE_FIT_FUNC(LogFunc, LOG, 5)
LV_DECLARE_FIT_FUNC(LogBase10Func, LOG_BASE_10, 4)
LV_DECLARE_FIT_FUNC(LogNaturalFunc, LOG_NATURAL, 4)
LV_DECLARE_FIT_FUNC(GaussianFunc, GAUSSIAN, 4)
LV_DECLARE_FIT_FUNC(GausianNormalizedFunc, GAUSSIAN_NORMALIZED, 3)
LV_DECLARE_FIT_FUNC(SineDampedFunc, SINE_DAMPED, 5)
LV_DECLARE_FIT_FUNC(CosineSquaredFunc, COSINE_SQUARED, 4)

#undef LV_DECLARE_FIT_FUNC

// Σ p_i x^i over the number of terms; a two-term polynomial is the straight
// line, optionally weighted by the y errors.
class PolynomialFunc : public IDataCurveFitFunction
{
public:
    CurveFit::Func GetFunctionType() const override { return CurveFit::POLYNOMIAL; }
    double Evaluate(const QVector<CurveFit::Params>& params, double x) const override;
    unsigned GetParameterCount() const override { return mTerms; }
    void SetNumberOfTerms(unsigned terms) override { mTerms = terms; }
    unsigned GetNumberOfTerms() const override { return mTerms; }
    void SetWeighted(bool weighted) override { mWeighted = weighted; }
    bool IsWeighted() const override { return mWeighted; }

private:
    unsigned mTerms = 0;
    bool mWeighted = false;
};

// p0 + Σ p(3k+1) g(p(3k+2) x + p(3k+3)) with g sine or hyperbolic cosine.
class SeriesFuncBase : public ZCurveFitFunctionBase
{
public:
    unsigned GetParameterCount() const override { return 3 * mTerms + 1; }
    void SetNumberOfTerms(unsigned terms) override { mTerms = terms; }
    unsigned GetNumberOfTerms() const override { return mTerms; }

protected:
    unsigned mTerms = 0;
};

class SineFunc : public SeriesFuncBase
{
public:
    CurveFit::Func GetFunctionType() const override { return CurveFit::SINE; }
    double Evaluate(const QVector<CurveFit::Params>& params, double x) const override;
};

class CosineHyperbolicFunc : public SeriesFuncBase
{
public:
    CurveFit::Func GetFunctionType() const override { return CurveFit::COSINE_HYPERBOLIC; }
    double Evaluate(const QVector<CurveFit::Params>& params, double x) const override;
};

// The user's calculator expression, made and released through the calculation
// services; without them the model takes no parameters and evaluates to 0.
class UserCurveFitFunction : public IDataUserCurveFitFunction
{
public:
    // Uses the services registered with the repository.
    UserCurveFitFunction();
    explicit UserCurveFitFunction(ZCalculationSupport::ICalculationServices* services);
    ~UserCurveFitFunction() override;

    CurveFit::Func GetFunctionType() const override { return CurveFit::USER; }
    double Evaluate(const QVector<CurveFit::Params>& params, double x) const override;
    unsigned GetParameterCount() const override;
    void SetNumberOfTerms(unsigned) override { }
    unsigned GetNumberOfTerms() const override { return 0; }
    void SetWeighted(bool) override { }
    bool IsWeighted() const override { return false; }
    ZCalculationSupport::IUserCurveFitExpression* GetUserCurveFitExpression() const override
    {
        return mExpression;
    }

private:
    ZCalculationSupport::ICalculationServices* mServices = nullptr;
    ZCalculationSupport::IUserCurveFitExpression* mExpression = nullptr;
    // The services came from the repository: they are asked for again at
    // destruction, and the expression is handed back only while still there.
    bool mFromRepository = false;
};

} // namespace ZData
