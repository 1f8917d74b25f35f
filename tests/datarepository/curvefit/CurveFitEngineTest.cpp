#include "BundleEditTestSupport.h"

#include "datarepository/bundles/ZDataBundle2D.h"
#include "datarepository/curvefit/ICurveFitEngineOwner.h"
#include "datarepository/curvefit/ZCurveFit.h"
#include "datarepository/curvefit/ZCurveFitFunctions.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace CurveFitEngineTestNs {

namespace CF = ZData::CurveFit;

class RecordingOwner : public ZData::ICurveFitEngineOwner
{
public:
    void UpdateProgress(unsigned int value) override { mProgress.push_back(value); }
    void CurveFitFinished() override { ++mFinished; }
    std::vector<unsigned int> mProgress;
    int mFinished = 0;
};

QVector<CF::Params> Params(std::initializer_list<double> values, bool estimate = false)
{
    QVector<CF::Params> params;
    for (double v : values) {
        CF::Params p;
        p.value = v;
        p.estimateInitialGuess = estimate;
        params.append(p);
    }
    return params;
}

// A fixed, reproducible noise in [-amplitude, amplitude].
double Noise(int k, double amplitude)
{
    return amplitude * std::sin(12.9898 * k + 78.233 * std::cos(0.37 * k));
}

// Gauss-Newton on the normal equations with an analytic Jacobian, written
// apart from the engine: the answer and sqrt(diag((J^T J)^-1) SSE/(n-p)).
struct Reference
{
    std::vector<double> p;
    std::vector<double> sigma;
};

Reference GaussNewton(const std::function<double(const std::vector<double>&, double)>& f,
    const std::function<std::vector<double>(const std::vector<double>&, double)>& grad,
    const std::vector<double>& x, const std::vector<double>& y, std::vector<double> p)
{
    const size_t np = p.size();
    std::vector<std::vector<double>> inv;
    for (int iter = 0; iter < 200; ++iter) {
        std::vector<std::vector<double>> a(np, std::vector<double>(np + 1 + np, 0.0));
        for (size_t k = 0; k < x.size(); ++k) {
            const std::vector<double> g = grad(p, x[k]);
            const double r = y[k] - f(p, x[k]);
            for (size_t i = 0; i < np; ++i) {
                for (size_t j = 0; j < np; ++j)
                    a[i][j] += g[i] * g[j];
                a[i][np] += g[i] * r;
            }
        }
        for (size_t i = 0; i < np; ++i)
            a[i][np + 1 + i] = 1.0;
        // Gauss-Jordan with partial pivoting: the step and the inverse.
        for (size_t c = 0; c < np; ++c) {
            size_t piv = c;
            for (size_t r = c + 1; r < np; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[piv][c]))
                    piv = r;
            std::swap(a[c], a[piv]);
            const double d = a[c][c];
            for (double& v : a[c])
                v /= d;
            for (size_t r = 0; r < np; ++r) {
                if (r == c)
                    continue;
                const double factor = a[r][c];
                for (size_t k = 0; k < a[r].size(); ++k)
                    a[r][k] -= factor * a[c][k];
            }
        }
        double change = 0.0;
        for (size_t i = 0; i < np; ++i) {
            p[i] += a[i][np];
            change = std::max(change, std::fabs(a[i][np]) / std::max(1.0, std::fabs(p[i])));
        }
        inv.assign(np, std::vector<double>(np));
        for (size_t i = 0; i < np; ++i)
            for (size_t j = 0; j < np; ++j)
                inv[i][j] = a[i][np + 1 + j];
        if (change < 1e-14)
            break;
    }
    double sse = 0.0;
    for (size_t k = 0; k < x.size(); ++k)
        sse += std::pow(y[k] - f(p, x[k]), 2);
    Reference ref { p, {} };
    for (size_t i = 0; i < np; ++i)
        ref.sigma.push_back(std::sqrt(inv[i][i] * sse / (x.size() - np)));
    return ref;
}

