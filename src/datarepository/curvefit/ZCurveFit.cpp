#include "datarepository/curvefit/ZCurveFit.h"

#include "base/application/ExperimentUID.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/threads/ZCallbackWithOutput1.h"
#include "base/threads/ZThreadCompletionCallback.h"
#include "base/threads/ZThreadMessenger.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataInputEventArgs.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundle2D.h"
#include "datarepository/curvefit/ICurveFitEngineOwner.h"
#include "datarepository/curvefit/IDataCurveFitFunction.h"
#include "datarepository/curvefit/ZPeriodicDataAnalysis.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/selections/ZSelectionEventArgs.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZCurveFitNs {

namespace CF = ZData::CurveFit;

constexpr double Pi = 3.14159265358979323846;
constexpr double Epsilon = 2.220446049250313e-16;
constexpr unsigned int BlockRows = 10000;
constexpr unsigned long StopWaitMs = 5000;

using ProgressHandler = ZCallbackWithOutput1<ZCurveFit, ZCurveFit, ZCurveFitUpdateCallbackArgs>;
using CompletionHandler = ZCallbackWithOutput1<ZCurveFit, ZCurveFit, ZCurveFitCompleteArgs>;

using DataChangedDelegate
    = ZTwoArgDelegate<ZCurveFit, ZCurveFit, ZData::IDataBundle&, ZData::ZBundleDataChangedEventArgs&>;
using DeletedDelegate
    = ZTwoArgDelegate<ZCurveFit, ZCurveFit, ZData::IDataBundle&, ZData::ZDataBundleDeletedEventArgs&>;
using SelectionDelegate
    = ZTwoArgDelegate<ZCurveFit, ZCurveFit, ZData::IDataBundle&, ZData::ZSelectionEventArgs&>;
using SelectionUpdatedDelegate
    = ZTwoArgDelegate<ZCurveFit, ZCurveFit, ZData::IDataBundle&, ZData::ZSelectionUpdatedEventArgs&>;
using ErrorDelegate
    = ZTwoArgDelegate<ZCurveFit, ZCurveFit, ZData::IDataBundle&, ZData::ZErrorOptionsChangedEventArgs&>;

inline bool Estimate(const QVector<CF::Params>& p, int i)
{
    return i < p.size() && p[i].estimateInitialGuess;
}

inline void Guess(QVector<CF::Params>& p, int i, double value)
{
    if (Estimate(p, i))
        p[i].value = value;
}

inline double NumberOf(const ZDataValue& v, double offset)
{
    if (v.IsImaginary())
        return std::numeric_limits<double>::quiet_NaN();
    return v.GetNumber() - offset;
}

// ⌊d⌋ × 10^(e + 1) for |value| = d.ddd × 10^e; 0 for a value of 0.
double UncertaintyLimit(double value)
{
    double mag = std::fabs(value);
    if (mag == 0.0 || !std::isfinite(mag))
        return 0.0;
    int e = 0;
    while (ZDoubleHelper::Compare(mag, 10.0, Epsilon) >= 0) {
        mag /= 10.0;
        ++e;
    }
    while (ZDoubleHelper::Compare(mag, 1.0, Epsilon) < 0) {
        mag *= 10.0;
        --e;
    }
    return std::floor(mag) * std::pow(10.0, e + 1);
}

} // namespace ZCurveFitNs

ZCurveFit::ZCurveFit(ZData::ICurveFitEngineOwner* owner)
    : mOwner(owner)
{
    mProgressCallback = std::make_unique<ProgressCallback>(
        new ZCurveFitNs::ProgressHandler(this, &ZCurveFit::OnUpdateProgress), new ZThreadMessenger(), false);
    mCompletionCallback = std::make_unique<CompletionCallback>(
        new ZCurveFitNs::CompletionHandler(this, &ZCurveFit::OnCurveFitComplete), new ZThreadMessenger(),
        false);
}

