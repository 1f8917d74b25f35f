#include "calculator/doubles/FakeCalculationServices.h"
#include "datarepository/curvefit/ZCurveFitFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace CurveFitFunctionsTestNs {

using ZData::IDataCurveFitFunction;
namespace CF = ZData::CurveFit;

QVector<CF::Params> Params(std::initializer_list<double> values)
{
    QVector<CF::Params> params;
    for (double v : values) {
        CF::Params p;
        p.value = v;
        params.append(p);
    }
    return params;
}

std::unique_ptr<IDataCurveFitFunction> Make(CF::Func func, unsigned terms = 0)
{
    std::unique_ptr<IDataCurveFitFunction> f(IDataCurveFitFunction::CreateCurveFitFunc(func));
    if (f)
        f->SetNumberOfTerms(terms);
    return f;
}

TEST(CurveFitFunctionsTest, FactoryMakesEveryBuiltInModelAndNoUserOne)
{
    for (int i = 0; i <= 18; ++i) {
        std::unique_ptr<IDataCurveFitFunction> f(
            IDataCurveFitFunction::CreateCurveFitFunc(static_cast<CF::Func>(i)));
        if (i == CF::USER) {
            EXPECT_EQ(f, nullptr);
            continue;
        }
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(f->GetFunctionType(), i);
    }
    EXPECT_EQ(IDataCurveFitFunction::CreateCurveFitFunc(static_cast<CF::Func>(19)), nullptr);
}

// Each model at x = 2 with the parameters given, against the formula written
// out by hand.
TEST(CurveFitFunctionsTest, ModelsEvaluateTheirFormulas)
{
    struct Case
    {
        CF::Func func;
        unsigned terms;
        QVector<CF::Params> params;
        unsigned count;
        double expected;
    };
    const double x = 2.0;
    const Case cases[] = {
        { CF::POLYNOMIAL, 3, Params({ 1, 2, 3 }), 3, 1 + 2 * x + 3 * x * x },
        { CF::POWER, 0, Params({ 1, 2, 0.5, 3 }), 4, 1 + 2 * std::pow(1.5, 3) },
        { CF::INVERSE, 0, Params({ 1, 2, 0.5 }), 3, 1 + 2 / 1.5 },
        { CF::INVERSE_SQUARE, 0, Params({ 1, 2, 0.5 }), 3, 1 + 2 / 2.25 },
        { CF::INVERSE_NTH, 0, Params({ 1, 2, 0.5, 3 }), 4, 1 + 2 / std::pow(1.5, 3) },
        { CF::EXPONENTIAL, 0, Params({ 1, 2, 0.5, 1, 3 }), 5, 1 + 2 * std::pow(3, 0.5) },
        { CF::EXPONENTIAL_BASE_10, 0, Params({ 1, 2, 0.5 }), 3, 1 + 2 * std::pow(10, 1.0) },
        { CF::EXPONENTIAL_NATURAL, 0, Params({ 1, 2, 0.5 }), 3, 1 + 2 * std::exp(-1.0) },
        { CF::INVERSE_EXPONENTIAL, 0, Params({ 1, 2, 0.5, 1 }), 4, 1 + 2 * (1 - std::exp(-0.5)) },
        { CF::LOG, 0, Params({ 1, 2, 3, 1, 10 }), 5, 1 + 2 * std::log10(3.0) },
        { CF::LOG_BASE_10, 0, Params({ 2, 5, 0, 1 }), 4, 2 * 1.0 + 1 },
        { CF::LOG_NATURAL, 0, Params({ 2, 3, 1, 1 }), 4, 2 * std::log(3.0) + 1 },
        { CF::SINE, 1, Params({ 1, 2, 0.5, 0.25 }), 4, 1 + 2 * std::sin(1.25) },
        { CF::GAUSSIAN, 0, Params({ 3, 1, 2, 1 }), 4, 3 * std::exp(-1.0 / 8) + 1 },
        { CF::GAUSSIAN_NORMALIZED, 0, Params({ 2, 0, 1 }), 3, 0.3989422804014327 },
        { CF::SINE_DAMPED, 0, Params({ 2, 0.5, 3, 0.25, 1 }), 5, 2 * std::exp(-1.0) * std::sin(6.25) + 1 },
        { CF::COSINE_SQUARED, 0, Params({ 1, 2, 0.5, 0.25 }), 4, 1 + 2 * std::pow(std::cos(1.25), 2) },
        { CF::COSINE_HYPERBOLIC, 2, Params({ 1, 2, 0.5, 0.25, 1, 0.1, 0 }), 7,
            1 + 2 * std::cosh(1.25) + std::cosh(0.2) },
    };
    for (const Case& c : cases) {
        auto f = Make(c.func, c.terms);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetParameterCount(), c.count) << c.func;
        EXPECT_NEAR(f->Evaluate(c.params, x), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)))
            << c.func;
    }
}

