#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/values/ZCurveFitParams.h"
#include "datarepository/curvefit/lmmin.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

template<class Args> class ZThreadCompletionCallback;
class ExperimentUID;
class ZDataValue;

namespace ZData {
class ICurveFitEngineOwner;
class IDataBundle;
class IDataBundle2D;
class IDataCurveFitFunction;
class ZBundleDataChangedEventArgs;
class ZDataBundleDeletedEventArgs;
class ZErrorOptionsChangedEventArgs;
class ZSelectionEventArgs;
class ZSelectionUpdatedEventArgs;
} // namespace ZData

// The progress value a finished fit hands back (the minimiser's evaluations).
struct ZCurveFitUpdateCallbackArgs
{
    unsigned int mValue = 0;
};

// The end of a fit, handed back to the owner's thread.
struct ZCurveFitCompleteArgs
{
};

// Fits the active curve-fit function to the x/y points of a two-input bundle.
// The points are gathered and the initial guesses made on the calling (main)
// thread; the minimisation runs on this thread's run. A straight line with
// both parameters free is solved in closed form (optionally weighted by the y
// errors). Progress and completion come back to the constructing thread.
//
// A running fit is always cancelled and waited for before the data it reads
// change or go away (new parameters, a new function, a new fit, the input
// bundle's deletion, destruction).
class ZCurveFit : public QThread, public lmmin, public ZEventHandlerHost
{
public:
    // The sums of one straight-line fit.
    struct LinearFitStats
    {
        bool weighted = false;
        double sumW = 0.0;
        double sumX = 0.0;
        double sumY = 0.0;
        double sumXX = 0.0;
        double sumYY = 0.0;
        double sumXY = 0.0;
        double meanX = 0.0;
        double sxx = 0.0;
        unsigned int n = 0;
        double d = 0.0;
    };

    explicit ZCurveFit(ZData::ICurveFitEngineOwner* owner);
    ~ZCurveFit() override;

    ZCurveFit(const ZCurveFit&) = delete;
    ZCurveFit& operator=(const ZCurveFit&) = delete;

    void SetInputBundle(ZData::IDataBundle2D* bundle);
    void SetActiveFunction(ZData::IDataCurveFitFunction* function);
    void SetParams(const QVector<ZData::CurveFit::Params>& params);
    void SetResultsFromOpen(const QVector<ZData::CurveFit::Params>& params, ZData::CurveFit::Error status);
    void SetIgnorePreviewData(bool ignore);
    void SetMaxIterations(unsigned int iterations);

    // Starts a fit; without async the fit and its reports run before return.
    void EvaluateFit(bool async);
    void CancelFit();
    bool IsFitInProgress() const;
    // Cancels a running fit and waits for the thread; true once it is idle.
    bool StopWorkerThread();

    // The fitted curve at x; the largest double without a function.
    double EvaluateAt(const ZDataValue& x) const;

    QVector<ZData::CurveFit::Params> GetResults() const;
    unsigned int GetMaxIterations() const;
    ZData::CurveFit::Error GetStatus() const;
    double GetMeanSquaredError() const;
    double GetCorrelationCoefficient() const;
    bool GetIgnorePreviewData() const;
    unsigned int GetFunctionParameterCount() const;
    ZData::CurveFit::Func GetFunctionType() const;
    ExperimentUID GetInputBundleID() const;
    double GetInputDateTimeConversion(unsigned int input) const;
    // The name of the x input's data source; empty without one.
    QString GetInputSourceName() const;

    // The gathered points (0 past the end); exist only during a fit.
    double GetCachedDataX(unsigned int i) const;
    double GetCachedDataY(unsigned int i) const;

    // Straight-line helpers (public for their tests).
    static LinearFitStats CalculateLinearFitStats(
        const double* x, const double* y, const double* sigma, unsigned int n, double smallestError);
    // False (and b = m = 0) with fewer than 2 points or a singular system.
    static bool CalculateLinearParameterValues(const LinearFitStats& stats, double& intercept, double& slope);
    static double CalculateLinearCorrelationCoefficient(const LinearFitStats& stats, double slope);
    static void CalculateLinearParameterUncertainties(const LinearFitStats& stats, const double* x,
        const double* y, double slope, double intercept, double& slopeUncertainty,
        double& interceptUncertainty);

protected:
    void run() override;
    void printout(int, const double*, int, const double*, int, int, int, int) override { }
    void evaluate(const double* par, int m_dat, double* fvec, int* info, unsigned iteration) override;

private:
    using ProgressCallback = ZThreadCompletionCallback<ZCurveFitUpdateCallbackArgs>;
    using CompletionCallback = ZThreadCompletionCallback<ZCurveFitCompleteArgs>;

    void UpdateProgress(unsigned int value);
    void CurveFitComplete();
    void OnUpdateProgress(ZCurveFitUpdateCallbackArgs args);
    void OnCurveFitComplete(ZCurveFitCompleteArgs args);
    void PostResults(unsigned int progress);

    void Subscribe(ZData::IDataBundle* bundle, bool add);
    void BundleDataChanged(ZData::IDataBundle& sender, ZData::ZBundleDataChangedEventArgs& args);
    void BundleDeleted(ZData::IDataBundle& sender, ZData::ZDataBundleDeletedEventArgs& args);
    void OnInputSelectionUpdated(ZData::IDataBundle& sender, ZData::ZSelectionUpdatedEventArgs& args);
    void SelectionAdded(ZData::IDataBundle& sender, ZData::ZSelectionEventArgs& args);
    void SelectionDeleted(ZData::IDataBundle& sender, ZData::ZSelectionEventArgs& args);
    void SelectionActivated(ZData::IDataBundle& sender, ZData::ZSelectionEventArgs& args);
    void SelectionDeactivated(ZData::IDataBundle& sender, ZData::ZSelectionEventArgs& args);
    void BundleErrorChanged(ZData::IDataBundle& sender, ZData::ZErrorOptionsChangedEventArgs& args);

    // Under the lock.
    void CheckIsLinearFit();
    bool GatherData();
    void CheckEstimateInitialGuess();
    void ReleaseData();
    bool IsSameBundle(ZData::IDataBundle& sender) const;

    ZData::ICurveFitEngineOwner* mOwner = nullptr;
    ZData::IDataBundle2D* mInput = nullptr;
    ZData::IDataCurveFitFunction* mFunction = nullptr;
    QVector<ZData::CurveFit::Params> mResults;
    QVector<ZData::CurveFit::Params> mInitialParams;
    mutable QMutex mMutex;

    std::vector<double> mX, mY, mYErrors, mYErrors2;
    double mSmallestYError = 0.0;
    unsigned int mPointCount = 0;
    unsigned int mMaxIterations = 10000;
    std::atomic<bool> mInProgress { false };
    ZData::CurveFit::Error mStatus = ZData::CurveFit::SUCCESS_CONVERGENCE;
    double mMeanSquaredError = 0.0;
    double mCorrelation = 0.0;
    bool mIsLinear = false;
    bool mClosedForm = false;
    bool mIgnorePreviewData = false;
    // The fit runs on the calling thread: run reports nothing itself.
    bool mRunSync = false;
    double mMaxY = 0.0, mMinY = 0.0, mMaxX = 0.0, mMinX = 0.0;
    double mMeanY = 0.0, mMeanX = 0.0, mMidY = 0.0, mMidX = 0.0;
    double mXSpread = 0.0;

    QMutex mProgressMutex;
    std::unique_ptr<ProgressCallback> mProgressCallback;
    QMutex mCompletionMutex;
    std::unique_ptr<CompletionCallback> mCompletionCallback;
};