ZCurveFit::~ZCurveFit()
{
    // The worker reads the gathered arrays and the function: it must be gone
    // before any of them is freed, however long the wait.
    mInProgress.store(false);
    wait();
    {
        QMutexLocker lock(&mMutex);
        Subscribe(mInput, false);
        mInput = nullptr;
    }
    {
        QMutexLocker lock(&mProgressMutex);
        mProgressCallback.reset();
    }
    QMutexLocker lock(&mCompletionMutex);
    mCompletionCallback.reset();
}

void ZCurveFit::Subscribe(ZData::IDataBundle* bundle, bool add)
{
    if (!bundle)
        return;
    using namespace ZCurveFitNs;
    if (add) {
        bundle->BundleDataChangedEvent.AddDelegate(DataChangedDelegate(this, &ZCurveFit::BundleDataChanged));
        bundle->DataBundleDeletedEvent.AddDelegate(DeletedDelegate(this, &ZCurveFit::BundleDeleted));
        bundle->SelectionUpdatedEvent.AddDelegate(
            SelectionUpdatedDelegate(this, &ZCurveFit::OnInputSelectionUpdated));
        bundle->SelectionAddedEvent.AddDelegate(SelectionDelegate(this, &ZCurveFit::SelectionAdded));
        bundle->SelectionDeletedEvent.AddDelegate(SelectionDelegate(this, &ZCurveFit::SelectionDeleted));
        bundle->SelectionActivatedEvent.AddDelegate(SelectionDelegate(this, &ZCurveFit::SelectionActivated));
        bundle->SelectionDeactivatedEvent.AddDelegate(
            SelectionDelegate(this, &ZCurveFit::SelectionDeactivated));
        bundle->ErrorOptionsChangedEvent.AddDelegate(ErrorDelegate(this, &ZCurveFit::BundleErrorChanged));
    } else {
        bundle->BundleDataChangedEvent.RemoveDelegate(
            DataChangedDelegate(this, &ZCurveFit::BundleDataChanged));
        bundle->DataBundleDeletedEvent.RemoveDelegate(DeletedDelegate(this, &ZCurveFit::BundleDeleted));
        bundle->SelectionUpdatedEvent.RemoveDelegate(
            SelectionUpdatedDelegate(this, &ZCurveFit::OnInputSelectionUpdated));
        bundle->SelectionAddedEvent.RemoveDelegate(SelectionDelegate(this, &ZCurveFit::SelectionAdded));
        bundle->SelectionDeletedEvent.RemoveDelegate(SelectionDelegate(this, &ZCurveFit::SelectionDeleted));
        bundle->SelectionActivatedEvent.RemoveDelegate(
            SelectionDelegate(this, &ZCurveFit::SelectionActivated));
        bundle->SelectionDeactivatedEvent.RemoveDelegate(
            SelectionDelegate(this, &ZCurveFit::SelectionDeactivated));
        bundle->ErrorOptionsChangedEvent.RemoveDelegate(ErrorDelegate(this, &ZCurveFit::BundleErrorChanged));
    }
}

void ZCurveFit::SetInputBundle(ZData::IDataBundle2D* bundle)
{
    QMutexLocker lock(&mMutex);
    Subscribe(mInput, false);
    mInput = bundle;
    Subscribe(mInput, true);
}

void ZCurveFit::SetActiveFunction(ZData::IDataCurveFitFunction* function)
{
    // The worker evaluates the old function: it must not outlive the change.
    StopWorkerThread();
    QMutexLocker lock(&mMutex);
    mFunction = function;
    CheckIsLinearFit();
}

void ZCurveFit::SetParams(const QVector<ZData::CurveFit::Params>& params)
{
    StopWorkerThread();
    QMutexLocker lock(&mMutex);
    mResults = params;
    mInitialParams = params;
    CheckIsLinearFit();
}

void ZCurveFit::SetResultsFromOpen(
    const QVector<ZData::CurveFit::Params>& params, ZData::CurveFit::Error status)
{
    StopWorkerThread();
    QMutexLocker lock(&mMutex);
    mResults = params;
    mStatus = status;
}

void ZCurveFit::SetIgnorePreviewData(bool ignore)
{
    QMutexLocker lock(&mMutex);
    mIgnorePreviewData = ignore;
}

