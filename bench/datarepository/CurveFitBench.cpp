#include "datacommon/values/ZCurveFitParams.h"
#include "datarepository/curvefit/ZCurveFitFunctions.h"
#include "datarepository/curvefit/lmmin.h"

#include <QVector>

#include <Eigen/Core>
#include <benchmark/benchmark.h>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

// A five-parameter Levenberg-Marquardt fit (damped sine) of 10,000 points:
// our minimiser, evaluating the model through the curve-fit function as the
// engine does, against Eigen's LevenbergMarquardt with a forward-difference
// Jacobian on the same data, tolerances and start, in the same iteration.
// "ratio" is our time / Eigen's time; "max_rel_diff" the largest relative
// difference between the two solutions.

namespace CurveFitBenchNs {

constexpr int kPoints = 10000;
constexpr int kParams = 5;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Data
{
    std::vector<double> x, y;
    Data()
    {
        const double truth[kParams] = { 2.0, 0.15, 3.0, 0.4, 1.0 };
        for (int k = 0; k < kPoints; ++k) {
            const double xx = 0.002 * k;
            x.push_back(xx);
            const double noise = 0.02 * std::sin(12.9898 * k + 78.233 * std::cos(0.37 * k));
            y.push_back(
                truth[0] * std::exp(-truth[1] * xx) * std::sin(truth[2] * xx + truth[3]) + truth[4] + noise);
        }
    }
};

const double kStart[kParams] = { 1.5, 0.1, 2.9, 0.3, 0.8 };

class OurFit : public lmmin
{
public:
    explicit OurFit(const Data& data)
        : mData(data)
    {
        mParams.resize(kParams);
    }
    void printout(int, const double*, int, const double*, int, int, int, int) override { }
    void evaluate(const double* par, int m, double* fvec, int*, unsigned) override
    {
        for (int j = 0; j < kParams; ++j)
            mParams[j].value = par[j];
        for (int i = 0; i < m; ++i)
            fvec[i] = mData.y[size_t(i)] - mModel.Evaluate(mParams, mData.x[size_t(i)]);
    }
    const Data& mData;
    ZData::SineDampedFunc mModel;
    QVector<ZData::CurveFit::Params> mParams;
};

struct EigenFunctor
{
    using Scalar = double;
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::VectorXd;
    using JacobianType = Eigen::MatrixXd;

    const Data* data = nullptr;
    int inputs() const { return kParams; }
    int values() const { return kPoints; }
    int operator()(const Eigen::VectorXd& p, Eigen::VectorXd& fvec) const
    {
        for (int i = 0; i < kPoints; ++i) {
            const double x = data->x[size_t(i)];
            fvec[i] = data->y[size_t(i)] - (p[0] * std::exp(-p[1] * x) * std::sin(p[2] * x + p[3]) + p[4]);
        }
        return 0;
    }
};

void BM_LevenbergMarquardt(benchmark::State& state)
{
    static const Data data;
    const lmmin::lm_control_struct control = [] {
        lmmin::lm_control_struct c = lmmin::lm_control_double;
        c.maxcall = 10000;
        return c;
    }();
    double ours = 0.0, theirs = 0.0, maxDiff = 0.0;
    int ourInfo = 0, eigenInfo = 0, ourEvaluations = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        OurFit fit(data);
        std::vector<double> par(kStart, kStart + kParams), err(kParams);
        lmmin::lm_status_struct status {};
        fit.minimize(kParams, par.data(), kPoints, err.data(), &control, &status);
        const Clock::time_point t1 = Clock::now();

        EigenFunctor functor;
        functor.data = &data;
        Eigen::NumericalDiff<EigenFunctor> diff(functor, control.epsilon);
        Eigen::LevenbergMarquardt<Eigen::NumericalDiff<EigenFunctor>> lm(diff);
        lm.parameters.ftol = control.ftol;
        lm.parameters.xtol = control.xtol;
        lm.parameters.gtol = control.gtol;
        lm.parameters.factor = control.stepbound;
        lm.parameters.maxfev = control.maxcall * (kParams + 1);
        Eigen::VectorXd p(kParams);
        for (int j = 0; j < kParams; ++j)
            p[j] = kStart[j];
        eigenInfo = lm.minimize(p);
        const Clock::time_point t2 = Clock::now();

        ours += Seconds(t0, t1);
        theirs += Seconds(t1, t2);
        ourInfo = status.info;
        ourEvaluations = status.nfev;
        maxDiff = 0.0;
        for (int j = 0; j < kParams; ++j)
            maxDiff = std::max(maxDiff, std::fabs(par[size_t(j)] - p[j]) / std::max(1e-300, std::fabs(p[j])));
        benchmark::DoNotOptimize(par.data());
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    state.counters["eigen_ms"] = 1000.0 * theirs / std::max<double>(1.0, double(state.iterations()));
    state.counters["max_rel_diff"] = maxDiff;
    state.counters["our_info"] = ourInfo;
    state.counters["eigen_info"] = eigenInfo;
    state.counters["our_nfev"] = ourEvaluations;
}

} // namespace CurveFitBenchNs

BENCHMARK(CurveFitBenchNs::BM_LevenbergMarquardt)->UseManualTime()->Unit(benchmark::kMillisecond);