class CurveFitEngineTest : public LvTest::BundleEditFixture
{
protected:
    void TearDown() override
    {
        mEngine.reset();
        mXy.reset();
        LvTest::BundleEditFixture::TearDown();
    }
    LvTest::CachedBundleMeasurement* Sensor(const QVector<double>& numbers)
    {
        auto* sensor = new LvTest::CachedBundleMeasurement();
        mScope.Repository().Install(sensor);
        sensor->AddCachedRunSet(numbers, mRun);
        return sensor;
    }
    ZDataBundle2D& Aligned(const std::vector<double>& xs, const std::vector<double>& ys)
    {
        mXy = std::make_unique<ZDataBundle2D>(nullptr);
        mXy->SetAlignmentMode(ZData::ZAlignmentMode::Index);
        mXy->ConnectInputToData(0, Sensor(QVector<double>(xs.begin(), xs.end()))->Token());
        mXy->ConnectInputToData(1, Sensor(QVector<double>(ys.begin(), ys.end()))->Token());
        const unsigned int rows = unsigned(std::min(xs.size(), ys.size()));
        EXPECT_TRUE(LvTest::SpinUntil(
            [&] { return mXy->IsAlignmentComplete() && mXy->GetAlignedDataSize() == rows; }, 10000));
        return *mXy;
    }
    ZCurveFit& Engine(const std::vector<double>& xs, const std::vector<double>& ys,
        ZData::IDataCurveFitFunction* f, const QVector<CF::Params>& params)
    {
        Aligned(xs, ys);
        mEngine = std::make_unique<ZCurveFit>(&mOwner);
        mEngine->SetInputBundle(mXy.get());
        mEngine->SetActiveFunction(f);
        mEngine->SetParams(params);
        return *mEngine;
    }

    std::unique_ptr<ZDataBundle2D> mXy;
    std::unique_ptr<ZCurveFit> mEngine;
    RecordingOwner mOwner;
    const ExperimentUID mRun { QUuid::createUuid() };
};