void ZCurveFit::SetMaxIterations(unsigned int iterations)
{
    QMutexLocker lock(&mMutex);
    mMaxIterations = iterations;
}

void ZCurveFit::CheckIsLinearFit()
{
    mIsLinear = mFunction && mFunction->GetFunctionType() == ZData::CurveFit::POLYNOMIAL
        && mInitialParams.size() == 2;
    mClosedForm = mIsLinear && !mInitialParams[0].isLocked && !mInitialParams[1].isLocked;
}

void ZCurveFit::CancelFit()
{
    // The flag is atomic: a cancel never waits for an evaluation pass (and
    // may come from a model evaluated under the lock).
    mInProgress.store(false);
}

bool ZCurveFit::IsFitInProgress() const
{
    QMutexLocker lock(&mMutex);
    return mInProgress.load();
}

bool ZCurveFit::StopWorkerThread()
{
    {
        QMutexLocker lock(&mMutex);
        mInProgress.store(false);
    }
    if (!isRunning())
        return true;
    if (!wait(ZCurveFitNs::StopWaitMs)) {
        // Returning now would leave the worker on data about to change.
        qCWarning(lcDataRepository) << "Curve fit did not stop within" << ZCurveFitNs::StopWaitMs
                                    << "ms; waiting";
        wait();
    }
    return !isRunning();
}

void ZCurveFit::EvaluateFit(bool async)
{
    StopWorkerThread();
    QMutexLocker lock(&mMutex);
    if (!mInput || !mFunction)
        return;
    mInProgress.store(true);
    mStatus = ZData::CurveFit::IN_PROGRESS;
    for (int i = 0; i < mResults.size() && i < mInitialParams.size(); ++i)
        if (mResults[i].estimateInitialGuess)
            mResults[i] = mInitialParams[i];
    mCorrelation = 0.0;

    if (!GatherData()) {
        if (!mInProgress.load())
            return; // cancelled while gathering: nothing to report
        // A failed read ends the fit here, reported like any other end.
        ReleaseData();
        mInProgress.store(false);
        mStatus = ZData::CurveFit::INVALID_INPUT;
        lock.unlock();
        if (async) {
            PostResults(0);
        } else {
            UpdateProgress(0);
            CurveFitComplete();
        }
        return;
    }
    CheckEstimateInitialGuess();
    if (!mInProgress.load())
        return;
    mRunSync = !async;
    lock.unlock();
    if (async) {
        start(QThread::InheritPriority);
        return;
    }
    run();
}

