#include "datarepository/curvefit/lmmin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace LmminTestNs {

// Residuals y_k - model(x_k; p) of a model written as a lambda.
class LambdaFit : public lmmin
{
public:
    using Model = std::function<double(const double* p, double x)>;

    LambdaFit(std::vector<double> x, std::vector<double> y, Model model)
        : mX(std::move(x))
        , mY(std::move(y))
        , mModel(std::move(model))
    { }

    void evaluate(const double* par, int m, double* fvec, int* info, unsigned) override
    {
        ++mCalls;
        if (mBreakAtCall && mCalls == mBreakAtCall) {
            *info = -1;
            return;
        }
        for (int k = 0; k < m; ++k)
            fvec[k] = mY[static_cast<size_t>(k)] - mModel(par, mX[static_cast<size_t>(k)]);
    }

    lm_status_struct Fit(
        std::vector<double>& par, std::vector<double>& err, lm_control_struct control = lm_control_double)
    {
        err.assign(par.size(), -1.0);
        lm_status_struct status {};
        minimize(static_cast<int>(par.size()), par.data(), static_cast<unsigned>(mX.size()), err.data(),
            &control, &status);
        return status;
    }

    std::vector<double> mX, mY;
    Model mModel;
    int mCalls = 0;
    int mBreakAtCall = 0;
};

// A fixed, reproducible noise in [-amplitude, amplitude].
double Noise(int k, double amplitude)
{
    return amplitude * std::sin(12.9898 * k + 78.233 * std::cos(0.37 * k));
}

TEST(LmminTest, EnormMatchesTheNormAndSurvivesExtremes)
{
    const double v[] = { 3.0, 4.0 };
    EXPECT_DOUBLE_EQ(lmmin::lm_enorm(2, v), 5.0);
    const double big[] = { 3e200, 4e200 };
    EXPECT_DOUBLE_EQ(lmmin::lm_enorm(2, big), 5e200);
    const double tiny[] = { 3e-200, 4e-200 };
    EXPECT_DOUBLE_EQ(lmmin::lm_enorm(2, tiny), 5e-200);
    const double withNan[] = { 1e300, std::nan("") };
    EXPECT_TRUE(std::isnan(lmmin::lm_enorm(2, withNan)));
}

// Straight line with noise: the least-squares answer and the unscaled standard
// errors sqrt(diag((J^T J)^-1)) are known in closed form.
TEST(LmminTest, NoisyLineMatchesClosedFormLeastSquares)
{
    std::vector<double> x, y;
    for (int k = 0; k < 40; ++k) {
        x.push_back(0.25 * k);
        y.push_back(1.5 - 0.75 * x.back() + Noise(k, 0.2));
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        sx += x[k];
        sy += y[k];
        sxx += x[k] * x[k];
        sxy += x[k] * y[k];
    }
    const double d = n * sxx - sx * sx;
    const double b = (sy * sxx - sx * sxy) / d;
    const double m = (n * sxy - sx * sy) / d;

    LambdaFit fit(x, y, [](const double* p, double xx) { return p[0] + p[1] * xx; });
    std::vector<double> par { 0.0, 0.0 }, err;
    const lmmin::lm_status_struct status = fit.Fit(par, err);
    EXPECT_GE(status.info, 0);
    EXPECT_LE(status.info, 3);
    EXPECT_NEAR(par[0], b, 1e-7);
    EXPECT_NEAR(par[1], m, 1e-7);
    EXPECT_NEAR(err[0], std::sqrt(sxx / d), 1e-6 * std::sqrt(sxx / d));
    EXPECT_NEAR(err[1], std::sqrt(n / d), 1e-6 * std::sqrt(n / d));
}

// Models with known exact parameters (noise-free data) from distant starts.
TEST(LmminTest, RecoversKnownParametersOfNonLinearModels)
{
    struct Case
    {
        const char* name;
        LambdaFit::Model model;
        std::vector<double> truth;
        std::vector<double> start;
        double x0, dx;
    };
    const Case cases[] = {
        { "decay", [](const double* p, double x) { return p[0] + p[1] * std::exp(-p[2] * x); },
            { 2.0, 3.0, 0.5 }, { 1.0, 1.0, 1.0 }, 0.0, 0.1 },
        { "gaussian",
            [](const double* p, double x) {
                return p[0] * std::exp(-(x - p[1]) * (x - p[1]) / (2 * p[2] * p[2])) + p[3];
            },
            { 5.0, 1.0, 0.7, 0.5 }, { 4.0, 0.8, 1.0, 0.0 }, -2.0, 0.05 },
        { "damped sine",
            [](const double* p, double x) {
                return p[0] * std::exp(-p[1] * x) * std::sin(p[2] * x + p[3]) + p[4];
            },
            { 2.0, 0.3, 3.0, 0.4, 1.0 }, { 1.5, 0.2, 2.9, 0.3, 0.8 }, 0.0, 0.02 },
    };
    for (const Case& c : cases) {
        std::vector<double> x, y;
        for (int k = 0; k < 200; ++k) {
            x.push_back(c.x0 + c.dx * k);
            y.push_back(c.model(c.truth.data(), x.back()));
        }
        LambdaFit fit(x, y, c.model);
        std::vector<double> par = c.start, err;
        const lmmin::lm_status_struct status = fit.Fit(par, err);
        EXPECT_GE(status.info, 0) << c.name;
        EXPECT_LE(status.info, 3) << c.name;
        for (size_t j = 0; j < par.size(); ++j)
            EXPECT_NEAR(par[j], c.truth[j], 1e-8 * std::max(1.0, std::fabs(c.truth[j])))
                << c.name << " p" << j;
        EXPECT_LT(status.fnorm, 1e-8) << c.name;
    }
}