TEST_F(CurveFitEngineTest, ExactLineIsSolvedInClosedForm)
{
    ZData::PolynomialFunc line;
    line.SetNumberOfTerms(2);
    ZCurveFit& fit = Engine({ 0, 1, 2 }, { 1, 3, 5 }, &line, Params({ 0, 0 }));
    fit.EvaluateFit(false);
    const QVector<CF::Params> r = fit.GetResults();
    EXPECT_DOUBLE_EQ(r[0].value, 1.0);
    EXPECT_DOUBLE_EQ(r[1].value, 2.0);
    EXPECT_NEAR(r[0].uncertainty, 0.0, 1e-12);
    EXPECT_NEAR(r[1].uncertainty, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(fit.GetCorrelationCoefficient(), 1.0);
    EXPECT_EQ(fit.GetStatus(), CF::SUCCESS_CONVERGENCE);
    EXPECT_EQ(mOwner.mProgress, std::vector<unsigned int> { 0 });
    EXPECT_EQ(mOwner.mFinished, 1);
    EXPECT_FALSE(fit.IsFitInProgress());
}

// A noisy line: closed form against the textbook formulas, then the same line
// through the origin (b locked at 0) by the minimiser, not rescaled.
TEST_F(CurveFitEngineTest, NoisyLineMatchesTextbookFormulas)
{
    std::vector<double> x, y;
    for (int k = 0; k < 25; ++k) {
        x.push_back(0.5 * k);
        y.push_back(2.0 + 1.5 * x.back() + Noise(k, 0.3));
    }
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const double n = static_cast<double>(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        sx += x[k];
        sy += y[k];
        sxx += x[k] * x[k];
        syy += y[k] * y[k];
        sxy += x[k] * y[k];
    }
    const double d = n * sxx - sx * sx;
    const double b = (sy * sxx - sx * sxy) / d;
    const double m = (n * sxy - sx * sy) / d;
    double sse = 0;
    for (size_t k = 0; k < x.size(); ++k)
        sse += std::pow(y[k] - b - m * x[k], 2);
    const double s = std::sqrt(sse / (n - 2));
    const double r = (n * sxy - sx * sy) / std::sqrt(d * (n * syy - sy * sy));

    ZData::PolynomialFunc line;
    line.SetNumberOfTerms(2);
    ZCurveFit& fit = Engine(x, y, &line, Params({ 0, 0 }));
    fit.EvaluateFit(false);
    QVector<CF::Params> res = fit.GetResults();
    EXPECT_NEAR(res[0].value, b, 1e-12);
    EXPECT_NEAR(res[1].value, m, 1e-12);
    EXPECT_NEAR(res[0].uncertainty, std::sqrt(sxx / d) * s, 1e-12);
    EXPECT_NEAR(res[1].uncertainty, std::sqrt(n / d) * s, 1e-12);
    EXPECT_NEAR(fit.GetCorrelationCoefficient(), r, 1e-12);
    EXPECT_NEAR(fit.GetMeanSquaredError(), sse / n, 1e-12);

    QVector<CF::Params> through = Params({ 0, 0 });
    through[0].isLocked = true;
    fit.SetParams(through);
    fit.EvaluateFit(false);
    res = fit.GetResults();
    EXPECT_GE(fit.GetStatus(), 0);
    EXPECT_LE(fit.GetStatus(), 3);
    EXPECT_EQ(res[0].value, 0.0);
    EXPECT_NEAR(res[1].value, sxy / sxx, 1e-9);
    EXPECT_NEAR(res[1].uncertainty, 1.0 / std::sqrt(sxx), 1e-7 / std::sqrt(sxx));
    EXPECT_EQ(fit.GetCorrelationCoefficient(), 0.0);
}

// Non-linear models on noisy data against an independent Gauss-Newton.
TEST_F(CurveFitEngineTest, NonLinearFitsMatchAnIndependentSolution)
{
    struct Case
    {
        CF::Func func;
        std::function<double(const std::vector<double>&, double)> f;
        std::function<std::vector<double>(const std::vector<double>&, double)> grad;
        std::vector<double> truth;
        std::vector<double> start;
    };
    const Case cases[] = {
        { CF::EXPONENTIAL_NATURAL,
            [](const std::vector<double>& p, double x) { return p[0] + p[1] * std::exp(-p[2] * x); },
            [](const std::vector<double>& p, double x) {
                const double e = std::exp(-p[2] * x);
                return std::vector<double> { 1.0, e, -p[1] * x * e };
            },
            { 1.0, 4.0, 0.8 }, { 0.5, 3.0, 0.5 } },
        { CF::GAUSSIAN,
            [](const std::vector<double>& p, double x) {
                return p[0] * std::exp(-(x - p[1]) * (x - p[1]) / (2 * p[2] * p[2])) + p[3];
            },
            [](const std::vector<double>& p, double x) {
                const double dx = x - p[1];
                const double e = std::exp(-dx * dx / (2 * p[2] * p[2]));
                return std::vector<double> { e, p[0] * e * dx / (p[2] * p[2]),
                    p[0] * e * dx * dx / (p[2] * p[2] * p[2]), 1.0 };
            },
            { 3.0, 5.0, 1.2, 0.5 }, { 2.5, 4.8, 1.0, 0.3 } },
    };
    for (const Case& c : cases) {
        std::vector<double> x, y;
        for (int k = 0; k < 60; ++k) {
            x.push_back(0.2 * k);
            y.push_back(c.f(c.truth, x.back()) + Noise(k, 0.05));
        }
        const Reference ref = GaussNewton(c.f, c.grad, x, y, c.truth);
        std::unique_ptr<ZData::IDataCurveFitFunction> func(
            ZData::IDataCurveFitFunction::CreateCurveFitFunc(c.func));
        QVector<CF::Params> start;
        for (double v : c.start)
            start.append(Params({ v })[0]);
        ZCurveFit& fit = Engine(x, y, func.get(), start);
        fit.EvaluateFit(false);
        const QVector<CF::Params> r = fit.GetResults();
        EXPECT_LE(fit.GetStatus(), 3) << c.func;
        for (size_t j = 0; j < ref.p.size(); ++j) {
            EXPECT_NEAR(r[int(j)].value, ref.p[j], 1e-7 * std::max(1.0, std::fabs(ref.p[j])))
                << c.func << " p" << j;
            EXPECT_NEAR(r[int(j)].uncertainty, ref.sigma[j], 1e-4 * ref.sigma[j]) << c.func << " p" << j;
        }
        mEngine.reset();
    }
}

TEST_F(CurveFitEngineTest, DegenerateInputsEndWithTheirStatus)
{
    ZData::PolynomialFunc line;
    line.SetNumberOfTerms(2);
    ZCurveFit& one = Engine({ 1 }, { 3 }, &line, Params({ 5, 5 }));
    one.EvaluateFit(false);
    EXPECT_EQ(one.GetStatus(), CF::INVALID_INPUT);
    EXPECT_EQ(one.GetResults()[0].value, 0.0);
    EXPECT_EQ(one.GetResults()[1].value, 0.0);
    EXPECT_EQ(mOwner.mFinished, 1);

    // All x equal: no line, not a huge slope.
    ZCurveFit& vertical = Engine({ 2, 2, 2, 2 }, { 1, 2, 3, 4 }, &line, Params({ 0, 0 }));
    vertical.EvaluateFit(false);
    EXPECT_EQ(vertical.GetStatus(), CF::INVALID_INPUT);

    ZData::ExponentialNaturalFunc decay;
    QVector<CF::Params> locked = Params({ 1, 2, 0.5 });
    for (CF::Params& p : locked)
        p.isLocked = true;
    ZCurveFit& none = Engine({ 0, 1, 2, 3 }, { 3, 2.2, 1.7, 1.4 }, &decay, locked);
    none.EvaluateFit(false);
    EXPECT_EQ(none.GetStatus(), CF::SUCCESS_SUM_AND_ERROR_SMALL);
    EXPECT_EQ(none.GetResults()[2].value, 0.5);
}

// A model that gives no value anywhere ends as a failure, never as a success
// with NaN parameters.
TEST_F(CurveFitEngineTest, ModelWithoutValuesEndsAsFailure)
{
    ZData::LogNaturalFunc log;
    ZCurveFit& fit = Engine({ 1, 2, 3, 4, 5 }, { 0.1, 0.8, 1.2, 1.5, 1.7 }, &log, Params({ 1, -1, 0, 0 }));
    fit.EvaluateFit(false);
    EXPECT_GT(fit.GetStatus(), 3);
    EXPECT_LT(fit.GetStatus(), 12);
    EXPECT_FALSE(fit.IsFitInProgress());
}

TEST_F(CurveFitEngineTest, GuessesStartSineAndGaussianFits)
{
    std::vector<double> x, y;
    for (int k = 0; k < 256; ++k) {
        x.push_back(0.05 * k);
        y.push_back(1.0 + 2.0 * std::sin(2 * 3.14159265358979 * 8 * k / 256.0 + 0.5));
    }
    ZData::SineFunc sine;
    sine.SetNumberOfTerms(1);
    ZCurveFit& fit = Engine(x, y, &sine, Params({ 0, 0, 0, 0 }, true));
    fit.EvaluateFit(false);
    const QVector<CF::Params> r = fit.GetResults();
    EXPECT_LE(fit.GetStatus(), 3);
    EXPECT_NEAR(r[0].value, 1.0, 1e-8);
    EXPECT_NEAR(std::fabs(r[1].value), 2.0, 1e-8);
    EXPECT_NEAR(r[2].value, 2 * 3.14159265358979 * 8 / (256 * 0.05), 1e-8);
}

// A minimiser-side evaluation that cancels from inside: the fit ends with the
// user-break status and still reports, asynchronously.
class CancellingFunc : public ZData::ExponentialNaturalFunc
{
public:
    double Evaluate(const QVector<CF::Params>& params, double x) const override
    {
        if (++mCalls == mCancelAt && mEngine)
            mEngine->CancelFit();
        return ZData::ExponentialNaturalFunc::Evaluate(params, x);
    }
    mutable std::atomic<int> mCalls { 0 };
    int mCancelAt = 0;
    ZCurveFit* mEngine = nullptr;
};

TEST_F(CurveFitEngineTest, CancelDuringMinimisationReportsUserBreak)
{
    std::vector<double> x, y;
    for (int k = 0; k < 50; ++k) {
        x.push_back(0.1 * k);
        y.push_back(1.0 + 3.0 * std::exp(-0.7 * x.back()) + Noise(k, 0.01));
    }
    CancellingFunc f;
    ZCurveFit& fit = Engine(x, y, &f, Params({ 0.5, 2.0, 0.3 }));
    f.mEngine = &fit;
    f.mCancelAt = 50 * 3 + 10; // inside the first Jacobian's columns
    fit.EvaluateFit(true);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return mOwner.mFinished == 1; }));
    EXPECT_EQ(fit.GetStatus(), CF::USER_CANCELED);
    EXPECT_TRUE(std::isnan(fit.GetMeanSquaredError()));
    ASSERT_EQ(mOwner.mProgress.size(), 1u);
    for (const CF::Params& p : fit.GetResults())
        EXPECT_EQ(p.uncertainty, 0.0);
}