bool ZCurveFit::GatherData()
{
    using ZCurveFitNs::NumberOf;
    mMaxX = mMaxY = std::numeric_limits<double>::lowest();
    mMinX = mMinY = std::numeric_limits<double>::max();
    mMeanX = mMeanY = mMidX = mMidY = mXSpread = 0.0;
    mSmallestYError = std::numeric_limits<double>::max();
    ReleaseData();

    const unsigned int size = mInput->GetAlignedDataSize();
    const bool weighted = mIsLinear && mFunction->IsWeighted();
    mX.reserve(size);
    mY.reserve(size);
    if (weighted) {
        mYErrors.reserve(size);
        mYErrors2.reserve(size);
    }
    double offsets[2] = { 0.0, 0.0 };
    for (unsigned int input = 0; input < 2; ++input)
        if (mInput->IsInputConnectedToDateTime(input))
            offsets[input] = mInput->GetDateTimeToRelativeTimeConversion(input);
    const bool selectionsCount = mInput->AnyInputHasSelections();
    double sumX = 0.0, sumY = 0.0;

    QVector<ZDataValue> xs, ys;
    for (unsigned int start = 0; start < size;) {
        unsigned int count = std::min(ZCurveFitNs::BlockRows, size - start);
        if (mInput->GetDataPointRangeAtIndex(start, count, xs, ys) != ZData::DataError::NoError || count == 0
            || static_cast<unsigned int>(xs.size()) != count
            || static_cast<unsigned int>(ys.size()) != count) {
            qCWarning(lcDataRepository) << "Curve fit could not read the data at row" << start;
            return false;
        }
        for (unsigned int r = 0; r < count; ++r) {
            if (!mInProgress.load())
                return false;
            const ZDataValue& xv = xs[static_cast<int>(r)];
            const ZDataValue& yv = ys[static_cast<int>(r)];
            const quint32 attributes = xv.GetAttributes() | yv.GetAttributes();
            if (mIgnorePreviewData && (attributes & ZDataValue::Preview))
                continue;
            if (xv.IsEmpty() || yv.IsEmpty() || (attributes & ZDataValue::Excluded))
                continue;
            if (selectionsCount && !(attributes & ZDataValue::Selected))
                continue;
            const double x = NumberOf(xv, offsets[0]);
            const double y = NumberOf(yv, offsets[1]);
            if (!ZDoubleHelper::IsValid(x) || !ZDoubleHelper::IsValid(y))
                continue;
            if (weighted) {
                double e1 = mInput->GetErrorUncertaintyValueAtIndexFromInput(
                    1, start + r, ZData::ErrorUncertaintyValue::Maximum);
                double e2 = mInput->GetErrorUncertaintyValueAtIndexFromInput(
                    1, start + r, ZData::ErrorUncertaintyValue::Minimum);
                if (!ZDoubleHelper::IsValid(e1))
                    e1 = 0.0;
                if (!ZDoubleHelper::IsValid(e2))
                    e2 = 0.0;
                if (e1 != 0.0 && std::fabs(e1) < mSmallestYError)
                    mSmallestYError = std::fabs(e1);
                mYErrors.push_back(e1);
                mYErrors2.push_back(e2);
            }
            mX.push_back(x);
            mY.push_back(y);
            mMaxX = std::max(mMaxX, x);
            mMinX = std::min(mMinX, x);
            mMaxY = std::max(mMaxY, y);
            mMinY = std::min(mMinY, y);
            sumX += x;
            sumY += y;
        }
        start += count;
    }
    mPointCount = static_cast<unsigned int>(mX.size());
    if (mPointCount > 0) {
        mMeanX = sumX / mPointCount;
        mMeanY = sumY / mPointCount;
        mMidX = mMinX + (mMaxX - mMinX) / 2.0;
        mMidY = mMinY + (mMaxY - mMinY) / 2.0;
    }
    const ZData::CurveFit::Func type = mFunction->GetFunctionType();
    if ((type == ZData::CurveFit::GAUSSIAN || type == ZData::CurveFit::GAUSSIAN_NORMALIZED)
        && mPointCount >= 2) {
        double s = 0.0;
        for (double x : mX)
            s += (x - mMeanX) * (x - mMeanX);
        mXSpread = std::sqrt(s / (mPointCount - 1));
    }
    return true;
}

void ZCurveFit::CheckEstimateInitialGuess()
{
    using namespace ZCurveFitNs;
    QVector<CF::Params>& p = mResults;
    switch (mFunction->GetFunctionType()) {
    case CF::INVERSE_SQUARE:
    case CF::INVERSE_NTH:
        Guess(p, 0, mMeanY);
        break;
    case CF::INVERSE_EXPONENTIAL:
        Guess(p, 0, mMinY + mMaxY);
        Guess(p, 1, -mMaxY);
        break;
    case CF::SINE:
    case CF::SINE_DAMPED: {
        const bool sine = mFunction->GetFunctionType() == CF::SINE;
        const bool estimateRate = Estimate(p, 2);
        const bool estimatePhase = Estimate(p, 3);
        if ((estimateRate || estimatePhase) && mPointCount >= 3) {
            const double omega = ZPeriodicDataAnalysis::EstimateFrequencyUsingFFTMethod(
                mY.data(), mPointCount, std::fabs(mX[1] - mX[0]));
            if (omega != 0.0)
                Guess(p, 2, omega);
        }
        Guess(p, sine ? 1 : 0, (mMaxY - mMinY) / 2.0);
        Guess(p, sine ? 0 : 4, mMidY);
        if ((estimateRate || estimatePhase) && p.size() > 3) {
            double phase = 0.0;
            double frequency = p[2].value;
            ZPeriodicDataAnalysis::AnalyzePeriodicData(
                mX.data(), mY.data(), mPointCount, mMinX, mMaxX, mMidY, &phase, &frequency);
            Guess(p, 3, phase);
        }
        break;
    }
    case CF::GAUSSIAN:
        Guess(p, 1, mMeanX);
        Guess(p, 2, mXSpread);
        break;
    case CF::GAUSSIAN_NORMALIZED:
        Guess(p, 0, mMeanX);
        Guess(p, 2, mXSpread);
        break;
    case CF::COSINE_SQUARED:
        Guess(p, 1, mMaxY - mMinY);
        Guess(p, 0, mMinY);
        if (Estimate(p, 2) || Estimate(p, 3)) {
            double phase = 0.0;
            double frequency = 0.0;
            ZPeriodicDataAnalysis::AnalyzePeriodicData(
                mX.data(), mY.data(), mPointCount, mMinX, mMaxX, mMidY, &phase, &frequency);
            Guess(p, 3, phase - Pi / 2.0);
            Guess(p, 2, frequency / 2.0);
        }
        break;
    default:
        break;
    }
}