TEST(LmminTest, ImproperInputEndsAtOnceWithoutEvaluating)
{
    LambdaFit fit({ 1.0 }, { 1.0 }, [](const double* p, double x) { return p[0] + p[1] * x; });
    std::vector<double> par { 0.0, 0.0 }, err;
    EXPECT_EQ(fit.Fit(par, err).info, 10);
    EXPECT_EQ(fit.mCalls, 0);
    EXPECT_EQ(err, (std::vector<double> { 0.0, 0.0 }));

    LambdaFit ok({ 1.0, 2.0, 3.0 }, { 1.0, 2.0, 3.0 }, [](const double* p, double x) { return p[0] * x; });
    std::vector<double> one { 0.5 };
    lmmin::lm_control_struct control = lmmin::lm_control_double;
    control.stepbound = 0.0;
    EXPECT_EQ(ok.Fit(one, err, control).info, 10);
    control = lmmin::lm_control_double;
    control.maxcall = 0;
    EXPECT_EQ(ok.Fit(one, err, control).info, 10);
    EXPECT_EQ(ok.mCalls, 0);
}

TEST(LmminTest, ExactStartEndsAfterOneEvaluation)
{
    LambdaFit fit({ 1.0, 2.0, 3.0 }, { 2.0, 4.0, 6.0 }, [](const double* p, double x) { return p[0] * x; });
    std::vector<double> par { 2.0 }, err;
    const lmmin::lm_status_struct status = fit.Fit(par, err);
    EXPECT_EQ(status.info, 0);
    EXPECT_EQ(status.nfev, 1);
    EXPECT_EQ(par[0], 2.0);
}

TEST(LmminTest, BreakFromEvaluateEndsWithUserBreak)
{
    LambdaFit fit({ 1.0, 2.0, 3.0, 4.0 }, { 1.0, 3.0, 2.0, 5.0 },
        [](const double* p, double x) { return p[0] + p[1] * x; });
    fit.mBreakAtCall = 3;
    std::vector<double> par { 0.0, 0.0 }, err;
    const lmmin::lm_status_struct status = fit.Fit(par, err);
    EXPECT_EQ(status.info, 11);
    EXPECT_EQ(status.nfev, 3);
    EXPECT_EQ(err, (std::vector<double> { 0.0, 0.0 }));
}

TEST(LmminTest, CallLimitIsMaxcallTimesParametersPlusOne)
{
    LambdaFit fit({}, {}, [](const double* p, double x) { return p[0] * std::exp(p[1] * x); });
    for (int k = 0; k < 30; ++k) {
        fit.mX.push_back(0.1 * k);
        fit.mY.push_back(3.0 * std::exp(-1.2 * fit.mX.back()) + Noise(k, 0.01));
    }
    lmmin::lm_control_struct control = lmmin::lm_control_double;
    control.maxcall = 2;
    std::vector<double> par { 1.0, 1.0 }, err;
    const lmmin::lm_status_struct status = fit.Fit(par, err, control);
    EXPECT_EQ(status.info, 5);
    EXPECT_GE(status.nfev, 6);
    EXPECT_LE(status.nfev, 6 + 2);
}

// Two parameters that only ever appear as a sum: the Jacobian is singular.
// The fit still reaches the data, with finite values, and the covariance
// leaves the dependent parameter's error at 0 instead of a NaN or a huge one.
TEST(LmminTest, SingularJacobianGivesFiniteParametersAndNoFalseErrors)
{
    std::vector<double> x, y;
    for (int k = 0; k < 20; ++k) {
        x.push_back(k);
        y.push_back(4.0 + 0.5 * k + Noise(k, 0.1));
    }
    LambdaFit fit(x, y, [](const double* p, double xx) { return p[0] + p[1] + p[2] * xx; });
    std::vector<double> par { 1.0, 1.0, 0.0 }, err;
    const lmmin::lm_status_struct status = fit.Fit(par, err);
    for (double p : par)
        EXPECT_TRUE(std::isfinite(p));
    if (status.info <= 3) {
        int zeros = 0;
        for (double e : err) {
            EXPECT_TRUE(std::isfinite(e));
            zeros += e == 0.0;
        }
        EXPECT_GE(zeros, 1);
    }
}

// A model with no value at the start or whose every trial leaves its domain
// never ends as a success with NaN parameters.
TEST(LmminTest, NonFiniteModelValuesNeverEndAsSuccess)
{
    std::vector<double> x { 1.0, 2.0, 3.0, 4.0 }, y { 0.0, 0.7, 1.1, 1.4 };
    LambdaFit atStart(x, y, [](const double* p, double xx) { return std::log(p[0] * xx); });
    std::vector<double> par { -1.0 }, err;
    EXPECT_EQ(atStart.Fit(par, err).info, 10);

    LambdaFit nanModel(x, y, [](const double* p, double xx) {
        return p[0] == 1.0 ? xx : std::numeric_limits<double>::quiet_NaN();
    });
    std::vector<double> one { 1.0 };
    const lmmin::lm_status_struct status = nanModel.Fit(one, err);
    EXPECT_FALSE(status.info <= 3 && !std::isfinite(one[0]));
    EXPECT_GT(status.info, 3);
}

} // namespace LmminTestNs