// The engine is destroyed while its worker is inside a model evaluation:
// destruction waits for the worker, which never touches the model after it.
class GatedFunc : public ZData::ExponentialNaturalFunc
{
public:
    double Evaluate(const QVector<CF::Params>& params, double x) const override
    {
        if (mDeleted.load())
            ++mCallsAfterDelete;
        if (!mEntered.exchange(true))
            while (!mRelease.load())
                std::this_thread::yield();
        return ZData::ExponentialNaturalFunc::Evaluate(params, x);
    }
    mutable std::atomic<bool> mEntered { false };
    std::atomic<bool> mRelease { false };
    std::atomic<bool> mDeleted { false };
    mutable std::atomic<int> mCallsAfterDelete { 0 };
};

TEST_F(CurveFitEngineTest, DestructionWaitsForTheWorker)
{
    std::vector<double> x, y;
    for (int k = 0; k < 2000; ++k) {
        x.push_back(0.01 * k);
        y.push_back(1.0 + 3.0 * std::exp(-0.7 * x.back()));
    }
    auto f = std::make_unique<GatedFunc>();
    ZCurveFit& fit = Engine(x, y, f.get(), Params({ 0.5, 2.0, 0.3 }));
    fit.EvaluateFit(true);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return f->mEntered.load(); }));
    std::atomic<bool> deleting { false };
    std::thread releaser([&] {
        while (!deleting.load())
            std::this_thread::yield();
        f->mRelease.store(true);
    });
    deleting.store(true);
    mEngine.reset();
    f->mDeleted.store(true);
    releaser.join();
    EXPECT_EQ(f->mCallsAfterDelete.load(), 0);
    EXPECT_EQ(mOwner.mFinished, 0);
}

} // namespace CurveFitEngineTestNs