void ZCurveFit::ReleaseData()
{
    std::vector<double>().swap(mX);
    std::vector<double>().swap(mY);
    std::vector<double>().swap(mYErrors);
    std::vector<double>().swap(mYErrors2);
    mPointCount = 0;
}

void ZCurveFit::run()
{
    QMutexLocker lock(&mMutex);
    if (!mInProgress.load())
        return;
    const bool sync = mRunSync;
    mRunSync = false;
    if (!mFunction || mFunction->GetParameterCount() != static_cast<unsigned int>(mResults.size())) {
        // Nothing can be fitted: end the fit, reported as improper input.
        ReleaseData();
        mInProgress.store(false);
        mStatus = ZData::CurveFit::INVALID_INPUT;
        lock.unlock();
        if (sync)
            CurveFitComplete();
        else
            PostResults(0);
        return;
    }

    int status = ZData::CurveFit::SUCCESS_CONVERGENCE;
    unsigned int evaluations = 0;
    double correlation = 0.0;
    int freeCount = 0;
    if (mClosedForm) {
        const bool weighted = mFunction->IsWeighted();
        const LinearFitStats stats = CalculateLinearFitStats(
            mX.data(), mY.data(), weighted ? mYErrors.data() : nullptr, mPointCount, mSmallestYError);
        double b = 0.0, m = 0.0, sb = 0.0, sm = 0.0;
        status = CalculateLinearParameterValues(stats, b, m) ? ZData::CurveFit::SUCCESS_CONVERGENCE
                                                             : ZData::CurveFit::INVALID_INPUT;
        if (status == ZData::CurveFit::SUCCESS_CONVERGENCE) {
            correlation = CalculateLinearCorrelationCoefficient(stats, m);
            CalculateLinearParameterUncertainties(stats, mX.data(), mY.data(), m, b, sm, sb);
        }
        mResults[0].value = b;
        mResults[0].uncertainty = sb;
        mResults[1].value = m;
        mResults[1].uncertainty = sm;
        freeCount = 2;
    } else {
        std::vector<double> par;
        std::vector<int> index;
        for (int i = 0; i < mResults.size(); ++i)
            if (!mResults[i].isLocked) {
                par.push_back(mResults[i].value);
                index.push_back(i);
            }
        freeCount = static_cast<int>(par.size());
        if (freeCount == 0) {
            status = ZData::CurveFit::SUCCESS_SUM_AND_ERROR_SMALL;
        } else {
            std::vector<double> errors(par.size(), 0.0);
            lm_control_struct control = lm_control_double;
            control.maxcall = static_cast<int>(std::min<unsigned int>(mMaxIterations, 0x7fffffffu));
            lm_status_struct outcome {};
            const unsigned int points = mPointCount;
            lock.unlock();
            minimize(freeCount, par.data(), points, errors.data(), &control, &outcome);
            lock.relock();
            for (size_t k = 0; k < index.size(); ++k) {
                mResults[index[k]].value = par[k];
                mResults[index[k]].uncertainty = errors[k];
            }
            status = outcome.info;
            evaluations = static_cast<unsigned int>(std::max(outcome.nfev, 0));
        }
    }

    double sse = 0.0;
    unsigned int summed = 0;
    for (unsigned int k = 0; k < mPointCount; ++k) {
        if (!mInProgress.load()
            || mFunction->GetParameterCount() != static_cast<unsigned int>(mResults.size()))
            break;
        const double r = mFunction->Evaluate(mResults, mX[k]) - mY[k];
        sse += r * r;
        ++summed;
    }
    if (!mIsLinear) {
        const double s = std::sqrt(sse / (static_cast<double>(summed) - freeCount));
        for (ZData::CurveFit::Params& p : mResults)
            p.uncertainty *= s;
        if (sse != 0.0) {
            bool untrusted = false;
            for (const ZData::CurveFit::Params& p : mResults) {
                if (std::isnan(p.uncertainty)) {
                    untrusted = true;
                    break;
                }
                if (p.isLocked)
                    continue;
                const double u = std::fabs(p.uncertainty);
                if (u >= ZCurveFitNs::UncertaintyLimit(p.value)
                    || ZDoubleHelper::IsZero(u, ZCurveFitNs::Epsilon)) {
                    untrusted = true;
                    break;
                }
            }
            if (untrusted)
                for (ZData::CurveFit::Params& p : mResults)
                    p.uncertainty = std::numeric_limits<double>::quiet_NaN();
        }
    }
    // A success must come with a finite fit.
    if (status <= ZData::CurveFit::SUCCESS_SUM_AND_ERROR_SMALL && summed > 0 && !std::isfinite(sse)) {
        qCWarning(lcDataRepository) << "Curve fit ended on non-finite residuals";
        status = ZData::CurveFit::FAIL_ORTHO;
    }

    ReleaseData();
    mInProgress.store(false);
    mStatus = freeCount == 0 ? ZData::CurveFit::SUCCESS_SUM_AND_ERROR_SMALL
                             : static_cast<ZData::CurveFit::Error>(status);
    mMeanSquaredError = sse / summed;
    mCorrelation = correlation;
    lock.unlock();
    if (sync) {
        UpdateProgress(evaluations);
        CurveFitComplete();
    } else {
        PostResults(evaluations);
    }
}