TEST(CurveFitFunctionsTest, TermCountsAndWeightingBelongToTheirModels)
{
    auto poly = Make(CF::POLYNOMIAL);
    EXPECT_EQ(poly->GetParameterCount(), 0u);
    EXPECT_EQ(poly->Evaluate({}, 3.0), 0.0);
    poly->SetNumberOfTerms(2);
    EXPECT_EQ(poly->Evaluate(Params({ 1, 2 }), 3.0), 7.0);
    poly->SetWeighted(true);
    EXPECT_TRUE(poly->IsWeighted());

    auto sine = Make(CF::SINE);
    EXPECT_EQ(sine->GetParameterCount(), 1u);
    EXPECT_EQ(sine->Evaluate(Params({ 4 }), 3.0), 4.0);
    sine->SetNumberOfTerms(1);
    EXPECT_EQ(sine->GetParameterCount(), 4u);

    auto gauss = Make(CF::GAUSSIAN);
    gauss->SetNumberOfTerms(5);
    gauss->SetWeighted(true);
    EXPECT_EQ(gauss->GetNumberOfTerms(), 0u);
    EXPECT_FALSE(gauss->IsWeighted());
    EXPECT_EQ(gauss->GetParameterCount(), 4u);
}

TEST(CurveFitFunctionsTest, ShortParameterListReadsMissingEntriesAsZero)
{
    auto f = Make(CF::POWER);
    EXPECT_EQ(f->Evaluate(Params({ 1, 2 }), 3.0), 1 + 2 * std::pow(3.0, 0.0));
}

TEST(CurveFitFunctionsTest, UserModelGoesThroughTheCalculationServices)
{
    FakeCalculationServices services;
    {
        ZData::UserCurveFitFunction f(&services);
        ASSERT_NE(f.GetUserCurveFitExpression(), nullptr);
        EXPECT_EQ(f.GetFunctionType(), CF::USER);
        EXPECT_EQ(f.GetParameterCount(), 2u);
        EXPECT_EQ(f.Evaluate({}, 3.0), 6.0);
        EXPECT_EQ(services.mExpressions.size(), 1);
    }
    EXPECT_EQ(services.mExpressions.size(), 0);
    EXPECT_EQ(services.mDestructions, 1);
}

class FailingExpression : public ZCalculationSupport::IUserCurveFitExpression
{
public:
    int QueryVariableCount(bool) const override { return 1; }
    bool EvaluateExpression(double, const QVector<CF::Params>&, double& y) override
    {
        y = std::nan("");
        return false;
    }
};

class FailingServices : public FakeCalculationServices
{
public:
    ZCalculationSupport::IUserCurveFitExpression* CreateUserCurveFitExpression() override
    {
        return &mExpression;
    }
    void ReleaseUserCurveFitExpression(ZCalculationSupport::IUserCurveFitExpression*) override
    {
        ++mReleased;
    }
    FailingExpression mExpression;
    int mReleased = 0;
};

TEST(CurveFitFunctionsTest, UserModelWithoutValueOrServicesGivesZero)
{
    FailingServices services;
    {
        ZData::UserCurveFitFunction f(&services);
        EXPECT_EQ(f.Evaluate(Params({ 1 }), 3.0), 0.0);
    }
    EXPECT_EQ(services.mReleased, 1);

    ZData::UserCurveFitFunction none(nullptr);
    EXPECT_EQ(none.GetUserCurveFitExpression(), nullptr);
    EXPECT_EQ(none.GetParameterCount(), 0u);
    EXPECT_EQ(none.Evaluate(Params({ 1 }), 3.0), 0.0);
}

} // namespace CurveFitFunctionsTestNs