void ZCurveFit::PostResults(unsigned int progress)
{
    {
        QMutexLocker lock(&mProgressMutex);
        if (mProgressCallback)
            mProgressCallback->Invoke(ZCurveFitUpdateCallbackArgs { progress });
    }
    QMutexLocker lock(&mCompletionMutex);
    if (mCompletionCallback)
        mCompletionCallback->Invoke(ZCurveFitCompleteArgs {});
}

void ZCurveFit::evaluate(const double* par, int m_dat, double* fvec, int* info, unsigned)
{
    QMutexLocker lock(&mMutex);
    if (!mInProgress.load()) {
        *info = -1;
        return;
    }
    int k = 0;
    for (ZData::CurveFit::Params& p : mResults)
        if (!p.isLocked)
            p.value = par[k++];
    const int count = std::min<int>(m_dat, static_cast<int>(mPointCount));
    for (int i = 0; i < count; ++i) {
        if (!mInProgress.load(std::memory_order_relaxed)) {
            *info = -1;
            return;
        }
        fvec[i] = mY[static_cast<size_t>(i)] - mFunction->Evaluate(mResults, mX[static_cast<size_t>(i)]);
    }
}

double ZCurveFit::EvaluateAt(const ZDataValue& x) const
{
    QMutexLocker lock(&mMutex);
    if (!mFunction)
        return std::numeric_limits<double>::max();
    const double at = x.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : x.GetNumber();
    return mFunction->Evaluate(mResults, at);
}

void ZCurveFit::UpdateProgress(unsigned int value)
{
    if (mOwner)
        mOwner->UpdateProgress(value);
}

void ZCurveFit::CurveFitComplete()
{
    if (mOwner)
        mOwner->CurveFitFinished();
}

void ZCurveFit::OnUpdateProgress(ZCurveFitUpdateCallbackArgs args)
{
    UpdateProgress(args.mValue);
}

void ZCurveFit::OnCurveFitComplete(ZCurveFitCompleteArgs)
{
    CurveFitComplete();
}

QVector<ZData::CurveFit::Params> ZCurveFit::GetResults() const
{
    QMutexLocker lock(&mMutex);
    return mResults;
}

unsigned int ZCurveFit::GetMaxIterations() const
{
    QMutexLocker lock(&mMutex);
    return mMaxIterations;
}

ZData::CurveFit::Error ZCurveFit::GetStatus() const
{
    QMutexLocker lock(&mMutex);
    return mStatus;
}

double ZCurveFit::GetMeanSquaredError() const
{
    QMutexLocker lock(&mMutex);
    return mMeanSquaredError;
}

double ZCurveFit::GetCorrelationCoefficient() const
{
    QMutexLocker lock(&mMutex);
    return mCorrelation;
}

bool ZCurveFit::GetIgnorePreviewData() const
{
    QMutexLocker lock(&mMutex);
    return mIgnorePreviewData;
}

unsigned int ZCurveFit::GetFunctionParameterCount() const
{
    QMutexLocker lock(&mMutex);
    return mFunction ? mFunction->GetParameterCount() : 0u;
}

ZData::CurveFit::Func ZCurveFit::GetFunctionType() const
{
    QMutexLocker lock(&mMutex);
    return mFunction ? mFunction->GetFunctionType() : ZData::CurveFit::POLYNOMIAL;
}

ExperimentUID ZCurveFit::GetInputBundleID() const
{
    QMutexLocker lock(&mMutex);
    return mInput ? mInput->GetBundleID() : ExperimentUID();
}

double ZCurveFit::GetInputDateTimeConversion(unsigned int input) const
{
    QMutexLocker lock(&mMutex);
    return mInput ? mInput->GetDateTimeToRelativeTimeConversion(input) : 0.0;
}

QString ZCurveFit::GetInputSourceName() const
{
    QMutexLocker lock(&mMutex);
    ZData::IDataSource* source = mInput ? mInput->GetDataSourceAccess(0) : nullptr;
    return source ? source->GetLongName() : QString();
}

double ZCurveFit::GetCachedDataX(unsigned int i) const
{
    QMutexLocker lock(&mMutex);
    return i < mPointCount ? mX[i] : 0.0;
}

double ZCurveFit::GetCachedDataY(unsigned int i) const
{
    QMutexLocker lock(&mMutex);
    return i < mPointCount ? mY[i] : 0.0;
}

bool ZCurveFit::IsSameBundle(ZData::IDataBundle& sender) const
{
    QMutexLocker lock(&mMutex);
    return mInput && sender.GetBundleID() == mInput->GetBundleID();
}

void ZCurveFit::BundleDataChanged(ZData::IDataBundle&, ZData::ZBundleDataChangedEventArgs&)
{
    EvaluateFit(true);
}

void ZCurveFit::BundleDeleted(ZData::IDataBundle&, ZData::ZDataBundleDeletedEventArgs&)
{
    StopWorkerThread();
    QMutexLocker lock(&mMutex);
    Subscribe(mInput, false);
    mInput = nullptr;
}

void ZCurveFit::OnInputSelectionUpdated(ZData::IDataBundle&, ZData::ZSelectionUpdatedEventArgs&)
{
    EvaluateFit(true);
}

void ZCurveFit::SelectionAdded(ZData::IDataBundle&, ZData::ZSelectionEventArgs&) { }

void ZCurveFit::SelectionDeleted(ZData::IDataBundle& sender, ZData::ZSelectionEventArgs&)
{
    if (IsSameBundle(sender))
        EvaluateFit(true);
}

void ZCurveFit::SelectionActivated(ZData::IDataBundle& sender, ZData::ZSelectionEventArgs&)
{
    if (IsSameBundle(sender) && sender.AnyInputHasSelections())
        EvaluateFit(true);
}

void ZCurveFit::SelectionDeactivated(ZData::IDataBundle& sender, ZData::ZSelectionEventArgs&)
{
    if (IsSameBundle(sender))
        EvaluateFit(true);
}

void ZCurveFit::BundleErrorChanged(ZData::IDataBundle&, ZData::ZErrorOptionsChangedEventArgs&)
{
    bool weightedLine = false;
    {
        QMutexLocker lock(&mMutex);
        weightedLine = mIsLinear && mFunction && mFunction->IsWeighted();
    }
    if (weightedLine)
        EvaluateFit(true);
}

ZCurveFit::LinearFitStats ZCurveFit::CalculateLinearFitStats(
    const double* x, const double* y, const double* sigma, unsigned int n, double smallestError)
{
    LinearFitStats s;
    s.weighted = sigma != nullptr;
    s.n = n;
    const double fallback
        = smallestError < std::numeric_limits<double>::max() ? smallestError / 1000.0 : ZCurveFitNs::Epsilon;
    double plainSumX = 0.0;
    for (unsigned int k = 0; k < n; ++k) {
        double w = 1.0;
        if (sigma) {
            const double e = sigma[k] != 0.0 ? sigma[k] : fallback;
            w = 1.0 / (e * e);
        }
        s.sumW += w;
        s.sumX += w * x[k];
        s.sumY += w * y[k];
        s.sumXX += w * x[k] * x[k];
        s.sumYY += w * y[k] * y[k];
        s.sumXY += w * x[k] * y[k];
        plainSumX += x[k];
    }
    if (n == 0)
        return s;
    s.meanX = s.sumX / n;
    const double plainMean = plainSumX / n;
    for (unsigned int k = 0; k < n; ++k)
        s.sxx += (x[k] - plainMean) * (x[k] - plainMean);
    const double S = s.weighted ? s.sumW : static_cast<double>(n);
    s.d = S * s.sumXX - s.sumX * s.sumX;
    return s;
}

bool ZCurveFit::CalculateLinearParameterValues(const LinearFitStats& s, double& intercept, double& slope)
{
    intercept = slope = 0.0;
    const double S = s.weighted ? s.sumW : static_cast<double>(s.n);
    // D is a difference of large sums: one within rounding of 0 (all x
    // nearly equal) gives no line, not a huge one.
    if (s.n < 2 || !(std::fabs(s.d) > 1e-13 * S * s.sumXX))
        return false;
    intercept = (s.sumY * s.sumXX - s.sumX * s.sumXY) / s.d;
    slope = (S * s.sumXY - s.sumX * s.sumY) / s.d;
    return std::isfinite(intercept) && std::isfinite(slope);
}

double ZCurveFit::CalculateLinearCorrelationCoefficient(const LinearFitStats& s, double slope)
{
    if (s.n < 2)
        return 0.0;
    const double S = s.weighted ? s.sumW : static_cast<double>(s.n);
    const double a = S * s.sumXX - s.sumX * s.sumX;
    const double b = S * s.sumYY - s.sumY * s.sumY;
    const double root = std::sqrt(a * b);
    const double tiny = 1.1102230246251565e-15;
    if (root != 0.0 && s.sxx != 0.0 && std::fabs(a) > tiny && std::fabs(b) > tiny)
        return (S * s.sumXY - s.sumX * s.sumY) / root;
    return slope < 0.0 ? -1.0 : 1.0;
}

void ZCurveFit::CalculateLinearParameterUncertainties(const LinearFitStats& s, const double* x,
    const double* y, double slope, double intercept, double& slopeUncertainty, double& interceptUncertainty)
{
    slopeUncertainty = interceptUncertainty = 0.0;
    if (s.n <= 2)
        return;
    if (s.weighted) {
        slopeUncertainty = std::sqrt(s.sumW / s.d);
        interceptUncertainty = std::sqrt(s.sumXX / s.d);
        return;
    }
    double sum = 0.0;
    for (unsigned int k = 0; k < s.n; ++k) {
        const double r = y[k] - intercept - slope * x[k];
        sum += r * r;
    }
    const double sd = std::sqrt(sum / (s.n - 2));
    slopeUncertainty = std::sqrt(s.n / s.d) * sd;
    interceptUncertainty = std::sqrt(s.sumXX / s.d) * sd;
}
